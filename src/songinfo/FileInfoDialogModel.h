#pragma once

#include <QFileSystemWatcher>
#include <QObject>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>

namespace sonarch {

class FileLookupHost;
class TagOperations;
struct CddbDisc;
struct ProgramState;

// The "MP3 File Info" dialog's logic: browse to an MP3 file on any drive, show its ID3v1 tag and
// whether it carries a disc identifier, look its disc up, then correct the file's tag from that
// disc and write the disc identifier into it. The disc found stays in CurrentCddbDisc after the
// dialog closes, for the disc-lookup window that opened it.
class FileInfoDialogModel : public QObject {
    Q_OBJECT
public:
    static inline const QString kCaption = QStringLiteral("MP3 File Info");
    static inline const QString kSelectTrack = QStringLiteral("Select a track from the list");
    static inline const QString kSelectTrackTitle = QStringLiteral("Track");
    static inline const QString kFileUpdated = QStringLiteral("File updated");
    static inline const QString kCannotWrite = QStringLiteral("Can't write file ");
    static inline const QString kUpdateFileTitle = QStringLiteral("Update File");
    static inline const QString kNoDiskInfo = QStringLiteral("No disk Info.");
    static constexpr int kMatchedWidth = 30; // the matched comment takes the notes' first 30

    // The "File Update Options" boxes.
    enum UpdateOption { IncorrectFields = 0, MissingFields = 1, FileId = 2 };

    // Opens on DefaultDirectory (the user's home when that cannot be read) and forgets the disc of
    // an earlier look-up. closeMp3File closes the main MP3 player's file (it must not hold a file
    // open while the single-voice output would write over it); lookup may be null until the disc
    // lookup is there.
    FileInfoDialogModel(ProgramState& state, TagOperations& tags, FileLookupHost* lookup,
                        std::function<void()> closeMp3File, QObject* parent = nullptr);

    // --- Browsing ---
    // Drive1: the mounted volumes' roots.
    QStringList drives() const;
    QString drive() const;
    // Moves the folder list to a drive's root; one that cannot be read leaves it where it was.
    void changeDrive(const QString& root);
    // Dir1's path (no trailing "/" except for the root "/") and its subfolders' names.
    QString folder() const { return folder_; }
    QStringList subfolders() const;
    // Moves the folder list; a folder that cannot be read leaves it where it was.
    void changeFolder(const QString& path);
    // lstFiles: the folder's MP3 files (any case of ".mp3"), sorted by name; kept up to date
    // while the dialog is open (a file that goes away stops being the chosen one).
    QStringList files() const { return files_; }
    // A click in the file list: shows that file.
    void chooseFile(const QString& name);
    QString chosenFile() const { return chosenFile_; }
    // The chosen file's path: the folder, "/" unless it already ends with one, the name.
    QString filePath() const;

    // --- The file's tag (display only) ---
    QString fileTitle() const { return fileTitle_; }
    QString fileAlbum() const { return fileAlbum_; }
    QString fileArtist() const { return fileArtist_; }
    QString fileYear() const { return fileYear_; }
    QString fileGenre() const { return fileGenre_; }
    QString fileComment() const { return fileComment_; }
    bool idPresent() const { return idPresent_; }
    // FileGenreNumber: the shown file's genre byte; -1 without a tag or file.
    int fileGenreNumber() const { return fileGenreNumber_; }

    // --- The disc found (editable) ---
    QStringList tracks() const { return tracks_; }
    int trackIndex() const { return trackIndex_; }
    void setTrackIndex(int index);
    QString matchedAlbum, matchedArtist, matchedYear, matchedComment;
    // The genre box's text; it chooses the list entry it names, none when it names none.
    QString genreText;
    void setMatchedTexts(const QString& album, const QString& artist, const QString& year,
                         const QString& comment, const QString& genre);

    bool option(UpdateOption which) const { return options_[which]; }
    void setOption(UpdateOption which, bool ticked) { options_[which] = ticked; }

    bool lookUpEnabled() const { return lookUpEnabled_; }
    bool fullDiskInfoEnabled() const { return fullDiskInfoEnabled_; }
    bool updateEnabled() const { return updateEnabled_; }

    // Empties the disc boxes, the track list and the tag labels, clears "File ID Present",
    // forgets the file's genre and disables the three disc buttons. The disc found stays.
    void ClearInfo();
    // "Look Up File": looks the chosen file's disc up and shows it.
    void LookUpFile();
    // Shows a disc found for the chosen file: artist, album, year, the notes' start as comment,
    // the genre through the lookup genre map, the track list with the file's title chosen.
    void showDisc(const CddbDisc& disc);
    // "Full Disk Info".
    void FullDiskInfo();
    // "Update File": writes the tag from the disc by the ticked options, then the identifier.
    void UpdateFile();

Q_SIGNALS:
    // Any of the state above changed; the dialog shows it all again.
    void changed();

private:
    bool setFolderIfReadable(const QString& path);
    void listFiles();
    void folderChanged();

    ProgramState& state_;
    TagOperations& tags_;
    FileLookupHost* lookup_;
    std::function<void()> closeMp3File_;

    QString folder_;
    QFileSystemWatcher watcher_;
    QStringList files_;
    QString chosenFile_;
    QString fileTitle_, fileAlbum_, fileArtist_, fileYear_, fileGenre_, fileComment_;
    bool idPresent_ = false;
    int fileGenreNumber_ = -1;
    QStringList tracks_;
    int trackIndex_ = -1;
    std::array<bool, 3> options_{true, true, true};
    bool lookUpEnabled_ = false;
    bool fullDiskInfoEnabled_ = false;
    bool updateEnabled_ = false;
};

} // namespace sonarch
