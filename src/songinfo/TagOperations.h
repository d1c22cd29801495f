#pragma once

#include <QString>
#include <QVariantMap>

namespace sonarch {

class FileDetails;
class TagHost;
struct CdTrackInfo;
struct WmDisplayInfo;

// Reading and writing the ID3v1 block of song files, and the details panel's part in it.
// A block counts only where the standard puts it: the last 128 bytes of a file, starting with
// "TAG". Reading never creates or changes a file.
class TagOperations {
public:
    static inline const QString kCantOpenFile = QStringLiteral("Can't open file");
    static inline const QString kCantWriteFile = QStringLiteral("Can't write file");
    static inline const QString kUpdateId3Title = QStringLiteral("Update ID3");

    TagOperations(FileDetails& details, TagHost& host);

    // Shows the block of queue entry index's file in the details panel: the five texts and
    // the genre (nothing selected for a number outside the list); the panel then shows that
    // file. A file without a block, or a missing one, changes no box; an untagged file becomes
    // the panel's file only while the boxes are empty.
    void GetTag(int index);

    // For a file being added to the song database: with the play file type "*.MP3" or "*.WMA"
    // and a block in the file, fills the record's "Song Title", "Artist", "Year", "Album",
    // "Comment" (each as a user sees it, Id3v1Tag::shownText, so equal-looking records are
    // equal) and "Genre" (the genre's name, empty outside the list) and shows the tag in the
    // details panel. Otherwise changes nothing. The caller stores the record.
    void GetTag2(const QString& path, QVariantMap& record);

    // Writes the block of file. Album comes before artist here, unlike in the block. An empty
    // text, or a genre of -1, keeps the file's value (kept fields are copied byte for byte);
    // texts are cut or blank-padded to their widths. A block at the file's end is replaced,
    // otherwise one is appended; nothing before it changes. When file is the current queue
    // entry's and the single-voice output plays, playback is stopped first. Afterwards the
    // panel shows the current entry's tag again.
    // A missing, unopenable (read-only) or empty file, or a failed write, is reported in a box
    // titled "Update ID3" and leaves the file as it was; returns whether the block was written.
    bool SaveID3(const QString& file, const QString& title, const QString& album, const QString& artist,
                 const QString& year, const QString& comment, int genre);

    // The update button: writes the panel's five texts and genre into the file whose tag the
    // panel shows (FileDetails::shownFile), and nothing, returning false, when it shows none.
    // Texts are cut to their field's width; an emptied box writes a blank field (not the old
    // value); a box still showing the file's text keeps the field's bytes; no genre selected
    // keeps the file's genre.
    bool UpdateTag();

    // The genre number for a file a job has just produced: the looked-up disc's genre through
    // GenreMap while the CD track list holds looked-up titles, else the panel's genre
    // selection (-1 when none).
    int GetGenreNumber(const CdTrackInfo& cd) const;

    // Hands that genre number to the MP3 player writing a newly encoded file's tag (any player
    // with SetTagGenre(int)), between its other tag texts and its tag write.
    template <typename Mp3Player> void SetGenre(Mp3Player& mp3, const CdTrackInfo& cd) const {
        mp3.SetTagGenre(GetGenreNumber(cd));
    }

    // Empties the per-track titles, years and artists of rows 0..90, the disc's artist and
    // album and the media encoder's display information. The looked-up genre and the panel stay.
    static void ClearTag(CdTrackInfo& cd, WmDisplayInfo& wm);

private:
    FileDetails& details_;
    TagHost& host_;
};

} // namespace sonarch
