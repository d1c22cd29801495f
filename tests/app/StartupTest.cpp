/*
 * Drives the program object from start to shutdown with its subsystems replaced by hooks that log
 * their calls. StartedApp holds the app and the calls list, and the tests read that list both for
 * what was called and for the order. A RecordingPrompter is built before the app in each test, so
 * it outlives the app and its boxes show which messages were raised. Where a window is used, Load
 * runs first and the window is built on the loaded app; the command line tests call CheckForSong
 * without Load, so their logs hold nothing else.
 */
#include "app/Sonarch.h"
#include "app/ui/Form1.h"

#include "support/RecordingPrompter.h"
#include "support/TestEnvironment.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using namespace sonarch;

namespace {

// An application object with the program folder set and the two-voice output answering.
struct StartedApp {
    Sonarch app;
    QStringList calls;

    StartedApp() {
        // Load puts the database path and the CDDBCache folder under this folder, so it has to be
        // set before a test calls Load.
        app.state().ProgramFolder = test::freshProgramFolder();
        // The hooks capture this, so the object has to stay where it was built: a copy would go on
        // logging into the calls of the first one.
        SubsystemHooks& h = app.hooks();
        h.InitOutput = [this](int device) {
            calls << QStringLiteral("InitOutput %1").arg(device);
            return true;
        };
        h.MakeDatabase = [this](const QString& path) { calls << "MakeDatabase " + path; };
        h.GotoDir = [this] { calls << "GotoDir"; };
        h.SortByColumn = [this](int column) { calls << QStringLiteral("SortByColumn %1").arg(column); };
        h.SaveSongQueue = [this] { calls << "SaveSongQueue"; };
        // Besides logging, this hook empties the queue, because the command line test counts on
        // the old entry being gone once ClearQueue has run.
        h.ClearQueue = [this] {
            calls << "ClearQueue";
            app.state().queue.clear();
        };
        h.SelectQueueEntry = [this](int index) { calls << QStringLiteral("SelectQueueEntry %1").arg(index); };
        h.StartQueueItem = [this] { calls << "StartQueueItem"; };
        h.ShowWebRadio = [this] { calls << "ShowWebRadio"; };
        h.ShowTipOfTheDay = [this] { calls << "ShowTipOfTheDay"; };
    }
};

} // namespace

TEST(Startup, LoadCreatesDatabaseAndCacheAndGatesWaitForFirstActivation) {
    test::RecordingPrompter prompter;
    StartedApp s;
    s.app.Load();
    EXPECT_TRUE(s.calls.contains("MakeDatabase " + s.app.state().ProgramFolder + "/SonarchData.mdb"));
    EXPECT_TRUE(QDir(s.app.state().ProgramFolder + "/CDDBCache").exists());
    EXPECT_EQ(s.app.state().player.DirectSoundReady, 1);
    EXPECT_TRUE(prompter.boxes.isEmpty());

    Form1 window(s.app);
    EXPECT_FALSE(s.app.state().start.FolderEventsOn);
    EXPECT_FALSE(s.app.state().start.MainWindowActivated);
    // The spy is connected before Form1Init, so an activation that follows at once is not missed.
    QSignalSpy activated(&s.app, &Sonarch::activated);
    window.Form1Init();
    EXPECT_TRUE(s.app.state().start.DeferredStartPending);
    ASSERT_TRUE(activated.wait(2000));
    EXPECT_TRUE(s.app.state().start.FolderEventsOn);
    EXPECT_TRUE(s.app.state().start.MainWindowActivated);
    EXPECT_EQ(window.windowTitle(), "Sonarch - File Type : MP3   ");

    // The deferred start runs once, on the tick of Timer2 that the first activation started.
    QTRY_VERIFY_WITH_TIMEOUT(s.calls.contains("ShowTipOfTheDay"), 2000);
    // One more call into the app and a 300 ms wait give a second run of the deferred start time to
    // show up; the count has to stay at 1.
    s.app.SortByColumn(1);
    QTest::qWait(300);
    EXPECT_EQ(s.calls.count("ShowTipOfTheDay"), 1);
    EXPECT_LT(s.calls.indexOf("GotoDir"), s.calls.indexOf("ShowTipOfTheDay"));
}

TEST(Startup, OutputThatDoesNotOpenFallsBackToStandardOutputWithAMessage) {
    test::RecordingPrompter prompter;
    StartedApp s;
    QList<int> tried;
    s.app.hooks().InitOutput = [&tried](int device) {
        tried << device;
        return device == 1 && false;
    };
    s.app.Load();
    // Load asks for device 0, is refused, asks for device 1, is refused again and gives up. It
    // then turns the two-voice output off and raises a single message.
    EXPECT_EQ(tried, (QList<int>{0, 1}));
    EXPECT_EQ(s.app.state().player.DirectSoundReady, 0);
    EXPECT_EQ(s.app.state().config.DualVoiceOutput, 0);
    // An assertion, since last() below needs a box to look at.
    ASSERT_EQ(prompter.boxes.size(), 1);
    EXPECT_EQ(prompter.last().text, "Sonarch could not open the sound output");
    EXPECT_EQ(prompter.last().title, "Sound Output");
    EXPECT_EQ(prompter.last().icon, MsgIcon::None);
}

TEST(Startup, CommandLineFileReplacesQueueAfterSavingAndStartsIt) {
    struct Case {
        const char* name;
        QString commandLine;
        QString folder;
        QString title;
        QString type;
    };
    // The type is the extension in upper case behind "*.", whatever its length: "/r/live.ra" gives
    // folder "/r/", title "live" and type "*.RA". Quotes around the path are dropped, so a name
    // with a blank stays whole.
    const Case cases[] = {
        {"plain", "/music/Song.mp3", "/music/", "Song", "*.MP3"},
        {"quoted", "\"/music/My Song.mp3\"", "/music/", "My Song", "*.MP3"},
        {"two letters", "/r/live.ra", "/r/", "live", "*.RA"},
        {"four letters", "/v/clip.mpeg", "/v/", "clip", "*.MPEG"},
    };
    for (const Case& c : cases) {
        test::RecordingPrompter prompter;
        StartedApp s;
        // An old entry is queued first, so the size of 1 below means replaced and not merely added
        // to.
        s.app.state().queue = {{"/old/", "Old"}};
        s.app.setCommandLine(c.commandLine);
        s.app.CheckForSong();
        ASSERT_EQ(s.app.state().queue.size(), 1) << c.name;
        EXPECT_EQ(s.app.state().queue[0].folder, c.folder) << c.name;
        EXPECT_EQ(s.app.state().queue[0].title, c.title) << c.name;
        EXPECT_EQ(s.app.state().config.PlayFileType, c.type) << c.name;
        // The whole list is compared because the order matters: the old queue must be saved before
        // it is cleared, and entry 0 selected before playing starts.
        EXPECT_EQ(s.calls,
                  (QStringList{"SaveSongQueue", "ClearQueue", "SelectQueueEntry 0", "StartQueueItem"}))
            << c.name;
        EXPECT_TRUE(prompter.boxes.isEmpty());
    }
}

TEST(Startup, CommandLineRefusesUnknownTypesAndKeepsStreamLinksForTheRadio) {
    test::RecordingPrompter prompter;
    StartedApp s;
    s.app.state().queue = {{"/old/", "Old"}};
    // The text after the inner quote becomes part of the extension, so this is an unknown type
    // although ".mp3" occurs in it. Each refusal raises one box and leaves the queue, the type and
    // the hooks untouched.
    s.app.setCommandLine("/tmp/evil.mp3\"; drop table");
    s.app.CheckForSong();
    s.app.setCommandLine("/tmp/noextension");
    s.app.CheckForSong();
    EXPECT_EQ(prompter.boxes.size(), 2);
    EXPECT_EQ(prompter.last().title, "Open");
    EXPECT_EQ(s.app.state().config.PlayFileType, QString());
    EXPECT_TRUE(s.calls.isEmpty());

    s.app.setCommandLine("/radio/station.asx");
    s.app.CheckForSong();
    EXPECT_EQ(s.app.state().config.PlayFileType, "*.ASX");
    // A stream link is only parked here: the song queue stays as it was, and CheckForSong does not
    // call ShowWebRadio itself.
    EXPECT_EQ(s.app.state().PendingStreamLink, "/radio/station.asx");
    EXPECT_EQ(s.app.state().queue.size(), 1);
    EXPECT_EQ(s.app.state().queue[0].title, "Old");
    EXPECT_TRUE(s.calls.isEmpty());
}

TEST(Startup, ShutDownFromEachEntryPointSavesTheThreeFiles) {
    for (const char* entry : {"close", "quit menu", "QuitProgram"}) {
        test::RecordingPrompter prompter;
        StartedApp s;
        s.app.Load();
        s.app.state().config.StartInMiniPlayer = 1;
        Form1 window(s.app);
        window.show();
        const QString folder = s.app.state().ProgramFolder;
        // Removed beforehand, so that finding Mixer.dat afterwards proves the shutdown wrote it.
        QFile::remove(folder + "/Mixer.dat");
        if (QString(entry) == "close")
            window.close();
        else if (QString(entry) == "quit menu")
            window.menuItem("mnuQuit")->trigger();
        else
            s.app.QuitProgram();
        EXPECT_TRUE(s.app.shutDownDone()) << entry;
        EXPECT_FALSE(window.isVisible()) << entry;
        for (const char* name : {"/Config.dat", "/Current.dat", "/Mixer.dat"})
            EXPECT_TRUE(QFile::exists(folder + name)) << entry << name;
        QFile config(folder + "/Config.dat");
        config.open(QIODevice::ReadOnly);
        // The window's close box keeps the mini-player item; Quit clears it.
        EXPECT_EQ(config.readLine(),
                  QString(entry) == "close" ? QByteArray(" 1 \r\n") : QByteArray(" 0 \r\n"));
    }
}

// In an encoder mode the live queue and file type belong to the batch, so the shutdown must leave
// the queue in Mixer.dat alone and write SavedPlayFileType in place of the current type.
TEST(Startup, ShutDownInAnEncoderModeKeepsTheParkedQueueAndType) {
    test::RecordingPrompter prompter;
    StartedApp s;
    s.app.Load();
    ProgramState& st = s.app.state();
    st.queue = {{"/music/", "Parked"}};
    ASSERT_TRUE(s.app.SaveMixer());
    // Read inside a lambda so that the file is closed again before QueryUnload runs.
    const QByteArray parked = [&] {
        QFile f(st.ProgramFolder + "/Mixer.dat");
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    st.SavedPlayFileType = "*.MP3";
    st.config.PlayFileType = "*.WAV";
    st.modes.WavToMp3Mode = true;
    st.queue = {{"/batch/", "Batch"}};
    s.app.QueryUnload();
    QFile mixer(st.ProgramFolder + "/Mixer.dat");
    mixer.open(QIODevice::ReadOnly);
    EXPECT_EQ(mixer.readAll(), parked);
    QFile config(st.ProgramFolder + "/Config.dat");
    config.open(QIODevice::ReadOnly);
    // The line breaks on both sides make this match a whole line holding the parked "*.MP3", not
    // the "*.WAV" of the batch.
    EXPECT_TRUE(config.readAll().contains("\r\n*.MP3\r\n"));
}
