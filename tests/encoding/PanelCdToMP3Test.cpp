/*
 * Drives the encoder panel through the real application and main window, in one continuous
 * session. Mode changes go through app.encoderModes() and menu triggers, and the results are read
 * back from the panel's widgets, the menu items and the shared config. Each step starts from the
 * state the previous one left, so the order matters.
 */
#include "encoding/ui/PanelCdToMP3.h"

#include "app/Sonarch.h"
#include "app/ui/Form1.h"
#include "encoding/EncoderModes.h"
#include "encoding/Mp3Batch.h"
#include "support/LoadedProgram.h"
#include "support/RecordingPrompter.h"
#include "support/TestEnvironment.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

using namespace sonarch;

TEST(PanelCdToMP3, FollowsTheModeAndTheVbrListLocksTheBitRate) {
    test::RecordingPrompter prompter;
    Sonarch app;
    test::loadProgram(app);
    Form1 window(app);
    // isVisible() is true only when every ancestor is shown too, so without this the later
    // visibility checks could not pass.
    window.show();
    auto* panel = window.findChild<PanelCdToMP3*>("PanelCdToMP3");
    ASSERT_NE(panel, nullptr);
    EXPECT_FALSE(panel->isVisible());

    window.menuItem("mnuInternal")->trigger();
    app.encoderModes().ToggleWavToMp3Mode();
    EXPECT_TRUE(panel->isVisible());
    EXPECT_FALSE(window.menuItem("mnuView")->isEnabled());
    auto* vbr = panel->findChild<QComboBox*>("cboSampleRate");
    auto* bitRate = panel->findChild<QComboBox*>("cboBitRate");
    ASSERT_TRUE(vbr->isVisible());
    EXPECT_EQ(bitRate->count(), 14);
    EXPECT_EQ(bitRate->currentText(), "128 Kbps");
    vbr->setCurrentIndex(1);
    // setCurrentIndex() does not emit activated(), which Qt keeps for a user's choice, so the test
    // emits it by hand.
    Q_EMIT vbr->activated(1);
    EXPECT_FALSE(bitRate->isEnabled());
    vbr->setCurrentIndex(0);
    Q_EMIT vbr->activated(0);
    EXPECT_TRUE(bitRate->isEnabled());

    // The Lame item turns the VBR list off and hands the batch to the outside program.
    window.menuItem("mnuUseLameEncoder")->trigger();
    EXPECT_EQ(app.state().config.EncoderChoice, 2);
    EXPECT_FALSE(vbr->isEnabled());
    EXPECT_TRUE(window.menuItem("mnuUseLameEncoder")->isChecked());
    EXPECT_FALSE(window.menuItem("mnuInternal")->isChecked());

    // The punch button with an empty queue only says so.
    app.encoderModes().ToggleMp3ToWavMode();
    auto* punch = panel->findChild<QPushButton*>("cmdSetPunchInOut");
    ASSERT_TRUE(punch->isVisible());
    punch->click();
    // The prompter has recorded since before the application was built, so a count of 1 also
    // proves that no earlier step raised a box.
    ASSERT_EQ(prompter.boxes.size(), 1);
    EXPECT_EQ(prompter.last().text,
              "Nothing in song queue - Click on a song title to add it to the song queue");
    EXPECT_EQ(prompter.last().title, "Punch In/Out");

    app.encoderModes().QuitEncoderMode();
    EXPECT_FALSE(panel->isVisible());
    EXPECT_TRUE(window.menuItem("mnuView")->isEnabled());
}
