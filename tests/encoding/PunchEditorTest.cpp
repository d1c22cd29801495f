/*
 * Checks how PunchEditor keeps a start and end frame within a song's total, and when they reach
 * the caller's queue. Punches and nudges stay in the editor until ok() writes them to the entry
 * chosen by open().
 */
#include "encoding/PunchEditor.h"

#include <gtest/gtest.h>

using namespace sonarch;

TEST(PunchEditor, FirstOpeningPunchesAndNudgeLimits) {
    QList<QueueEntry> queue{{"/m/", "A"}, {"/m/", "B"}};
    PunchEditor e(queue);
    e.open(0, 1000);
    EXPECT_EQ(e.start(), 1);
    EXPECT_EQ(e.end(), 999);
    // The end opens at 999, already past the limit of 998, and is left there rather than pulled
    // back.
    e.endMore(); // no higher than total - 2
    EXPECT_EQ(e.end(), 999);
    e.startLess(); // no lower than 1
    EXPECT_EQ(e.start(), 1);
    e.punchIn(50); // within the first 76 frames
    EXPECT_EQ(e.start(), 1);
    EXPECT_EQ(e.end(), 1000);
    e.punchOut(1200);
    EXPECT_EQ(e.end(), 1000);
    // The start lands 76 frames before the punch, 300 - 76 = 224, while the end is taken as given.
    e.punchIn(300);
    e.punchOut(400);
    EXPECT_EQ(e.start(), 224);
    for (int i = 0; i < 200; ++i)
        e.startMore(); // no higher than end - 2
    EXPECT_EQ(e.start(), 398);
    e.setUseWhenDecoding(true);
    e.ok();
    EXPECT_EQ(queue[0].PunchInFrames, 398);
    EXPECT_EQ(queue[0].PunchOutFrames, 400);
    EXPECT_TRUE(queue[0].PunchInUse);
}

TEST(PunchEditor, AStoredEndAtTheTotalReopensOneLowerAndClearAllKeepsTheFrames) {
    QList<QueueEntry> queue{{"/m/", "A"}};
    queue[0].PunchInFrames = 10;
    queue[0].PunchOutFrames = 500;
    queue[0].PunchInUse = true;
    PunchEditor e(queue);
    e.open(0, 500);
    EXPECT_EQ(e.start(), 10);
    EXPECT_EQ(e.end(), 499);
    EXPECT_TRUE(e.useWhenDecoding());
    // The in-use flag is cleared in the queue at once, before ok().
    e.clearAll();
    EXPECT_FALSE(queue[0].PunchInUse);
    e.ok();
    EXPECT_EQ(queue[0].PunchInFrames, 10);
    EXPECT_EQ(queue[0].PunchOutFrames, 499);
    EXPECT_FALSE(queue[0].PunchInUse);
    PunchEditor cancelled(queue);
    cancelled.open(0, 500);
    cancelled.punchIn(300); // Cancel: nothing stored
    EXPECT_EQ(queue[0].PunchInFrames, 10);
}
