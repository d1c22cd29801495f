#pragma once

#include "app/state/ProgramState.h"
#include "jukebox/JukeboxHooks.h"

#include <QObject>
#include <QStringList>

namespace sonarch {

// The song queue of the current play type: the entries (folder, title and punch range each, in
// ProgramState::queue), the list's selection, QueueIndex, the loop mode and "Stop After Song".
// The queue list widget lstSongs shows titles() and selectedRow() and forwards clicks to
// select(). Punch values live in the entries, so they move with their song in every reorder.
class SongQueue : public QObject {
    Q_OBJECT
    Q_PROPERTY(QStringList titles READ titles NOTIFY queueChanged)
    Q_PROPERTY(int selectedRow READ selectedRow NOTIFY selectionChanged)
    Q_PROPERTY(int loopMode READ loopMode NOTIFY loopModeChanged)
    Q_PROPERTY(bool stopAfterSong READ stopAfterSong NOTIFY stopAfterSongChanged)
public:
    SongQueue(ProgramState& state, JukeboxHooks& hooks, QObject* parent = nullptr);

    int count() const { return static_cast<int>(state_.queue.size()); }
    bool isFull() const { return count() >= kMaxQueueEntries; }
    QStringList titles() const;
    const QueueEntry& entry(int index) const { return state_.queue.at(index); }
    // The song file of an entry: folder + title + the play type's extension, resolved to the
    // file on disk without regard to case ("song.mp3" for the title "song" of "*.MP3").
    QString filePath(int index) const;

    // The list's selection, -1 when nothing is selected.
    int selectedRow() const { return selectedRow_; }
    // Sets the list's selection as a click does, which runs SelectQueueEntry. -1 deselects.
    void select(int row);
    // Makes the selected entry current; while playing switches to it (or asks the DJ mix for a
    // crossfade to it); when idle loads its details. Does nothing while SuppressQueueClick.
    void SelectQueueEntry();
    bool SuppressQueueClick = false;

    // A title box press: appends one entry. Refused with a message when the queue is full or
    // the name cannot be kept in a line file; returns whether it was appended.
    bool Append(const QString& folder, const QString& title);
    // "Add all": appends every title not yet in the queue (exact title comparison, entries
    // appended in this pass included), with folder. Titles that no longer fit are refused with
    // one message.
    void AddAll(const QStringList& titles, const QString& folder);
    // Remove the selected entry; later entries move up with their folders and punch values, and
    // the entry before it (or the first) is selected. Says so when nothing is selected.
    void RemoveEntry();
    // Empties the queue; QueueIndex stays.
    void ClearQueue();
    // Sorts by title, ascending in the locale's order without regard to case; allowed while
    // playing. QueueIndex keeps its number.
    void Ordered();
    // Random order; refused with a message while playing. QueueIndex keeps its number.
    void Shuffle();

    // The loop popup: 0 "Loop Off", 1 "Loop Song Set", 2 "Loop Song".
    int loopMode() const { return state_.player.LoopMode; }
    void setLoopMode(int mode);
    bool stopAfterSong() const { return state_.config.StopAfterSong == 1; }
    void toggleStopAfterSong();

    // Replaces every entry (the queue loaders); nothing is selected afterwards.
    void replaceEntries(const QList<QueueEntry>& entries);
    // Tells the views that the entries changed behind the queue's back (Mixer.dat loaded).
    void refresh();

    // The caption after a selection: type name (at most six characters), three blanks, title;
    // with the alarm on, the alarm time and the time of day follow.
    static QString selectionCaption(const ProgramState& state, const QString& title);

Q_SIGNALS:
    void queueChanged();
    void selectionChanged(int row);
    void loopModeChanged(int mode);
    void stopAfterSongChanged(bool on);

private:
    void setSelectedRow(int row);
    void rebuild(const QList<QueueEntry>& entries);

    ProgramState& state_;
    JukeboxHooks& hooks_;
    int selectedRow_ = -1;
};

} // namespace sonarch
