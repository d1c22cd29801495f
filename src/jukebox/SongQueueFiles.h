#pragma once

#include "app/state/ProgramState.h"
#include "jukebox/JukeboxHooks.h"

#include <QObject>
#include <QStringList>

#include <functional>
#include <optional>

namespace sonarch {

class SongQueue;

// The queue list file layout shared by the per-type queue files (Data/SQ<type>.dat) and the
// song sets (<name>.QPL): a folder line and a title line per entry, then the play type line
// ("*.MP3"); every line ends with CR LF. A line starting with "*" where a folder belongs is the
// type line and ends the list.
struct QueueList {
    QList<QueueEntry> entries; // at most 5001
    // The type line when one was read and names a known play type; another "*" line ends the
    // list but is ignored, since the type flows into file names and database queries.
    std::optional<QString> playFileType;
    // Names the file and the lines left out for being longer than any folder or title; empty
    // when none was.
    QString problem;

    // nullopt when the file cannot be opened. A last folder line without its title is dropped.
    static std::optional<QueueList> read(const QString& path);
    // Writes the file whole; false when it cannot be written (the old file then stays).
    static bool write(const QString& path, const QList<QueueEntry>& entries, const QString& playFileType);
};

// The queue's files: the queue of each play type, and the song sets the user saves and loads
// by name, listed in the corner panel's song-set list.
class SongQueueFiles : public QObject {
    Q_OBJECT
    Q_PROPERTY(QStringList songSetNames READ songSetNames NOTIFY songSetNamesChanged)
public:
    // gotoDir goes to the folder remembered for the play type (after a song set is loaded).
    SongQueueFiles(ProgramState& state, JukeboxHooks& hooks, SongQueue& queue, std::function<void()> gotoDir,
                   QObject* parent = nullptr);

    // ProgramFolder/Data/SQ<type name>.dat for a play type.
    QString queueFilePath(const QString& playFileType) const;

    // Writes the queue of the current play type. Says so and returns false when it cannot.
    bool SaveSongQueue();
    // Loads the queue of the current play type; a missing file changes nothing. The type line
    // becomes PlayFileType and the caption shows it.
    void LoadSongQueue();

    // File menu "Save Song Set" and "Load Song Set".
    void SaveSongSet();
    void LoadSongSet();
    // View menu "&Song Sets": lists the song sets of the program folder (names without
    // ".QPL") and asks the corner panel to show the list.
    void ListSongSets();
    // Fills the song-set names without showing the list (the mini player's activation).
    void readSongSetNames();
    QStringList songSetNames() const { return songSetNames_; }
    // Double click in the song-set list: loads the set <name>.QPL of the program folder. The
    // queue is replaced only when the set can be read; a failure says so.
    void LoadSelectedSongSet(const QString& name);

    // Caption of the idle window for the current play type.
    void ShowTypeCaption();

Q_SIGNALS:
    void songSetNamesChanged(const QStringList& names);
    // The corner panel should show the song-set list in place of the photo or details.
    void songSetsShown();

private:
    // After a song set was loaded (or not): type line, database, caption, remembered folder.
    void finishSongSetLoad(const std::optional<QString>& playFileType);
    bool readSongSetInto(const QString& path, std::optional<QString>& playFileType);
    void tellProblem(const QueueList& list) const;
    void restoreWorkingFolder() const;

    ProgramState& state_;
    JukeboxHooks& hooks_;
    SongQueue& queue_;
    std::function<void()> gotoDir_;
    QStringList songSetNames_;
};

} // namespace sonarch
