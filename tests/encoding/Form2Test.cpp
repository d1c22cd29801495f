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
        Q_EMIT dialog.findChild<QPushButton*>("cmdEndFrameLess")->pressed();
        dialog.findChild<QCheckBox*>("chkPunchInOutActivate")->setChecked(true);
        dialog.findChild<QPushButton*>("cmdPunchInOutOK")->click();
        EXPECT_EQ(queue[0].PunchInFrames, 1);
        EXPECT_EQ(queue[0].PunchOutFrames, total - 2);
        EXPECT_TRUE(queue[0].PunchInUse);
    }
    test::RecordingPrompter prompter;
    Form2 missing(queue, 1, mp32);
    EXPECT_FALSE(missing.load());
    ASSERT_EQ(prompter.boxes.size(), 1);
    EXPECT_EQ(prompter.last().text, "Song Open Error");
}
