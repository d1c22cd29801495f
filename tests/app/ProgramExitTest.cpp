// The one way out: every quit and both termination signals run the orderly shut-down and end the
// program's event loop, in every display mode.
#include "app/DisplayModes.h"
#include "app/Sonarch.h"
#include "app/ui/Form1.h"
#include "encoding/EncoderModes.h"
#include "songinfo/InfoViewer.h"

#include "support/RecordingPrompter.h"
#include "support/TestEnvironment.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <csignal>
#include <functional>

using namespace sonarch;

namespace {

// The application object and the main window built as main() builds them.
struct Program {
    // The prompter stands first so that it outlives the app and the window, and the window stands
    // last but for the folder so that it is destroyed before the app it refers to.
    test::RecordingPrompter prompter;
    Sonarch app;
    std::unique_ptr<Form1> window;
    QString folder;

    explicit Program(bool startInMiniPlayer = false) {
        QApplication::setQuitOnLastWindowClosed(false); // as main() has it: only endProgram ends
        folder = test::freshProgramFolder();
        app.state().ProgramFolder = folder;
        // Set before the window is built and the app loaded, since the start itself decides
        // whether the mini player shows.
        app.state().config.StartInMiniPlayer = startInMiniPlayer ? 1 : 0;
        window = std::make_unique<Form1>(app);
        app.Load();
        window->Form1Init();
        QTest::qWait(50); // the first activation and a deferred mini player showing
        // Removes what the start may have written, so that a file found after the run can only
        // come from the shut-down.
        for (const char* name : {"/Config.dat", "/Current.dat", "/Mixer.dat"})
            QFile::remove(folder + name);
    }

    QWidget* miniPlayer() const {
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->objectName() == QLatin1String("FrmMiniPlayer"))
                return top;
        return nullptr;
    }

    // Runs the event loop as main() does, with `action` queued inside it. True when the loop
    // ended by itself within a few seconds.
    bool runUntilEnd(const std::function<void()>& action) {
        // The action waits as a zero timer and runs once exec() is turning, because an exit asked
        // for before the loop starts would have no effect. If nothing ends the loop, the watchdog
        // does so after five seconds and sets the flag, which tells a forced end from a proper
        // one. The watchdog is local, so it cannot fire into a later run.
        bool timedOut = false;
        QTimer::singleShot(0, &app, action);
        QTimer watchdog;
        watchdog.setSingleShot(true);
        QObject::connect(&watchdog, &QTimer::timeout, [&timedOut] {
            timedOut = true;
            QCoreApplication::exit(1);
        });
        watchdog.start(5000);
        QApplication::exec();
        return !timedOut;
    }

    void expectFilesWritten(const char* what) const {
        for (const char* name : {"/Config.dat", "/Current.dat", "/Mixer.dat"})
            EXPECT_TRUE(QFile::exists(folder + name)) << what << name;
        // Ending the loop does not hide windows by itself, so this checks that the shut-down
        // closed them in each mode.
        for (QWidget* top : QApplication::topLevelWidgets())
            EXPECT_FALSE(top->isVisible()) << what << " " << top->objectName().toStdString();
    }
};

TEST(ProgramExit, TerminationSignalsEndTheProgramWithItsFilesInEveryDisplayMode) {
    struct Case {
        const char* mode;
        std::function<void(Program&)> enter;
    };
    const Case cases[] = {
        {"normal", [](Program&) {}},
        {"bar only", [](Program& p) { p.window->StickOnly(); }},
        {"mini player", [](Program& p) { p.window->menuItem("mnuMiniPlayer")->trigger(); }},
        {"viewer open",
         [](Program& p) {
             QTest::mouseClick(p.window->findChild<QToolButton*>("imgViewInfo"), Qt::LeftButton);
             ASSERT_TRUE(p.app.infoViewer().viewerOpen());
         }},
        {"encoder mode",
         [](Program& p) {
             p.app.encoderModes().ToggleWavToMp3Mode();
             ASSERT_TRUE(p.app.state().modes.anyActive());
         }},
    };
    for (const Case& c : cases) {
        for (int signal : {SIGTERM, SIGINT}) {
            // A new program for each mode and signal: the shut-down is done once, and its flag and
            // files must not carry over to the next pass.
            Program p;
            // Must come before the signal is raised. Without a handler, the default action of
            // SIGTERM and SIGINT would end the whole test process.
            p.app.watchTerminationSignals();
            c.enter(p);
            if (QString(c.mode) == "mini player") {
                ASSERT_TRUE(p.miniPlayer() && p.miniPlayer()->isVisible());
            }
            EXPECT_TRUE(p.runUntilEnd([signal] { ::raise(signal); })) << c.mode << " " << signal;
            EXPECT_TRUE(p.app.shutDownDone()) << c.mode;
            p.expectFilesWritten(c.mode);
        }
    }
}

// Runs each way out from a new program, then reads the saved start mode. Quitting from the mini
// player saves 0, so the next start shows the main window, while closing the mini player itself
// saves 1 and the next start returns to it.
TEST(ProgramExit, EveryQuitEndsTheProgramAlsoFromTheMiniPlayer) {
    struct Case {
        const char* way;
        bool startInMini;
        std::function<void(Program&)> quit;
        int startInMiniAfter;
    };
    const Case cases[] = {
        {"main window closed", false, [](Program& p) { p.window->close(); }, 0},
        {"File > Quit", false, [](Program& p) { p.window->menuItem("mnuQuit")->trigger(); }, 0},
        {"play bar popup Quit", false,
         [](Program& p) {
             p.window->StickOnly();
             p.window->menuItem("SQuit")->trigger();
         },
         0},
        {"mini player Quit", true,
         [](Program& p) { QTest::mouseClick(p.miniPlayer()->findChild<QLabel*>("cmdQuit"), Qt::LeftButton); },
         0},
        {"mini player closed", true, [](Program& p) { p.miniPlayer()->close(); }, 1},
    };
    for (const Case& c : cases) {
        Program p(c.startInMini);
        // Without this check, a mini player that failed to show would leave the quit actions below
        // with a null pointer.
        if (c.startInMini) {
            ASSERT_TRUE(p.miniPlayer() && p.miniPlayer()->isVisible()) << c.way;
        }
        EXPECT_TRUE(p.runUntilEnd([&] { c.quit(p); })) << c.way;
        p.expectFilesWritten(c.way);
        QFile config(p.folder + "/Config.dat");
        ASSERT_TRUE(config.open(QIODevice::ReadOnly));
        // The start mode is the first line of Config.dat. It is stored with blanks around it, so "
        // 1 \r\n" is trimmed to "1" before it is read as a number.
        EXPECT_EQ(config.readLine().trimmed().toInt(), c.startInMiniAfter) << c.way;
    }
}

} // namespace
