/*
 * Edits, reorders and selects from the play queue, which lives in the ProgramState passed in, so a
 * change made here is visible to whoever else holds that state. Changes to the entries are
 * announced by queueChanged, and the views then read titles() again. A selection runs from
 * select() through SelectQueueEntry(), which sets QueueIndex and then drives the player through
 * optional hooks. Sorting, shuffling and loading build a whole new list and hand it to rebuild(),
 * which drops the selection but leaves QueueIndex alone.
 */
#include "jukebox/SongQueue.h"

#include "app/state/PlayFileTypes.h"
#include "platform/CaseInsensitivePath.h"
#include "platform/Clock.h"
#include "platform/Prompter.h"
#include "platform/TextLineFile.h"

#include <QCollator>
#include <QRandomGenerator>

#include <algorithm>
#include <cmath>
#include <vector>

namespace sonarch {

namespace {
const QString kNotSelected = QStringLiteral("Song not selected, click on a song in the song queue");
const QString kQueueFull = QStringLiteral("Song Queue Full! The queue holds at most 5001 songs.");
const QString kLineBreak =
    QStringLiteral("This name holds a line break and cannot be kept in the song queue.");
const QString kCannotShuffle = QStringLiteral("Cannot shuffle when playing");
} // namespace

SongQueue::SongQueue(ProgramState& state, JukeboxHooks& hooks, QObject* parent)
    : QObject(parent), state_(state), hooks_(hooks) {}

QStringList SongQueue::titles() const {
    QStringList result;
    result.reserve(state_.queue.size());
    for (const QueueEntry& entry : state_.queue)
        result.append(entry.title);
    return result;
}

// The index must be a valid row, because entry() reads the list with at(), which does no recovery
// for a bad index.
QString SongQueue::filePath(int index) const {
    const QueueEntry& e = entry(index);
    return CaseInsensitivePath::resolve(e.folder, e.title + extensionOf(state_.config.PlayFileType));
}

QString SongQueue::selectionCaption(const ProgramState& state, const QString& title) {
    // Skips the first two characters of the play type and takes up to six more, so "*.MP3" gives
    // "MP3".
    QString caption = state.config.PlayFileType.mid(2, 6) + QStringLiteral("   ") + title;
    if (state.config.AlarmOn == 1) {
        caption += QStringLiteral("           Alarm Time : ") + state.config.AlarmTime +
                   QStringLiteral(": Now ") + Clock::now().toString(QStringLiteral("HH:mm"));
    }
    return caption;
}

void SongQueue::setSelectedRow(int row) {
    // An unchanged row emits nothing, which keeps a view that writes the row back from looping.
    if (selectedRow_ == row)
        return;
    selectedRow_ = row;
    Q_EMIT selectionChanged(row);
}

void SongQueue::select(int row) {
    if (row < -1 || row >= count())
        return;
    // Choosing the row that is already selected emits no signal, yet SelectQueueEntry still runs,
    // so a second click on a playing song acts again.
    setSelectedRow(row);
    SelectQueueEntry();
}

void SongQueue::SelectQueueEntry() {
    if (SuppressQueueClick || selectedRow_ < 0)
        return;
    state_.QueueIndex = selectedRow_;
    if (hooks_.SetCaption)
        hooks_.SetCaption(selectionCaption(state_, entry(selectedRow_).title));

    if (state_.player.IsPlaying) {
        const bool mediaPlayer = hooks_.UseMediaPlayer && hooks_.UseMediaPlayer();
        if (!mediaPlayer && state_.config.UseDjMix == 1 && state_.config.DualVoiceOutput == 1) {
            // The crossfade advances one entry past QueueIndex (or repeats it in Loop Song), so
            // step back one to land on the clicked entry.
            if (state_.player.LoopMode != 2)
                --state_.QueueIndex;
            if (hooks_.DisableFadeIn)
                hooks_.DisableFadeIn();
            // Only a request is left here: the current song is not stopped, and QueueIndex stays
            // one below the clicked row (row 4 leaves 3, row 0 leaves -1) unless Loop Song is on.
            state_.djMix.StartMixRequest = true;
            return;
        }
        // The order matters: StartQueueItem does nothing while a song plays, so the old song must
        // be stopped and the new entry opened first.
        if (hooks_.StopAll)
            hooks_.StopAll();
        if (hooks_.GetSong)
            hooks_.GetSong(state_.QueueIndex);
        if (hooks_.StartQueueItem)
            hooks_.StartQueueItem();
        return;
    }

    // In these two modes a click changes only QueueIndex and the caption; no song is opened.
    if (state_.modes.CdToWavChecked || state_.modes.Mp3ToWavMode)
        return;
    if (isStreamType(state_.config.PlayFileType)) {
        if (hooks_.BlankInfo)
            hooks_.BlankInfo();
        if (hooks_.ShowStreamDetails)
            hooks_.ShowStreamDetails(QStringLiteral("Clip duration"), QStringLiteral("Status"),
                                     QStringLiteral("Ready........."));
        if (hooks_.ShowFileDetails)
            hooks_.ShowFileDetails();
        return;
    }
    if (hooks_.GetSong)
        hooks_.GetSong(state_.QueueIndex);
}

bool SongQueue::Append(const QString& folder, const QString& title) {
    if (isFull()) {
        Prompter::current().message(kQueueFull, QStringLiteral("Add"), MsgButtons::Ok, MsgIcon::Warning);
        return false;
    }
    if (!fitsOnOneLine(folder) || !fitsOnOneLine(title)) {
        Prompter::current().message(kLineBreak, QStringLiteral("Add"), MsgButtons::Ok, MsgIcon::Warning);
        return false;
    }
    state_.queue.append(QueueEntry{folder, title});
    Q_EMIT queueChanged();
    return true;
}

void SongQueue::AddAll(const QStringList& titles, const QString& folder) {
    if (titles.isEmpty())
        return;
    if (!fitsOnOneLine(folder)) {
        Prompter::current().message(kLineBreak, QStringLiteral("Add"), MsgButtons::Ok, MsgIcon::Warning);
        return;
    }
    // Holds the queued titles plus those added in this pass. With B queued, adding A, B, A appends
    // A once.
    QSet<QString> queued;
    for (const QueueEntry& entry : state_.queue)
        queued.insert(entry.title);
    bool full = false;
    bool added = false;
    for (const QString& title : titles) {
        if (queued.contains(title) || !fitsOnOneLine(title))
            continue;
        // Tested after the duplicate check, so a full queue brings up the message only when a new
        // title is really turned away.
        if (isFull()) {
            full = true;
            break;
        }
        state_.queue.append(QueueEntry{folder, title});
        queued.insert(title);
        added = true;
    }
    if (added)
        Q_EMIT queueChanged();
    if (full)
        Prompter::current().message(kQueueFull, QStringLiteral("Add"), MsgButtons::Ok, MsgIcon::Warning);
}

void SongQueue::RemoveEntry() {
    if (selectedRow_ < 0) {
        Prompter::current().message(kNotSelected, QStringLiteral("Delete"), MsgButtons::Ok, MsgIcon::Warning);
        return;
    }
    const int removed = selectedRow_;
    state_.queue.removeAt(removed);
    // Cleared directly so that the select() below counts as a change even for the same number:
    // removing row 0 selects the new row 0, removing row 3 selects row 2. That select() acts like
    // a click, so during playback it also switches songs.
    selectedRow_ = -1;
    Q_EMIT queueChanged();
    Q_EMIT selectionChanged(-1);
    if (count() > 0)
        select(removed == 0 ? 0 : removed - 1);
}

void SongQueue::ClearQueue() {
    state_.queue.clear();
    Q_EMIT queueChanged();
    setSelectedRow(-1);
    if (hooks_.ClearSongInfo)
        hooks_.ClearSongInfo();
}

void SongQueue::rebuild(const QList<QueueEntry>& entries) {
    state_.queue = entries;
    Q_EMIT queueChanged();
    setSelectedRow(-1);
}

void SongQueue::Ordered() {
    if (state_.queue.isEmpty())
        return;
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    QList<QueueEntry> sorted = state_.queue;
    // The stable sort keeps titles that compare equal, such as "Abba" and "ABBA", in their present
    // order.
    std::stable_sort(sorted.begin(), sorted.end(), [&collator](const QueueEntry& a, const QueueEntry& b) {
        return collator.compare(a.title, b.title) < 0;
    });
    rebuild(sorted);
}

void SongQueue::Shuffle() {
    if (state_.player.IsPlaying) {
        Prompter::current().message(kCannotShuffle, QStringLiteral("Shuffle"), MsgButtons::Ok,
                                    MsgIcon::Information);
        return;
    }
    const int n = count();
    if (n == 0)
        return;
    QRandomGenerator random(static_cast<quint32>(Clock::now().time().msecsSinceStartOfDay()));
    // The draw rounds r x (N - 1) half to even, so the two end slots come up half as often per
    // draw; that unevenness is how this shuffle has always felt, so it is kept. Nothing else runs
    // between draws: the queue cannot change under the shuffle.
    std::vector<bool> used(static_cast<size_t>(n), false);
    QList<QueueEntry> order;
    order.reserve(n);
    while (order.size() < n) {
        // With five entries the draw is multiplied by 4: 0.1 gives 0.4 and slot 0, 0.4 gives 1.6
        // and slot 2. A slot already taken is drawn again, so the loop ends with each entry placed
        // once.
        const int j = static_cast<int>(std::nearbyint(random.generateDouble() * (n - 1)));
        if (used[static_cast<size_t>(j)])
            continue;
        used[static_cast<size_t>(j)] = true;
        order.append(state_.queue.at(j));
    }
    rebuild(order);
}

void SongQueue::setLoopMode(int mode) {
    state_.player.LoopMode = mode;
    Q_EMIT loopModeChanged(mode);
    if (hooks_.CheckLoop)
        hooks_.CheckLoop();
}

void SongQueue::toggleStopAfterSong() {
    // Any stored value other than 1 counts as off and becomes 1.
    state_.config.StopAfterSong = stopAfterSong() ? 0 : 1;
    Q_EMIT stopAfterSongChanged(stopAfterSong());
}

void SongQueue::replaceEntries(const QList<QueueEntry>& entries) {
    rebuild(entries);
}

void SongQueue::refresh() {
    Q_EMIT queueChanged();
    // A row that still exists stays selected even if its entry is now another song; when ten
    // entries shrink to six, row 7 is deselected and row 5 stays.
    if (selectedRow_ >= count())
        setSelectedRow(-1);
}

} // namespace sonarch
