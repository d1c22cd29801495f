/*
 * Converts a queue of two WAV files to MP3 and checks the files, their tags, the message boxes and
 * the mode left behind. The batch runs from the event loop after StartWavToMp3 returns, so the
 * tests wait for a message box as the sign that something has ended. Both the built-in encoder and
 * outside programs are covered; they differ in the words of their message and in whether the mode
 * is switched off at the end.
 */
#include "encoding/Mp3Batch.h"
#include "encoding/EncoderModes.h"

#include "app/Sonarch.h"
#include "app/state/Id3v1Tag.h"
#include "jukebox/Jukebox.h"
#include "jukebox/SongQueue.h"
#include "support/LoadedProgram.h"
#include "support/MediaFixtures.h"
#include "support/RecordingPrompter.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTest>

#include <gtest/gtest.h>

using namespace sonarch;

namespace {

// A loaded program with two one-second WAV files queued and conversion mode on. Each test part
// makes its own, because a run changes the mode, the queue position and the boxes recorded.
struct Batch {
    test::RecordingPrompter prompter;
    Sonarch app;
    EncoderModes modes{app};
    Mp3Batch batch{app, modes};
    QString songs = test::freshFolder("wavs");
    QString out = test::freshFolder("mp3s");

    Batch() {
        test::loadProgram(app);
        for (const char* name : {"One", "Two"})
            EXPECT_TRUE(test::writeWav(songs + "/" + name + ".WAV", test::tone(1.0)));
        app.state().config.PlayFileType = "*.WAV";
        modes.ToggleWavToMp3Mode();
        // Entries are a folder with its final "/" and a name without extension, matching One.WAV
        // and Two.WAV written above.
        app.jukebox().queue().replaceEntries({{songs + "/", "One"}, {songs + "/", "Two"}});
        app.state().QueueIndex = 0;
        app.state().OutputFolder = out + "/";
        // Row 1 gives the year for every converted file, whichever entry it is, so both tags are
        // expected to say 2001.
        app.state().cd.TrackYears[1] = "2001";
    }
    // Runs the event loop until a box is recorded, for up to 20 seconds. A box that is already
    // there satisfies it at once, so it can't be used to wait for a second one.
    bool waitForBox() {
        return QTest::qWaitFor([this] { return !prompter.boxes.isEmpty(); }, 20000);
    }
};

} // namespace

TEST(Mp3Batch, EncodesEveryEntryTagsThemAndLeavesTheModeWithTheCompletionMessage) {
    Batch b;
    b.batch.StartWavToMp3();
    ASSERT_TRUE(b.waitForBox());
    // OutputFolder was set with a final "/", but this message names the folder without it.
    EXPECT_EQ(b.prompter.last().text,
              "Encoding complete.... Files saved in " + QDir::toNativeSeparators(b.out));
    EXPECT_EQ(b.prompter.last().title, "Encoding");
    for (const char* name : {"One", "Two"}) {
        const auto tag = Id3v1Tag::readFromFile(b.out + "/" + name + ".MP3");
        ASSERT_TRUE(tag.has_value()) << name;
        // The title is the entry's name, as no track titles are set.
        EXPECT_EQ(tag->title, name);
        EXPECT_EQ(tag->year, "2001");
    }
    // A completed batch switches the mode off and turns the play type to the files it has just
    // made.
    EXPECT_FALSE(b.app.state().modes.WavToMp3Mode);
    EXPECT_EQ(b.app.state().config.PlayFileType, "*.MP3");
    EXPECT_TRUE(QFile::exists(b.songs + "/One.WAV")); // sources are kept
}

TEST(Mp3Batch, StopEndsAfterTheRunningFileAndAFakeWavIsReportedAsAFailure) {
    {
        Batch b;
        b.batch.StartWavToMp3();
        // The stop is asked for before the event loop has run again, so the first entry is still
        // the current one. The batch must end after it and not go on to Two.
        b.batch.CheckForBlade();
        ASSERT_TRUE(b.waitForBox());
        EXPECT_TRUE(b.prompter.last().text.startsWith("Encoding stopped..... Files saved in "));
        EXPECT_FALSE(QFile::exists(b.out + "/Two.MP3"));
    }
    {
        Batch b;
        QFile fake(b.songs + "/One.WAV");
        // Truncate replaces the valid WAV from the fixture with 3000 bytes that have no RIFF
        // header.
        ASSERT_TRUE(fake.open(QIODevice::WriteOnly | QIODevice::Truncate));
        fake.write(QByteArray(3000, 'x'));
        fake.close();
        b.batch.StartWavToMp3();
        ASSERT_TRUE(b.waitForBox());
        EXPECT_TRUE(b.prompter.last().text.startsWith("Encoding failed..... "));
        EXPECT_EQ(b.prompter.last().icon, MsgIcon::Critical);
        // The unreadable file stops nothing else: the next entry is encoded and the batch ends.
        ASSERT_TRUE(QTest::qWaitFor([&] { return b.prompter.boxes.size() == 2; }, 20000));
        EXPECT_TRUE(b.prompter.last().text.startsWith("Encoding complete.... "));
        EXPECT_FALSE(QFile::exists(b.out + "/One.MP3"));
        EXPECT_TRUE(QFile::exists(b.out + "/Two.MP3"));
    }
}

TEST(Mp3Batch, TheOutsideLameProgramEncodesAndTagsTheBatchAndBladeFindsNoProgram) {
    {
        Batch b;
        // Choice 1 is reported as not installed. This part stands before the skip below, so it
        // also runs on machines without lame.
        b.app.state().config.EncoderChoice = 1;
        b.batch.StartWavToMp3();
        // No wait here: the refusal comes within the call itself.
        ASSERT_EQ(b.prompter.boxes.size(), 1);
        EXPECT_TRUE(b.prompter.last().text.startsWith("Encoder not installed"));
        EXPECT_FALSE(b.batch.isRunning());
        EXPECT_TRUE(b.app.state().modes.WavToMp3Mode); // the batch waits at this entry
    }
    // GTEST_SKIP leaves the whole test, so what follows may count on the program being there.
    if (QStandardPaths::findExecutable("lame").isEmpty())
        GTEST_SKIP() << "lame is not installed";
    Batch b;
    b.app.state().config.EncoderChoice = 2;
    b.app.state().config.LameFixedBitRate = 1;
    b.batch.StartWavToMp3();
    ASSERT_TRUE(b.waitForBox());
    // The outside program's own words, the folder with its final "/"; its mode stays on.
    EXPECT_EQ(b.prompter.last().text, "Encoding complete....Files saved in " + b.out + "/");
    // Unlike the built-in encoder in the first test, this path leaves conversion mode on.
    EXPECT_TRUE(b.app.state().modes.WavToMp3Mode);
    for (const char* name : {"One", "Two"}) {
        const auto tag = Id3v1Tag::readFromFile(b.out + "/" + name + ".MP3");
        ASSERT_TRUE(tag.has_value()) << name;
        EXPECT_EQ(tag->title, name);
    }
}
