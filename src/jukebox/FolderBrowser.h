#pragma once

#include "app/state/ProgramState.h"
#include "jukebox/JukeboxHooks.h"
#include "platform/CaseInsensitivePath.h"

#include <QHash>
#include <QObject>
#include <QSize>
#include <QStringList>

namespace sonarch {

class SongQueue;
class SongQueueFiles;

// Moving through drives and folders, and the twelve title boxes that page through the current
// folder's files of the play type. Holds the state of the drive list (Drive1), the folder list
// (Dir1, its path), the hidden file list (Fillist), the title boxes and the folder picture of
// the photo panel; the panels show it and forward the user's actions.
class FolderBrowser : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString dirPath READ dirPath NOTIFY dirPathChanged)
    Q_PROPERTY(QString drive READ drive NOTIFY driveChanged)
    Q_PROPERTY(QString fileListPath READ fileListPath NOTIFY fileListPathChanged)
    Q_PROPERTY(QStringList titleBoxes READ titleBoxes NOTIFY titleBoxesChanged)
    Q_PROPERTY(int titlePageStart READ titlePageStart NOTIFY titleBoxesChanged)
    Q_PROPERTY(QString photoPicture READ photoPicture NOTIFY photoChanged)
public:
    static constexpr int kTitleBoxes = 12;
    // The default picture of the photo panel is a 229 x 128 bitmap.
    static constexpr QSize kDefaultPictureSize{229, 128};

    struct DriveEntry {
        QString root; // mount point, "/" or without a trailing "/"
        QString text; // as the drive list shows it
    };
    // One row of the folder list: the folders from the root down to the current one, then the
    // current folder's subfolders.
    struct FolderRow {
        QString path;
        QString name;
        int depth;
        bool current;
    };

    FolderBrowser(ProgramState& state, JukeboxHooks& hooks, SongQueue& queue, SongQueueFiles& files,
                  QObject* parent = nullptr);

    // --- Folder list (Dir1) ---
    // Its path: no trailing "/" except for "/". Starts at the process's current folder.
    QString dirPath() const;
    QList<FolderRow> folderRows() const;
    // Sets the folder list's path, as code or a double click does. A folder that cannot be
    // opened leaves the list where it is. When the path changes, LoadFolder runs.
    // Returns true when the path changed.
    bool setDirPath(const QString& path);
    // The folder change: information pages, title list, folder picture. Gated by FolderEventsOn
    // and SearchRunning; in the CD modes it stops after the information pages.
    void LoadFolder();
    // Right-button release on the folder list: asks for a name and creates the folder there.
    void NewFolder();
    // Options menu "Go To Default Directory".
    void GoToDefaultDirectory();
    // Goes to the folder remembered for the play type (else the default directory) and lists
    // it, even when the folder list does not move.
    void GotoDir();

    // --- Drive list (Drive1) ---
    // The mounted volumes (re-read by refreshDrives).
    const QList<DriveEntry>& drives() const { return drives_; }
    void refreshDrives();
    // The drive shown in the drive list (a root from drives()).
    QString drive() const { return drive_; }
    // The drive list's change: moves the folder list to the chosen drive (to the folder last
    // shown there, else its root). A drive that cannot be read asks to retry; No goes back to
    // the drive of the folder still shown.
    void ChangeDrive(const QString& root);
    // The volume root that holds path.
    static QString driveOf(const QString& path);

    // --- Hidden file list (Fillist) ---
    QString fileListPath() const { return fileListPath_; }

    // --- Title boxes ---
    // Rebuilds the title list of CurrentFolder, with the automatic switch of the play type.
    void GetTitles();
    // Shows the page that starts at titlePageStart.
    void FillTitles();
    QStringList titleBoxes() const { return titleBoxes_; }
    int titlePageStart() const { return titlePageStart_; }
    void setTitlePageStart(int start) { titlePageStart_ = start; }
    // cmdUp / cmdDown.
    void PageUp();
    void PageDown();
    // A press on Title(box): appends the shown title with CurrentFolder to the queue. An empty
    // box takes no press.
    void TitlePress(int box);
    // Every title of the list as the boxes show it (for "Add all").
    QStringList allTitles() const;
    // A title list entry as shown: without its extension unless it is a disc-lookup row.
    QString displayTitle(const QString& name) const;

    // The type that a folder listing switches to: the first recognised name among the first
    // seven, unless one of the nine names after it is of another recognised type. Empty when
    // there is no switch.
    static QString detectedType(const QStringList& names);

    // --- Folder picture ---
    // The picture shown: a path, or empty for the default picture.
    QString photoPicture() const { return photoPicture_; }
    int photoWidth() const { return photoWidth_; }  // twips
    double photoLeft() const { return photoLeft_; } // twips, inside the photo panel
    int photoHeight() const { return 1920; }        // twips
    bool sideImagesVisible() const { return photoWidth_ == 1920; }
    // The photo size chosen from its popup: the photo takes that width, centred in the panel.
    void setPhotoWidth(int twips);
    // Shows the last picture found of names (each tried as GIF, BMP, then JPG) in folder, on the
    // photo panel and the mini player; the default picture when there is none.
    void showPicture(const QString& folder, const QStringList& names);
    // The same, looking in a folder whose names may already be listed.
    void showPicture(const CaseInsensitiveFolder& folder, const QStringList& names);
    // When the default picture shows, the picture names that were looked for and not found,
    // for the user to name a picture so: "Harbour Lights.jpg", then each further name.
    QString photoMissingText() const;

Q_SIGNALS:
    void dirPathChanged(const QString& path);
    void folderRowsChanged();
    void driveChanged(const QString& root);
    void drivesChanged();
    void fileListPathChanged(const QString& path);
    void titleBoxesChanged();
    void photoChanged();

private:
    static QString cleanPath(const QString& path);
    static bool canOpen(const QString& path);
    QString listingPattern() const;
    QString folderOnDrive(const QString& root) const;
    void setDrive(const QString& root);
    void setTitleBoxes(const QStringList& boxes);
    void switchPlayTypeFor(const QStringList& names);

    ProgramState& state_;
    JukeboxHooks& hooks_;
    SongQueue& queue_;
    SongQueueFiles& files_;

    QString dirPath_;
    QString drive_;
    QList<DriveEntry> drives_;
    QHash<QString, QString> lastFolderOnDrive_;
    QString fileListPath_;
    QStringList titleBoxes_ = QStringList(kTitleBoxes);
    int titlePageStart_ = 0;
    QString photoPicture_;
    QStringList photoNames_; // the names showPicture last looked for
    int photoWidth_ = 3465;
    double photoLeft_ = 0;
};

} // namespace sonarch
