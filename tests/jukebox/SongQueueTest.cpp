/*
 * Checks the queue held in memory: adding, removing, sorting, shuffling, clearing and selecting
 * entries. The entries live in state.queue, while QueueIndex and the selected row are separate
 * positions that may differ. Selecting an entry loads its details or drives the player, depending
 * on the player state, and the fixture records these steps as text in calls. Tests that compare
 * calls after a set-up selection clear the list first, because that selection records steps of its
 * own.
 */
#include "JukeboxFixture.h"

#include "platform/Clock.h"

#include <QElapsedTimer>

#include <algorithm>

namespace sonarch::test {
namespace {

class SongQueueTest : public JukeboxFixture {
protected:
    // Gives each row its own values, so a field left behind by a move shows up. Row 2, for
    // example, gets folder "/f2/", punch values 102 and 202 and a false flag; odd rows get a true
    // one.
    void fill(const QStringList& titles) {
        QList<QueueEntry> list;
        for (int i = 0; i < titles.size(); ++i)
            list.append(
                QueueEntry{QStringLiteral("/f%1/").arg(i), titles.at(i), 100 + i, 200 + i, i % 2 == 1});
        queue().replaceEntries(list);
    }
    QStringList folders() const {
        QStringList result;
        for (const QueueEntry& e : state.queue)
            result << e.folder;
        return result;
    }
};

TEST_F(SongQueueTest, RemoveMovesLaterEntriesUpWithTheirFoldersAndPunchValues) {
    fill({"a", "b", "c", "d"});
    queue().select(1);
    // Selecting row 1 while idle has already recorded a GetSong, which must not count as a step of
    // the removal.
    calls.clear();

    queue().RemoveEntry();

    EXPECT_EQ(queue().titles(), (QStringList{"a", "c", "d"}));
    EXPECT_EQ(folders(), (QStringList{"/f0/", "/f2/", "/f3/"}));
    EXPECT_EQ(state.queue.at(1), (QueueEntry{"/f2/", "c", 102, 202, false}));
    EXPECT_EQ(state.queue.at(2), (QueueEntry{"/f3/", "d", 103, 203, true}));
    // The entry before the removed one is selected, and being idle its details load.
    EXPECT_EQ(queue().selectedRow(), 0);
    EXPECT_EQ(state.QueueIndex, 0);
    EXPECT_EQ(calls, QStringList{"GetSong(0)"});
}

TEST_F(SongQueueTest, RemovingTheFirstEntryWhilePlayingStartsTheNewFirst) {
    fill({"a", "b", "c"});
    queue().select(0);
    // Set only after the selection, so that select(0) merely loads details. With row 0 removed
    // there is no entry before it, so the new row 0, "b", is selected, and since a song is playing
    // the player stops and starts on it.
    state.player.IsPlaying = true;
    calls.clear();

    queue().RemoveEntry();

    EXPECT_EQ(queue().selectedRow(), 0);
    EXPECT_EQ(state.queue.at(0).folder, QStringLiteral("/f1/"));
    EXPECT_EQ(calls, (QStringList{"UseMediaPlayer", "StopAll", "GetSong(0)", "StartQueueItem"}));
    EXPECT_EQ(caption, QStringLiteral("MP3   b"));
}

TEST_F(SongQueueTest, RemovingTheOnlyEntryLeavesNothingSelectedAndLoadsNothing) {
    fill({"only"});
    queue().select(0);
    calls.clear();
    queue().RemoveEntry();
    EXPECT_EQ(queue().count(), 0);
    // With no row left the selection becomes -1, and GetSong must not be called for a row that
    // does not exist.
    EXPECT_EQ(queue().selectedRow(), -1);
    EXPECT_TRUE(calls.isEmpty());
}

TEST_F(SongQueueTest, RemoveWithoutASelectionSaysSoAndChangesNothing) {
    fill({"a", "b"});
    queue().RemoveEntry();
    ASSERT_EQ(prompter.boxes.size(), 1);
    EXPECT_EQ(prompter.last().text, QStringLiteral("Song not selected, click on a song in the song queue"));
    EXPECT_EQ(prompter.last().title, QStringLiteral("Delete"));
    EXPECT_EQ(prompter.last().icon, MsgIcon::Warning);
    EXPECT_EQ(queue().count(), 2);
}

TEST_F(SongQueueTest, AddAllAppendsOnlyTitlesNotQueuedAndKeepsExistingFolders) {
    queue().AddAll({}, "/here/");
    EXPECT_EQ(queue().count(), 0);

    queue().Append("/elsewhere/", "a");
    // Only the title decides whether a song is already queued: "a" keeps "/elsewhere/" although
    // "/here/" is offered. The second "b" is dropped too, so titles added earlier in the same call
    // count as well.
    queue().AddAll({"b", "a", "c", "b"}, "/here/");
    EXPECT_EQ(queue().titles(), (QStringList{"a", "b", "c"}));
    EXPECT_EQ(folders(), (QStringList{"/elsewhere/", "/here/", "/here/"}));

    queue().AddAll({"b", "a", "c"}, "/here/");
    EXPECT_EQ(queue().count(), 3);
}

TEST_F(SongQueueTest, AFullQueueRefusesFurtherTitlesWithAMessage) {
    QList<QueueEntry> full;
    // Leaves exactly one place free.
    for (int i = 0; i < kMaxQueueEntries - 1; ++i)
        full.append(QueueEntry{"/f/", QString::number(i)});
    queue().replaceEntries(full);

    queue().AddAll({"x", "y"}, "/f/"); // x fits, y does not
    EXPECT_EQ(queue().count(), kMaxQueueEntries);
    EXPECT_EQ(queue().titles().constLast(), QStringLiteral("x"));
    // One message from the whole AddAll call; the Append below adds the second and also reports
    // the refusal by returning false.
    ASSERT_EQ(prompter.boxes.size(), 1);

    EXPECT_FALSE(queue().Append("/f/", "z"));
    EXPECT_EQ(queue().count(), kMaxQueueEntries);
    ASSERT_EQ(prompter.boxes.size(), 2);
    EXPECT_TRUE(prompter.last().text.startsWith(QStringLiteral("Song Queue Full!")));
}

TEST_F(SongQueueTest, OrderedSortsWithoutRegardToCaseAndEntriesKeepFoldersAndPunchValues) {
    fill({"b", "A", "c", "a"});
    state.QueueIndex = 1;
    queue().Ordered();
    // "A" from row 1 and "a" from row 3 differ only in case and stay in the order they had in the
    // queue.
    EXPECT_EQ(queue().titles(), (QStringList{"A", "a", "b", "c"}));
    EXPECT_EQ(folders(), (QStringList{"/f1/", "/f3/", "/f0/", "/f2/"}));
    EXPECT_EQ(state.queue.at(2).PunchInFrames, 100); // "b" keeps its own range
    // QueueIndex keeps its number and does not follow the song: row 1 held "A" before the sort and
    // holds "a" after it.
    EXPECT_EQ(state.QueueIndex, 1);
}

TEST_F(SongQueueTest, RandomKeepsEveryEntryWithItsFolderAndPunchValues) {
    QStringList titles;
    for (int i = 0; i < 40; ++i)
        titles << QStringLiteral("song%1").arg(i);
    fill(titles);
    const QList<QueueEntry> before = state.queue;

    queue().Shuffle();

    QList<QueueEntry> after = state.queue;
    ASSERT_EQ(after.size(), before.size());
    // The entries are all different, so equal sizes and one match for each prove that none was
    // lost, doubled or mixed with another's fields. The order itself is not compared, since a
    // shuffle may by chance give back the old one.
    for (const QueueEntry& e : before)
        EXPECT_EQ(after.count(e), 1) << e.title.toStdString();
    EXPECT_EQ(queue().selectedRow(), -1);

    fill({"one"});
    queue().Shuffle();
    EXPECT_EQ(queue().titles(), QStringList{"one"});
}

TEST_F(SongQueueTest, RandomOfAFullQueueIsQuick) {
    QList<QueueEntry> full;
    for (int i = 0; i < kMaxQueueEntries; ++i)
        full.append(QueueEntry{"/f/", QString::number(i)});
    queue().replaceEntries(full);
    QElapsedTimer timer;
    timer.start();
    queue().Shuffle();
    // A generous limit for a plain shuffle, but one that work growing steeply with the queue
    // length could exceed.
    EXPECT_LT(timer.elapsed(), 1000);
    EXPECT_EQ(queue().count(), kMaxQueueEntries);
}

TEST_F(SongQueueTest, RandomWhilePlayingIsRefused) {
    fill({"a", "b", "c"});
    state.player.IsPlaying = true;
    queue().Shuffle();
    EXPECT_EQ(queue().titles(), (QStringList{"a", "b", "c"}));
    ASSERT_EQ(prompter.boxes.size(), 1);
    EXPECT_EQ(prompter.last().text, QStringLiteral("Cannot shuffle when playing"));
    EXPECT_EQ(prompter.last().title, QStringLiteral("Shuffle"));
    EXPECT_EQ(prompter.last().icon, MsgIcon::Information);
}

TEST_F(SongQueueTest, SelectingAnEntryFollowsThePlayerState) {
    // The fields up to row set up the player and the click; queueIndex, mixRequest and calls are
    // what the click must leave behind.
    struct Case {
        const char* name;
        bool playing;
        bool djMix;
        bool mediaPlayer;
        int loopMode;
        int row;
        int queueIndex;
        bool mixRequest;
        QStringList calls;
    };
    // A crossfade needs a playing song, DJ mix on and an engine other than the media player. It
    // sets QueueIndex one before the clicked row, so that the step to the next song lands on it: a
    // click on row 3 gives 2, and on row 0 gives -1. With loop mode 2 the index is the clicked row
    // itself. Without a crossfade the index is the row and the player restarts, or just loads
    // details when idle.
    const Case cases[] = {
        {"crossfade lands on the click",
         true,
         true,
         false,
         0,
         3,
         2,
         true,
         {"UseMediaPlayer", "DisableFadeIn"}},
        {"crossfade to the first entry",
         true,
         true,
         false,
         0,
         0,
         -1,
         true,
         {"UseMediaPlayer", "DisableFadeIn"}},
        {"crossfade in Loop Song", true, true, false, 2, 3, 3, true, {"UseMediaPlayer", "DisableFadeIn"}},
        {"media player stops and starts",
         true,
         true,
         true,
         0,
         3,
         3,
         false,
         {"UseMediaPlayer", "StopAll", "GetSong(3)", "StartQueueItem"}},
        {"no DJ mix stops and starts",
         true,
         false,
         false,
         0,
         1,
         1,
         false,
         {"UseMediaPlayer", "StopAll", "GetSong(1)", "StartQueueItem"}},
        {"idle loads the details", false, true, false, 0, 2, 2, false, {"GetSong(2)"}},
    };
    for (const Case& c : cases) {
        fill({"a", "b", "c", "d"});
        state.player.IsPlaying = c.playing;
        state.config.UseDjMix = c.djMix ? 1 : 0;
        state.config.DualVoiceOutput = 1;
        state.player.LoopMode = c.loopMode;
        // Reset for each case, because a crossfade case leaves the request set and the next case
        // would then inherit it.
        state.djMix.StartMixRequest = false;
        mediaPlayerEngine = c.mediaPlayer;
        calls.clear();

        queue().select(c.row);

        EXPECT_EQ(state.QueueIndex, c.queueIndex) << c.name;
        EXPECT_EQ(state.djMix.StartMixRequest, c.mixRequest) << c.name;
        EXPECT_EQ(calls, c.calls) << c.name;
        // The title comes from the clicked row, as QueueIndex may point one before it or be -1.
        EXPECT_EQ(caption, QStringLiteral("MP3   ") + state.queue.at(c.row).title) << c.name;
    }
}

TEST_F(SongQueueTest, SelectingWhenIdleInSpecialModes) {
    fill({"a", "b"});
    // While this flag is set, a selection changes neither QueueIndex nor the caption.
    queue().SuppressQueueClick = true;
    queue().select(1);
    EXPECT_EQ(state.QueueIndex, 0);
    EXPECT_EQ(caption, QStringLiteral("<unset>"));
    queue().SuppressQueueClick = false;

    // In this mode the caption follows the click, but no details are loaded.
    state.modes.CdToWavChecked = true;
    queue().select(0);
    EXPECT_EQ(caption, QStringLiteral("MP3   a"));
    EXPECT_TRUE(calls.isEmpty());
    state.modes.CdToWavChecked = false;

    // For "*.ASX" the stream details are shown and GetSong is not called.
    state.config.PlayFileType = QStringLiteral("*.ASX");
    queue().select(1);
    EXPECT_EQ(calls, (QStringList{"BlankInfo", "ShowStreamDetails(Clip duration|Status|Ready.........)",
                                  "ShowFileDetails"}));
}

TEST_F(SongQueueTest, CaptionCarriesTheAlarmWhileItIsOn) {
    fill({"a"});
    state.config.AlarmOn = 1;
    state.config.AlarmTime = QStringLiteral("07:30");
    // The caption reads the clock when the entry is selected, so the time is fixed beforehand. It
    // shows hours and minutes only: 12:34:56 becomes "12:34".
    Clock::setFixed(QDateTime(QDate(2024, 5, 1), QTime(12, 34, 56)));
    queue().select(0);
    Clock::setFixed(QDateTime());
    EXPECT_EQ(caption, QStringLiteral("MP3   a           Alarm Time : 07:30: Now 12:34"));
}

TEST_F(SongQueueTest, ClearQueueEmptiesTheListButKeepsQueueIndex) {
    fill({"a", "b"});
    queue().select(1);
    calls.clear();
    queue().ClearQueue();
    EXPECT_EQ(queue().count(), 0);
    EXPECT_EQ(queue().selectedRow(), -1);
    // QueueIndex still says 1 although the queue is empty, so code that uses it to reach into
    // state.queue must check the range first.
    EXPECT_EQ(state.QueueIndex, 1);
    EXPECT_EQ(calls, (QStringList{"ClearSongInfo"}));
}

TEST_F(SongQueueTest, LoopModeAndStopAfterSong) {
    queue().setLoopMode(1);
    EXPECT_EQ(state.player.LoopMode, 1);
    EXPECT_EQ(calls, QStringList{"CheckLoop"});
    queue().setLoopMode(0);
    EXPECT_EQ(state.player.LoopMode, 0);

    state.config.StopAfterSong = 0;
    queue().toggleStopAfterSong();
    EXPECT_EQ(state.config.StopAfterSong, 1);
    queue().toggleStopAfterSong();
    EXPECT_EQ(state.config.StopAfterSong, 0);
}

} // namespace
} // namespace sonarch::test
