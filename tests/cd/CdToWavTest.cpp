/*
 * Checks the CD to WAV mode from row texts and file names up to ripped audio. The first test calls
 * the text helpers directly; the fixture tests put a generated disc image in the drive through an
 * environment variable, enter the mode, queue title boxes and press play. A rip ends with a
 * message box, so the tests wait on the recording prompter and then compare the WAV files with the
 * samples the image was made from. Entering and leaving the mode is one toggling call, so a test
 * must know which state it is in before making it.
 */
#include "app/Sonarch.h"
#include "app/ui/Form1.h"
#include "cd/CdAudio.h"
#include "cd/CdModes.h"
#include "cd/CdRipPipeline.h"
#include "jukebox/FolderBrowser.h"
#include "jukebox/Jukebox.h"
#include "jukebox/PlayerControl.h"
#include "jukebox/SongQueue.h"
#include "platform/CDDBControl.h"
#include "platform/MMCDReaderX.h"

#include "support/CdImage.h"
#include "support/LoadedProgram.h"
#include "support/ModalScript.h"
#include "support/RecordingPrompter.h"
#include "support/TestEnvironment.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace sonarch;

TEST(CdModesRows, TrackTimesAndRowLayouts) {
    // A CD second is 75 frames. 61:05 is 3,665 seconds or 274,875 frames, and the text keeps just
    // the minutes within the hour, giving 01:05. The 74 extra frames of the other cases are less
    // than a second and are dropped, not rounded up.
    struct Case {
        const char* name;
        int frames;
        const char* time;
    } cases[] = {{"61:05 drops the hour", (61 * 60 + 5) * 75, "01:05"},
                 {"59:59", (59 * 60 + 59) * 75 + 74, "59:59"},
                 {"under a second", 74, "00:00"}};
    for (const Case& c : cases)
        EXPECT_EQ(CdModes::TrackTimeText(c.frames), c.time) << c.name;

    // The row is 26 characters long, but the title boxes show its first 22, with one blank left
    // after "Mns". The number must therefore still be readable from the shortened row.
    const QString plain = CdModes::PlainRow(12, "03:07");
    EXPECT_EQ(plain, " Track 12   03:07 Mns     ");
    EXPECT_EQ(plain.size(), 26);
    EXPECT_EQ(CdModes::TrackNumberOf(plain.left(22), false), 12);
    // The title comes in with its own trailing blank and the row adds another before the time,
    // hence two blanks in the result. TitleOf has to take both off again.
    const QString lookup = CdModes::LookupRow("Intro ", 2, "00:45");
    EXPECT_EQ(lookup, "Intro  00:45/02 ");
    EXPECT_EQ(CdModes::TitleOf(lookup), "Intro");
    EXPECT_EQ(CdModes::TrackNumberOf(lookup, true), 2);
    // Disc titles from a server never become paths.
    EXPECT_EQ(CdRipPipeline::OutputName("../a/b:c  00:45/02 ", true, 2, "Track", ".WAV"), "..-a-b-c.WAV");
    // The file number comes from the argument, not from the row: the row says track 12, the
    // argument 3, and the file is Track03.
    EXPECT_EQ(CdRipPipeline::OutputName(plain, false, 3, "Track", ".WAV"), "Track03.WAV");
    // Titles that leave nothing usable (empty, blank, "..") fall back to the word and number.
    // Control characters become blanks, and slash and colon become dashes. CON and lpt1 are device
    // names on Windows in either case, so the track number is added; "Con Brio" merely begins like
    // one and stays as it is.
    struct Name {
        const char* title;
        const char* file;
    } names[] = {{"", "Track04.MP3"},
                 {"..", "Track04.MP3"},
                 {" ", "Track04.MP3"},
                 {"a\tb\nc", "a b c.MP3"},
                 {"CON", "CON 04.MP3"},
                 {"lpt1", "lpt1 04.MP3"},
                 {"AC/DC: Live", "AC-DC- Live.MP3"},
                 {"Con Brio", "Con Brio.MP3"}};
    for (const Name& n : names)
        EXPECT_EQ(CdRipPipeline::OutputName(CdModes::LookupRow(QString::fromUtf8(n.title) + ' ', 4, "01:00"),
                                            true, 4, "Track", ".MP3"),
                  n.file)
            << n.title;
    // A long title in another script still makes a name the file system takes.
    const QString longName = CdRipPipeline::OutputName(
        CdModes::LookupRow(QString(150, QChar(0x97F3)) + ' ', 5, "01:00"), true, 5, "Track", ".MP3");
    // The character takes three bytes in UTF-8, so 150 of them make 450 bytes, well over the 255
    // that common file systems allow for one name. The cut has to count bytes rather than
    // characters and must spare the extension.
    EXPECT_LE(longName.toUtf8().size(), 255);
    EXPECT_TRUE(longName.endsWith(".MP3"));
}

namespace {

struct CdToWav : testing::Test {
    QTemporaryDir disc;
    QByteArray pcm;
    // Sector counts at 75 a second: 2.0, 2.13 and 2.27 seconds, so all three tracks show 00:02.
    // The lengths differ so that audio taken from the wrong track cannot compare equal.
    std::vector<int> sectors{150, 160, 170};
    Sonarch app;
    test::RecordingPrompter prompter;
    QString out;

    void SetUp() override {
        // The variable has to be set before the program loads. writeCdImage also hands back in pcm
        // the samples that the rips are compared with.
        qputenv("SONARCH_CD_DEVICE", test::writeCdImage(disc.path(), sectors, pcm).toLocal8Bit());
        test::loadProgram(app);
        // The fixture builds no Form1, so this start flag is set by hand.
        app.state().start.MainWindowActivated = true;
        // The trailing slash matters: the tests append file names straight to this string, and the
        // messages quote it in this form. The default directory below is the same folder without
        // the slash.
        out = app.state().ProgramFolder + "/rips/";
        QDir().mkpath(out);
        app.state().CurrentFolder = out;
        app.state().config.PlayFileType = "*.MP3";
        // The automatic folders start from here.
        app.state().config.DefaultDirectory = out.chopped(1);
        app.state().config.FoldersFromDefaultDir = -1;
    }
    // The environment belongs to the whole process, so a value left behind would reach later
    // tests.
    void TearDown() override { qunsetenv("SONARCH_CD_DEVICE"); }
    CdAudio& cd() { return *app.findChild<CdAudio*>(); }
};

} // namespace

TEST_F(CdToWav, EnteringListsTheTracksInTheTitleBoxesAndLeavingRestoresTheQueue) {
    // A song already queued shows both halves of the change: entering the mode must empty the
    // queue, and leaving must bring this entry back.
    app.jukebox().queue().Append("/music/", "Parked song");
    app.state().config.AutoCreateFolders = 1; // no TAG Info dialog
    cd().modes().mnuCdToWav();
    ASSERT_TRUE(app.state().modes.CdToWavChecked);
    EXPECT_EQ(app.jukebox().queue().count(), 0);
    const QStringList boxes = app.jukebox().browser().titleBoxes();
    EXPECT_EQ(boxes[0], " Track 01   00:02 Mns ");
    EXPECT_EQ(boxes[1], " Track 02   00:02 Mns ");
    EXPECT_EQ(boxes[2], " Track 03   00:02 Mns ");
    EXPECT_TRUE(boxes[3].isEmpty());

    // The same call leaves the mode when it is already on.
    cd().modes().mnuCdToWav();
    EXPECT_FALSE(app.state().modes.CdToWavChecked);
    ASSERT_EQ(app.jukebox().queue().count(), 1);
    EXPECT_EQ(app.jukebox().queue().entry(0).title, "Parked song");
}

TEST_F(CdToWav, NoDiscSaysTheDriveIsNotReadyAndLeavesTheMode) {
    // SetUp has already loaded app with a disc in the drive, so a second program is built once the
    // variable names a file that does not exist. The fixture's prompter records that program's
    // boxes too.
    qputenv("SONARCH_CD_DEVICE", QByteArray("/nonexistent/disc.cue"));
    Sonarch other;
    other.state().ProgramFolder = test::freshProgramFolder();
    other.findChild<CdAudio*>()->modes().mnuCdToWav();
    ASSERT_FALSE(prompter.boxes.isEmpty());
    EXPECT_EQ(prompter.last().text,
              "Drive not ready, insert a CD, or use Options > General Setup to select another drive");
    EXPECT_EQ(prompter.last().title, "CD-ROM");
    EXPECT_FALSE(other.state().modes.CdToWavChecked);
}

TEST_F(CdToWav, PlayRipsEachQueuedTrackToItsWavFileThenLeavesTheMode) {
    app.state().config.AutoCreateFolders = 1;
    app.state().config.NormalizeAfterRip = 0; // the bytes must be the disc's own
    cd().modes().mnuCdToWav();
    // Title boxes count from 0, so these presses queue track 3 and then track 1. Track 2 stays
    // out, which the last check relies on.
    app.jukebox().browser().TitlePress(2);
    app.jukebox().browser().TitlePress(0);
    ASSERT_EQ(app.jukebox().queue().count(), 2);
    app.player().PlayPressed();
    app.player().StartQueueItem();
    // The rip goes on while events are processed. The loop ends at the first message box or after
    // 200 waits of 50 ms, about 10 seconds; the assertion after it tells the two apart.
    for (int i = 0; i < 200 && prompter.boxes.isEmpty(); ++i)
        QTest::qWait(50);
    ASSERT_FALSE(prompter.boxes.isEmpty());
    EXPECT_EQ(prompter.last().text, "Ripping complete.....Files saved in " + out);
    EXPECT_EQ(prompter.last().title, "CD to WAV");
    EXPECT_EQ(app.state().config.PlayFileType, "*.WAV");
    EXPECT_EQ(app.caption(), "Sonarch - File Type : WAV   ");
    EXPECT_FALSE(app.state().modes.CdToWavChecked);

    // First sector of each track in the image: 0, then 150, then 150 + 160 = 310.
    const int starts[] = {0, 150, 310};
    for (int track : {1, 3}) {
        QFile f(out + QStringLiteral("Track%1.WAV").arg(track, 2, 10, QChar('0')));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << track;
        // The first 44 bytes are the WAV header; what follows must equal the track's slice of the
        // disc. With normalizing on, the samples would be changed and could not match.
        const QByteArray bytes = f.readAll();
        EXPECT_TRUE(bytes.mid(44) ==
                    pcm.mid(starts[track - 1] * test::kCdSector, sectors[track - 1] * test::kCdSector))
            << track;
    }
    EXPECT_FALSE(QFile::exists(out + "Track02.WAV"));
}

TEST_F(CdToWav, TheMenuItemEntersAndLeavesTheModeWithItsCheckAndTheViewMenu) {
    app.state().config.AutoCreateFolders = 1;
    app.state().config.UseCddbWhenRipping = 0; // no lookup window
    Form1 window(app);
    window.Form1Init();
    auto* item = window.findChild<QAction*>("mnuCdToWav");
    ASSERT_NE(item, nullptr);
    item->trigger();
    EXPECT_TRUE(item->isChecked());
    EXPECT_FALSE(window.findChild<QMenu*>("mnuView")->isEnabled());
    EXPECT_EQ(app.jukebox().browser().titleBoxes()[1], " Track 02   00:02 Mns ");
    item->trigger();
    EXPECT_FALSE(item->isChecked());
    EXPECT_TRUE(window.findChild<QMenu*>("mnuView")->isEnabled());
}

TEST_F(CdToWav, LookedUpTitlesBecomeTheRowsAndTheFileNamesWithoutPathSeparators) {
    app.state().config.AutoCreateFolders = 1;
    app.state().config.NormalizeAfterRip = 0;
    app.state().config.UseCddbWhenRipping = 1;
    CDDBControl::CddbDisc disc;
    disc.Artist = "Band";
    disc.Title = "Album";
    disc.Tracks = {{"Opening", "", ""}, {"../Up/Down", "", ""}}; // fewer than the disc's three
    // The hook takes the place of the lookup window and applies the disc at once, so the mode's
    // start goes on as if the user had found it.
    cd().modes().hooks().ShowLookupDialog = [&] { cd().ApplyDisc(disc); };
    cd().modes().mnuCdToWav();
    ASSERT_TRUE(app.state().CddbTitlesPresent);
    const QStringList boxes = app.jukebox().browser().titleBoxes();
    EXPECT_EQ(boxes[0], "Opening  00:02/01 ");
    EXPECT_EQ(boxes[1], "../Up/Down  00:02/02 ");
    // The found disc names two tracks, and the rows follow it rather than the three tracks in the
    // drive.
    EXPECT_TRUE(boxes[2].isEmpty());
    // The per-track arrays are indexed by track number, from 1. Track 1 brings no artist of its
    // own, so it gets the disc's.
    EXPECT_EQ(app.state().cd.TrackArtists[1], "Band");

    app.jukebox().browser().TitlePress(1);
    app.player().PlayPressed();
    app.player().StartQueueItem();
    for (int i = 0; i < 200 && prompter.boxes.isEmpty(); ++i)
        QTest::qWait(50);
    // Artist and album folders come from the lookup.
    const QString album = out + "Band/Album/";
    EXPECT_EQ(prompter.last().text, "Ripping complete.....Files saved in " + album);
    QFile f(album + "..-Up-Down.WAV");
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(f.readAll().mid(44) == pcm.mid(150 * test::kCdSector, 160 * test::kCdSector));
    // Hidden files are counted as well, so neither a leftover working file nor a second output can
    // go unnoticed.
    EXPECT_EQ(QDir(album).entryList(QDir::Files | QDir::Hidden).size(), 1);
}

// Setup's "Select Output Type" opens the reader's own dialog; the choice shapes the WAV files the
// ripper writes and is kept with the reader's settings at OK.
TEST_F(CdToWav, SelectOutputTypeInSetupShapesTheRippedWavFiles) {
    app.state().config.AutoCreateFolders = 1;
    app.state().config.NormalizeAfterRip = 0;
    app.state().config.UseCddbWhenRipping = 0;
    app.state().config.ShowTipsAtStart = 0;
    Form1 window(app);
    window.Form1Init();
    // Each case pairs a list row with the format its WAV must have. Row 0 comes last, so the
    // stored choice ends at 44,100 Hz 16 bit stereo and not at a reduced format.
    struct Case {
        int row;
        int rate, bits, channels;
    } cases[] = {{1, 44100, 16, 1}, {4, 11025, 8, 1}, {0, 44100, 16, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        test::ModalScript script;
        QStringList listed;
        script.on("frmSetup", [](QWidget* d) {
            test::ModalScript::click(d, "cmdOutputType");
            test::ModalScript::click(d, "cmdOK");
        });
        script.on("CdOutputType", [&](QWidget* d) {
            auto* list = d->findChild<QListWidget*>("lstOutputType");
            for (int i = 0; i < list->count(); ++i)
                listed << list->item(i)->text();
            list->setCurrentRow(c.row);
            d->grab().save(QDir::tempPath() + "/CdOutputType.png");
            test::ModalScript::click(d, "cmdOK");
        });
        window.menuItem("mnuMainSetup")->trigger();
        ASSERT_TRUE(QTest::qWaitFor([&] { return script.finished(); }, 10000))
            << script.handled.join(",").toStdString();
        // 44,100 samples × 2 bytes × 2 channels is 176,400 bytes a second, or 172 KB when divided
        // by 1,024.
        EXPECT_EQ(listed.value(0), "PCM 44,100 Hz 16 bit Stereo   172 KB/s");
        // A new reader object loads the settings itself, so this proves the choice was stored and
        // not just held in memory.
        MMCDReaderX saved;
        saved.LoadSettings();
        EXPECT_EQ(saved.OutputType, c.row);

        // The wait below ends at the first box, and the file check would accept last round's file,
        // so both are cleared first.
        prompter.boxes.clear();
        QFile::remove(out + "Track01.WAV");
        cd().modes().mnuCdToWav();
        app.jukebox().browser().TitlePress(0);
        app.player().PlayPressed();
        app.player().StartQueueItem();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !prompter.boxes.isEmpty(); }, 20000));
        EXPECT_EQ(prompter.last().text, "Ripping complete.....Files saved in " + out)
            << prompter.texts().join("|").toStdString();
        QFile f(out + "Track01.WAV");
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray wav = f.readAll();
        // WAV header numbers are little-endian. The cast to quint8 keeps bytes above 127 from
        // turning negative before they are combined.
        const auto u16 = [&wav](int at) { return int(quint8(wav[at])) | int(quint8(wav[at + 1])) << 8; };
        const auto u32 = [&](int at) { return u16(at) | u16(at + 2) << 16; };
        EXPECT_EQ(u16(22), c.channels);
        EXPECT_EQ(u32(24), c.rate);
        EXPECT_EQ(u16(34), c.bits);
        // Track 1 has 150 sectors of 588 sample frames, 88,200 in all. Row 1 gives 88,200 × 1 × 16
        // / 8 = 176,400 bytes; row 4 keeps a quarter of the frames at one byte each, 22,050 bytes;
        // row 0 gives 352,800.
        const qint64 frames = qint64(sectors[0]) * 588 * c.rate / 44100;
        EXPECT_EQ(u32(40), frames * c.channels * c.bits / 8);
        EXPECT_EQ(wav.size(), 44 + frames * c.channels * c.bits / 8);
        if (c.row == 1) {
            // Each mono sample is the mean of the disc's two.
            const auto disc = [this](qint64 i) {
                return int(qint16(quint8(pcm[i]) | quint8(pcm[i + 1]) << 8));
            };
            // Every 997th frame is compared, 89 of them. A disc frame is four bytes, left sample
            // then right, so frame i starts at byte i × 4. The integer division drops a half
            // toward zero.
            for (qint64 i = 0; i < frames; i += 997)
                ASSERT_EQ(qint16(u16(44 + int(i) * 2)), (disc(i * 4) + disc(i * 4 + 2)) / 2) << i;
        }
    }
}
