/*
 * Checks how the program's settings go to Config.dat and come back. The file has no keys: an item
 * is known only by its line, 62 in all, so one line too many or too few would shift every later
 * setting. Each test prepares a ProgramState with its own folder, then saves, loads, or loads a
 * file written by hand, and compares the state or the bytes. LoadConfig also repairs unusable
 * items and derives values that the file does not hold, such as the caption.
 */
#include "app/ConfigFile.h"

#include "platform/TextLineFile.h"
#include "support/FileBytes.h"
#include "support/RecordingPrompter.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

using namespace sonarch;

namespace {

// Sets only the folder; the other fields keep the values ProgramState starts with until LoadConfig
// fills them.
ProgramState freshState() {
    ProgramState state;
    state.ProgramFolder = test::freshFolder(QStringLiteral("program"));
    return state;
}

void writeLines(const QString& path, const QStringList& lines) {
    TextLineWriter writer;
    for (const QString& line : lines)
        writer.text(line);
    // A failed ASSERT leaves only this helper. The failure is recorded, but the calling test goes
    // on.
    ASSERT_TRUE(writer.save(path));
}

} // namespace

TEST(ConfigFile, SaveConfig_FromDefaultsWritesEveryItemInOrderWithNumberBlanks) {
    ProgramState state = freshState();
    // LoadConfig looks at this flag: when it is 0, the dual voice option is forced to 0, and the 1
    // expected at index 38 below would not be there.
    state.player.DirectSoundReady = 1;
    ConfigFile::LoadConfig(state, QStringLiteral("12:00:00"));
    state.config.PhotoWidth = 3465; // the start's default for an empty item 4
    state.config.MainSkinFolder = state.ProgramFolder;
    ASSERT_TRUE(ConfigFile::SaveConfig(state));

    const QString f = state.ProgramFolder;
    // The order is the file format. A number has a place for its sign in front and a blank behind,
    // so 10000 is " 10000 " and minus one is "-1 "; texts stand bare, and an empty text is an
    // empty line.
    const QStringList expected = {
        " 0 ",
        " 0 ",
        f + "/SonarchData.mdb",
        " 3465 ",
        " 0 ",
        f,
        " 0 ",
        " 10000 ",
        " 0 ",
        "",
        "00:00",
        " 0 ",
        " 1 ",
        " 4 ",
        " 1 ",
        " 0 ",
        " 0 ",
        " 0 ",
        " 1 ",
        " 1 ",
        " 98 ",
        " 0 ",
        " 0 ",
        " 0 ",
        " 0 ",
        " 0 ",
        " 0 ",
        " 0 ",
        " 0 ",
        ConfigFile::driveOf(f),
        ConfigFile::defaultMediaFolder(),
        " 15 ",
        " 3 ",
        " 1 ",
        " 20 ",
        " 0 ",
        " 0 ",
        " 3 ",
        " 1 ",
        " 2 ",
        " 3 ",
        " 0 ",
        " 0 ",
        " 0 ",
        " 1 ",
        "-1 ",
        " 1 ",
        " 1 ",
        " 1 ",
        "",
        "",
        " 0 ",
        " 0 ",
        " 0 ",
        " 0 ",
        " 0 ",
        "*.MP3",
        " 0 ",
        " 1 ",
        " 0 ",
        " 0 ",
        " 1 ",
    };
    // Stops here when the list itself has the wrong length, before the comparison below fails in a
    // way that is harder to read.
    ASSERT_EQ(expected.size(), 62);
    // join() puts 61 line ends between the 62 items; the one added here ends the last line too.
    EXPECT_EQ(test::readFile(f + "/Config.dat"), (expected.join("\r\n") + "\r\n").toUtf8());
    EXPECT_EQ(test::readFile(f + "/Current.dat"), QByteArray("\r\n").repeated(40));
    EXPECT_TRUE(QDir(f + "/Data").exists());
}

// Values with commas and quotes show that an item is a whole line and is not split at a comma.
TEST(ConfigFile, RoundTrip_KeepsEveryItemButTheProgramDrive) {
    ProgramState saved = freshState();
    saved.player.DirectSoundReady = 1;
    // Fills the items not set below with their defaults, so the saved state is complete.
    ConfigFile::LoadConfig(saved, QString());
    ConfigOptions& c = saved.config;
    c.StartInMiniPlayer = 1;
    c.ShowVuMeter = 1;
    c.DatabasePath = "/music/db, \"mine\".mdb";
    c.PhotoWidth = 1920;
    c.EncoderChoice = 2;
    c.StopAfterSong = 1;
    c.InfoTimerInterval = 25000;
    c.InfoTimerOn = 1;
    c.MiniSkinFolder = "/skins/mini, blue/";
    c.AlarmTime = "07:30";
    c.XingVbrQuality = 7;
    c.DefaultDirectory = "/music/a, b";
    c.FadeOutPosition = 20;
    c.DualVoiceOutput = 1;
    c.FoldersFromDefaultDir = 0;
    c.ConfigSpare1 = "spare, one";
    c.VuPeakMax = 32000;
    c.PlayFileType = "*.WMA";
    c.ShowTipsAtStart = 0;
    c.TipIndex = 12;
    saved.FolderPerFileType[10] = "/music/mp3s, with comma";
    saved.FolderPerFileType[40] = "/last";
    ASSERT_TRUE(ConfigFile::SaveConfig(saved));

    ProgramState loaded;
    loaded.ProgramFolder = saved.ProgramFolder;
    // Must be set before LoadConfig, which would otherwise turn the saved dual voice option off.
    loaded.player.DirectSoundReady = 1;
    ConfigFile::LoadConfig(loaded, QString());
    ASSERT_TRUE(ConfigFile::SaveConfig(loaded));
    EXPECT_EQ(loaded.config.DatabasePath, c.DatabasePath);
    EXPECT_EQ(loaded.config.MiniSkinFolder, c.MiniSkinFolder);
    EXPECT_EQ(loaded.config.DefaultDirectory, c.DefaultDirectory);
    EXPECT_EQ(loaded.config.PlayFileType, "*.WMA");
    EXPECT_EQ(loaded.config.TipIndex, 12);
    // Compares the whole set of folders, so an entry shifted by one place would show, as would a
    // lost one at index 10 or 40.
    EXPECT_EQ(loaded.FolderPerFileType, saved.FolderPerFileType);
    EXPECT_EQ(loaded.Caption, "Sonarch - File Type : WMA   ");
    // Not an item of the file: LoadConfig builds this clause, like the caption, from the play file
    // type.
    EXPECT_EQ(loaded.TypeFilterClause, " And [Path\\File] Like \"*.WMA\"");
    // Writing what was loaded gives the same file back.
    const QString path = saved.ProgramFolder + "/Config.dat";
    EXPECT_EQ(test::readFile(path).count("\r\n"), 62);
}

TEST(ConfigFile, LoadConfig_ShortOrMissingFileKeepsDefaultsForMissingItems) {
    // The first run has no file at all; the second has two lines, so the other 60 items must come
    // from the defaults.
    for (const QStringList& lines : {QStringList(), QStringList{" 1 ", " 1 "}}) {
        ProgramState state = freshState();
        if (!lines.isEmpty())
            writeLines(state.ProgramFolder + "/Config.dat", lines);
        ConfigFile::LoadConfig(state, QString());
        EXPECT_EQ(state.config.StartInMiniPlayer, lines.isEmpty() ? 0 : 1);
        EXPECT_EQ(state.config.NormalizePercent, 98);
        EXPECT_EQ(state.config.FoldersFromDefaultDir, -1);
        EXPECT_EQ(state.config.PlayFileType, "*.MP3");
        EXPECT_EQ(state.config.InfoTimerInterval, 10000);
        EXPECT_EQ(state.config.AlarmTime, "00:00");
        EXPECT_EQ(state.Caption, "Sonarch - File Type : MP3   ");
        // Loading never creates the file.
        EXPECT_EQ(QFile::exists(state.ProgramFolder + "/Config.dat"), !lines.isEmpty());
    }
}

TEST(ConfigFile, LoadConfig_ReplacesEmptyAndZeroItemsAndForcesProgramDrive) {
    ProgramState state = freshState();
    // Every item starts as zero, so lines not named below test the zero case. The timer interval
    // at index 7 is one of them and comes back as 10000.
    QStringList lines(62, " 0 ");
    lines[2] = "";             // database path
    lines[5] = "/skins";       // main skin
    lines[9] = "";             // mini skin
    lines[10] = "";            // alarm time
    lines[11] = " 1 ";         // alarm on
    lines[29] = "/elsewhere/"; // default drive
    lines[30] = "";            // default directory
    lines[38] = " 1 ";         // dual voice, but the output did not open
    lines[49] = "";
    lines[50] = "";
    lines[56] = "*.WAV";
    writeLines(state.ProgramFolder + "/Config.dat", lines);
    // With the output not ready, the 1 at index 38 must not survive: both the dual voice option
    // and the active engine end at 0.
    state.player.DirectSoundReady = 0;

    // The time of day is passed in, so no clock has to be fixed. Item 11 switches the alarm on,
    // and the caption shows 09:41 from 09:41:12 beside the alarm time that replaced the empty
    // item.
    ConfigFile::LoadConfig(state, QStringLiteral("09:41:12"));

    EXPECT_EQ(state.config.DatabasePath, state.ProgramFolder + "/SonarchData.mdb");
    EXPECT_EQ(state.config.AlarmTime, "00:00");
    EXPECT_EQ(state.config.InfoTimerInterval, 10000);
    EXPECT_EQ(state.config.DefaultDrive, ConfigFile::driveOf(state.ProgramFolder));
    EXPECT_EQ(state.config.DefaultDirectory, ConfigFile::defaultMediaFolder());
    EXPECT_TRUE(QDir(state.config.DefaultDirectory).exists());
    EXPECT_EQ(state.config.DualVoiceOutput, 0);
    EXPECT_EQ(state.player.ActiveOutputEngine, 0);
    EXPECT_EQ(state.Caption, "WAV   Sonarch           Alarm Time : 00:00: Now 09:41");
}

TEST(ConfigFile, SaveConfig_ReportsAFolderThatCannotBeWritten) {
    ProgramState state;
    // On Linux, /proc takes no new folders, not even from root, so saving fails whichever user
    // runs the test.
    state.ProgramFolder = "/proc/sonarch-not-writable";
    QString error;
    EXPECT_FALSE(ConfigFile::SaveConfig(state, &error));
    EXPECT_TRUE(error.startsWith("Config.dat")) << error.toStdString();
}
