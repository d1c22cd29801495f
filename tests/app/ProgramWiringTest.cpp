// Links between subsystems that only the program's own wiring makes, proved on the program as
// main.cpp builds it.
#include "RunningProgram.h"

#include "app/AlarmClock.h"
#include "app/SetupDialogModel.h"
#include "encoding/ConvertFromFile.h"
#include "encoding/DeviceEncoding.h"
#include "encoding/EncoderModes.h"
#include "encoding/WmEncoding.h"
#include "encoding/WmEncodingJobs.h"
#include "jukebox/FolderBrowser.h"
#include "jukebox/Jukebox.h"
#include "jukebox/PlayerControl.h"
#include "jukebox/SongQueue.h"
#include "platform/Clock.h"
#include "platform/Mp3Play.h"

#include "support/CdImage.h"
#include "support/MediaFixtures.h"
#include "support/TestEnvironment.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace sonarch::test {
namespace {

// Asserts that the player is active before the mode is entered, since a player that never started
// would pass the check after it too. The second Play() then separates a player that was merely
// stopped, which would start again, from one whose file is closed.
TEST(ProgramWiring, EnteringAFileModeStopsTheMainMp3PlayerAndClosesItsFile) {
    const QString mp3 = freshFolder("songs") + "/Song.mp3";
    ASSERT_TRUE(encodeMp3(tone(2.0), mp3));
    struct Case {
        const char* name;
        std::function<void(Sonarch&)> enter;
    };
    const Case cases[] = {
        {"WAV to MP3", [](Sonarch& app) { app.encoderModes().ToggleWavToMp3Mode(); }},
        {"file to WMA",
         [](Sonarch& app) {
             // The kind of output is put into the program state first, then FileEnc(false) enters
             // the mode. FileEnc(true) is the call that leaves it, as the next test uses it.
             app.state().modes.WmOutputKind = QStringLiteral("WMA");
             app.wmEncoding().convert().FileEnc(false);
         }},
    };
    // A new program is built for each case, so the mode entered by the first case cannot be what
    // stops the player in the second.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RunningProgram program;
        Mp3Play& player = program.app.player().MP3();
        ASSERT_EQ(player.OpenFile(mp3, QString()), Mp3Play::Opened);
        player.Play();
        ASSERT_TRUE(QTest::qWaitFor([&] { return player.isActive(); }, 3000));
        c.enter(program.app);
        EXPECT_FALSE(player.isActive());
        player.Play(); // plays nothing: the file is closed
        EXPECT_FALSE(player.isActive());
    }
}

// Reads the picture in two places: the value PlayerControl holds and the "picture" property on the
// main window's label. The label follows only if the window is linked to the player, so a correct
// value in the player alone is not enough.
TEST(ProgramWiring, LeavingTheConvertModePutsThePlayPictureBack) {
    RunningProgram program;
    PlayerControl& player = program.app.player();
    auto* button = program.window->findChild<QLabel*>(QStringLiteral("BtnPlay"));
    ASSERT_NE(button, nullptr);
    player.PlayPressed();
    ASSERT_EQ(button->property("picture").toInt(), PlayerControl::PlayDown);
    program.app.wmEncoding().convert().FileEnc(true);
    EXPECT_EQ(player.playPicture(), PlayerControl::PlayUp);
    EXPECT_EQ(button->property("picture").toInt(), PlayerControl::PlayUp);
}

TEST(ProgramWiring, AWindowsMediaJobMeasuresItsSourceLength) {
    RunningProgram program;
    const QString wav = freshFolder("wav") + "/Source.wav";
    ASSERT_TRUE(writeWav(wav, tone(3.0)));
    // The hook is checked before it is called, so that a program which leaves it unset fails here
    // with a clear message.
    const auto& seconds = program.app.wmEncoding().jobs().hooks().SourceSeconds;
    ASSERT_TRUE(seconds);
    EXPECT_NEAR(seconds(wav), 3.0, 0.05);
    // A file that does not exist gives exactly 0.0, so callers get a plain number and no error of
    // another kind.
    EXPECT_EQ(seconds(freshFolder("none") + "/Missing.wav"), 0.0);
}

TEST(ProgramWiring, ShutDownClosesTheOtherWindows) {
    RunningProgram program;
    program.window->menuItem(QStringLiteral("mnuStations"))->trigger();
    QWidget* stations = nullptr;
    // The top-level widgets include the main window and hidden ones, so the search takes a visible
    // dialog other than the main window. That it is still visible after trigger() shows that this
    // menu item returns while its window stays open.
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget != program.window.get() && widget->isVisible() && widget->inherits("QDialog"))
            stations = widget;
    ASSERT_NE(stations, nullptr);
    // QueryUnload is called directly, while the main window is still open. RunningProgram's
    // destructor closes that window afterwards.
    program.app.QueryUnload();
    EXPECT_FALSE(stations->isVisible());
}

// A song of the given length queued as the only entry of the MP3 queue.
void queueSong(Sonarch& app, double seconds) {
    // The folder carries its trailing slash because the queue gets folder and title separately,
    // without an extension. The file's upper-case .MP3 agrees with the "*.MP3" set as the play
    // type, which matters where file names are case-sensitive. The function returns void because
    // ASSERT_TRUE needs that, and a failure there leaves only this helper.
    const QString folder = freshFolder("songs") + '/';
    ASSERT_TRUE(encodeMp3(tone(seconds), folder + "Song.MP3"));
    app.state().config.PlayFileType = QStringLiteral("*.MP3");
    app.jukebox().queue().Append(folder, QStringLiteral("Song"));
    app.jukebox().queue().select(0);
}

TEST(ProgramWiring, TheAlarmStartsTheQueueInItsMinute) {
    RunningProgram program;
    Sonarch& app = program.app;
    queueSong(app, 3.0);
    app.state().config.AlarmTime = QStringLiteral("07:30");
    app.alarm().setEnabled(true);
    // Two seconds past 07:30 still belongs to the alarm's minute, so the alarm must compare hours
    // and minutes and not wait for second zero. tick() is called by hand, so the result does not
    // hang on a timer.
    Clock::setFixed(QDateTime(QDate(2026, 3, 2), QTime(7, 30, 2)));
    app.alarm().tick();
    // The fixed time is shared by the whole process, so it is taken back at once. Left in place it
    // would reach later tests.
    Clock::setFixed(QDateTime());
    EXPECT_TRUE(QTest::qWaitFor([&] { return app.state().player.IsPlaying; }, 3000));
    app.player().StopAll();
}

// The keys go to the song list and not to the window, which shows that they work while a child
// widget receives the keyboard. The same F4 starts the queue when it is idle and stops it when it
// plays.
TEST(ProgramWiring, F4PlaysAndStopsTheQueueAndSpaceLowersTheSound) {
    RunningProgram program;
    Sonarch& app = program.app;
    queueSong(app, 3.0);
    app.state().config.DualVoiceOutput = 0;
    QWidget* focus = program.window->findChild<QWidget*>(QStringLiteral("lstSongs"));
    ASSERT_NE(focus, nullptr);
    QTest::keyClick(focus, Qt::Key_F4);
    ASSERT_TRUE(QTest::qWaitFor([&] { return app.state().player.IsPlaying; }, 3000));
    QTest::keyClick(focus, Qt::Key_Space);
    EXPECT_TRUE(app.state().MuteOn);
    QTest::keyClick(focus, Qt::Key_F4);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !app.state().player.IsPlaying; }, 3000));
}

TEST(ProgramWiring, TheDeferredStartShowsTheTipOfTheDay) {
    // Constructed before the program, so its timer is already running when the tip opens. qWaitFor
    // runs the event loop that the deferred start needs, and the catcher rejects the dialog so
    // that the loop can return.
    ModalCatcher modals;
    RunningProgram program;
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return modals.seen.contains(QStringLiteral("frmTip|sonarch::frmTip")); }, 3000))
        << modals.seen.join(',').toStdString();
}

TEST(ProgramWiring, TheWavToMp3ModeReadsAndSetsTheMainWindowsMenus) {
    struct Case {
        const char* encoder;
        bool vbrShown;
    };
    for (const Case& c : {Case{"mnuInternal", true}, Case{"mnuUseLameEncoder", false}}) {
        SCOPED_TRACE(c.encoder);
        RunningProgram program;
        // The hidden item's action, as a program action chooses it: the configured encoder changes.
        program.window->menuItem(QString::fromLatin1(c.encoder))->trigger();
        QAction* cdToWav = program.window->menuItem(QStringLiteral("mnuCdToWav"));
        // setChecked() changes the mark without emitting triggered(), so the item looks chosen
        // although its mode was not started through the menu. Toggling the other mode must then
        // clear the mark.
        cdToWav->setChecked(true);
        program.app.encoderModes().ToggleWavToMp3Mode();
        EXPECT_EQ(program.app.encoderModes().vbrVisible(), c.vbrShown);
        EXPECT_FALSE(cdToWav->isChecked());
    }
}

// Prepares a device encoding in the device window the menu opens and hides the window with
// the session waiting for F9, as a user does.
void prepareDeviceSession(RunningProgram& program) {
    // The menu item does not return until its modal dialog is closed, so the dialog has to be
    // worked from a timer that fires inside its event loop. The lambda refers to locals of this
    // function, which stay alive for as long as trigger() runs.
    QTimer driver;
    driver.setInterval(20);
    QObject::connect(&driver, &QTimer::timeout, [&] {
        auto* window = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!window || window->objectName() != QLatin1String("frmLineIn"))
            return;
        // Stopped before the first key or click, as these can run events and a second tick would
        // type the name again.
        driver.stop();
        QTest::keyClicks(window->findChild<QLineEdit*>(QStringLiteral("txtFileName")),
                         QStringLiteral("Take"));
        QTest::mouseClick(window->findChild<QPushButton*>(QStringLiteral("cmdStart")), Qt::LeftButton);
        // The answer is queued before the click that raises the box, because the prompter is asked
        // while that click is being handled.
        program.prompter.answers.push_back(MsgAnswer::Ok); // "Encoder ready - Press F9 to start, ..."
        QTest::mouseClick(window->findChild<QPushButton*>(QStringLiteral("cmdQuit")), Qt::LeftButton);
    });
    driver.start();
    program.window->menuItem(QStringLiteral("mnuLineIn"))->trigger();
}

TEST(ProgramWiring, ACdModeAsksBeforeAbortingAWaitingDeviceEncoding) {
    // The GStreamer test source stands in for a sound device, so a session can be prepared on a
    // machine without one.
    qputenv("SONARCH_AUDIO_SOURCE", "audiotestsrc is-live=true");
    QByteArray pcm;
    const ScopedEnv disc("SONARCH_CD_DEVICE",
                         writeCdImage(freshFolder("disc"), {150, 160}, pcm).toLocal8Bit());
    struct Case {
        const char* name;
        MsgAnswer answer;
        bool sessionAfter;
    };
    const Case cases[] = {{"No keeps the session", MsgAnswer::No, true},
                          {"Yes ends it and goes on", MsgAnswer::Yes, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RunningProgram program;
        program.app.state().config.AutoCreateFolders = 1; // no TAG Info dialog
        program.app.state().config.UseCddbWhenRipping = 0;
        prepareDeviceSession(program);
        DeviceEncoding& device = program.app.wmEncoding().device();
        ASSERT_EQ(device.StartCaption(), DeviceEncoding::kStart);
        // Drops the "Encoder ready" box left by the preparation, so that first() below is the
        // question asked by the CD mode.
        program.prompter.boxes.clear();
        program.prompter.answers.push_back(c.answer);
        program.window->menuItem(QStringLiteral("mnuCdToWav"))->trigger();
        ASSERT_FALSE(program.prompter.boxes.isEmpty());
        EXPECT_EQ(program.prompter.boxes.first().text, ConvertFromFile::kDeviceQuestion);
        EXPECT_EQ(program.prompter.boxes.first().title, QStringLiteral("Line-In"));
        // With No the caption stays at kStart and the CD mode stays off. With Yes the caption is
        // no longer kStart and the mode is on. One flag therefore gives both expectations, the
        // second one negated.
        EXPECT_EQ(device.StartCaption() == DeviceEncoding::kStart, c.sessionAfter);
        // Going on, the mode reads the disc and is on.
        EXPECT_EQ(program.app.state().modes.CdToWavChecked, !c.sessionAfter);
    }
    qunsetenv("SONARCH_AUDIO_SOURCE");
}

TEST(ProgramWiring, ACdModeWithNoDiscSaysSoAndTheSongPlayingGoesOn) {
    const ScopedEnv noDisc("SONARCH_CD_DEVICE", "/nonexistent/disc.cue");
    for (const char* item : {"mnuCdToWav", "mnuCDtoMP3", "mnuCDtoWMA"}) {
        SCOPED_TRACE(item);
        RunningProgram program;
        Sonarch& app = program.app;
        // Thirty seconds outlast the wait of up to 5 seconds for the start and the 300 ms
        // afterwards, so the song cannot end by itself before the last check.
        queueSong(app, 30.0);
        app.state().config.DualVoiceOutput = 0;
        app.player().StartQueueItem();
        ASSERT_TRUE(QTest::qWaitFor([&] { return app.state().player.IsPlaying; }, 5000));
        program.prompter.boxes.clear();

        program.window->menuItem(QLatin1String(item))->trigger();
        ASSERT_EQ(program.prompter.boxes.size(), 1);
        EXPECT_EQ(program.prompter.last().text,
                  "Drive not ready, insert a CD, or use Options > General Setup to select another drive");
        EXPECT_EQ(program.prompter.last().title, "CD-ROM");
        // Runs the event loop for a while, so that a stop which was merely posted or delayed would
        // show up in the next check.
        QTest::qWait(300);
        EXPECT_TRUE(app.state().player.IsPlaying);
        EXPECT_EQ(app.jukebox().queue().titles(), QStringList{"Song"});
        // trigger() flips a checkable action before its handler runs, so a mode that could not
        // start has to take the mark off again.
        EXPECT_FALSE(program.window->menuItem(QLatin1String(item))->isChecked());
        app.player().StopAll();
    }
}

TEST(ProgramWiring, F9AndF10RecordFromTheDeviceIntoTheShownFolderAndSwitchToItsType) {
    qputenv("SONARCH_AUDIO_SOURCE", "audiotestsrc is-live=true");
    RunningProgram program;
    Sonarch& app = program.app;
    const QString folder = freshFolder("recordings");
    // The folder is shown before the session is prepared, and the file is expected in it under the
    // typed name "Take" plus ".WMA".
    ASSERT_TRUE(app.jukebox().browser().setDirPath(folder));
    prepareDeviceSession(program);
    ASSERT_EQ(app.wmEncoding().device().StartCaption(), DeviceEncoding::kStart);
    QWidget* focus = program.window->findChild<QWidget*>(QStringLiteral("lstSongs"));
    QTest::keyClick(focus, Qt::Key_F9);
    // The caption is the sign of the session's state: kStart while it waits for F9, kStop once it
    // records.
    ASSERT_EQ(app.wmEncoding().device().StartCaption(), DeviceEncoding::kStop);
    QTest::qWait(1200);
    QTest::keyClick(focus, Qt::Key_F10);
    // The file is polled for size and not just for existence, since a file can exist before its
    // sound has been written. The checks below rely on this wait having given the encoding time to
    // finish.
    EXPECT_TRUE(QTest::qWaitFor([&] { return QFileInfo(folder + "/Take.WMA").size() > 5000; }, 5000));
    EXPECT_EQ(program.prompter.last().text, QStringLiteral("Encoding complete.... Files saved in ") + folder);
    EXPECT_EQ(app.state().config.PlayFileType, QStringLiteral("*.WMA"));
    EXPECT_EQ(program.window->windowTitle(), QStringLiteral("Sonarch - File Type : WMA   "));
    EXPECT_EQ(QDir::cleanPath(app.jukebox().browser().dirPath()), QDir::cleanPath(folder));
    // The title boxes list the folder's files of the new type.
    EXPECT_TRUE(app.jukebox().browser().allTitles().join(',').contains(QStringLiteral("Take")))
        << app.jukebox().browser().allTitles().join(',').toStdString();
    qunsetenv("SONARCH_AUDIO_SOURCE");
}

} // namespace
} // namespace sonarch::test
