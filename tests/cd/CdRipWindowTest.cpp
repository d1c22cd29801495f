// CD rips through the real main window on a generated disc image: the Encode/Decode menu, the
// title boxes, Play and Stop on the play bar, the encoder panel, the TAG Info dialog and the
// message boxes, as a user meets them.
#include "app/Sonarch.h"
#include "app/state/Id3v1Tag.h"
#include "app/ui/Form1.h"
#include "cd/CdAudio.h"
#include "cd/CdModes.h"
#include "cd/CdRipPipeline.h"
#include "encoding/Mp3Batch.h"
#include "jukebox/Jukebox.h"
#include "jukebox/SongQueue.h"
#include "platform/CDDBControl.h"
#include "platform/CddbTagger.h"
#include "platform/MMCDReaderX.h"

#include "support/CdImage.h"
#include "support/QtPrinters.h"
#include "support/RecordingPrompter.h"
#include "support/TestEnvironment.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDirIterator>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using namespace sonarch;

namespace {

// What ffprobe reads from a file: its audio codec and length in seconds.
struct Probe {
    // Stays empty, with a length of 0, when ffprobe gives no usable answer, so a comparison with a
    // codec name then fails in the calling test.
    QString codec;
    double seconds = 0;
};

// Asks for the first audio stream only. The nw=1:nk=1 format drops section wrappers and key names,
// which leaves bare values one to a line: the stream's codec first, then the duration from the
// format section. Adding another entry to the query would shift these positions.
Probe probe(const QString& path) {
    QProcess p;
    p.start(QStringLiteral("ffprobe"),
            {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-select_streams"),
             QStringLiteral("a:0"), QStringLiteral("-show_entries"),
             QStringLiteral("stream=codec_name:format=duration"), QStringLiteral("-of"),
             QStringLiteral("default=nw=1:nk=1"), path});
    p.waitForFinished(20000);
    const QStringList lines =
        QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    Probe r;
    if (lines.size() >= 2) {
        r.codec = lines[0].trimmed();
        r.seconds = lines[1].toDouble();
    }
    return r;
}

// Every file under a folder, relative to it, sorted.
QStringList filesUnder(const QString& folder) {
    QStringList files;
    // Hidden files are included so that a leftover work file with a dot name would show up too.
    // The iterator promises no order, hence the sort before the lists are compared.
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << QDir(folder).relativeFilePath(it.next());
    files.sort();
    return files;
}

// Holds a whole program and its main window for each test. SetUp writes the disc image and sets
// the device variable first, then loads the program and the form, and only afterwards sets folders
// and options, so the values the tests rely on are not replaced by what loading brings in. Each
// test gets fresh folders, and the helpers below act through the window's own widgets and actions,
// found by object name.
class CdRipWindow : public testing::Test {
protected:
    static constexpr int kTrackSectors = 75 * 3; // three seconds

    void SetUp() override {
        qputenv("SONARCH_CD_DEVICE", test::writeCdImage(disc.path(), sectors, pcm).toLocal8Bit());
        ProgramState& s = app.state();
        s.ProgramFolder = test::freshProgramFolder();
        // Installed ahead of Load() and answers success for any argument, so a call made during
        // loading already gets this reply.
        app.hooks().InitOutput = [](int) { return true; };
        window = std::make_unique<Form1>(app);
        app.Load();
        window->Form1Init();
        s.start.MainWindowActivated = true;
        out = test::freshFolder(QStringLiteral("music")) + QLatin1Char('/');
        // CurrentFolder keeps its closing slash while DefaultDirectory is stored without one. The
        // tests build expected paths as out plus a name, and use chopped(1) where a message shows
        // the folder without the slash.
        s.CurrentFolder = out;
        s.config.DefaultDirectory = out.chopped(1);
        s.config.FoldersFromDefaultDir = -1;
        s.config.AutoCreateFolders = 1;
        s.config.UseArtistFolder = s.config.UseAlbumFolder = 1;
        s.config.NormalizeAfterRip = 0;
        s.config.UseCddbWhenRipping = 0; // the lookup dialog has its own tests
        s.config.PlayFileType = QStringLiteral("*.MP3");
        // The user's own queue, parked while a CD mode is on.
        app.jukebox().queue().Append(QStringLiteral("/music/"), QStringLiteral("Parked song"));
        // Writes the one-song queue to Mixer.dat, which mixer() later reads as the reference for
        // the parked queue.
        app.SaveMixer();
    }
    void TearDown() override {
        // The form was built on a reference to app, so it goes first, while app is still alive.
        window.reset();
        qunsetenv("SONARCH_CD_DEVICE");
    }

    QAction* menu(const char* name) { return window->findChild<QAction*>(QLatin1String(name)); }
    // A missing widget is recorded as a failure with its name, but the null pointer is still
    // returned, because EXPECT does not end the test. The template argument must match the
    // widget's class, or the search comes back empty.
    template <class T = QWidget> T* find(const char* name) {
        T* w = window->findChild<T*>(QLatin1String(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    // Answers the TAG Info dialog when it comes up: artist and album, then OK.
    void answerTagInfo(const QString& artist, const QString& album) {
        // Must be armed before the menu action that opens the dialog: a modal dialog holds up the
        // trigger() call, and only timers served by the dialog's own event loop can still act. It
        // polls every 20 ms and ignores anything but an active modal widget named frmCDInfo.
        auto* timer = new QTimer(window.get());
        timer->setInterval(20);
        QObject::connect(timer, &QTimer::timeout, timer, [timer, artist, album] {
            QWidget* dialog = QApplication::activeModalWidget();
            if (!dialog || dialog->objectName() != QLatin1String("frmCDInfo"))
                return;
            // Stopped before the fields are filled, so that no later tick handles the same dialog
            // twice. The timer is the sender of the running slot, so it is released with
            // deleteLater() rather than deleted here.
            timer->stop();
            dialog->findChild<QLineEdit*>(QStringLiteral("txtArtist"))->setText(artist);
            dialog->findChild<QLineEdit*>(QStringLiteral("txtAlbum"))->setText(album);
            QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("cmdOK")), Qt::LeftButton);
            timer->deleteLater();
        });
        timer->start();
    }
    // Boxes count from 0 and tracks from 1: clickTitle(2) clicks Title_2, which queues track 3 in
    // these tests.
    void clickTitle(int box) {
        QTest::mouseClick(find<QLabel>(QStringLiteral("Title_%1").arg(box).toLatin1().constData()),
                          Qt::LeftButton);
    }
    void play() { QTest::mouseClick(find<QLabel>("BtnPlay"), Qt::LeftButton); }
    void stop() { QTest::mouseClick(find<QLabel>("BtnStop"), Qt::LeftButton); }
    // The count is the total since the test began, not the number of new boxes, so a test
    // expecting its second message passes 2. qWait() keeps the event loop turning, which lets the
    // rip proceed and its messages arrive. The limit adds up nominal 20 ms steps, 1500 of them by
    // default, so the real wait can be somewhat longer.
    bool waitForBox(int count = 1, int ms = 30000) {
        for (int waited = 0; prompter.boxes.size() < count && waited < ms; waited += 20)
            QTest::qWait(20);
        return prompter.boxes.size() >= count;
    }
    // Gives an empty array if the file cannot be opened, so a caller that takes it as a reference
    // has to check that it is not empty.
    QByteArray mixer() {
        QFile f(app.state().ProgramFolder + QStringLiteral("/Mixer.dat"));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    bool parkedQueueBack() {
        return app.jukebox().queue().count() == 1 &&
               app.jukebox().queue().entry(0).title == QLatin1String("Parked song");
    }

    // Members are destroyed in reverse order, so app goes before the prompter and the image folder
    // that are declared above it. Keep this order when adding members.
    QTemporaryDir disc;
    QByteArray pcm;
    // The tracks last 225, 300 and 375 sectors, which at 75 sectors a second is 3, 4 and 5
    // seconds. The lengths differ so that a file made from the wrong track fails the duration
    // check.
    std::vector<int> sectors{kTrackSectors, kTrackSectors + 75, kTrackSectors + 150};
    test::RecordingPrompter prompter;
    Sonarch app;
    std::unique_ptr<Form1> window;
    QString out;
};

} // namespace

TEST_F(CdRipWindow, CdToMp3WithTheBuiltInEncoderMakesTaggedMp3sInTheArtistAlbumFolder) {
    // Both names hold a character that cannot go into a folder name everywhere. The slash and the
    // colon each become one space, so "Back: In Black" turns into "Back  In Black" with two
    // spaces, and the tags are expected to carry the changed names as well.
    answerTagInfo(QStringLiteral("AC/DC"), QStringLiteral("Back: In Black"));
    menu("mnuCDtoMP3")->trigger();
    ASSERT_TRUE(app.state().modes.CdToMp3Mode);
    EXPECT_TRUE(menu("mnuCDtoMP3")->isChecked());
    // The encoder look: the panel with its label, bit rates and VBR list.
    EXPECT_TRUE(find("PanelCdToMP3")->isVisible());
    EXPECT_EQ(find<QLabel>("lblTrackProgress")->text(), "Convert CD to MP3");
    EXPECT_EQ(find<QComboBox>("cboBitRate")->currentText(), "128 Kbps");
    EXPECT_TRUE(find("cboSampleRate")->isVisible());
    const QString folder = out + "AC DC/Back  In Black/";
    EXPECT_EQ(app.state().CurrentFolder, folder);

    // Track 2 is left out on purpose: the results must be called Track01 and Track03, after the
    // position on the disc and not the position in the queue.
    clickTitle(0);
    clickTitle(2);
    play();
    ASSERT_TRUE(waitForBox());
    EXPECT_EQ(prompter.last().text, "Encoding complete.... Files saved in " + folder.chopped(1));
    EXPECT_EQ(prompter.last().title, "Encoding");

    EXPECT_EQ(filesUnder(out),
              QStringList({"AC DC/Back  In Black/Track01.MP3", "AC DC/Back  In Black/Track03.MP3"}));
    for (int track : {1, 3}) {
        const QString file = folder + QStringLiteral("Track%1.MP3").arg(track, 2, 10, QChar('0'));
        const Probe p = probe(file);
        EXPECT_EQ(p.codec, "mp3") << track;
        // Track 1 should last 225 / 75 = 3 seconds and track 3 375 / 75 = 5. The tolerance leaves
        // room for the padding an MP3 gets because it is stored in whole frames.
        EXPECT_NEAR(p.seconds, sectors[track - 1] / 75.0, 0.1) << track;
        const auto tag = Id3v1Tag::readFromFile(file);
        ASSERT_TRUE(tag) << track;
        EXPECT_EQ(tag->title, QStringLiteral("Track%1").arg(track, 2, 10, QChar('0')));
        EXPECT_EQ(tag->artist, "AC DC");
        EXPECT_EQ(tag->album, "Back  In Black");
        EXPECT_TRUE(tag->comment.startsWith("Created "));
    }
    // After the batch: the MP3 play type, the player look, the parked queue back.
    EXPECT_FALSE(app.state().modes.CdToMp3Mode);
    EXPECT_FALSE(menu("mnuCDtoMP3")->isChecked());
    EXPECT_FALSE(find("PanelCdToMP3")->isVisible());
    EXPECT_EQ(app.state().config.PlayFileType, "*.MP3");
    EXPECT_EQ(app.caption(), "Sonarch - File Type : MP3   ");
    EXPECT_TRUE(parkedQueueBack());
}

TEST_F(CdRipWindow, CdToMp3WithLookedUpTitlesNamesTheFilesSafelyAndWritesTheDiscIdentifier) {
    app.state().config.UseCddbWhenRipping = 1;
    app.state().config.AddCddbIdToFile = 1;
    CDDBControl::CddbDisc d;
    d.Category = "rock";
    d.DiscId = 0x1a2b3c03;
    d.Artist = "Band";
    d.Title = "Album";
    // A separator, a name that is only dots, and two tracks of one title.
    d.Tracks = {{"Same", "", ""}, {"..", "", ""}, {"Same", "", ""}};
    auto* cd = app.findChild<CdAudio*>();
    // Stands in for the lookup dialog, which has its own tests: it leaves the disc's data.
    cd->modes().hooks().ShowLookupDialog = [&] { cd->ApplyDisc(d); };
    // Entering the mode runs the hook above, so the disc's titles are already applied when
    // trigger() returns and the boxes are clicked.
    menu("mnuCDtoMP3")->trigger();
    ASSERT_TRUE(app.state().CddbTitlesPresent);
    for (int box = 0; box < 3; ++box)
        clickTitle(box);
    play();
    ASSERT_TRUE(waitForBox());
    const QString folder = out + "Band/Album/";
    // The shared title gets its track number added, giving "Same 01" and "Same 03", which keeps
    // the second file from landing on the first. The title of dots cannot serve as a file name and
    // falls back to Track02.
    EXPECT_EQ(filesUnder(out),
              QStringList({"Band/Album/Same 01.MP3", "Band/Album/Same 03.MP3", "Band/Album/Track02.MP3"}));
    const auto id = CddbTagger::ReadFromFile(folder + "Same 03.MP3");
    ASSERT_TRUE(id);
    // The last field is the track number on the disc. The tag checked below keeps the plain title
    // "Same", so the added number belongs to the file name alone.
    EXPECT_EQ(*id, (CddbFileId{"rock", 0x1a2b3c03, 3}));
    const auto tag = Id3v1Tag::readFromFile(folder + "Same 03.MP3");
    ASSERT_TRUE(tag);
    EXPECT_EQ(tag->title, "Same");
    EXPECT_EQ(tag->artist, "Band");
}

TEST_F(CdRipWindow, CdToMp3WithTheOutsideLameProgramMakesTheSameFiles) {
    // The test needs the lame program on the search path and fails here, rather than being
    // skipped, when it is absent. The encoder is then picked before the mode is entered, so the
    // panel comes up in the look that goes with it.
    ASSERT_FALSE(QStandardPaths::findExecutable("lame").isEmpty());
    answerTagInfo(QStringLiteral("Artist"), QStringLiteral("Album"));
    menu("mnuUseLameEncoder")->trigger();
    ASSERT_EQ(app.state().config.EncoderChoice, 2);
    menu("mnuCDtoMP3")->trigger();
    EXPECT_FALSE(find("cboSampleRate")->isVisible()); // VBR belongs to the built-in encoder
    clickTitle(1);
    play();
    ASSERT_TRUE(waitForBox());
    const QString folder = out + "Artist/Album/";
    EXPECT_EQ(prompter.last().text, "Encoding complete.... Files saved in " + folder.chopped(1));
    EXPECT_EQ(filesUnder(out), QStringList({"Artist/Album/Track02.MP3"}));
    const Probe p = probe(folder + "Track02.MP3");
    EXPECT_EQ(p.codec, "mp3");
    EXPECT_NEAR(p.seconds, sectors[1] / 75.0, 0.1);
    const auto tag = Id3v1Tag::readFromFile(folder + "Track02.MP3");
    ASSERT_TRUE(tag);
    EXPECT_EQ(tag->artist, "Artist");
}

TEST_F(CdRipWindow, CdToWmaMakesWmaFilesWithTheirTagsAndLeavesTheWmaQueue) {
    answerTagInfo(QStringLiteral("Artist"), QStringLiteral("Album"));
    menu("mnuCDtoWMA")->trigger();
    ASSERT_TRUE(app.state().modes.CdToWmaChecked);
    EXPECT_EQ(find<QLabel>("lblTrackProgress")->text(), "Convert CD to WMA");
    EXPECT_EQ(find<QLabel>("lblBtRate")->text(), "Profile");
    EXPECT_EQ(find<QComboBox>("cboBitRate")->currentText(), "64 Kbps 44 Khz Stereo");
    EXPECT_FALSE(find("cboSampleRate")->isVisible());
    clickTitle(1);
    play();
    ASSERT_TRUE(waitForBox());
    const QString folder = out + "Artist/Album/";
    EXPECT_EQ(prompter.last().text, "Encoding complete.... Files saved in " + folder.chopped(1));
    EXPECT_EQ(filesUnder(out), QStringList({"Artist/Album/Track02.WMA"}));
    const Probe p = probe(folder + "Track02.WMA");
    EXPECT_EQ(p.codec, "wmav2");
    EXPECT_NEAR(p.seconds, sectors[1] / 75.0, 0.2);
    // The tag is read with the same ID3v1 reader as for the MP3s, so the WMA files are expected to
    // carry that tag too.
    const auto tag = Id3v1Tag::readFromFile(folder + "Track02.WMA");
    ASSERT_TRUE(tag);
    EXPECT_EQ(tag->title, "Track02");
    EXPECT_EQ(tag->album, "Album");
    EXPECT_FALSE(app.state().modes.CdToWmaChecked);
    // SetUp started with "*.MP3", so this value shows that finishing the batch changed the play
    // type.
    EXPECT_EQ(app.state().config.PlayFileType, "*.WMA");
    EXPECT_EQ(app.caption(), "Sonarch - File Type : WMA   ");
}

TEST_F(CdRipWindow, ModeSwitchesInEveryOrderKeepTheParkedQueue) {
    app.state().config.AutoCreateFolders = 0;
    app.state().config.UseCddbWhenRipping = 0;
    // No TAG Info dialog in this test: each entry without a lookup would show it.
    auto* cd = app.findChild<CdAudio*>();
    cd->modes().hooks().ShowTagInfo = [] {};
    // The reference for the whole test: Mixer.dat is compared with it byte for byte after each
    // switch. The check for emptiness matters because mixer() also returns an empty array for a
    // missing file, and two of those would compare equal.
    const QByteArray parked = mixer();
    ASSERT_FALSE(parked.isEmpty());
    // Play with nothing queued says so.
    menu("mnuCDtoWMA")->trigger();
    play();
    ASSERT_TRUE(waitForBox());
    EXPECT_EQ(prompter.last().text, "No tracks in song queue");
    EXPECT_EQ(prompter.last().title, "Play");
    // The message about the empty queue leaves the mode on, so this second trigger of the same
    // item switches it off and brings the parked song back.
    menu("mnuCDtoWMA")->trigger();
    ASSERT_TRUE(parkedQueueBack());
    // Each row visits the three modes and returns to its first one. Together the rows cover all
    // six changes from one mode to a different one, for example WAV to MP3 in the first row and
    // MP3 to WAV in the second.
    const char* orders[][4] = {{"mnuCdToWav", "mnuCDtoMP3", "mnuCDtoWMA", "mnuCdToWav"},
                               {"mnuCDtoWMA", "mnuCDtoMP3", "mnuCdToWav", "mnuCDtoWMA"},
                               {"mnuCDtoMP3", "mnuCdToWav", "mnuCDtoWMA", "mnuCDtoMP3"}};
    for (const auto& order : orders) {
        for (const char* item : order) {
            menu(item)->trigger();
            EXPECT_TRUE(menu(item)->isChecked()) << item;
            EXPECT_TRUE(find("PanelCdToMP3")->isVisible()) << item;
            EXPECT_EQ(app.jukebox().queue().count(), 0) << item;
            // The batch rows are never saved as a queue.
            EXPECT_EQ(mixer(), parked) << item;
        }
        menu(order[3])->trigger(); // the same item again leaves
        EXPECT_FALSE(cd->modes().cdModeOn());
        EXPECT_FALSE(find("PanelCdToMP3")->isVisible());
        EXPECT_TRUE(parkedQueueBack());
        EXPECT_EQ(mixer(), parked);
    }
    // The panel's Quit Encoder leaves each mode the same way, and a file of the user's that
    // happens to be called Temp.WAV stays where it is.
    QFile own(out + "Temp.WAV");
    ASSERT_TRUE(own.open(QIODevice::WriteOnly));
    own.write("mine");
    own.close();
    // Points at the folder that holds the user's Temp.WAV, so a clean-up there on leaving a mode
    // would be noticed by the check at the end.
    app.state().OutputFolder = out;
    for (const char* item : {"mnuCdToWav", "mnuCDtoMP3", "mnuCDtoWMA"}) {
        menu(item)->trigger();
        QTest::mouseClick(find<QWidget>("imgQuitEncoder"), Qt::LeftButton);
        EXPECT_FALSE(cd->modes().cdModeOn()) << item;
        EXPECT_FALSE(menu(item)->isChecked()) << item;
        EXPECT_TRUE(parkedQueueBack()) << item;
        EXPECT_EQ(mixer(), parked) << item;
    }
    EXPECT_TRUE(QFile::exists(out + "Temp.WAV"));
}

TEST_F(CdRipWindow, ErrorsStopTheBatchWithAMessageAndLeaveNoWorkFile) {
    auto* cd = app.findChild<CdAudio*>();
    cd->modes().hooks().ShowTagInfo = [] {};
    app.state().config.AutoCreateFolders = 0;
    menu("mnuCdToWav")->trigger();

    // An output folder that went away (a removed stick) after it was chosen.
    app.state().CurrentFolder = out + "gone/";
    clickTitle(0);
    play();
    ASSERT_TRUE(waitForBox());
    EXPECT_EQ(prompter.last().text,
              "Track 1 cannot be saved: the folder " + out + "gone cannot be written to.");
    EXPECT_EQ(prompter.last().title, "CD to WAV");
    EXPECT_TRUE(app.state().modes.CdToWavChecked); // the mode stays usable

    // The image's data file loses most of its last track: read straight through or with
    // sector synchronisation, the track fails and nothing is left behind.
    app.state().CurrentFolder = out;
    QFile bin(disc.path() + "/disc.bin");
    // Keeps 225 + 300 + 10 = 535 sectors. Track 3 begins at sector 525, so its first ten sectors
    // can still be read and the failure comes in the middle of the extraction, with sector 535 as
    // the first unreadable one.
    ASSERT_TRUE(bin.resize(qint64(sectors[0] + sectors[1] + 10) * test::kCdSector));
    for (int mode : {1, 2}) {
        cd->reader().CopyMode = mode;
        // Each round starts with just track 3 queued, whatever the failed run before it left
        // behind.
        app.jukebox().queue().ClearQueue();
        clickTitle(2);
        // Boxes pile up over the test, so the wait asks for one more than there were before Play.
        // Waiting for a fixed count could be met by an earlier message.
        const int before = prompter.boxes.size();
        play();
        ASSERT_TRUE(waitForBox(before + 1)) << mode;
        const QString failure = prompter.last().title + ": " + prompter.last().text;
        EXPECT_TRUE(failure.startsWith("Ripper: Ripper error, cannot extract audio") ||
                    failure == "Extract: Error Reading Track")
            << mode << failure.toStdString();
        // The message names the first sector that could not be read: the image's end.
        if (failure.startsWith("Ripper:"))
            EXPECT_TRUE(
                failure.endsWith(QString("Read error at sector %1").arg(sectors[0] + sectors[1] + 10)))
                << mode << failure.toStdString();
        EXPECT_TRUE(app.state().modes.CdToWavChecked);
        EXPECT_TRUE(filesUnder(out).isEmpty()) << filesUnder(out).join(",").toStdString();
    }
    cd->reader().CopyMode = 1;

    // An existing file of the same name is replaced only after a Yes (the recorder says No).
    QFile mine(out + "Track01.WAV");
    ASSERT_TRUE(mine.open(QIODevice::WriteOnly));
    mine.write("the user's own");
    mine.close();
    app.jukebox().queue().ClearQueue();
    // Track 1 lies wholly within the part of the image that was kept, so the existing file is the
    // only obstacle in this round.
    clickTitle(0);
    const int before = prompter.boxes.size();
    play();
    ASSERT_TRUE(waitForBox(before + 1));
    // Looks at the first box after Play instead of last(), because further messages may follow the
    // question once it has been answered No.
    EXPECT_EQ(prompter.boxes[before].text, out + "Track01.WAV already exists. Replace it?");
    QFile kept(out + "Track01.WAV");
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), "the user's own");
    EXPECT_EQ(filesUnder(out), QStringList{"Track01.WAV"});
}

TEST_F(CdRipWindow, StopDuringEachStageReturnsAtOnceAndEndsTheBatchWithoutWorkFiles) {
    auto* cd = app.findChild<CdAudio*>();
    cd->modes().hooks().ShowTagInfo = [] {};
    app.state().config.AutoCreateFolders = 0;

    // CD to WAV: Stop during the extraction ends the batch with the stopped message.
    menu("mnuCdToWav")->trigger();
    clickTitle(0);
    clickTitle(1);
    play();
    // Stop follows Play with no event loop run in between. The click must return within 200 ms,
    // which shows that it only asks for the end and does not wait for the extraction; the message
    // arrives later, through waitForBox().
    QElapsedTimer clock;
    clock.start();
    stop();
    EXPECT_LT(clock.elapsed(), 200);
    ASSERT_TRUE(waitForBox());
    // The texts are compared exactly, and the two kinds differ: the ripping message shows the
    // folder with its closing slash, the encoding messages further down show it without.
    EXPECT_EQ(prompter.last().text, "Ripping stopped......Files saved in " + out);
    EXPECT_FALSE(app.state().modes.CdToWavChecked);
    EXPECT_TRUE(filesUnder(out).isEmpty());

    // CD to MP3: Stop during the encode ends the batch with "stopped" and no partial MP3.
    app.state().config.NormalizeAfterRip = 1;
    app.state().config.NormalizePercent = 90;
    menu("mnuCDtoMP3")->trigger();
    clickTitle(0);
    clickTitle(1);
    play();
    auto* status = find<QLabel>("lblTrackProgress");
    QStringList seen;
    // Polls every 2 ms so that a short stage is not missed, for about three seconds at most. The
    // distinct texts met on the way are kept only to explain a failure. The ASSERT after the loop
    // makes sure that Stop really falls in the encoding stage.
    for (int i = 0; i < 1500 && status->text() != "Encoding to MP3"; ++i) {
        if (seen.isEmpty() || seen.last() != status->text())
            seen << status->text();
        QTest::qWait(2);
    }
    ASSERT_EQ(status->text(), "Encoding to MP3") << seen.join(" | ").toStdString();
    stop();
    ASSERT_TRUE(waitForBox(2));
    EXPECT_EQ(prompter.last().text, "Encoding stopped..... Files saved in " + out.chopped(1));
    EXPECT_TRUE(filesUnder(out).isEmpty()) << filesUnder(out).join(",").toStdString();
    EXPECT_FALSE(app.state().modes.CdToMp3Mode);
    EXPECT_TRUE(find("Dir1")->isEnabled());

    // CD to WMA: Stop while the media encoder runs ends the batch; the partial file is kept.
    app.state().config.NormalizeAfterRip = 0;
    menu("mnuCDtoWMA")->trigger();
    clickTitle(0);
    clickTitle(1);
    play();
    EXPECT_FALSE(find("Dir1")->isEnabled()); // the output folder is fixed while a rip runs
    for (int i = 0; i < 1500 && status->text() != "Encoding to WMA"; ++i)
        QTest::qWait(2);
    ASSERT_EQ(status->text(), "Encoding to WMA");
    stop();
    ASSERT_TRUE(waitForBox(3));
    EXPECT_EQ(prompter.last().text, "Encoding stopped..... Files saved in " + out.chopped(1));
    EXPECT_FALSE(app.state().modes.CdToWmaChecked);
    EXPECT_TRUE(find("Dir1")->isEnabled());
    // Stop may come before or after the encoder has written something, so no file and one partial
    // file are both accepted. More than one would mean that the batch went on to the next track.
    const QStringList left = filesUnder(out);
    EXPECT_LE(left.size(), 1);
    EXPECT_FALSE(left.contains("Track02.WMA")); // the second track never started
    EXPECT_FALSE(left.join(",").contains("Temp", Qt::CaseInsensitive));
}

TEST_F(CdRipWindow, NormalisingRunsBesideTheWindowWithItsProgressAndScalesTheTrack) {
    auto* cd = app.findChild<CdAudio*>();
    cd->modes().hooks().ShowTagInfo = [] {};
    app.state().config.AutoCreateFolders = 0;
    app.state().config.NormalizeAfterRip = 1;
    app.state().config.NormalizePercent = 50;
    // Both connections are made before Play, so the first status and progress signals are caught
    // as well. The largest width is kept because the bar may be back at zero by the time the batch
    // is over.
    QStringList statuses;
    int widest = 0;
    QObject::connect(&cd->ripper(), &CdRipPipeline::statusChanged, [&](const QString& t) { statuses << t; });
    QObject::connect(&cd->ripper(), &CdRipPipeline::progressChanged,
                     [&](int w) { widest = std::max(widest, w); });
    menu("mnuCdToWav")->trigger();
    clickTitle(2);
    play();
    ASSERT_TRUE(waitForBox());
    EXPECT_EQ(prompter.last().text, "Ripping complete.....Files saved in " + out);
    EXPECT_TRUE(statuses.contains("Normalize - scanning for peaks....."))
        << statuses.join(" | ").toStdString();
    EXPECT_TRUE(statuses.contains("Normalizing to 50%......")) << statuses.join(" | ").toStdString();
    EXPECT_GT(widest, 0);
    QFile f(out + "Track03.WAV");
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    // A 44-byte WAV header followed by the track's 375 sectors: scaling must change the sample
    // values but not the length.
    ASSERT_EQ(bytes.size(), 44 + sectors[2] * test::kCdSector);
    int peak = 0;
    // Skips the header and joins each pair of bytes, low byte first, into a signed 16-bit sample,
    // taking both channels alike. The value is widened to int before abs(), so that -32768 has a
    // positive counterpart.
    for (qsizetype i = 44; i + 1 < bytes.size(); i += 2)
        peak = std::max(peak, std::abs(int(qint16(quint8(bytes[i]) | quint8(bytes[i + 1]) << 8))));
    // 50% of the full scale of 32768 is 16384; the margin of 2 allows for rounding.
    EXPECT_NEAR(peak, 16384, 2);
}

TEST_F(CdRipWindow, StopWhileATrackIsNormalisedEndsTheBatchAsStopped) {
    auto* cd = app.findChild<CdAudio*>();
    cd->modes().hooks().ShowTagInfo = [] {};
    app.state().config.AutoCreateFolders = 0;
    app.state().config.NormalizeAfterRip = 1;
    app.state().config.NormalizePercent = 90;
    // Stop is pressed the moment normalising begins.
    QObject::connect(&cd->ripper(), &CdRipPipeline::statusChanged, window.get(), [this](const QString& text) {
        // Matches "Normalize - scanning for peaks....." but not the later "Normalizing to
        // 90%......", which has an i where the prefix has an e. Stop is therefore pressed at the
        // scan, from inside the pipeline's own signal, before any scaling is announced.
        if (text.startsWith("Normalize"))
            stop();
    });
    menu("mnuCdToWav")->trigger();
    clickTitle(0);
    clickTitle(1);
    play();
    ASSERT_TRUE(waitForBox());
    // A stop at this stage has to be reported as stopped and not as an error or a finished rip.
    // The folder must be empty as well: track 1, although already extracted, is not kept, and
    // track 2 leaves nothing.
    EXPECT_EQ(prompter.last().text, "Ripping stopped......Files saved in " + out);
    EXPECT_TRUE(filesUnder(out).isEmpty()) << filesUnder(out).join(",").toStdString();
    EXPECT_FALSE(app.state().modes.CdToWavChecked);
}
