/*
 * Puts EncoderModes through its mode switches on a loaded program and checks its visibility
 * answers, the mode flags, and what becomes of the queue, the volume and the work file. The tests
 * share a fixture that answers menu checks from a plain set of names, so no window is needed.
 * Program and modes work on one shared state, which makes order matter: queue and volume are set
 * before a mode is entered and compared while it is on or after it is left.
 */
#include "encoding/EncoderModes.h"

#include "app/MixerFile.h"
#include "app/Sonarch.h"
#include "encoding/ConvertFromFile.h"
#include "encoding/WmEncoding.h"
#include "encoding/WmEncodingJobs.h"
#include "jukebox/Jukebox.h"
#include "jukebox/PlayerControl.h"
#include "jukebox/SongQueue.h"
#include "platform/WMEncoder.h"
#include "support/LoadedProgram.h"
#include "support/MediaFixtures.h"
#include "support/RecordingPrompter.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QTest>

#include <gtest/gtest.h>

using namespace sonarch;

namespace {

// Members are built from top to bottom, so app exists before modes, which is constructed from it.
// Keep that order when adding members.
struct Modes {
    test::RecordingPrompter prompter;
    Sonarch app;
    EncoderModes modes{app};
    QSet<QString> checkedMenus;

    Modes() {
        test::loadProgram(app);
        // Both hooks capture this, so a Modes object has to stay where it was built; a copy would
        // still use the set of the first one.
        modes.hooks().MenuChecked = [this](const QString& m) { return checkedMenus.contains(m); };
        modes.hooks().SetMenuChecked = [this](const QString& m, bool on) {
            if (on)
                checkedMenus.insert(m);
            else
                checkedMenus.remove(m);
        };
    }
    QStringList titles() {
        QStringList out;
        for (const QueueEntry& e : app.state().queue)
            out << e.title;
        return out;
    }
};

} // namespace

TEST(EncoderModes, WavToMp3ParksLevelsAndQueueInMixerFileAndBringsThemBack) {
    Modes m;
    // mnuInternal is the menu check of the built-in encoder, the one with a VBR list, so
    // vbrVisible() is expected to be true below.
    m.checkedMenus = {"mnuInternal"};
    m.app.wmEncoding().convert().setMenuChecked(true);
    m.app.state().SavedPlayFileType.clear();
    m.app.jukebox().queue().replaceEntries({{"/music/", "One"}, {"/music/", "Two"}});
    m.app.state().mixer.VolumeLevel = 77;

    m.modes.ToggleWavToMp3Mode();
    EXPECT_TRUE(m.app.state().modes.WavToMp3Mode);
    EXPECT_TRUE(m.modes.encoderLook());
    EXPECT_FALSE(m.modes.viewMenuEnabled());
    EXPECT_TRUE(m.modes.vbrVisible());
    EXPECT_TRUE(m.modes.bitRateVisible());
    EXPECT_FALSE(m.modes.timeVisible());
    EXPECT_TRUE(m.titles().isEmpty());
    // A second state that is given only the program folder: the 77 and the title Two can reach it
    // only through the mixer file, not from the live state.
    ProgramState parked;
    parked.ProgramFolder = m.app.state().ProgramFolder;
    MixerFile::LoadMixer(parked);
    EXPECT_EQ(parked.mixer.VolumeLevel, 77);
    ASSERT_EQ(parked.queue.size(), 2);
    EXPECT_EQ(parked.queue[1].title, "Two");

    // Moves the volume away from 77, so that finding 77 after the quit proves it was brought back
    // and not merely left alone.
    m.app.state().mixer.VolumeLevel = 10;
    m.modes.QuitEncoderMode();
    EXPECT_FALSE(m.app.state().modes.WavToMp3Mode);
    EXPECT_FALSE(m.modes.encoderLook());
    EXPECT_TRUE(m.modes.trackTitleVisible());
    EXPECT_FALSE(m.app.wmEncoding().convert().menuChecked());
    EXPECT_EQ(m.app.state().mixer.VolumeLevel, 77);
}

TEST(EncoderModes, Mp3ToWavKeepsTheQueueAndShowsThePunchControls) {
    Modes m;
    m.checkedMenus = {"mnuInternal"};
    m.app.jukebox().queue().replaceEntries({{"/music/", "Song"}});
    m.modes.ToggleWavToMp3Mode();
    m.app.jukebox().queue().replaceEntries({{"/music/", "Batch"}});
    // Entering MP3 to WAV leaves the WAV-to-MP3 mode that is still on.
    m.modes.ToggleMp3ToWavMode();
    EXPECT_TRUE(m.app.state().modes.Mp3ToWavMode);
    EXPECT_FALSE(m.app.state().modes.WavToMp3Mode);
    EXPECT_TRUE(m.modes.punchControlsVisible());
    EXPECT_FALSE(m.modes.bitRateVisible());
    EXPECT_FALSE(m.modes.vbrVisible());
    EXPECT_TRUE(m.modes.timeVisible());
    // SwitchMenu() leaves the mode that is on, here MP3 to WAV, and the punch controls go with it.
    m.modes.SwitchMenu();
    EXPECT_FALSE(m.app.state().modes.anyActive());
    EXPECT_FALSE(m.modes.punchControlsVisible());
}

TEST(EncoderModes, QuitDeletesOnlyThePrivateWorkFileAndAsksARunningMediaJobToStop) {
    Modes m;
    const QString out = test::freshFolder("out");
    m.app.state().OutputFolder = out + "/";
    // Temp.WAV has the same name as the work file made below, so a deletion that went by name
    // alone in the output folder would show up.
    for (const char* name : {"Temp.WAV", "Song.MP3"}) {
        QFile f(QDir(out).filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    // The rip's work file lives in the private work folder; the output folder's files are the
    // user's, whatever their names.
    const QString work = m.app.player().workFiles().path("Temp.WAV");
    {
        // The inner scope closes the file before the quit deletes it, since Windows can refuse to
        // delete an open file.
        QFile f(work);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    m.modes.QuitEncoderMode();
    EXPECT_FALSE(QFile::exists(work));
    EXPECT_TRUE(QFile::exists(QDir(out).filePath("Temp.WAV")));
    EXPECT_TRUE(QFile::exists(QDir(out).filePath("Song.MP3")));
    m.modes.QuitEncoderMode(); // no work file: nothing said
    EXPECT_TRUE(m.prompter.boxes.isEmpty());

    // A running CD-to-WMA track job is only asked to stop; its end comes through the encoder.
    const QString wav = QDir(out).filePath("Long.WAV");
    // Two minutes of sound keep the encoder busy long enough to be seen running and then stopped.
    ASSERT_TRUE(test::writeWav(wav, test::tone(120.0)));
    WMEncoder& encoder = m.app.wmEncoding().encoder();
    m.app.state().modes.CdToWmaChecked = true;
    m.app.wmEncoding().jobs().GetKBPS(1);
    m.app.wmEncoding().jobs().EncodeWM(wav, QDir(out).filePath("Track01.WMA"), "WMA");
    ASSERT_TRUE(QTest::qWaitFor([&] { return encoder.ArchiveState() == WMEncoder::Running; }, 10000));
    QString text;
    QObject::connect(&m.modes, &EncoderModes::trackProgressText, [&](const QString& t) { text = t; });
    m.modes.QuitEncoderMode();
    // The text is read as soon as the quit returns, before the event loop runs again and could
    // bring a later one.
    EXPECT_EQ(text, "Aborting, please wait.....");
    EXPECT_TRUE(m.app.state().StopRequested);
    ASSERT_TRUE(QTest::qWaitFor([&] { return encoder.ArchiveState() == WMEncoder::Stopped; }, 10000));
    EXPECT_FALSE(QFile::exists(QDir(out).filePath("Track01.WMA"))); // a stopped track leaves no file
    // Stopping the track does not uncheck the CD-to-WMA mode.
    EXPECT_TRUE(m.app.state().modes.CdToWmaChecked);
}
