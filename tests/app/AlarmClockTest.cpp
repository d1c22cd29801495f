/*
 * Drives the alarm by hand: each test sets a fixed time, says whether a song plays, calls tick()
 * and looks at what came of it. Starts are counted through the StartQueueItem hook, so no song has
 * to play. The tests share no program state, since each builds its own Alarm; only the fixed time
 * is static and must be put back.
 */
#include "app/AlarmClock.h"
#include "app/Sonarch.h"
#include "jukebox/Jukebox.h"
#include "jukebox/SongQueue.h"
#include "platform/Clock.h"

#include "support/RecordingPrompter.h"
#include "support/TestEnvironment.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace sonarch;

namespace {

struct Alarm {
    test::RecordingPrompter prompter;
    Sonarch app;
    int starts = 0;

    Alarm() {
        app.state().ProgramFolder = test::freshProgramFolder();
        app.hooks().StartQueueItem = [this] { ++starts; };
        app.state().config.PlayFileType = "*.MP3";
        app.state().config.AlarmTime = "07:30";
        app.alarm().setEnabled(true);
    }
    // The fixed time is static and would outlast this object, so a null time replaces it for the
    // tests that follow.
    ~Alarm() { Clock::setFixed(QDateTime()); }
    // Time and playing state are set before tick(), which judges the alarm by them. The date is
    // the same in every call; only the time of day moves.
    void at(const char* time, bool playing) {
        Clock::setFixed(
            QDateTime(QDate(2026, 3, 2), QTime::fromString(QString::fromLatin1(time), "HH:mm:ss")));
        app.state().player.IsPlaying = playing;
        app.alarm().tick();
    }
};

} // namespace

TEST(AlarmClock, StartsPlayOnceInTheAlarmMinuteWhenNothingPlays) {
    struct Step {
        const char* time;
        bool playing;
        // The total since the case began, not the starts of this step: 0, 1, 1 means that only the
        // second tick started anything.
        int startsAfter;
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
    };
    // The last case never changes the date. It ticks at 07:30:00, at 07:31:00 and again at
    // 07:30:02, so leaving the alarm minute is enough to let the next 07:30 start once more.
    const Case cases[] = {
        {"nothing playing: the first tick of the minute starts",
         {{"07:29:58", false, 0}, {"07:30:03", false, 1}, {"07:30:08", true, 1}}},
        {"stopped within the minute: not again",
         {{"07:30:01", false, 1}, {"07:30:20", false, 1}, {"07:30:55", false, 1}}},
        {"playing over the alarm: no restart then or after",
         {{"07:29:59", true, 0}, {"07:30:04", true, 0}, {"07:31:00", false, 0}}},
        {"fires again on the next day's alarm minute",
         {{"07:30:00", false, 1}, {"07:31:00", false, 1}, {"07:30:02", false, 2}}},
    };
    for (const Case& c : cases) {
        Alarm a;
        for (const Step& s : c.steps) {
            a.at(s.time, s.playing);
            EXPECT_EQ(a.starts, s.startsAfter) << c.name << " at " << s.time;
        }
    }
}

// One second past midnight the clock reads 00:00, which does not match 24:00, so nothing starts.
TEST(AlarmClock, HourTwentyFourNeverStartsButTheCaptionShowsIt) {
    Alarm a;
    a.app.state().config.AlarmTime = "24:00";
    a.at("00:00:01", false);
    EXPECT_EQ(a.starts, 0);
    EXPECT_TRUE(a.app.caption().endsWith("Alarm Time : 24:00: Now 00:00"));
}

TEST(AlarmClock, CaptionCutsTheTypeToThreeAndShowsTheSelectedEntryAndBothTimes) {
    Alarm a;
    a.app.state().config.PlayFileType = "*.MPEG";
    SongQueue& queue = a.app.jukebox().queue();
    queue.Append("/m/", "Red");
    queue.Append("/m/", "Blue");
    queue.SuppressQueueClick = true; // only the list's selection, no song loading
    // Entries count from 0, so this selects "Blue". The caption takes "MPE" from "*.MPEG" without
    // the "*." and drops the seconds of 07:12:40.
    queue.select(1);
    a.at("07:12:40", true);
    EXPECT_EQ(a.app.caption(), "MPE   Blue           Alarm Time : 07:30: Now 07:12");
}

TEST(AlarmClock, TimerRunsEveryFiveSecondsWhileTheAlarmIsOnAndConfigFollows) {
    Alarm a;
    EXPECT_TRUE(a.app.alarm().timer().isActive());
    EXPECT_EQ(a.app.alarm().timer().interval(), 5000);
    EXPECT_EQ(a.app.state().config.AlarmOn, 1);
    a.app.alarm().setEnabled(false);
    EXPECT_FALSE(a.app.alarm().timer().isActive());
    EXPECT_EQ(a.app.state().config.AlarmOn, 0);

    // The configuration's item switches it on at start.
    a.app.state().config.AlarmOn = 1;
    // The switch was turned off above, so the alarm can only be on again because LoadConfig read
    // the saved 1 and applied it.
    a.app.SaveConfig();
    a.app.LoadConfig();
    EXPECT_TRUE(a.app.alarm().isEnabled());
}

TEST(AlarmClock, ShutDownStopsTheAlarmButKeepsItsSwitchInTheConfiguration) {
    Alarm a;
    a.app.hooks().InitOutput = [](int) { return true; };
    a.app.Load();
    a.app.state().config.AlarmTime = "07:30";
    a.app.alarm().setEnabled(true);
    a.app.QueryUnload();
    EXPECT_FALSE(a.app.alarm().timer().isActive());
    EXPECT_EQ(a.app.state().config.AlarmOn, 1);
    // The second program shares only the folder with the first, so its alarm comes on from what
    // was written there.
    Sonarch next;
    next.state().ProgramFolder = a.app.state().ProgramFolder;
    next.LoadConfig();
    EXPECT_TRUE(next.alarm().isEnabled());
}
