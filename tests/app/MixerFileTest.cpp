/*
 * Checks the text file that carries the mixer numbers and the song queue from one run to the next.
 * Each test starts from a fresh program folder, and the file's path follows from the state, so a
 * second state given the same folder reads what the first one saved. The file holds five number
 * lines, then a folder line and a title line for each queue entry.
 */
#include "app/MixerFile.h"

#include "platform/TextLineFile.h"
#include "support/FileBytes.h"
#include "support/TestEnvironment.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace sonarch;

namespace {

ProgramState freshState() {
    ProgramState state;
    state.ProgramFolder = test::freshFolder(QStringLiteral("program"));
    return state;
}

} // namespace

TEST(MixerFile, SaveMixer_WritesLevelsPositionAndQueuePairs) {
    ProgramState state = freshState();
    state.mixer = {80, 45, 60, 1200, -300};
    state.queue = {{"/music/a, \"b\"/", "Song, One"}, {"/music/c/", "Two"}};
    ASSERT_TRUE(MixerFile::SaveMixer(state));
    // A number of zero or more has a blank where the minus sign would stand, so 80 becomes " 80 "
    // and -300 becomes "-300 ". Commas and quotes need no escaping, since each text has a line of
    // its own.
    EXPECT_EQ(test::readFile(MixerFile::path(state)),
              QByteArray(" 80 \r\n 45 \r\n 60 \r\n 1200 \r\n-300 \r\n/music/a, \"b\"/\r\nSong, One\r\n"
                         "/music/c/\r\nTwo\r\n"));
    EXPECT_EQ(state.player.DefaultTreble, 45);
    EXPECT_EQ(state.player.DefaultBass, 60);

    ProgramState loaded;
    loaded.ProgramFolder = state.ProgramFolder;
    MixerFile::LoadMixer(loaded);
    EXPECT_EQ(loaded.mixer.VolumeLevel, 80);
    EXPECT_EQ(loaded.mixer.MiniLeft, -300);
    EXPECT_EQ(loaded.queue, state.queue);
}

TEST(MixerFile, LoadMixer_ClampsLevelsAndDropsAHalfPair) {
    ProgramState state = freshState();
    // The -5 is raised to 0 and the 150 lowered to 100. "/b/" has no title line after it, so its
    // entry is dropped.
    test::writeFile(MixerFile::path(state), "-5 \r\n 150 \r\n 7 \r\n 0 \r\n 0 \r\n/a/\r\nOne\r\n/b/\r\n");
    MixerFile::LoadMixer(state);
    EXPECT_EQ(state.mixer.VolumeLevel, 0);
    EXPECT_EQ(state.mixer.TrebleLevel, 100);
    EXPECT_EQ(state.mixer.BassLevel, 7);
    ASSERT_EQ(state.queue.size(), 1);
    EXPECT_EQ(state.queue[0].title, "One");
}

TEST(MixerFile, LoadMixer_MissingFileIsCreatedAndKeepsLevels) {
    ProgramState state = freshState();
    state.queue = {{"/old/", "Old"}};
    MixerFile::LoadMixer(state);
    EXPECT_TRUE(QFile::exists(MixerFile::path(state)));
    EXPECT_EQ(state.mixer.VolumeLevel, 35);
    EXPECT_EQ(state.mixer.TrebleLevel, 50);
    EXPECT_TRUE(state.queue.isEmpty());
}

TEST(MixerFile, LoadMixer_LoadsAtMost5001Entries) {
    ProgramState state = freshState();
    for (int i = 0; i < 5003; ++i)
        state.queue.append({QStringLiteral("/f/"), QString::number(i)});
    ASSERT_TRUE(MixerFile::SaveMixer(state));
    ProgramState loaded;
    loaded.ProgramFolder = state.ProgramFolder;
    MixerFile::LoadMixer(loaded);
    ASSERT_EQ(loaded.queue.size(), kMaxQueueEntries);
    // Titles count from 0, so the last of 5001 entries is "5000".
    EXPECT_EQ(loaded.queue.last().title, "5000");
}
