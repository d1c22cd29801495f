/*
 * Runs the tip of the day and the Help menu's commands the way a user would, with menu items
 * triggered by name and buttons clicked. Started gives most tests a loaded program with its window
 * shown, while the timer test makes a bare Sonarch for each case. Answers to input dialogs are
 * queued in the prompter before the call, and the messages shown are read back from it afterwards.
 * The tip tests share TipIndex in the configuration, which carries the position from one showing
 * to the next.
 */
#include "app/HelpMenus.h"
#include "app/Sonarch.h"
#include "app/TipOfTheDay.h"
#include "app/ui/Form1.h"
#include "app/ui/FrmGeneral.h"
#include "platform/DefaultFiles.h"

#include "support/LoadedProgram.h"
#include "support/RecordingBrowser.h"
#include "support/RecordingPrompter.h"
#include "support/TestEnvironment.h"

#include <QAction>
#include <QCheckBox>
#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace sonarch;

namespace {

// The window is held by pointer because loadProgram must run on app before Form1 is built.
// Destruction runs in reverse order, so the window goes before the app it refers to, and the
// prompter outlasts both.
struct Started {
    test::RecordingPrompter prompter;
    Sonarch app;
    std::unique_ptr<Form1> window;

    Started() {
        test::loadProgram(app);
        window = std::make_unique<Form1>(app);
        window->show();
    }
    QString tipsFile() const { return app.state().ProgramFolder + "/Tips.txt"; }
};

} // namespace

TEST(TipOfTheDay, TipsFileIsCopiedAtStartWithTheTipsVerbatim) {
    Started s;
    const QStringList tips = TipOfTheDay::readTips(s.tipsFile());
    ASSERT_EQ(tips.size(), 23);
    EXPECT_EQ(tips.at(0),
              "You never have to load a play file. Double click on the yellow folders in the directory "
              "box. If a folder contains play files of the type you have selected, they will "
              "automatically appear in the title boxes.");
    // The double spaces here and in the next two checks belong to the tips; a reader that
    // collapsed white space would fail on them.
    EXPECT_TRUE(tips.at(3).contains("easy.  Example"));
    EXPECT_TRUE(tips.at(9).contains("dragging  the position"));
    EXPECT_TRUE(tips.at(14).contains("play  file type"));
    EXPECT_TRUE(tips.at(21).endsWith("Select Help / On-Line / Free Software and download it now!"));
    EXPECT_TRUE(tips.at(22).endsWith("Select Help / On-Line / Free Software and download it now!"));

    // A file the user changed is kept.
    QFile file(s.tipsFile());
    file.open(QIODevice::WriteOnly);
    file.write("My own tip\r\n");
    // Closing flushes the line to disk, which must happen before the copy and the reading below go
    // to the file by its name.
    file.close();
    DefaultFiles::copyMissing(s.app.state().ProgramFolder);
    EXPECT_EQ(TipOfTheDay::readTips(s.tipsFile()), QStringList{"My own tip"});
}

TEST(TipOfTheDay, ShowingsContinueTheCycleAndAnIndexOutsideCountsAsZero) {
    Started s;
    ConfigOptions& c = s.app.state().config;
    const QStringList tips = TipOfTheDay::readTips(s.tipsFile());

    // TipIndex names the tip to show next. Open shows tip 22, the last of 23, and moves the index
    // on at once, which wraps it to 0.
    c.TipIndex = 22;
    TipOfTheDay last(c, s.tipsFile());
    last.Open();
    EXPECT_EQ(last.tipText(), tips.at(22));
    EXPECT_EQ(c.TipIndex, 0);

    // A new object takes its position from c.TipIndex, left at 0 by the one before, and so starts
    // with the first tip.
    TipOfTheDay cycle(c, s.tipsFile());
    cycle.Open();
    EXPECT_EQ(cycle.tipText(), tips.at(0));
    // The count runs one past the last index: at i = 23, 23 % 23 is 0, so the final step shows
    // that NextTip wraps to the first tip.
    for (int i = 1; i <= 23; ++i) {
        cycle.NextTip();
        EXPECT_EQ(cycle.tipText(), tips.at(i % 23)) << i;
    }

    // One index below the range, the first one past its end, and one far beyond it.
    for (int damaged : {-4, 23, 500}) {
        c.TipIndex = damaged;
        TipOfTheDay tip(c, s.tipsFile());
        tip.Open();
        EXPECT_EQ(tip.tipText(), tips.at(0)) << damaged;
    }

    // No tips at all: an empty text, no endless index.
    c.TipIndex = 5;
    // With no tips there is no count to wrap at, so the index must settle on 0 and not keep the 5
    // set above.
    TipOfTheDay none(c, s.app.state().ProgramFolder + "/missing.txt");
    none.Open();
    none.NextTip();
    EXPECT_EQ(none.tipText(), "");
    EXPECT_EQ(c.TipIndex, 0);
}

TEST(TipOfTheDay, DialogShowsTheTipAndItsButtonsAndBoxWork) {
    Started s;
    ConfigOptions& c = s.app.state().config;
    const QStringList tips = TipOfTheDay::readTips(s.tipsFile());
    c.TipIndex = 7;
    c.ShowTipsAtStart = 1;
    // The deferred start's hook opens the same dialog as the Help menu.
    s.app.hooks().ShowTipOfTheDay();
    auto* dialog = s.window->findChild<QDialog*>("frmTip");
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_TRUE(dialog->isModal());
    EXPECT_EQ(dialog->windowTitle(), "Tip of the Day");
    EXPECT_NE(dialog->findChild<QLabel*>("lblTipHeading"), nullptr);
    EXPECT_EQ(dialog->findChild<QLabel*>("lblTipHeading")->text(), "      Did you know......");
    auto* lblTip = dialog->findChild<QLabel*>("lblTip");
    EXPECT_EQ(lblTip->text(), tips.at(7));
    auto* check = dialog->findChild<QCheckBox*>("Check1");
    EXPECT_EQ(check->text(), "Show tips on startup");
    EXPECT_TRUE(check->isChecked());

    QTest::mouseClick(dialog->findChild<QPushButton*>("cmdNextTip"), Qt::LeftButton);
    EXPECT_EQ(lblTip->text(), tips.at(8));
    QTest::mouseClick(check, Qt::LeftButton);
    // The box writes the setting at the click, while the dialog is still open.
    EXPECT_EQ(c.ShowTipsAtStart, 0);
    QTest::mouseClick(dialog->findChild<QPushButton*>("cmdClose"), Qt::LeftButton);
    // The dialog must be gone, not just hidden, or the findChild calls below could return the old
    // one. Its removal may need the event loop, hence the wait.
    EXPECT_TRUE(QTest::qWaitFor([&s] { return s.window->findChild<QDialog*>("frmTip") == nullptr; }, 2000));

    // The next showing goes on where this one stopped.
    s.window->menuItem("mnuTips")->trigger();
    // The first dialog showed tips 7 and 8 and left the index at 9.
    EXPECT_EQ(s.window->findChild<QLabel*>("lblTip")->text(), tips.at(9));
    EXPECT_FALSE(s.window->findChild<QCheckBox*>("Check1")->isChecked());
}

TEST(HelpMenus, SetInfoTimerAsksInSecondsAndKeepsTheIntervalWithinItsLimits) {
    struct Case {
        const char* name;
        int before;
        // No value stands for Cancel, which is a different case from an empty text that was
        // confirmed.
        std::optional<QString> answer;
        int after;
    };
    // The intervals are in milliseconds and the answers in seconds: "2.5" gives 2500, and "90" is
    // held to 60 s and gives 60000. Cancel does not bypass the rule for zero, so an interval that
    // was 0 still ends at 30000.
    const Case cases[] = {
        {"above 60 is 60", 10000, "90", 60000},
        {"fractions of a second", 10000, "2.5", 2500},
        {"zero becomes 30 s", 10000, "0", 30000},
        {"no number becomes 30 s", 10000, "soon", 30000},
        {"leading number only", 10000, " 12 seconds", 12000},
        {"negative leaves it", 10000, "-5", 10000},
        {"empty leaves it", 10000, "", 10000},
        {"cancel leaves it", 7500, std::nullopt, 7500},
        {"cancel with 0 still gives 30 s", 0, std::nullopt, 30000},
    };
    for (const Case& c : cases) {
        test::RecordingPrompter prompter;
        Sonarch app;
        app.state().config.InfoTimerInterval = c.before;
        prompter.inputs.push_back(c.answer);
        app.help().SetInfoTimer();
        EXPECT_EQ(app.state().config.InfoTimerInterval, c.after) << c.name;
        ASSERT_EQ(prompter.dialogs.size(), 1) << c.name;
        EXPECT_EQ(prompter.dialogs.at(0).title, "Timer") << c.name;
        EXPECT_EQ(prompter.dialogs.at(0).folderOrPrompt, "Enter time in seconds (max 60 seconds )") << c.name;
        // The dialog offers the current interval in seconds. Dividing by 1000.0 keeps the
        // fraction: 7500 is offered as "7.5", where an integer division would give 7.
        EXPECT_EQ(prompter.dialogs.at(0).filterOrDefault, QString::number(c.before / 1000.0)) << c.name;
    }
    EXPECT_EQ(QString::number(7500 / 1000.0), "7.5");
}

TEST(HelpMenus, AboutShowsTheVersionOnTheTallSplashPanelAndItsCloseShrinksItBack) {
    Started s;
    s.window->menuItem("mnuAbout")->trigger();
    auto* about = s.window->findChild<FrmGeneral*>();
    ASSERT_NE(about, nullptr);
    EXPECT_TRUE(about->isVisible());
    EXPECT_TRUE(about->isModal());
    // 5550 / 15 is 370 pixels; closing takes the panel back to 3225 / 15, which is 215.
    EXPECT_EQ(about->height(), 5550 / 15);
    auto* version = about->findChild<QLabel*>("lblVersion");
    ASSERT_NE(version, nullptr);
    EXPECT_TRUE(version->isVisible());
    EXPECT_EQ(version->text(), "Sonarch version 5.01");
    EXPECT_TRUE(about->findChild<QLabel*>("lblNotice")->text().contains("GStreamer"));

    QTest::mouseClick(about->findChild<QPushButton*>("SScmdOK"), Qt::LeftButton);
    // The panel is hidden by its button and not deleted, unlike the tip dialog, so the pointer is
    // still good for reading the height.
    EXPECT_FALSE(about->isVisible());
    EXPECT_EQ(about->height(), 3225 / 15);
}

TEST(HelpMenus, PagesOpenInTheBrowserAndFailuresAreTold) {
    Started s;
    // Contents and Index: the program's own help page, copied to the program folder.
    QString opened = test::recordingBrowser();
    s.window->menuItem("mnuContents")->trigger();
    EXPECT_EQ(test::openedAddress(opened), "file://" + s.app.state().ProgramFolder + "/MP3Help.html");
    EXPECT_TRUE(QFile::exists(s.app.state().ProgramFolder + "/MP3Help.html"));

    opened = test::recordingBrowser();
    s.window->menuItem("mnuFreeSoftware")->trigger();
    EXPECT_EQ(test::openedAddress(opened), HelpMenus::kDefaultFreeSoftwarePage);
    EXPECT_TRUE(s.prompter.boxes.isEmpty());

    // The browser started but could not open the page. (Updates is enabled as the window
    // finishes loading.)
    s.window->Form1Init();
    test::recordingBrowser(1);
    s.window->menuItem("mnuUpdates")->trigger();
    // The failure may come in after trigger() has returned, so the box is waited for with the
    // event loop running.
    ASSERT_TRUE(QTest::qWaitFor([&s] { return !s.prompter.boxes.isEmpty(); }, 5000));
    EXPECT_EQ(s.prompter.last().text, "Web Page not Opened");
    EXPECT_EQ(s.prompter.last().title, "URL Failed");
    EXPECT_EQ(s.prompter.last().icon, MsgIcon::Warning);

    // No browser at all.
    qputenv("BROWSER", "");
    // An empty folder as PATH leaves no program to be found by name. The setting lasts until the
    // end of the test, so it also covers the help page rounds below.
    const test::ScopedEnv emptyPath("PATH", test::freshFolder("emptypath").toUtf8());
    FrmGeneral::WebConnect("http://example.org");
    EXPECT_EQ(s.prompter.last().text, "Could not find associated Browser");
    EXPECT_EQ(s.prompter.last().title, "Browser Not Found");

    // The help page with no browser, and with one that fails: the same box, naming the help
    // file so the user can open it another way.
    const QString helpFile = s.app.state().ProgramFolder + "/MP3Help.html";
    // The round without a browser has to come first, since recordingBrowser(1) puts a failing one
    // in place.
    for (const bool browserFails : {false, true}) {
        SCOPED_TRACE(browserFails ? "browser fails" : "no browser");
        s.prompter.boxes.clear();
        if (browserFails)
            test::recordingBrowser(1);
        s.window->menuItem("mnuContents")->trigger();
        ASSERT_TRUE(QTest::qWaitFor([&s] { return !s.prompter.boxes.isEmpty(); }, 5000));
        EXPECT_EQ(s.prompter.last().text,
                  "Could not find associated Browser\n\nThe help file is " + helpFile);
        EXPECT_EQ(s.prompter.last().title, "Browser Not Found");
        EXPECT_EQ(s.prompter.last().icon, MsgIcon::Warning);
        // Keeps the event loop running a little longer, so that a second box arriving late would
        // be counted.
        QTest::qWait(100);
        EXPECT_EQ(s.prompter.boxes.size(), 1); // one box per failure
    }
}
