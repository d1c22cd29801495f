/*
 * Drives the punch in/out dialog through its child widgets, found by object name, and checks what
 * it writes back to the queue entry it was opened on. The first case encodes a real MP3, since the
 * frame counts come from the player that load() opens the file with. The second needs no file and
 * measures where the widgets stand.
 */
#include "encoding/ui/Form2.h"

#include "platform/Mp3Play.h"
#include "support/MediaFixtures.h"
#include "support/RecordingPrompter.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace sonarch;

TEST(Form2, LoadsTheEntrysFramesStoresTheRangeOnOkAndSaysWhenTheFileCannotOpen) {
    QTemporaryDir dir;
    ASSERT_TRUE(test::encodeMp3(test::tone(2.0), dir.filePath("Song.MP3")));
    // An entry holds the folder with its final "/" and the name without extension. The dialog
    // works on this very list, so the values stored on OK are read from it below.
    QList<QueueEntry> queue{{dir.path() + "/", "Song"}, {dir.path() + "/", "Missing"}};
    Mp3Play mp32;
    {
        Form2 dialog(queue, 0, mp32);
        ASSERT_TRUE(dialog.load());
        EXPECT_EQ(dialog.windowTitle(), "Punch In/Out");
        const int total = mp32.FrameCount();
        ASSERT_GT(total, 50);
        EXPECT_EQ(dialog.findChild<QLabel*>("lblTotalFrames")->text(), QString::number(total));
        EXPECT_EQ(dialog.findChild<QLabel*>("lblStartFrame")->text(), "1");
        EXPECT_EQ(dialog.findChild<QLabel*>("lblEndFrame")->text(), QString::number(total - 1));
        // The nudge hangs on the pressed signal, so that is emitted directly. One step takes the
        // end from total - 1 to total - 2: with 77 frames the label starts at 76 and 75 is stored.
        Q_EMIT dialog.findChild<QPushButton*>("cmdEndFrameLess")->pressed();
        dialog.findChild<QCheckBox*>("chkPunchInOutActivate")->setChecked(true);
        dialog.findChild<QPushButton*>("cmdPunchInOutOK")->click();
        EXPECT_EQ(queue[0].PunchInFrames, 1);
        EXPECT_EQ(queue[0].PunchOutFrames, total - 2);
        EXPECT_TRUE(queue[0].PunchInUse);
    }
    // Must exist before the failing load, so that its message box is recorded here.
    test::RecordingPrompter prompter;
    Form2 missing(queue, 1, mp32);
    EXPECT_FALSE(missing.load());
    ASSERT_EQ(prompter.boxes.size(), 1);
    EXPECT_EQ(prompter.last().text, "Song Open Error");
}

// Each frame's nudges stand under its own heading and number, never under the other frame's.
TEST(Form2, EachFramesNudgesStandUnderItsOwnHeading) {
    // load() is not called in this case, so the folder need not exist.
    QList<QueueEntry> queue{{"/nowhere/", "Song"}};
    Mp3Play mp32;
    Form2 dialog(queue, 0, mp32);
    // The positions read below are settled by the layout once the dialog is shown.
    dialog.show();
    QLabel* start = nullptr;
    QLabel* end = nullptr;
    // The headings are found by their text, so a change of wording ends the test at the assertion
    // below.
    for (QLabel* label : dialog.findChildren<QLabel*>()) {
        if (label->text() == "Start Frame")
            start = label;
        else if (label->text() == "End Frame")
            end = label;
    }
    ASSERT_TRUE(start && end);
    // Gives the left and right edges in the dialog's coordinates. A widget's own x() counts from
    // its parent, so widgets in different containers could not be compared by it.
    const auto across = [&dialog](QWidget* w) {
        const QPoint left = w->mapTo(&dialog, QPoint(0, 0));
        return std::pair{left.x(), left.x() + w->width()};
    };
    const auto [startLeft, startRight] = across(start);
    const auto [endLeft, endRight] = across(end);
    for (const char* name : {"cmdStartFrameLess", "cmdStartFrameMore", "lblStartFrame"}) {
        const auto [left, right] = across(dialog.findChild<QWidget*>(name));
        // Start widgets must end before the End Frame heading begins; the loop below asks the
        // mirror image, that end widgets begin no earlier than the Start Frame heading ends.
        EXPECT_LT(right, endLeft) << name << " reaches under End Frame";
        EXPECT_GE(right, startLeft) << name;
    }
    for (const char* name : {"cmdEndFrameLess", "cmdEndFrameMore", "lblEndFrame"}) {
        const auto [left, right] = across(dialog.findChild<QWidget*>(name));
        EXPECT_GE(left, startRight) << name << " reaches under Start Frame";
    }
}
