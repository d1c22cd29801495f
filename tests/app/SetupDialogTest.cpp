/*
 * Checks the setup dialog through the real window and, in the last two tests, through its model
 * alone. The window tests load the program, open the dialog by its menu item, work its controls by
 * name while it is open, and then compare settings, menus, caption, message boxes and files. The
 * settings live in the program state, so a test sets them before the first opening, which fills
 * the controls. The dialog is kept between showings, so a later showing starts from the controls
 * as the last one left them.
 */
#include "app/SetupDialogModel.h"
#include "app/Sonarch.h"
#include "app/ui/Form1.h"
#include "app/ui/frmSetup.h"
#include "jukebox/Jukebox.h"
#include "jukebox/SongQueue.h"
#include "platform/Clock.h"
#include "platform/FileAssociations.h"

#include "support/FileBytes.h"
#include "support/LoadedProgram.h"
#include "support/QtPrinters.h"
#include "support/RecordingPrompter.h"
#include "support/TestEnvironment.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

using namespace sonarch;

namespace {

class SetupDialogTest : public testing::Test {
protected:
    void SetUp() override {
        test::loadProgram(app);
        // Both association files lie outside the program object, so what an earlier test wrote
        // would carry over into this one. Removing a file that is not there merely returns false.
        QFile::remove(FileAssociations::mimeappsPath());
        QFile::remove(FileAssociations::desktopEntryPath());
    }
    // The fixed time is shared by the whole process and would reach later tests. TearDown also
    // runs after a failed ASSERT, so the reset is not skipped.
    void TearDown() override { Clock::setFixed(QDateTime()); }

    // The main window after its load: LoadConfig's values are applied to its menus here.
    Form1& mainWindow() {
        // Built on first use, so that a test can change the settings beforehand. Later calls
        // return the same window and with it the same dialog, which is its child.
        if (!window) {
            window = std::make_unique<Form1>(app);
            window->Form1Init();
        }
        return *window;
    }

    // Opens "General Setup" from the menu and runs whileOpen on the shown dialog, which ends it
    // with OK or Cancel as a user would. Returns the dialog, which outlives its showing.
    frmSetup* openSetup(const std::function<void(frmSetup&)>& whileOpen) {
        Form1& main = mainWindow();
        // The zero timer fires once an event loop runs, and that is the dialog's own, inside
        // trigger() below. The lambda may therefore hold references to main and whileOpen: neither
        // goes away before trigger() returns.
        QTimer::singleShot(0, &main, [&] {
            auto* dialog = main.findChild<frmSetup*>("frmSetup");
            whileOpen(*dialog);
            if (dialog->isVisible()) { // a failed expectation must not leave the test waiting
                ADD_FAILURE() << "the dialog was left open";
                dialog->hide();
            }
        });
        main.menuItem("mnuMainSetup")->trigger();
        // Looked up again after the showing has ended, which works because closing hides the
        // dialog and does not delete it.
        return main.findChild<frmSetup*>("frmSetup");
    }

    // Uses EXPECT because ASSERT macros need a void function. A wrong name is reported and null is
    // still returned, so callers that use the result at once depend on the name and the type W
    // being right.
    template <typename W> static W* control(frmSetup& dialog, const char* name) {
        W* widget = dialog.findChild<W*>(name);
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
    // Clicks a button near its left end, where a check box or option has its box and caption.
    static void click(frmSetup& dialog, const char* name) {
        QAbstractButton* button = control<QAbstractButton>(dialog, name);
        // Catches a click on a control inside a hidden frame, such as an Xing option while another
        // encoder is chosen, and names the control.
        ASSERT_TRUE(button->isVisible()) << name;
        // Qt check boxes and radio buttons react on the box and its caption, so the centre of a
        // wide one with a short caption can miss. The point is 6 pixels in at half height.
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
    }
    static bool checked(frmSetup& dialog, const char* name) {
        return control<QAbstractButton>(dialog, name)->isChecked();
    }
    static QString currentText(frmSetup& dialog, const char* name) {
        return control<QComboBox>(dialog, name)->currentText();
    }
    // Chooses a row of a combo box with the keyboard, as a user does.
    static void chooseRow(frmSetup& dialog, const char* name, int row) {
        auto* box = control<QComboBox>(dialog, name);
        box->setFocus();
        // Home goes to the first row, then Down is pressed until the wanted row: for row 3 the
        // loop runs from 0 and presses three times. Keys make the box emit activated(), which
        // setCurrentIndex() would not. The final check catches a row the list does not have.
        QTest::keyClick(box, Qt::Key_Home);
        for (int i = box->currentIndex(); i < row; ++i)
            QTest::keyClick(box, Qt::Key_Down);
        ASSERT_EQ(box->currentIndex(), row) << name;
    }
    bool menuChecked(const char* name) { return mainWindow().menuItem(name)->isChecked(); }

    // Declared before the program, so it exists first and is destroyed last. Message boxes raised
    // during a test are found in its boxes list.
    test::RecordingPrompter prompter;
    Sonarch app;
    // Declared after app, so it is destroyed first, while the program it was built on still
    // exists.
    std::unique_ptr<Form1> window;
};

TEST_F(SetupDialogTest, GeneralSetupShowsTheSettingsAndOkKeepsThem) {
    ConfigOptions& c = app.state().config;
    c.AlarmTime = "07:45";
    c.AlarmOn = 1;
    c.InfoTimerInterval = 25400;
    c.InfoTimerOn = 1;
    c.XingVbr = 1;
    c.XingVbrQuality = 100;
    c.XingMono = 1;
    c.VideoSize = 2;
    c.LameChannelMode = 2;
    c.LameVbrQuality = 6;
    c.NormalizePercent = 80;
    c.UseCddbWhenRipping = 1;
    c.EncoderChoice = 2;
    // A copy, because c refers to the live settings that OK writes to.
    const ConfigOptions before = c;

    frmSetup* shown = openSetup([&](frmSetup& d) {
        EXPECT_EQ(d.windowTitle(), "Setup");
        EXPECT_EQ(control<QListWidget>(d, "lstHour")->currentItem()->text(), "07");
        EXPECT_EQ(control<QListWidget>(d, "lstMinute")->currentItem()->text(), "45");
        EXPECT_EQ(control<QLabel>(d, "lblAlarmTime")->text(), "07:45");
        EXPECT_TRUE(checked(d, "chkAlarmOn"));
        // 25400 ms is 25.4 seconds and is shown as 25. The bar holds whole seconds, so filling it
        // must not write its value back, which would turn the setting into 25000.
        EXPECT_EQ(control<QScrollBar>(d, "scrInfoTimer")->value(), 25);
        EXPECT_EQ(control<QLabel>(d, "lblInfoTimer")->text(), "25");
        EXPECT_EQ(app.state().config.InfoTimerInterval, 25400); // opening changes no setting
        EXPECT_TRUE(checked(d, "chkInfoTimer"));
        EXPECT_TRUE(checked(d, "chkUseCDDB"));
        EXPECT_EQ(currentText(d, "cboVideoSize"), "Small");
        EXPECT_EQ(currentText(d, "XingCombo2"), "100 192Kb");
        EXPECT_TRUE(checked(d, "optXingBitType_1"));
        EXPECT_TRUE(checked(d, "chkXingMono"));
        EXPECT_EQ(currentText(d, "Combo1"), "6");
        EXPECT_TRUE(checked(d, "optStereo"));
        // The high quality box belongs to joint stereo. Channel mode 2 selects optStereo, so the
        // box is disabled here, and the next test enables it by clicking optJStereo.
        EXPECT_FALSE(control<QCheckBox>(d, "chkHiQuality")->isEnabled());
        EXPECT_EQ(control<QLabel>(d, "lblNormalize")->text(), "80");
        EXPECT_TRUE(checked(d, "optEncoder_2"));
        EXPECT_TRUE(control<QGroupBox>(d, "frmLame")->isVisible());
        EXPECT_FALSE(control<QGroupBox>(d, "frmXing")->isVisible());
        // Blade and Xing have no program here.
        EXPECT_FALSE(control<QRadioButton>(d, "optEncoder_1")->isEnabled());
        EXPECT_FALSE(control<QRadioButton>(d, "optEncoder_3")->isEnabled());
        click(d, "cmdOK");
    });

    ASSERT_NE(shown, nullptr);
    EXPECT_FALSE(shown->isVisible());
    // OK reads the controls back into the settings, so equal values show that filling and reading
    // agree with each other for these fields.
    EXPECT_EQ(c.AlarmTime, before.AlarmTime);
    EXPECT_EQ(c.AlarmOn, 1);
    EXPECT_EQ(c.InfoTimerOn, 1);
    EXPECT_EQ(c.XingVbr, 1);
    EXPECT_EQ(c.XingVbrQuality, 100);
    EXPECT_EQ(c.VideoSize, 2);
    EXPECT_EQ(c.LameChannelMode, 2);
    EXPECT_EQ(c.LameVbrQuality, 6);
    EXPECT_EQ(c.NormalizePercent, 80);
    EXPECT_EQ(c.EncoderChoice, 2);
    EXPECT_TRUE(menuChecked("mnuTimerOn"));
    EXPECT_TRUE(menuChecked("mnuUseLameEncoder"));

    // The next showing is the same dialog, not filled again.
    EXPECT_EQ(openSetup([&](frmSetup& d) { click(d, "cmdCancel"); }), shown);
}

TEST_F(SetupDialogTest, OkWritesTheControlsIntoSettingsMenusAndCaption) {
    // Makes the "Now 10:30" part of the caption predictable. The 15 seconds do not appear in it.
    Clock::setFixed(QDateTime(QDate(2026, 3, 1), QTime(10, 30, 15)));
    app.state().config.PlayFileType = "*.MPEG";
    app.jukebox().queue().Append("/music/", "Blue Moon");
    app.jukebox().queue().select(0);
    QStringList videoCalls;
    // The two video hooks are replaced by recorders, so that their order can be checked: the size
    // is fetched before the position is selected.
    app.setup().hooks().GetVideoSize = [&] { videoCalls << "GetVideoSize"; };
    app.setup().hooks().SelectVideoPosn = [&] { videoCalls << "SelectVideoPosn"; };
    app.state().config.EncoderChoice = 3; // the Xing options show only while Xing is chosen

    openSetup([&](frmSetup& d) {
        EXPECT_TRUE(control<QGroupBox>(d, "frmXing")->isVisible());
        click(d, "optXingBitType_1");
        // The row is translated into a quality: row 3 is stored as 75. This has to happen before
        // optEncoder_2 is clicked, as that hides the Xing frame.
        chooseRow(d, "XingCombo2", 3);
        click(d, "chkXingOrig");
        click(d, "optEncoder_2");
        EXPECT_FALSE(control<QGroupBox>(d, "frmXing")->isVisible());
        click(d, "optJStereo");
        EXPECT_TRUE(control<QCheckBox>(d, "chkHiQuality")->isEnabled());
        click(d, "chkHiQuality");
        click(d, "optFast");
        click(d, "optBitType_0");
        // Row and stored value differ here too: row 1 comes out as LameVbrQuality 2.
        chooseRow(d, "Combo1", 1);
        click(d, "optEncoder_0");
        EXPECT_TRUE(control<QGroupBox>(d, "frmLame")->isVisible()); // Internal keeps the frame shown
        chooseRow(d, "cboVideoSize", 3);
        // Both lists begin at 00, so row 23 is hour "23" and row 5 is minute "05". Setting the
        // rows updates the label at once, before OK.
        control<QListWidget>(d, "lstHour")->setCurrentRow(23);
        control<QListWidget>(d, "lstMinute")->setCurrentRow(5);
        EXPECT_EQ(control<QLabel>(d, "lblAlarmTime")->text(), "23:05");
        click(d, "chkAlarmOn");
        click(d, "chkInfoTimer");
        // The box was ticked, as the setting is 0 afterwards, so this click clears it.
        click(d, "chkAutoChange");
        click(d, "cmdOK");
    });

    const ConfigOptions& c = app.state().config;
    EXPECT_EQ(c.EncoderChoice, 0);
    EXPECT_TRUE(menuChecked("mnuInternal"));
    EXPECT_FALSE(menuChecked("mnuUseLameEncoder"));
    EXPECT_EQ(c.LameChannelMode, 1);
    EXPECT_EQ(c.LameHighQuality, 1);
    EXPECT_EQ(c.LameFast, 1);
    EXPECT_EQ(c.LameFixedBitRate, 0);
    EXPECT_EQ(c.LameVbrQuality, 2);
    EXPECT_EQ(c.XingVbr, 1);
    EXPECT_EQ(c.XingVbrQuality, 75);
    EXPECT_EQ(c.XingOriginal, 1);
    EXPECT_EQ(c.VideoSize, 3);
    EXPECT_EQ(videoCalls, (QStringList{"GetVideoSize", "SelectVideoPosn"}));
    EXPECT_EQ(c.AlarmTime, "23:05");
    EXPECT_EQ(c.AlarmOn, 1);
    EXPECT_EQ(c.InfoTimerOn, 1);
    EXPECT_TRUE(menuChecked("mnuTimerOn"));
    EXPECT_EQ(c.AutoDetectFileType, 0);
    // The type part is the three characters after "*." of "*.MPEG", hence MPE. The title of the
    // selected queue entry follows, then the alarm part, which is there because the alarm is on.
    EXPECT_EQ(app.caption(), "MPE   Blue Moon           Alarm Time : 23:05: Now 10:30");

    openSetup([&](frmSetup& d) {
        // The box is still ticked from the first showing, so the click clears it. OK then drops
        // the alarm part from the caption.
        click(d, "chkAlarmOn");
        click(d, "cmdOK");
    });
    EXPECT_EQ(c.AlarmOn, 0);
    EXPECT_EQ(app.caption(), "MPE   Blue Moon");
}

TEST_F(SetupDialogTest, CancelPutsTheDefaultFolderBackAndKeepsTheControlsAsLeft) {
    ConfigOptions& c = app.state().config;
    c.AutoShowInfo = 1;
    const QString folder = c.DefaultDirectory;
    // This showing loads the dialog while DefaultDirectory is still the original folder, which is
    // the one Cancel brings back after the change below.
    openSetup([&](frmSetup& d) { click(d, "cmdOK"); });

    c.DefaultDirectory = "/elsewhere/"; // the filing-system dialog, while Setup stays loaded
    openSetup([&](frmSetup& d) {
        click(d, "chkShowInfo");
        // Moving the bar writes 40 * 1000 ms into the setting straight away, so Cancel does not
        // take it back. The check box just above differs: its setting changes on OK only.
        control<QScrollBar>(d, "scrInfoTimer")->setValue(40);
        EXPECT_EQ(control<QLabel>(d, "lblInfoTimer")->text(), "40");
        click(d, "cmdCancel");
    });
    EXPECT_EQ(c.DefaultDirectory, folder);
    EXPECT_EQ(c.AutoShowInfo, 1);
    EXPECT_EQ(c.InfoTimerInterval, 40000); // the slideshow's pace changed at once

    openSetup([&](frmSetup& d) {
        // Cancel left AutoShowInfo at 1 but the box cleared, and a later showing does not refill
        // it, so control and setting disagree here as expected.
        EXPECT_FALSE(checked(d, "chkShowInfo"));
        click(d, "cmdCancel");
    });
}

// The two number bars work as spin buttons: the up arrow and the Up key raise the value, the
// down arrow lowers it, and the top of the range stops the up arrow.
TEST_F(SetupDialogTest, ScrollBarsRaiseTheirValueWithTheUpArrow) {
    openSetup([&](frmSetup& d) {
        const struct {
            const char* bar;
            const char* label;
        } bars[] = {{"scrInfoTimer", "lblInfoTimer"}, {"scrNormalize", "lblNormalize"}};
        for (const auto& [name, label] : bars) {
            auto* bar = control<QScrollBar>(d, name);
            bar->setValue(10);
            // The bar's own initStyleOption() is protected, so the option is put together by hand.
            // It has to describe the bar as it is, upside down included, or the style would give
            // places that differ from the drawn ones.
            QStyleOptionSlider option;
            option.initFrom(bar);
            option.orientation = Qt::Vertical;
            option.minimum = bar->minimum();
            option.maximum = bar->maximum();
            option.sliderPosition = bar->sliderPosition();
            option.sliderValue = bar->value();
            option.upsideDown = true;
            option.subControls = QStyle::SC_All;
            const auto centreOf = [&](QStyle::SubControl part) {
                return bar->style()->subControlRect(QStyle::CC_ScrollBar, &option, part, bar).center();
            };
            // SubLine is the upper arrow, which lowers the value of an ordinary vertical bar. Here
            // five clicks take 10 to 15, and one click on AddLine, the lower arrow, takes it to
            // 14.
            for (int i = 0; i < 5; ++i)
                QTest::mouseClick(bar, Qt::LeftButton, {}, centreOf(QStyle::SC_ScrollBarSubLine));
            EXPECT_EQ(bar->value(), 15) << name;
            QTest::mouseClick(bar, Qt::LeftButton, {}, centreOf(QStyle::SC_ScrollBarAddLine));
            EXPECT_EQ(bar->value(), 14) << name;
            EXPECT_EQ(control<QLabel>(d, label)->text(), "14") << name;
            QTest::keyClick(bar, Qt::Key_Up);
            EXPECT_EQ(bar->value(), 15) << name;
            bar->setValue(bar->maximum());
            QTest::mouseClick(bar, Qt::LeftButton, {}, centreOf(QStyle::SC_ScrollBarSubLine));
            EXPECT_EQ(bar->value(), bar->maximum()) << name;
        }
        click(d, "cmdCancel");
    });
}

// The thumb of each number bar stands where its value is, drawn as a plain bar draws its thumb
// at the mirrored value: at the top for the highest value, as the up arrow raises it, and moving
// the length of the bar, so that its place shows the value. Each bar is tall enough for that and
// stands clear of the frames beside it.
TEST_F(SetupDialogTest, ScrollBarThumbsRiseWithTheirValue) {
    openSetup([&](frmSetup& d) {
        for (const char* name : {"scrInfoTimer", "scrNormalize"}) {
            auto* bar = control<QScrollBar>(d, name);
            EXPECT_GE(bar->height(), 60) << name;
            // The bar to compare with is an ordinary one of the same range, page step, style and
            // size. The page step counts because it sets the length of the thumb.
            QScrollBar plain(Qt::Vertical);
            plain.setRange(bar->minimum(), bar->maximum());
            plain.setPageStep(bar->pageStep());
            plain.setStyle(bar->style());
            plain.resize(bar->size());
            // grab() draws a widget even if it was never shown, as is the case with the plain bar.
            // One common format without transparency leaves the colours alone to decide whether
            // the images are equal.
            const auto shown = [](QWidget* w) {
                return w->grab().toImage().convertToFormat(QImage::Format_RGB32);
            };
            // Integer division rounds down. With a range of 0 to 11 the middle is 5, and its
            // mirrored value below is 6.
            const int middle = (bar->minimum() + bar->maximum()) / 2;
            for (const int value : {bar->maximum(), middle, bar->minimum()}) {
                bar->setValue(value);
                // Mirrors the value within the range: for 0 to 10, the value 10 is compared with a
                // plain bar at 0, whose thumb is at the top.
                plain.setValue(bar->minimum() + bar->maximum() - value);
                EXPECT_EQ(shown(bar), shown(&plain))
                    << name << ": the thumb of " << value << " is out of place";
            }
            // The thumb travels most of the bar over the range, so that its place shows the value.
            const auto thumbAt = [&](int value) {
                QStyleOptionSlider option;
                option.initFrom(bar);
                option.orientation = Qt::Vertical;
                option.minimum = bar->minimum();
                option.maximum = bar->maximum();
                option.sliderPosition = option.sliderValue = value;
                option.pageStep = bar->pageStep();
                option.upsideDown = true;
                return bar->style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider,
                                                    bar);
            };
            // Vertical positions grow downwards, so the thumb's top has the larger number at the
            // minimum. The distance must be a third of the bar's height, which is 20 pixels for a
            // bar of 60.
            EXPECT_GE(thumbAt(bar->minimum()).top() - thumbAt(bar->maximum()).top(), bar->height() / 3)
                << name << ": the thumb hardly moves over the whole range";
            // Nothing of a neighbour lies within a few pixels of the bar's sides.
            const QRect around = QRect(bar->mapTo(&d, QPoint()), bar->size()).adjusted(-6, 0, 6, 0);
            for (QWidget* other : d.findChildren<QWidget*>()) {
                // Frames that contain the bar overlap it by nature, and hidden widgets or separate
                // windows take no room beside it, so these are passed over. The bar's own children
                // are left out by the condition below.
                if (other == bar || !other->isVisible() || other->isAncestorOf(bar) || other->isWindow())
                    continue;
                if (around.intersects(QRect(other->mapTo(&d, QPoint()), other->size())) &&
                    !other->isAncestorOf(bar) && other->parentWidget() != bar)
                    ADD_FAILURE() << name << " crowds " << other->objectName().toStdString();
            }
        }
        click(d, "cmdCancel");
    });
}

TEST_F(SetupDialogTest, SetDefaultsThenCancelKeepsTheDefaults) {
    ConfigOptions& c = app.state().config;
    // The settings start away from the defaults expected below, so that each check shows a change.
    // For example the encoder goes from 2 to 0 and the Lame quality from 9 to 4.
    c.EncoderChoice = 2;
    c.LameFixedBitRate = 0;
    c.LameVbrQuality = 9;
    c.LameChannelMode = 3;
    c.LameCopyright = 1;
    c.XingVbr = 1;
    c.XingVbrQuality = 100;
    c.XingSimpleStereo = 1;
    c.DualVoiceOutput = 0;

    openSetup([&](frmSetup& d) {
        // The button writes the defaults into the settings as well as the controls, which is why
        // they are still there after Cancel.
        click(d, "cmdDefaults");
        EXPECT_TRUE(checked(d, "optEncoder_0"));
        EXPECT_TRUE(checked(d, "optBitType_1"));
        EXPECT_EQ(currentText(d, "Combo1"), "4 Default");
        EXPECT_TRUE(checked(d, "optJStereo"));
        EXPECT_FALSE(checked(d, "optCopywright"));
        // The two pairs of bit rate options run in opposite senses. Option 1 of the Lame pair
        // stands for a fixed rate, while option 1 of the Xing pair stands for a variable one, so
        // the defaults select 1 there and 0 here.
        EXPECT_TRUE(checked(d, "optXingBitType_0"));
        EXPECT_EQ(currentText(d, "XingCombo2"), "50   128Kb Normal");
        EXPECT_FALSE(checked(d, "chkXingSimple"));
        click(d, "cmdCancel");
    });

    EXPECT_EQ(c.EncoderChoice, 0);
    EXPECT_TRUE(menuChecked("mnuInternal"));
    EXPECT_FALSE(menuChecked("mnuUseLameEncoder"));
    EXPECT_EQ(c.LameFixedBitRate, 1);
    EXPECT_EQ(c.LameVbrQuality, 4);
    EXPECT_EQ(c.LameChannelMode, 1);
    EXPECT_EQ(c.LameCopyright, 0);
    EXPECT_EQ(c.XingVbr, 0);
    EXPECT_EQ(c.XingVbrQuality, 50);
    EXPECT_EQ(c.XingSimpleStereo, 0);
    EXPECT_EQ(c.DualVoiceOutput, 1);
}

TEST_F(SetupDialogTest, MissingLameShowsItsOptionDisabledAndOkKeepsIt) {
    const QByteArray path = qgetenv("PATH");
    // An empty folder as the whole search path means that no lame program can be found. It has to
    // be set before the dialog opens, as the option is enabled or disabled by then.
    qputenv("PATH", test::freshFolder("nobin").toUtf8());
    app.state().config.EncoderChoice = 2;

    openSetup([&](frmSetup& d) {
        EXPECT_FALSE(control<QRadioButton>(d, "optEncoder_2")->isEnabled());
        // A disabled option can still be the checked one. OK reads the check mark, so the user's
        // choice of encoder 2 survives while its program is missing.
        EXPECT_TRUE(checked(d, "optEncoder_2"));
        click(d, "cmdOK");
    });
    // The environment belongs to the whole process, so the search path is put back as soon as the
    // dialog has closed.
    qputenv("PATH", path);

    EXPECT_EQ(app.state().config.EncoderChoice, 2);
    EXPECT_TRUE(menuChecked("mnuUseLameEncoder"));
}

TEST_F(SetupDialogTest, DefaultPlayerBoxAssociatesOnOkAndGivesTheTypesBackWhenCleared) {
    // The user's list names a player for audio/mpeg but none for video/mpeg, so the test covers
    // both a replaced entry and an added one.
    const QByteArray userList = "[Default Applications]\naudio/mpeg=vlc.desktop;\n";
    test::writeFile(FileAssociations::mimeappsPath(), userList);
    app.setup().setProgramPath("/usr/bin/sonarch");

    openSetup([&](frmSetup& d) {
        EXPECT_FALSE(checked(d, "chkDefaultPlayer"));
        click(d, "chkDefaultPlayer");
        click(d, "cmdOK");
    });
    EXPECT_EQ(app.state().config.SetAsDefaultPlayer, 1);
    EXPECT_TRUE(
        test::readFile(FileAssociations::mimeappsPath())
            .startsWith(
                "[Default Applications]\naudio/mpeg=sonarch.desktop;\nvideo/mpeg=sonarch.desktop;\n"));
    EXPECT_TRUE(
        test::readFile(FileAssociations::desktopEntryPath()).contains("Exec=\"/usr/bin/sonarch\" %f\n"));
    // The backup has one line per type, in the order of the list above: the earlier player for
    // audio/mpeg, then an empty line for video/mpeg, which had none.
    EXPECT_TRUE(
        test::readFile(app.state().ProgramFolder + "/Data/FAS.TXT").startsWith("vlc.desktop;\r\n\r\n"));

    openSetup([&](frmSetup& d) {
        click(d, "chkDefaultPlayer");
        click(d, "cmdOK");
    });
    EXPECT_EQ(app.state().config.SetAsDefaultPlayer, 0);
    // The file matches the user's list byte for byte, so the added video/mpeg entry is gone as
    // well and not left behind empty.
    EXPECT_EQ(test::readFile(FileAssociations::mimeappsPath()), userList);
    EXPECT_TRUE(prompter.boxes.isEmpty());
}

TEST_F(SetupDialogTest, DefaultPlayerThatCannotBeBackedUpSaysSoAndChangesNothing) {
    const QByteArray userList = "[Default Applications]\naudio/mpeg=vlc.desktop;\n";
    test::writeFile(FileAssociations::mimeappsPath(), userList);
    QDir(app.state().ProgramFolder + "/Data").removeRecursively();
    // A plain file takes the name of the folder, so nothing can be created beneath it. Unlike
    // removed write permission, this also works for a user who may write everywhere.
    test::writeFile(app.state().ProgramFolder + "/Data", "a file where the folder belongs");

    openSetup([&](frmSetup& d) {
        click(d, "chkDefaultPlayer");
        click(d, "cmdOK");
    });

    ASSERT_EQ(prompter.boxes.size(), 1);
    EXPECT_EQ(prompter.last().title, "Setup");
    EXPECT_TRUE(prompter.last().text.startsWith("Sonarch could not be set as the default player.\n"));
    // The failed backup leaves the user's list as it was and no desktop entry behind, so the
    // associations are not half changed.
    EXPECT_EQ(test::readFile(FileAssociations::mimeappsPath()), userList);
    EXPECT_FALSE(QFile::exists(FileAssociations::desktopEntryPath()));
}

// A CD reader with two drives that records what the dialog asks of it.
struct FakeReader {
    QStringList calls;
    int deviceIndex = 0;
    bool acceptSpeed = true;
    int loads = 0;

    // The hooks hold a pointer to this object, so it must stay where it is for as long as the
    // dialog may call them.
    void install(CdReaderHooks& r) {
        // Counted apart from calls, because the lists in calls are cleared and compared as a whole
        // while the number of loads is checked over several showings.
        r.LoadSettings = [this] { ++loads; };
        r.SaveSettings = [this] { calls << "SaveSettings"; };
        r.DeviceCount = [] { return 2; };
        r.DriveName = [](int i) { return i == 0 ? QString("/dev/sr0") : QString("/dev/sr1"); };
        r.DeviceName = [](int i) { return i == 0 ? QString("CDR1") : QString("DVD-RW"); };
        r.DeviceIndex = [this] { return deviceIndex; };
        // Records the request without changing deviceIndex, so DeviceIndex goes on answering 0
        // after another drive has been chosen.
        r.SetDeviceIndex = [this](int i) { calls << QString("SetDeviceIndex %1").arg(i); };
        r.CloseDevice = [this] { calls << "CloseDevice"; };
        r.OpenDevice = [this] { calls << "OpenDevice"; };
        r.DetectSpeeds = [this] { calls << "DetectSpeeds"; };
        r.SpeedCount = [] { return 3; };
        r.SpeedText = [](int i) { return QString("%1x").arg((i + 1) * 8); };
        // Rows 0, 1 and 2 stand for the speeds 8, 16 and 24, and SpeedText gives the same numbers
        // with an x.
        r.SpeedValue = [](int i) { return (i + 1) * 8; };
        r.SetReadSpeed = [this](int value) {
            calls << QString("SetReadSpeed %1").arg(value);
            return acceptSpeed;
        };
        r.DeviceType = [] { return 3; };
        r.SetDeviceType = [this](int t) { calls << QString("SetDeviceType %1").arg(t); };
        r.CopyMode = [] { return 1; };
        r.SetCopyMode = [this](int m) { calls << QString("SetCopyMode %1").arg(m); };
    }
};

TEST_F(SetupDialogTest, RipperSettingsGoToTheCdReaderOnOk) {
    FakeReader reader;
    // Installed before the first opening, because the drive and speed lists are filled then and
    // not again.
    reader.install(app.setup().reader());
    app.state().config.CdReadSpeedIndex = 1;

    openSetup([&](frmSetup& d) {
        auto* drives = control<QComboBox>(d, "DevCombo");
        ASSERT_EQ(drives->count(), 2);
        EXPECT_EQ(drives->itemText(0), "</dev/sr0>  CDR1");
        EXPECT_EQ(currentText(d, "SpeedCombo"), "16x");
        EXPECT_EQ(currentText(d, "comboDeviceType"), "DEC");
        EXPECT_TRUE(checked(d, "Option1_1"));
        // Drops what the filling of the dialog asked for, so that the next comparison holds just
        // the calls made by the change of drive.
        reader.calls.clear();
        // Another drive: its speeds are detected and the stored row is selected again.
        chooseRow(d, "DevCombo", 1);
        EXPECT_EQ(reader.calls,
                  (QStringList{"CloseDevice", "SetDeviceIndex 1", "OpenDevice", "DetectSpeeds"}));
        EXPECT_EQ(currentText(d, "SpeedCombo"), "16x");
        reader.calls.clear();
        chooseRow(d, "SpeedCombo", 2);
        chooseRow(d, "comboDeviceType", 1);
        click(d, "Option1_2");
        click(d, "cmdOK");
    });
    // Choosing a drive acts at once, but speed, device type and copy mode wait for OK. Row 2 is
    // sent as the speed 24, while the setting keeps the row itself. The settings are saved last,
    // after the reader has taken the new values.
    EXPECT_EQ(reader.calls,
              (QStringList{"SetReadSpeed 24", "SetDeviceType 1", "SetCopyMode 2", "SaveSettings"}));
    EXPECT_EQ(app.state().config.CdReadSpeedIndex, 2);

    // The lists are filled once per run; an unchanged speed row sets no speed; a refused one
    // leaves no stored row.
    reader.calls.clear();
    openSetup([&](frmSetup& d) { click(d, "cmdOK"); });
    EXPECT_EQ(reader.loads, 1);
    EXPECT_FALSE(reader.calls.join(',').contains("SetReadSpeed"));
    // The row moves from 2 to 1, so the speed is sent, and the reader refuses it. The stored row
    // then becomes 0, neither the chosen 1 nor the former 2.
    reader.acceptSpeed = false;
    openSetup([&](frmSetup& d) {
        chooseRow(d, "SpeedCombo", 1);
        click(d, "cmdOK");
    });
    EXPECT_EQ(app.state().config.CdReadSpeedIndex, 0);
}

TEST(SetupDialogModel, InfoTimerShowsWholeSecondsHalvesToEvenAndKeepsTheInterval) {
    struct Case {
        int interval;
        int shown;     // scroll bar value
        int interval2; // interval after the fill: opening the dialog never rounds it
    };
    // Halves go to the even second: 2.5 gives 2 and 3.5 gives 4. 60400 rounds to 60 and is still
    // accepted, while 61 and 0 seconds are out of range and show 30. The interval itself stays
    // unchanged in these cases too.
    const Case cases[] = {
        {25400, 25, 25400}, {2500, 2, 2500},    {3500, 4, 3500}, {30400, 30, 30400},
        {60400, 60, 60400}, {61000, 30, 61000}, {0, 30, 0},
    };
    for (const Case& c : cases) {
        ProgramState state;
        state.config.InfoTimerInterval = c.interval;
        // The model is built on a bare state with no window and no hooks set, so filling the
        // controls must work without them.
        SetupDialogModel model(state);
        model.FillSetupDialog();
        EXPECT_EQ(model.controls().scrInfoTimer, c.shown) << c.interval;
        EXPECT_EQ(state.config.InfoTimerInterval, c.interval2) << c.interval;
    }
}

TEST(SetupDialogModel, AlarmTimeFromTheListsWithOrWithoutRows) {
    struct Case {
        int hour;
        int minute;
        const char* stored;
    };
    // A row of -1 means that nothing is selected. Without both rows the time is "00:00", with the
    // hour alone it stays "07:" with nothing after the colon, and 24 and 59 are joined as they
    // are, without a range check.
    const Case cases[] = {{-1, -1, "00:00"}, {7, -1, "07:"}, {24, 59, "24:59"}};
    for (const Case& c : cases) {
        test::RecordingPrompter prompter;
        ProgramState state;
        state.ProgramFolder = test::freshProgramFolder();
        state.config.PlayFileType = "*.MP3";
        SetupDialogModel model(state);
        QString caption;
        model.hooks().SetCaption = [&](const QString& text) { caption = text; };
        model.controls().lstHour = c.hour;
        model.controls().lstMinute = c.minute;
        // OK is called without filling the controls first, so the rows set above are the ones it
        // reads.
        model.cmdOK();
        EXPECT_EQ(state.config.AlarmTime, c.stored);
        // With no song title the caption is just the type from "*.MP3" and the three spaces that
        // would separate it from the title. The alarm is off, so no alarm part follows.
        EXPECT_EQ(caption, "MP3   ");
    }
}

} // namespace
