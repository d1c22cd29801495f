/*
 * Drives the disc lookup window through the real menu, with a generated disc in the drive and a
 * loopback server giving the answers. Each test registers handlers by window name in a
 * ModalScript, triggers a menu item, and lets the handlers click through the windows that open.
 * The results are then read from the program state, the recorded message boxes, the server's log
 * and the files written. Settings and environment variables are shared by the whole process, so
 * the fixture sets them again for each test. The disc id read from the drive ties the server's
 * entries to the image.
 */
#include "cd/DiscLookup.h"
#include "app/Sonarch.h"
#include "app/ui/Form1.h"
#include "cd/CdAudio.h"
#include "cd/CdRipPipeline.h"
#include "cd/ui/frmCDDB.h"
#include "jukebox/FolderBrowser.h"
#include "jukebox/Jukebox.h"
#include "jukebox/PlayerControl.h"
#include "platform/CDDBControl.h"
#include "platform/CddbTagger.h"
#include "platform/MMCDReaderX.h"
#include "platform/SettingsStore.h"
#include "songinfo/ui/frmGetFileInfo.h"

#include "support/CdImage.h"
#include "support/LoopbackCddbServer.h"
#include "support/ModalScript.h"
#include "support/Mp3Fixture.h"
#include "support/QtPrinters.h"
#include "support/RecordingBrowser.h"
#include "support/RecordingPrompter.h"
#include "support/SmallFilesystem.h"
#include "support/TestEnvironment.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableWidget>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using namespace sonarch;
using test::LoopbackCddbServer;
using test::ModalScript;

namespace {

// Reads a named widget as a label, then a multi-line edit, then a line edit, so callers need not
// know which it is. An unknown name fails the test but lets it go on with an empty string.
QString text(QWidget* w, const char* name) {
    if (auto* label = w->findChild<QLabel*>(QLatin1String(name)))
        return label->text();
    if (auto* edit = w->findChild<QPlainTextEdit*>(QLatin1String(name)))
        return edit->toPlainText();
    if (auto* line = w->findChild<QLineEdit*>(QLatin1String(name)))
        return line->text();
    ADD_FAILURE() << name;
    return {};
}

// Gives the track rows in order. A window without the list yields no rows and no failure here, so
// the caller's comparison has to catch it.
QStringList rows(QWidget* w) {
    QStringList out;
    auto* list = w->findChild<QListWidget*>(QStringLiteral("lstTracks"));
    for (int i = 0; list && i < list->count(); ++i)
        out << list->item(i)->text();
    return out;
}

// The named widget must exist, as the result of the search is used directly.
bool enabled(QWidget* w, const char* name) {
    return w->findChild<QWidget*>(QLatin1String(name))->isEnabled();
}

// Every line of an entry is a comment or a keyword line, within the format's length.
void expectValidXmcd(const QByteArray& entry) {
    // Splitting leaves an empty piece after the last line break, which is skipped along with blank
    // lines; a carriage return before the break is tolerated.
    for (const QByteArray& line : entry.split('\n')) {
        const QByteArray bare = line.endsWith('\r') ? line.chopped(1) : line;
        if (bare.isEmpty())
            continue;
        // The added 1 counts the line break, so a line may have 255 bytes of its own.
        EXPECT_LE(bare.size() + 1, 256) << bare.toStdString();
        EXPECT_TRUE(bare.startsWith('#') || QRegularExpression("^[A-Z]+[0-9]*=").match(bare).hasMatch())
            << "not an xmcd line: " << bare.toStdString();
    }
}

// The program as main.cpp builds it, with a generated disc image in the drive and the lookup
// pointed at a loopback server.
struct CddbWindow : testing::Test {
    QTemporaryDir disc;
    QByteArray pcm;
    test::RecordingPrompter prompter;
    LoopbackCddbServer server;
    // The window holds a reference to the program, so it must be destroyed first. Declaring it
    // after app gives that order, and the explicit resets keep it too.
    std::unique_ptr<Sonarch> app;
    std::unique_ptr<Form1> window;
    CDDBControl::Toc toc;
    QByteArray id;
    int lastTrackSeconds = 0; // the drive's third and last track

    void SetUp() override {
        // A disc per test, so no answer can come from another test's lookup.
        static int extra = 0;
        // Each SetUp lengthens the third track by one whole second: 170 sectors in the first test
        // of a process (00:02), 245 in the next (00:03). The disc id is computed from whole
        // seconds, so this changes it from test to test.
        const std::vector<int> sectors{150, 160, 170 + 75 * extra++};
        lastTrackSeconds = sectors.back() / 75;
        qputenv("SONARCH_CD_DEVICE", test::writeCdImage(disc.path(), sectors, pcm).toLocal8Bit());
        startProgram();
        // The table of contents is read through the program's own reader, so the id given to the
        // server is the one the lookup will ask for.
        toc = CDDBControl::GetCdToc(cd().reader());
        // Ids are eight hex digits, padded with zeros on the left: 0xa0b0c0d becomes 0a0b0c0d.
        id = QByteArray::number(CDDBControl::DiscIdOf(toc), 16).rightJustified(8, '0');
    }
    // Builds the program and its window from scratch, so a test may call it again after changing
    // the drive. The old window goes before the old program because it refers to it.
    void startProgram() {
        window.reset();
        app.reset();
        app = std::make_unique<Sonarch>();
        app->state().ProgramFolder = test::freshProgramFolder();
        // Reports the sound output as ready, so the tests need no audio device.
        app->hooks().InitOutput = [](int) { return true; };
        window = std::make_unique<Form1>(*app);
        app->Load();
        window->Form1Init();
        // From here on the settings point at the loopback server. The timeout of 2 seconds is also
        // the number the silent-server test expects in its message.
        setServer(QString::number(server.port()), "CDDBP");
        SettingsStore::setValue("CDDB", "Server", "Timeout", "2");
        SettingsStore::setValue("CDDB", "Proxy", "Host", ""); // the settings outlive a test
        SettingsStore::setValue("CDDB", "Server", "SubmitAddress",
                                QString("http://127.0.0.1:%1/~cddb/submit.cgi").arg(server.port()));
        app->state().config.CddbOffline = 0;
    }
    void TearDown() override {
        window.reset();
        app.reset();
        qunsetenv("SONARCH_CD_DEVICE");
    }
    // Sets the name as well as the port and protocol, so a test that wants another server name has
    // to change it after this call.
    static void setServer(const QString& port, const QString& protocol) {
        SettingsStore::setValue("CDDB", "Server", "Name", "127.0.0.1");
        SettingsStore::setValue("CDDB", "Server", "Port", port);
        SettingsStore::setValue("CDDB", "Server", "Protocol", protocol);
    }
    CdAudio& cd() { return *app->findChild<CdAudio*>(); }
    // Adds an entry for the disc in the drive. Calling it again with another category gives the
    // same id a second entry, which is how the tests get several matches. In titles and extd, a
    // backslash followed by n or t is the format's own escape.
    void addDisc(const QString& category, const QByteArray& dtitle, const QList<QByteArray>& titles,
                 const QByteArray& extd = {}) {
        server.add({category, id,
                    LoopbackCddbServer::entryText(id, toc.Offsets, toc.Seconds, dtitle, "1999", "Alt Rock",
                                                  titles, extd),
                    dtitle});
    }
    // Opens View > "CDDB" and runs step in the window; OK closes it unless step did.
    void fromMenu(const std::function<void(QWidget*)>& step, ModalScript& script) {
        // A step may already have closed the window, so OK is clicked only while it is still
        // visible.
        script.on("frmCDDB", [step](QWidget* d) {
            step(d);
            if (d->isVisible())
                ModalScript::click(d, "cmdQuit");
        });
        // The window runs modally inside this call, so by the next line the handlers must have
        // run. A test that expects further windows registers them in script beforehand.
        window->menuItem("mnuCDDB")->trigger();
        EXPECT_TRUE(script.finished()) << script.handled.join(",").toStdString();
    }
    // Enters CD to WAV, whose start opens the lookup window: Get Disk Info, then OK.
    bool enterCdToWavLookingTheDiscUp() {
        // Returns whether the lookup window came and was handled, not whether the disc was found;
        // callers check that in the program state.
        ModalScript script;
        script.on("frmCDDB", [](QWidget* d) {
            ModalScript::click(d, "cmdGetData");
            ModalScript::click(d, "cmdQuit");
        });
        window->menuItem("mnuCdToWav")->trigger();
        return script.finished();
    }
};

} // namespace

TEST_F(CddbWindow, OneMatchFromTheViewMenuFillsTheWindowTheTitlesAndTheRipTags) {
    addDisc("rock", "Test Artist / Test Album",
            {"Intro", "Guest Singer / Duet", "A title of exactly forty characters long"}, "first\\nsecond");
    // The one loopback port serves both protocols. The title list is emptied in each round, so the
    // second cannot pass on what the first left behind.
    for (const char* protocol : {"CDDBP", "HTTP"}) {
        SCOPED_TRACE(protocol);
        setServer(QString::number(server.port()), protocol);
        app->state().TitleList.clear();
        ModalScript script;
        fromMenu(
            [&](QWidget* d) {
                EXPECT_TRUE(enabled(d, "GetDataFromFile"));
                EXPECT_EQ(rows(d),
                          (QStringList{" Track 01 \r 00:02", " Track 02 \r 00:02", " Track 03 \r 00:02"}));
                d->grab().save(QDir::tempPath() + "/frmCDDB-before.png");
                // These commands need a disc to work on, so they stay off until a lookup has
                // filled the window.
                for (const char* name : {"cmdDiscInfo", "cmdAddID", "cmdUpdate"})
                    EXPECT_FALSE(enabled(d, name)) << name;
                ModalScript::click(d, "cmdGetData");
                EXPECT_EQ(text(d, "DiscTitle"), " Test Album");
                EXPECT_EQ(text(d, "DiscArtist"), " Test Artist");
                EXPECT_EQ(text(d, "DiscYear"), "1999");
                EXPECT_EQ(text(d, "DiscGenre"), "Alt Rock");
                EXPECT_EQ(text(d, "DiscNotes"), "first second");
                EXPECT_EQ(text(d, "lblTrackCount"), "3 Tracks");
                EXPECT_EQ(text(d, "lblStatus"), "Read complete - CD info updated");
                // "Guest Singer / Duet" is split at the slash: the row shows just the title, while
                // the singer goes into the track's artist below.
                EXPECT_EQ(rows(d), (QStringList{"Intro 01   00:02", "Duet 02   00:02",
                                                "A title of exactly forty characters long 03   00:02"}));
                for (const char* name : {"cmdDiscInfo", "cmdAddID", "cmdUpdate"})
                    EXPECT_TRUE(enabled(d, name)) << name;
                if (QString(protocol) == "CDDBP")
                    d->grab().save(QDir::tempPath() + "/frmCDDB.png");
            },
            script);
        EXPECT_TRUE(prompter.boxes.isEmpty()) << prompter.texts().join("|").toStdString();
        const ProgramState& s = app->state();
        // The list for the title boxes keeps each title whole with one trailing blank. The tag
        // title below is cut to 30 characters, the room an ID3v1 title has, so the 40-character
        // title ends at "chara".
        EXPECT_EQ(s.TitleList, (QStringList{"Intro ", "Duet ", "A title of exactly forty characters long "}));
        EXPECT_EQ(s.cd.TrackTitles[3], "A title of exactly forty chara");
        // Indexed by track number, so element 1 is the first track. It has no artist of its own
        // and takes the disc's; track 2 keeps its guest.
        EXPECT_EQ(s.cd.TrackArtists[1], "Test Artist");
        EXPECT_EQ(s.cd.TrackArtists[2], "Guest Singer");
        EXPECT_EQ(s.cd.TrackYears[2], "1999");
        EXPECT_EQ(s.cd.TagArtist, "Test Artist"); // the last track's
        EXPECT_EQ(s.cd.TagAlbum, "Test Album");
        EXPECT_EQ(s.cd.CddbGenre, "Alt Rock");
        // Category, disc id and track number, in the same text form that the MP3 identifier uses.
        EXPECT_EQ(s.cd.TrackTagObjects[2], "rock " + id + " 2");
        ASSERT_TRUE(s.CurrentCddbDisc);
        EXPECT_EQ(s.CurrentCddbDisc->Title, "Test Album");
    }
}

TEST_F(CddbWindow, SeveralMatchesGoThroughTheChooserChosenOrCancelled) {
    addDisc("rock", "First / Album", {"a1", "a2", "a3"});
    addDisc("jazz", "Second / Album", {"b1", "b2", "b3"});
    // The cancelled round runs first, while the title list has nothing in it, and must leave it
    // that way.
    for (bool choose : {false, true}) {
        SCOPED_TRACE(choose ? "chosen" : "cancelled");
        prompter.boxes.clear();
        app->state().TitleList.clear();
        ModalScript script;
        QStringList shown;
        QString status;
        bool update = false;
        // The window's texts are copied while it is open, because the checks run after it has
        // closed.
        script.on("frmCDDB", [&](QWidget* d) {
            ModalScript::click(d, "cmdGetData");
            shown = rows(d);
            status = text(d, "lblStatus");
            update = enabled(d, "cmdUpdate");
            ModalScript::click(d, "cmdQuit");
        });
        script.on("CddbMatchChooser", [choose](QWidget* c) {
            EXPECT_EQ(text(c, "lblMatches"), "The CDDB database knows several discs for this CD:");
            // The second row is selected in both rounds, so a cancel has to win over a selection
            // already made.
            c->findChild<QListWidget*>("lstMatches")->setCurrentRow(1);
            c->grab().save(QDir::tempPath() + "/CddbMatchChooser.png");
            ModalScript::click(c, choose ? "cmdOK" : "cmdCancel");
        });
        window->menuItem("mnuCDDB")->trigger();
        EXPECT_TRUE(script.finished());
        if (choose) {
            // Row 1 is the jazz entry, the second one added.
            EXPECT_EQ(app->state().TitleList, (QStringList{"b1 ", "b2 ", "b3 "}));
            EXPECT_EQ(status, "Read complete - CD info updated");
            EXPECT_TRUE(prompter.boxes.isEmpty());
        } else {
            EXPECT_TRUE(app->state().TitleList.isEmpty());
            // Cancelling the chooser is reported just like a disc the server does not know. The
            // plain track rows stay, and Update remains available for sending an entry.
            ASSERT_EQ(prompter.texts(), QStringList{"There are no matches for this disk"});
            EXPECT_EQ(prompter.last().title, "Sonarch");
            EXPECT_EQ(status, "There are no matches for this disk");
            EXPECT_TRUE(update);
            EXPECT_EQ(shown.value(0), " Track 01 \r 00:02");
        }
    }
}

TEST_F(CddbWindow, NoMatchOnlineAndOfflineAndOfflineAnswersFromTheCache) {
    // The server has no entry yet. This miss must not be remembered, or the online lookup after
    // addDisc would not find the disc.
    ModalScript none;
    fromMenu([](QWidget* d) { ModalScript::click(d, "cmdGetData"); }, none);
    EXPECT_EQ(prompter.texts(), QStringList{"There are no matches for this disk"});

    // Found online once, then offline with the server gone: from the cache.
    addDisc("rock", "Cached / Disc", {"c1", "c2", "c3"});
    prompter.boxes.clear();
    ModalScript online;
    fromMenu([](QWidget* d) { ModalScript::click(d, "cmdGetData"); }, online);
    EXPECT_TRUE(prompter.boxes.isEmpty());
    server.stop();
    app->state().TitleList.clear();
    // Starts as true, so the later check for false also proves that the step ran.
    bool update = true;
    ModalScript offline;
    fromMenu(
        [&](QWidget* d) {
            // The click goes near the left edge, where the box itself is; the middle of a wide
            // checkbox can lie outside the part that reacts.
            QTest::mouseClick(d->findChild<QCheckBox*>("chkOffline"), Qt::LeftButton, {}, QPoint(5, 5));
            ModalScript::click(d, "cmdGetData");
            update = enabled(d, "cmdUpdate");
        },
        offline);
    EXPECT_EQ(app->state().config.CddbOffline, 1);
    // The window loaded online with the server gone: only the proxy question (answered No).
    EXPECT_EQ(prompter.texts(), QStringList{"Are you connecting to the internet through a proxy?"});
    EXPECT_EQ(app->state().TitleList.value(2), "c3 ");
    EXPECT_FALSE(update) << "a disc found offline cannot be updated";

    // Flush Cache: Cancel keeps the cache, OK empties it; then offline finds nothing.
    const QString cache = app->state().ProgramFolder + "/CDDBCache";
    ASSERT_FALSE(QDir(cache).isEmpty());
    prompter.boxes.clear();
    // The answers are used in order: the first flush is cancelled, the second confirmed.
    prompter.answers = {MsgAnswer::Cancel, MsgAnswer::Ok};
    ModalScript flush;
    fromMenu(
        [&](QWidget* d) {
            ModalScript::click(d, "cmdFlush");
            EXPECT_FALSE(QDir(cache).isEmpty());
            ModalScript::click(d, "cmdFlush");
            EXPECT_TRUE(QDir(cache).isEmpty());
            // The offline choice made in the previous window still holds, so with the cache empty
            // there is nowhere left to look, and the message says so.
            ModalScript::click(d, "cmdGetData");
        },
        flush);
    EXPECT_EQ(prompter.boxes[0].text, "Empty files in CDDB cache?");
    EXPECT_EQ(prompter.boxes[0].title, "CDDB");
    EXPECT_EQ(prompter.boxes[0].buttons, MsgButtons::OkCancel);
    EXPECT_EQ(prompter.last().text, "There are no matches for this disk in offline mode");
}

TEST_F(CddbWindow, UnreachableServerAsksForAProxyAndNumberedErrorsShowTheirBox) {
    // With no server the check at opening fails and leads to the proxy question; Yes opens the
    // ProxyInfo window, whose host and port must come from the settings stored here.
    server.stop();
    SettingsStore::setValue("CDDB", "Proxy", "Host", "proxy.example");
    SettingsStore::setValue("CDDB", "Proxy", "Port", "3128");
    prompter.answers = {MsgAnswer::Yes};
    ModalScript script;
    QString shownHost, shownPort, shownPassword;
    script.on("ProxyInfo", [&](QWidget* p) {
        shownHost = text(p, "host");
        shownPort = text(p, "port");
        shownPassword = text(p, "password");
        p->grab().save(QDir::tempPath() + "/ProxyInfo.png");
        p->findChild<QLineEdit*>("username")->setText("me");
        p->findChild<QLineEdit*>("password")->setText("s3cret");
        ModalScript::click(p, "Command1");
    });
    // The proxy question comes once the window shows.
    script.on("frmCDDB", [](QWidget* d) { ModalScript::click(d, "cmdQuit"); });
    window->menuItem("mnuCDDB")->trigger();
    EXPECT_TRUE(script.finished()) << script.handled.join(",").toStdString();
    ASSERT_FALSE(prompter.boxes.isEmpty());
    EXPECT_EQ(prompter.boxes[0].text, "Are you connecting to the internet through a proxy?");
    EXPECT_EQ(prompter.boxes[0].buttons, MsgButtons::YesNo);
    EXPECT_EQ(shownHost, "proxy.example");
    EXPECT_EQ(shownPort, "3128");
    // The password field opens empty although host and port are filled in.
    EXPECT_TRUE(shownPassword.isEmpty());
    // The name and password typed in are held by the running client, which is where the lookup
    // takes them from.
    const CDDBControl::CddbOptions o = cd().cddb().GetOptions();
    EXPECT_EQ(o.ProxyUserName, "me");
    EXPECT_EQ(o.ProxyPassword, "s3cret");
    // The password never reaches the settings or any other file of the user's.
    for (const QByteArray& home :
         {qgetenv("XDG_CONFIG_HOME"), qgetenv("XDG_DATA_HOME"), qgetenv("SONARCH_HOME")}) {
        // Searches the configuration, data and program homes with their subfolders and hidden
        // files. Files of 10 MB or more are passed over.
        QDirIterator files(QString::fromLocal8Bit(home), QDir::Files | QDir::Hidden,
                           QDirIterator::Subdirectories);
        while (files.hasNext()) {
            QFile file(files.next());
            if (file.size() < 10 * 1024 * 1024 && file.open(QIODevice::ReadOnly)) {
                EXPECT_FALSE(file.readAll().contains("s3cret")) << file.fileName().toStdString();
            }
        }
    }

    // A server that fails the query: its numbered error, then the no-match box.
    SettingsStore::setValue("CDDB", "Proxy", "Host", "");
    LoopbackCddbServer failing;
    failing.behaviour = LoopbackCddbServer::Behaviour::ServerError;
    setServer(QString::number(failing.port()), "CDDBP");
    prompter.boxes.clear();
    ModalScript error;
    fromMenu([](QWidget* d) { ModalScript::click(d, "cmdGetData"); }, error);
    // Exactly two boxes: the error itself and then the usual no-match message. A proxy question
    // would make a third.
    ASSERT_EQ(prompter.boxes.size(), 2) << prompter.texts().join("|").toStdString();
    EXPECT_EQ(prompter.boxes[0].title, "CDDB Error");
    EXPECT_EQ(prompter.boxes[0].icon, MsgIcon::Warning);
    EXPECT_TRUE(prompter.boxes[0].text.contains("server")) << prompter.boxes[0].text.toStdString();
    EXPECT_EQ(prompter.boxes[1].text, "There are no matches for this disk");
}

TEST_F(CddbWindow, CdModeStartLooksTheDiscUpAndTheTitleBoxesShowTheFoundTitles) {
    addDisc("rock", "Mode Artist / Mode Album", {"First", "Second", "Third"});
    app->state().config.UseCddbWhenRipping = 1;
    app->state().config.AutoCreateFolders = 1;
    ModalScript script;
    // Starts as true so that the check for false proves the handler read the button. From the View
    // menu the same button is enabled.
    bool fileInfo = true;
    script.on("frmCDDB", [&](QWidget* d) {
        fileInfo = enabled(d, "GetDataFromFile");
        ModalScript::click(d, "cmdGetData");
        ModalScript::click(d, "cmdQuit");
    });
    window->menuItem("mnuCdToWav")->trigger();
    EXPECT_TRUE(script.finished());
    ASSERT_TRUE(app->state().modes.CdToWavChecked);
    EXPECT_FALSE(fileInfo);
    const QStringList boxes = app->jukebox().browser().titleBoxes();
    EXPECT_TRUE(boxes[0].startsWith("First")) << boxes[0].toStdString();
    EXPECT_TRUE(boxes[2].startsWith("Third")) << boxes[2].toStdString();
    EXPECT_EQ(app->state().cd.TagAlbum, "Mode Album");
    EXPECT_FALSE(window->findChild<QLineEdit*>("txtTrackTitle")->isEnabled()) << "the disc names the tracks";
    window->menuItem("mnuCdToWav")->trigger(); // leave

    // "Use CDDB when ripping a CD" unchecked before OK: the plain rows.
    ModalScript unchecked;
    // The disc is found first and the option switched off afterwards. The rows go back to the
    // plain form, yet the title field stays locked because the lookup did find the disc.
    unchecked.on("frmCDDB", [&](QWidget* d) {
        ModalScript::click(d, "cmdGetData");
        QTest::mouseClick(d->findChild<QCheckBox*>("chkCDDB"), Qt::LeftButton, {}, QPoint(5, 5));
        ModalScript::click(d, "cmdQuit");
    });
    window->menuItem("mnuCdToWav")->trigger();
    EXPECT_TRUE(unchecked.finished());
    EXPECT_EQ(app->state().config.UseCddbWhenRipping, 0);
    EXPECT_FALSE(window->findChild<QLineEdit*>("txtTrackTitle")->isEnabled()) << "the lookup found the disc";
    EXPECT_TRUE(app->jukebox().browser().titleBoxes()[0].startsWith(" Track 01"))
        << app->jukebox().browser().titleBoxes()[0].toStdString();
}

TEST_F(CddbWindow, EditAfterNoMatchSubmitsOnSaveAndNothingOnCancel) {
    SettingsStore::setValue("CDDB", "User", "Email", "ripper@example.org");
    // Cancelled first, then saved. The single submission counted after the loop must therefore be
    // the saved one.
    for (bool save : {false, true}) {
        SCOPED_TRACE(save ? "saved" : "cancelled");
        ModalScript script;
        script.on("frmCDDB", [](QWidget* d) {
            ModalScript::click(d, "cmdGetData");
            ModalScript::click(d, "cmdUpdate");
            ModalScript::click(d, "cmdQuit");
        });
        script.on("CddbDiscDialog", [save](QWidget* e) {
            e->findChild<QLineEdit*>("txtArtist")->setText("My Band");
            e->findChild<QLineEdit*>("txtTitle")->setText("My Record");
            // The table has one row per track, with the title in column 0. No entry was found, so
            // the rows come from the disc in the drive.
            auto* table = e->findChild<QTableWidget*>("tblTracks");
            for (int r = 0; r < table->rowCount(); ++r)
                table->item(r, 0)->setText(QString("Song %1").arg(r + 1));
            ModalScript::click(e, save ? "cmdSave" : "cmdCancel");
        });
        window->menuItem("mnuCDDB")->trigger();
        EXPECT_TRUE(script.finished()) << script.handled.join(",").toStdString();
    }
    ASSERT_EQ(server.submissions.size(), 1);
    const QByteArray body = server.submissions[0].body;
    EXPECT_TRUE(body.contains("DISCID=" + id)) << body.toStdString();
    EXPECT_TRUE(body.contains("DTITLE=My Band / My Record"));
    // Tracks count from 0 in the entry, so TTITLE2 is the third track.
    EXPECT_TRUE(body.contains("TTITLE2=Song 3"));
    // The address stored in the settings at the start travels as a request header, not in the
    // entry.
    EXPECT_EQ(server.submissions[0].headers.value("user-email"), "ripper@example.org");
}

TEST_F(CddbWindow, AddIdWritesTheTrackIdentifierAndSaysWhenItCannot) {
    addDisc("rock", "Id Artist / Id Album", {"One", "Two", "Three"});
    QTemporaryDir files;
    const QString mp3 = files.filePath("two.mp3");
    QString locked = files.filePath("locked.mp3");
    for (const QString& path : {mp3, locked}) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(test::shortMp3Bytes() + test::id3Block("Two", "Id Artist", "Id Album", "1999", "", 17));
    }
    // A file that cannot take the frame: on a full disk (or, without root, a read-only file).
    test::SmallFilesystem full(64);
    // Mounting a small file system takes privileges. Without them a read-only file is used
    // instead; permission bits alone would not stop root from writing.
    if (full.mounted()) {
        ASSERT_TRUE(QFile::copy(locked, full.path() + "/locked.mp3"));
        locked = full.path() + "/locked.mp3";
        // The copy has to be made before the disk is filled, or there would be no room for it.
        full.fill();
    } else {
        QFile(locked).setPermissions(QFileDevice::ReadOwner);
    }
    // Taken before the attempt, so the last check can show that a failed write left the file's
    // bytes as they were.
    const QByteArray lockedBefore = [&] {
        QFile f(locked);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    // One answer for each file dialog: an empty name for Cancel, then the writable file, then the
    // locked one.
    prompter.fileNames = {"", mp3, locked};
    ModalScript script;
    fromMenu(
        [&](QWidget* d) {
            ModalScript::click(d, "cmdGetData");
            // Four clicks but three dialogs: without a selected row the command asks for one and
            // opens no dialog. The cancelled dialog passes without a box, which leaves three boxes
            // in all.
            ModalScript::click(d, "cmdAddID"); // no row
            d->findChild<QListWidget*>("lstTracks")->setCurrentRow(1);
            ModalScript::click(d, "cmdAddID"); // cancelled file dialog
            ModalScript::click(d, "cmdAddID");
            ModalScript::click(d, "cmdAddID"); // read-only file
        },
        script);
    ASSERT_EQ(prompter.boxes.size(), 3) << prompter.texts().join("|").toStdString();
    EXPECT_EQ(prompter.boxes[0].text, "Select a track from the list");
    EXPECT_EQ(prompter.boxes[0].title, "CDDB");
    EXPECT_EQ(prompter.dialogs.size(), 3);
    EXPECT_EQ(prompter.boxes[1].text, "Song ID added to " + mp3);
    EXPECT_EQ(prompter.boxes[2].text, "Can't write file " + locked);
    EXPECT_EQ(prompter.boxes[2].icon, MsgIcon::Warning);
    const std::optional<CddbFileId> written = CddbTagger::ReadFromFile(mp3);
    ASSERT_TRUE(written);
    // Row 1 is the second track, hence the 2 at the end.
    EXPECT_EQ(written->toText(), "rock " + id + " 2");
    QFile f(locked);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), lockedBefore);
}

TEST_F(CddbWindow, Mp3FileInfoFindsTheDiscOfAFileFromTheCacheAndAppliesIt) {
    addDisc("rock", "File Artist / File Album", {"One", "Two", "Three"});
    QTemporaryDir files;
    const QString mp3 = files.filePath("song.mp3");
    {
        QFile f(mp3);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(test::shortMp3Bytes() + test::id3Block("Two", "File Artist", "File Album", "1999", "", 17));
    }
    // A first lookup fills the cache; the identifier goes into the file; then the server goes.
    ModalScript first;
    fromMenu([](QWidget* d) { ModalScript::click(d, "cmdGetData"); }, first);
    CDDBControl::CddbDisc known;
    // The identifier is written straight into the file, naming this disc and track 2.
    ASSERT_TRUE(CddbTagger::WriteTagToFile({"rock", CDDBControl::DiscIdOf(toc), 2}, mp3));
    // With the server stopped, offline mode set and the title list emptied, whatever appears below
    // can come only from the cache.
    server.stop();
    app->state().config.CddbOffline = 1;
    app->state().TitleList.clear();

    ModalScript script;
    QStringList found;
    QString status;
    script.on("frmCDDB", [&](QWidget* d) {
        // The file window opens and is handled during this click, so the status and rows read next
        // already show the disc it found.
        ModalScript::click(d, "GetDataFromFile");
        status = text(d, "lblStatus");
        found = rows(d);
        ModalScript::click(d, "cmdQuit");
    });
    script.on("frmGetFileInfo", [&](QWidget* w) {
        auto* dialog = static_cast<frmGetFileInfo*>(w);
        dialog->model().changeFolder(files.path());
        dialog->model().chooseFile("song.mp3");
        EXPECT_TRUE(dialog->model().idPresent());
        ModalScript::click(w, "cmdLookUpFile");
        EXPECT_EQ(dialog->model().matchedAlbum, "File Album");
        // The index counts from 0, so track 2 of the identifier is 1 here.
        EXPECT_EQ(dialog->model().trackIndex(), 1);
        w->grab().save(QDir::tempPath() + "/frmGetFileInfo.png");
        ModalScript::click(w, "cmdQuit");
    });
    window->menuItem("mnuCDDB")->trigger();
    EXPECT_TRUE(script.finished()) << script.handled.join(",").toStdString();
    EXPECT_TRUE(prompter.boxes.isEmpty()) << prompter.texts().join("|").toStdString();
    EXPECT_EQ(status, "Read complete - CD info updated");
    EXPECT_EQ(found.value(1), "Two 02   00:02");
    EXPECT_EQ(app->state().TitleList, (QStringList{"One ", "Two ", "Three "}));
    // The whole disc is applied, not just the file's track: track 3 gets its identifier as well.
    EXPECT_EQ(app->state().cd.TrackTagObjects[3], "rock " + id + " 3");
}

TEST_F(CddbWindow, DiscDataCommandsOpenTheClientsDialogsAndTheMusicBrowser) {
    addDisc("rock", "Browse Artist / Browse Album", {"One", "Two", "Three"});
    const QString opened = test::recordingBrowser();
    // The placeholders are filled from the disc found. As the check at the end shows, {genre}
    // takes the category "rock" and not the entry's genre "Alt Rock", and a blank in the artist is
    // written as %20.
    SettingsStore::setValue("CDDB", "Server", "BrowserPage", "http://music.example/{genre}/{id}?q={artist}");
    // The answer for the e-mail question of the Register command; it has to end up in the
    // settings.
    prompter.inputs = {QString("me@example.org")};
    QString viewedTitle;
    bool viewReadOnly = false;
    ModalScript script;
    script.on("frmCDDB", [](QWidget* d) {
        ModalScript::click(d, "cmdGetData");
        ModalScript::click(d, "cmdDiscInfo");
        ModalScript::click(d, "cmdAbout");
        ModalScript::click(d, "cmdRegister");
        ModalScript::click(d, "cmdOptions");
        ModalScript::click(d, "cmdBrowser");
        ModalScript::click(d, "cmdQuit");
    });
    // Opened by cmdDiscInfo, the dialog is for viewing: its title is read-only and it is left with
    // Close. The Update command opens the same dialog for editing and leaves it with Save or
    // Cancel.
    script.on("CddbDiscDialog", [&](QWidget* v) {
        viewedTitle = text(v, "txtTitle");
        viewReadOnly = v->findChild<QLineEdit*>("txtTitle")->isReadOnly();
        v->grab().save(QDir::tempPath() + "/CddbDiscDialog.png");
        ModalScript::click(v, "cmdClose");
    });
    script.on("CddbOptionsDialog", [](QWidget* o) {
        o->grab().save(QDir::tempPath() + "/CddbOptionsDialog.png");
        o->findChild<QLineEdit*>("txtTimeout")->setText("5");
        ModalScript::click(o, "cmdOK");
    });
    window->menuItem("mnuCDDB")->trigger();
    EXPECT_TRUE(script.finished()) << script.handled.join(",").toStdString();
    EXPECT_EQ(viewedTitle, "Browse Album");
    EXPECT_TRUE(viewReadOnly);
    ASSERT_FALSE(prompter.boxes.isEmpty());
    EXPECT_EQ(prompter.boxes[0].title, "About CDDB");
    EXPECT_EQ(SettingsStore::value("CDDB", "User", "Email"), "me@example.org");
    EXPECT_EQ(SettingsStore::value("CDDB", "Server", "Timeout"), "5");
    EXPECT_EQ(test::openedAddress(opened), "http://music.example/rock/" + id + "?q=Browse%20Artist");
    // The environment outlives the test, so the browser setting is taken back.
    qunsetenv("BROWSER");
}

TEST_F(CddbWindow, AFileWithoutIdentifierOffersInexactMatchesChosenOrCancelled) {
    addDisc("rock", "Lost Artist / Lost Album", {"One", "Two", "Three"});
    QTemporaryDir files;
    {
        QFile f(files.filePath("noid.mp3"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The tag agrees with the disc only in the title "Two": the artist differs and the album
        // is blank. That makes it a possible match and not a certain one.
        f.write(test::shortMp3Bytes() + test::id3Block("Two", "Someone", "", "", "", 0));
    }
    ModalScript first;
    fromMenu([](QWidget* d) { ModalScript::click(d, "cmdGetData"); }, first); // fills the cache
    app->state().TitleList.clear();

    // The starting text tells a lookup that emptied the album from a handler that never ran.
    QString cancelledAlbum = "unset", chosenAlbum;
    ModalScript script;
    script.on("frmCDDB", [](QWidget* d) {
        ModalScript::click(d, "GetDataFromFile");
        ModalScript::click(d, "cmdQuit");
    });
    script.on("frmGetFileInfo", [&](QWidget* w) {
        auto* dialog = static_cast<frmGetFileInfo*>(w);
        dialog->model().changeFolder(files.path());
        dialog->model().chooseFile("noid.mp3");
        EXPECT_FALSE(dialog->model().idPresent());
        ModalScript::click(w, "cmdLookUpFile"); // cancelled in the chooser
        cancelledAlbum = dialog->model().matchedAlbum;
        ModalScript::click(w, "cmdLookUpFile"); // chosen
        chosenAlbum = dialog->model().matchedAlbum;
        ModalScript::click(w, "cmdQuit");
    });
    QString heading;
    // Two handlers for the same window are used in the order they were added: the first chooser is
    // cancelled, the second accepted.
    script.on("CddbMatchChooser", [&](QWidget* c) {
        heading = text(c, "lblMatches");
        ModalScript::click(c, "cmdCancel");
    });
    script.on("CddbMatchChooser", [](QWidget* c) { ModalScript::click(c, "cmdOK"); });
    window->menuItem("mnuCDDB")->trigger();
    EXPECT_TRUE(script.finished()) << script.handled.join(",").toStdString();
    // The cancelled lookup gives this one message; the accepted one adds none.
    EXPECT_EQ(prompter.texts(), QStringList{"Procedure terminated."});
    EXPECT_EQ(prompter.last().title, "Sonarch");
    EXPECT_TRUE(cancelledAlbum.isEmpty());
    EXPECT_EQ(chosenAlbum, "Lost Album");
    EXPECT_EQ(heading, "The CDDB database knows one disc that may hold this file:");
    EXPECT_EQ(app->state().TitleList, (QStringList{"One ", "Two ", "Three "}));
}

TEST_F(CddbWindow, ADiscOfNinetyFiveTracksIsListedWholeButTaggedOnlyToTrackNinety) {
    // More tracks than the CD in the drive: the rows past its third end after the number.
    QList<QByteArray> titles;
    // Tracks start every 150 sectors, or 2 seconds. The last starts at 150 + 94 × 150 = 14,250,
    // which is second 190 and so within the 200 given for the disc.
    QVector<int> offsets;
    for (int i = 0; i < 95; ++i) {
        titles << "Song " + QByteArray::number(i + 1);
        offsets << 150 + i * 150;
    }
    // Added directly because addDisc would use the offsets of the disc in the drive. The id is
    // still the drive's, so the query finds this entry.
    server.add({"misc", id,
                LoopbackCddbServer::entryText(id, offsets, 200, "Many / Tracks", "2002", "", titles),
                "Many / Tracks"});
    QStringList shown;
    ModalScript script;
    fromMenu(
        [&](QWidget* d) {
            ModalScript::click(d, "cmdGetData");
            shown = rows(d);
            EXPECT_EQ(text(d, "lblTrackCount"), "95 Tracks");
        },
        script);
    ASSERT_EQ(shown.size(), 95);
    // Times come from the disc in the drive, so the third row has one, computed from the length
    // SetUp chose. From the fourth row on there is no drive track to take it from.
    EXPECT_EQ(shown[2],
              QString::asprintf("Song 3 03   %02d:%02d", lastTrackSeconds / 60, lastTrackSeconds % 60));
    EXPECT_EQ(shown[3], "Song 4 04 ");
    EXPECT_EQ(shown[94], "Song 95 95 ");
    const ProgramState& s = app->state();
    // The title list takes all 95 titles, while the per-track tag data ends with element 90.
    ASSERT_EQ(s.TitleList.size(), 95);
    EXPECT_EQ(s.TitleList[94], "Song 95 ");
    EXPECT_EQ(s.cd.TrackTitles[90], "Song 90");
    EXPECT_EQ(s.cd.TrackTagObjects[90], "misc " + id + " 90");
    EXPECT_EQ(s.cd.TagArtist, "Many"); // track 90's, the last one with per-track data
}

TEST_F(CddbWindow, ALookupAtTheCdModesStartNamesTheRippedFiles) {
    addDisc("rock", "Rip Artist / Rip Album", {"Opening", "Middle", "Closing"});
    // A reference to the live state, so the settings made here are seen by the mode and later
    // reads show what the program changed.
    ProgramState& s = app->state();
    s.config.UseCddbWhenRipping = 1;
    s.config.AutoCreateFolders = 1;
    s.config.NormalizeAfterRip = 0;
    s.start.MainWindowActivated = true;
    const QString out = s.ProgramFolder + "/rips/";
    QDir().mkpath(out);
    ASSERT_TRUE(enterCdToWavLookingTheDiscUp());
    s.CurrentFolder = out; // the folder the user browses to in the mode
    // The second title box, hence the second title as the file name.
    app->jukebox().browser().TitlePress(1);
    app->player().PlayPressed();
    app->player().StartQueueItem();
    // Waits up to 20 seconds for the box that ends the rip. A box already raised on entering the
    // mode would end the wait too early; a lookup that finds its disc raises none.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !prompter.boxes.isEmpty(); }, 20000));
    EXPECT_EQ(prompter.last().text, "Ripping complete.....Files saved in " + out)
        << prompter.texts().join("|").toStdString();
    EXPECT_TRUE(QFile::exists(out + "Middle.WAV")) << QDir(out).entryList().join(",").toStdString();
}

TEST_F(CddbWindow, MusicBrowserLooksUpAnotherDiscInTheDriveFirst) {
    addDisc("rock", "First / Disc", {"a", "b", "c"});
    const QString opened = test::recordingBrowser();
    SettingsStore::setValue("CDDB", "Server", "BrowserPage", "http://music.example/{title}");
    QStringList afterBrowser;
    ModalScript script;
    script.on("frmCDDB", [&](QWidget* d) {
        ModalScript::click(d, "cmdGetData");
        // Another disc goes into the drive; the server knows it too.
        QByteArray other;
        // The image is rewritten in the same folder, so the drive now holds a disc of four tracks
        // while the window still shows the first one.
        test::writeCdImage(disc.path(), {150, 150, 150, 150}, other);
        const CDDBControl::Toc toc2 = CDDBControl::GetCdToc(cd().reader());
        const QByteArray id2 = QByteArray::number(CDDBControl::DiscIdOf(toc2), 16).rightJustified(8, '0');
        server.add({"jazz", id2,
                    LoopbackCddbServer::entryText(id2, toc2.Offsets, toc2.Seconds, "Second / Disc", "2003",
                                                  "", {"w", "x", "y", "z"}),
                    "Second / Disc"});
        // The command must notice the change and look the new disc up before it opens the page.
        ModalScript::click(d, "cmdBrowser");
        afterBrowser = rows(d);
        ModalScript::click(d, "cmdQuit");
    });
    window->menuItem("mnuCDDB")->trigger();
    EXPECT_TRUE(script.finished());
    // Both discs are titled "Disc", so the address alone would not tell them apart. The four rows
    // and the titles w to z do.
    EXPECT_EQ(afterBrowser.size(), 4);
    EXPECT_EQ(app->state().TitleList, (QStringList{"w ", "x ", "y ", "z "}));
    EXPECT_EQ(test::openedAddress(opened), "http://music.example/Disc");
    qunsetenv("BROWSER");
}

TEST_F(CddbWindow, GetFileInfoShowsTheDiscOfAFileOrSaysItHasNoId) {
    addDisc("rock", "Info Artist / Info Album", {"One", "Two", "Three"});
    QTemporaryDir files;
    const QString withId = files.filePath("with.mp3"), without = files.filePath("without.mp3");
    for (const QString& path : {withId, without}) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(test::shortMp3Bytes());
    }
    // The disc is not looked up beforehand, so the information for this file has to come from the
    // server.
    ASSERT_TRUE(CddbTagger::WriteTagToFile({"rock", CDDBControl::DiscIdOf(toc), 1}, withId));
    QString shownTitle, status;
    ModalScript script;
    script.on("frmCDDB", [&](QWidget* d) {
        // Calls the window's model directly, first with the marked file and then with the plain
        // one. Only the first opens the disc dialog, so one handler is enough.
        DiscLookup& lookup = static_cast<frmCDDB*>(d)->model();
        QString name = withId;
        lookup.GetFileInfo(name);
        name = without;
        lookup.GetFileInfo(name);
        status = text(d, "lblStatus");
        ModalScript::click(d, "cmdQuit");
    });
    script.on("CddbDiscDialog", [&](QWidget* v) {
        shownTitle = text(v, "txtTitle");
        ModalScript::click(v, "cmdClose");
    });
    window->menuItem("mnuCDDB")->trigger();
    EXPECT_TRUE(script.finished()) << script.handled.join(",").toStdString();
    EXPECT_EQ(shownTitle, "Info Album");
    EXPECT_EQ(prompter.texts(), QStringList{"File has no ID"});
    EXPECT_EQ(prompter.last().title, "CDDB");
    EXPECT_EQ(prompter.last().icon, MsgIcon::Warning);
    // After the refusal the status line is back to waiting, not left on a lookup in progress.
    EXPECT_EQ(status, "Waiting for user selection");
}

TEST_F(CddbWindow, EditedEntriesAreValidXmcdAndReadBackTheSameFromTheServerAndTheCache) {
    SettingsStore::setValue("CDDB", "User", "Email", "ripper@example.org");
    addDisc("rock", "Test Artist / Test Album", {"Intro", "Guest Singer / Duet", "Outro"},
            "Line one\\nLine two");
    // Text that is hard to escape: an accented letter, line breaks, a tab, a lone backslash and a
    // backslash followed by n as typed, which must not come back as a line break. The thousand
    // letters force the field over several lines.
    const QString notes =
        QString::fromUtf8("Première ligne\nSecond line\twith a tab, a \\ and a \\n as typed\n") +
        QString(1000, QLatin1Char('z'));
    const QString title = QString::fromUtf8("Café ☕ \\ back / slash");
    QStringList viewedNotes, viewedTitles;
    // The disc dialog opens four times, and its handlers are used in order: edit the year, edit
    // the notes and the first title, then view twice.
    ModalScript script;
    script.on("frmCDDB", [&](QWidget* d) {
        ModalScript::click(d, "cmdGetData");
        ModalScript::click(d, "cmdUpdate"); // only the year
        ModalScript::click(d, "cmdUpdate"); // notes and a title
        // From the cache, offline.
        QTest::mouseClick(d->findChild<QCheckBox*>("chkOffline"), Qt::LeftButton, {}, QPoint(5, 5));
        ModalScript::click(d, "cmdGetData");
        ModalScript::click(d, "cmdDiscInfo");
        // From the server, as it keeps what was sent.
        QTest::mouseClick(d->findChild<QCheckBox*>("chkOffline"), Qt::LeftButton, {}, QPoint(5, 5));
        // Puts the second submission in as the server's own entry, so the next lookup reads back
        // what the program wrote.
        server.entries[0].text = server.submissions.value(1).body;
        // Without the flush the cache would answer and the server's copy would go untested.
        ModalScript::click(d, "cmdFlush");
        ModalScript::click(d, "cmdGetData");
        ModalScript::click(d, "cmdDiscInfo");
        ModalScript::click(d, "cmdQuit");
    });
    script.on("CddbDiscDialog", [](QWidget* e) {
        e->findChild<QLineEdit*>("txtYear")->setText("2001");
        ModalScript::click(e, "cmdSave");
    });
    script.on("CddbDiscDialog", [&](QWidget* e) {
        e->findChild<QPlainTextEdit*>("txtNotes")->setPlainText(notes);
        e->findChild<QTableWidget*>("tblTracks")->item(0, 0)->setText(title);
        ModalScript::click(e, "cmdSave");
    });
    for (int i = 0; i < 2; ++i)
        script.on("CddbDiscDialog", [&](QWidget* v) {
            viewedNotes << text(v, "txtNotes");
            viewedTitles << v->findChild<QTableWidget*>("tblTracks")->item(0, 0)->text();
            ModalScript::click(v, "cmdClose");
        });
    window->menuItem("mnuCDDB")->trigger();
    ASSERT_TRUE(script.finished()) << script.handled.join(",").toStdString();
    ASSERT_EQ(server.submissions.size(), 2) << prompter.texts().join("|").toStdString();

    // The year alone changed: the notes keep their line break escaped, the titles stay as they were.
    const QByteArray yearOnly = server.submissions[0].body;
    // The doubled backslashes in the strings below are C++ spelling: in the entry it is one
    // backslash and an n, on a single line.
    expectValidXmcd(yearOnly);
    for (const char* line :
         {"\nEXTD=Line one\\nLine two\n", "\nDYEAR=2001\n", "\nTTITLE0=Intro\n",
          "\nTTITLE1=Guest Singer / Duet\n", "\nTTITLE2=Outro\n", "\nDTITLE=Test Artist / Test Album\n"})
        EXPECT_TRUE(yearOnly.contains(line)) << line << "\n" << yearOnly.toStdString();

    const QByteArray edited = server.submissions[1].body;
    expectValidXmcd(edited);
    // A real line break is sent as backslash and n, a tab as backslash and t, and a typed
    // backslash is doubled. So the typed \n goes out as two backslashes and an n and stays
    // distinct from a break.
    EXPECT_TRUE(edited.contains(
        "\nEXTD=Premi\xC3\xA8re ligne\\nSecond line\\twith a tab, a \\\\ and a \\\\n as typed\\n"))
        << edited.toStdString();
    // After "EXTD=" and with the line break counted, a line has room for 250 bytes. The escaped
    // notes come to 1,067, which needs at least five lines.
    EXPECT_GE(edited.count("\nEXTD="), 5) << "1,000 characters go over several lines";
    // The first view came from the cache, the second from the server; both must equal the text as
    // typed.
    EXPECT_EQ(viewedNotes, (QStringList{notes, notes}));
    EXPECT_EQ(viewedTitles, (QStringList{title, title}));
}

TEST_F(CddbWindow, ATabInADiscTextStaysATabAndExtendedInfoShowsATracksOwnArtist) {
    SettingsStore::setValue("CDDB", "User", "Email", "ripper@example.org");
    // These are the format's tab escapes, a backslash and a t, as a server sends them.
    addDisc("rock", "Tab\\tArtist / Tab\\there", {"One\\ttwo", "Guest\\tSinger / Duet", "Three"});
    QStringList viewedArtists;
    QString viewedTitle;
    ModalScript script;
    script.on("frmCDDB", [](QWidget* d) {
        ModalScript::click(d, "cmdGetData");
        ModalScript::click(d, "cmdDiscInfo");
        ModalScript::click(d, "cmdUpdate"); // saved unedited
        ModalScript::click(d, "cmdQuit");
    });
    script.on("CddbDiscDialog", [&](QWidget* v) {
        auto* table = v->findChild<QTableWidget*>("tblTracks");
        // The artist column is found by its heading, so the check does not depend on the column
        // order.
        for (int c = 0; c < table->columnCount(); ++c)
            if (table->horizontalHeaderItem(c)->text() == "Artist")
                for (int r = 0; r < table->rowCount(); ++r)
                    viewedArtists << table->item(r, c)->text();
        viewedTitle = table->item(0, 0)->text();
        // The picture is saved only when this variable names a folder.
        const QByteArray shots = qgetenv("SONARCH_SCREENSHOTS");
        if (!shots.isEmpty())
            v->grab().save(QString::fromLocal8Bit(shots) + "/cddb-extended-info.png");
        ModalScript::click(v, "cmdClose");
    });
    script.on("CddbDiscDialog", [](QWidget* e) { ModalScript::click(e, "cmdSave"); });
    window->menuItem("mnuCDDB")->trigger();
    ASSERT_TRUE(script.finished()) << script.handled.join(",").toStdString();

    // Extended Info shows what Edit/Update shows: the second track's own artist.
    EXPECT_EQ(viewedArtists, (QStringList{"", "Guest\tSinger", ""}));
    EXPECT_EQ(viewedTitle, "One\ttwo");
    // The titles the title boxes and the rip's tags take.
    const ProgramState& s = app->state();
    EXPECT_EQ(s.TitleList.value(0), "One\ttwo ");
    EXPECT_EQ(s.cd.TrackTitles[1], "One\ttwo");
    EXPECT_EQ(s.cd.TrackArtists[2], "Guest\tSinger");
    EXPECT_EQ(s.cd.TagAlbum, "Tab\there");
    // The cache entry and the unedited submission keep the escape.
    QByteArray cached;
    // Joins the contents of all cache files, so the check does not depend on how the cache names
    // or arranges them.
    QDirIterator files(s.ProgramFolder + "/CDDBCache", QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        QFile f(files.next());
        if (f.open(QIODevice::ReadOnly))
            cached += f.readAll();
    }
    // Saving without an edit still sends the entry, and that copy must match the cached one in its
    // escapes.
    ASSERT_EQ(server.submissions.size(), 1) << prompter.texts().join("|").toStdString();
    for (const QByteArray& entry : {cached, server.submissions[0].body})
        for (const char* line : {"\nDTITLE=Tab\\tArtist / Tab\\there\n", "\nTTITLE0=One\\ttwo\n",
                                 "\nTTITLE1=Guest\\tSinger / Duet\n"})
            EXPECT_TRUE(entry.contains(line)) << line << "\n" << entry.toStdString();
}

// A message that names where to go names menu items of the real menu bar: "Menu > Item", and
// after them a button of the window the item opens.
TEST_F(CddbWindow, EveryMenuPathAMessageNamesLeadsThroughTheRealMenuBarAndWindow) {
    struct Named {
        const char* what;
        QString message;
        QStringList path;
    } const named[] = {
        {"drive not ready", DiscLookup::kDriveNotReady, {"Options", "General Setup"}},
        {"ripper error, the setting",
         CdRipPipeline::kExtractFailed,
         {"Options", "General Setup", "Select Output Type"}},
        {"ripper error, the help", CdRipPipeline::kExtractFailed, {"Help", "Contents and Index"}},
    };
    // Menu and button texts carry an ampersand before the shortcut letter, which the messages
    // leave out.
    const auto bare = [](QString text) { return text.remove(QLatin1Char('&')); };
    // Finds an entry the user can see by its exact text; hidden ones and separators do not count.
    // Gives null when there is none, and the callers assert on it.
    const auto item = [&](const QList<QAction*>& actions, const QString& text) -> QAction* {
        for (QAction* a : actions)
            if (a->isVisible() && !a->isSeparator() && bare(a->text()) == text)
                return a;
        return nullptr;
    };
    for (const Named& n : named) {
        SCOPED_TRACE(n.what);
        // The path is joined the way the message writes it, such as "Options > General Setup", so
        // message and menu cannot drift apart unnoticed.
        EXPECT_TRUE(n.message.contains(n.path.join(" > "))) << n.message.toStdString();
        QAction* top = item(window->menuBar()->actions(), n.path[0]);
        ASSERT_TRUE(top && top->menu()) << n.path[0].toStdString();
        QAction* entry = item(top->menu()->actions(), n.path[1]);
        ASSERT_TRUE(entry) << n.path[1].toStdString();
        EXPECT_TRUE(entry->isEnabled());
        // A two-part path ends at the menu item; only a third part names a button in its window.
        if (n.path.size() < 3)
            continue;
        // The item's window: the named button is in it.
        bool found = false;
        // Must be queued before the trigger below, which does not return while the modal window is
        // open. The timer then fires inside that window's event loop, looks for the button and
        // rejects the dialog so that trigger can return.
        QTimer::singleShot(0, window.get(), [&] {
            QWidget* opened = nullptr;
            // Waits up to 5 seconds for the modal window, as the timer may fire before it is
            // active.
            QTest::qWaitFor([&] { return (opened = QApplication::activeModalWidget()) != nullptr; }, 5000);
            ASSERT_NE(opened, nullptr);
            for (QAbstractButton* b : opened->findChildren<QAbstractButton*>())
                found = found || (b->isVisible() && bare(b->text()) == n.path[2]);
            if (auto* dialog = qobject_cast<QDialog*>(opened))
                dialog->reject();
        });
        entry->trigger();
        EXPECT_TRUE(found) << n.path[2].toStdString();
    }
}

TEST_F(CddbWindow, FlushCacheMakesTheNextLookupAskTheServer) {
    addDisc("rock", "Old Artist / Old Album", {"a", "b", "c"});
    int queriesBefore = 0;
    QString artist;
    ModalScript script;
    fromMenu(
        [&](QWidget* d) {
            // Asked once, then answered from the cache.
            ModalScript::click(d, "cmdGetData");
            ModalScript::click(d, "cmdGetData");
            EXPECT_EQ(text(d, "DiscArtist"), " Old Artist");
            // Counted just before the flush, so the difference at the end belongs to the last
            // lookup alone.
            queriesBefore = server.queries;
            ModalScript::click(d, "cmdFlush"); // OK
            // The server's entry changes under the same id. An answer from the cache would still
            // name Old Artist.
            server.entries[0].text = LoopbackCddbServer::entryText(
                id, toc.Offsets, toc.Seconds, "New Artist / New Album", "2002", "", {"x", "y", "z"});
            ModalScript::click(d, "cmdGetData");
            artist = text(d, "DiscArtist");
        },
        script);
    // One more query, no fewer and no more: the flush sends the lookup to the server, and a single
    // request settles it.
    EXPECT_EQ(server.queries, queriesBefore + 1);
    EXPECT_EQ(artist, " New Artist");
    EXPECT_EQ(app->state().TitleList, (QStringList{"x ", "y ", "z "}));
}

TEST_F(CddbWindow, ASilentOrOversizedServerIsSaidForWhatItIsAndTheWaitEnds) {
    struct Case {
        const char* name;
        LoopbackCddbServer::Behaviour behaviour;
        QString said;
    } cases[] = {
        {"silent", LoopbackCddbServer::Behaviour::Silent, "The CDDB server did not answer within 2 seconds."},
        {"10 MB entry", LoopbackCddbServer::Behaviour::Huge,
         "The CDDB server's answer is larger than 1 MB and was refused."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case has a server of its own that knows the disc, so the failure comes from its
        // behaviour and not from a missing entry.
        LoopbackCddbServer bad;
        bad.add({"rock", id,
                 LoopbackCddbServer::entryText(id, toc.Offsets, toc.Seconds, "A / B", "1999", "",
                                               {"1", "2", "3"}),
                 "A / B"});
        bad.behaviour = c.behaviour;
        setServer(QString::number(bad.port()), "CDDBP");
        prompter.boxes.clear();
        QElapsedTimer clock;
        clock.start();
        ModalScript script;
        fromMenu([](QWidget* d) { ModalScript::click(d, "cmdGetData"); }, script);
        // A wide limit for the whole visit to the window: it is there to catch a wait that does
        // not end, not to measure speed.
        EXPECT_LT(clock.elapsed(), 30000);
        // Only the error boxes are compared, so other questions asked along the way do not matter.
        // The error must be said once, and the no-match box comes last.
        QStringList errors;
        for (const auto& box : prompter.boxes)
            if (box.title == "CDDB Error")
                errors << box.text;
        EXPECT_EQ(errors, QStringList{c.said}) << prompter.texts().join("|").toStdString();
        EXPECT_EQ(prompter.last().text, "There are no matches for this disk");
    }
}

TEST_F(CddbWindow, WithAProxyTheServiceCheckGoesTheWayTheLookupGoes) {
    addDisc("rock", "Proxied Artist / Proxied Album", {"p1", "p2", "p3"});
    for (const char* protocol : {"CDDBP", "HTTP"}) {
        SCOPED_TRACE(protocol);
        // A server name that resolves nowhere: only the proxy reaches it.
        setServer("8880", protocol);
        // Has to follow setServer, which writes the loopback name. The loopback server now plays
        // the proxy instead.
        SettingsStore::setValue("CDDB", "Server", "Name", "cddb.invalid");
        SettingsStore::setValue("CDDB", "Proxy", "Host", "127.0.0.1");
        SettingsStore::setValue("CDDB", "Proxy", "Port", QString::number(server.port()));
        // Empties the cache, or the second protocol would be answered from the first one's lookup
        // and send nothing.
        cd().cddb().FlushCache(0);
        server.received.clear();
        server.tunnels.clear();
        prompter.boxes.clear();
        QString album;
        ModalScript script;
        fromMenu(
            [&](QWidget* d) {
                ModalScript::click(d, "cmdGetData");
                album = text(d, "DiscTitle");
            },
            script);
        EXPECT_TRUE(prompter.boxes.isEmpty()) << prompter.texts().join("|").toStdString();
        EXPECT_EQ(album, " Proxied Album");
        // The query carries the id and the track count 3, with blanks on a CDDBP connection and
        // plus signs in an HTTP address.
        EXPECT_TRUE(server.received.contains("cddb query " + id + " 3 ") ||
                    server.received.contains("cmd=cddb+query+" + id + "+3+"))
            << server.received.left(2000).toStdString();
        // CDDBP is not HTTP, so it reaches the server through a CONNECT tunnel. An HTTP lookup
        // hands the proxy the full address in an ordinary GET and opens no tunnel.
        if (QByteArray(protocol) == "CDDBP") {
            // The check at load, then the check and the lookup of Get Disk Info, all tunnelled.
            ASSERT_GE(server.tunnels.size(), 3);
            // Each tunnel must lead to the named server and port; a check that went elsewhere
            // would make the two counts differ.
            EXPECT_EQ(server.tunnels.count("cddb.invalid:8880"), server.tunnels.size());
            EXPECT_TRUE(server.received.contains("CONNECT cddb.invalid:8880 HTTP/1.0\r\n"));
        } else {
            EXPECT_TRUE(server.tunnels.isEmpty());
            EXPECT_TRUE(
                server.received.contains("GET http://cddb.invalid:8880/~cddb/cddb.cgi?cmd=cddb+query+"));
        }
    }
}

namespace {
// Records, with each box, what the disc lookup window's status line read when it came, and
// whether the window was on the screen to be read.
struct StatusRecordingPrompter : test::RecordingPrompter {
    QStringList statusAtBox;
    QList<bool> shownAtBox;
    // Looks at the window before passing the box on, so the status is the one the user would see
    // behind it. With no such window it records an empty text and false, which keeps both lists in
    // step with the recorded boxes.
    MsgAnswer message(const QString& text, const QString& title, MsgButtons buttons, MsgIcon icon) override {
        QString status;
        bool shown = false;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == "frmCDDB") {
                status = w->findChild<QLabel*>("lblStatus")->text();
                shown = w->isVisible();
            }
        statusAtBox << status;
        shownAtBox << shown;
        return RecordingPrompter::message(text, title, buttons, icon);
    }
};
} // namespace

TEST_F(CddbWindow, NoDiscAndNoNetworkSaySoAtOnceAndAskAboutAProxyOnce) {
    server.stop();
    // SetUp has already started the program with a disc, so the drive is emptied by pointing it at
    // a missing file and the program is started again.
    qputenv("SONARCH_CD_DEVICE", QByteArray("/nonexistent/disc.cue"));
    startProgram();
    // Created after the fixture's prompter, this one receives the boxes from here on.
    StatusRecordingPrompter boxes;
    QElapsedTimer clock;
    ModalScript script;
    fromMenu(
        [&](QWidget* d) {
            // The clock starts inside the step, so only the two clicks are timed. Their limit of
            // 1.5 seconds is below the 2-second network timeout, so a lookup that waited for the
            // server would fail it.
            clock.start();
            ModalScript::click(d, "cmdGetData");
            ModalScript::click(d, "cmdGetData");
            EXPECT_LT(clock.elapsed(), 1500) << "the drive answers before any network wait";
        },
        script);
    const QString drive =
        "Drive not ready, insert a CD, or use Options > General Setup to select another drive";
    const QString proxy = "Are you connecting to the internet through a proxy?";
    // The drive message and the proxy question come as the window opens, then one drive message
    // for each click. The proxy is not asked about again.
    EXPECT_EQ(boxes.texts(), (QStringList{drive, proxy, drive, drive}));
    // Element 1 belongs to the second box, the proxy question.
    EXPECT_EQ(boxes.statusAtBox.value(1), "The CDDB server cannot be reached");
    EXPECT_TRUE(boxes.shownAtBox.value(1)) << "the window and its status show before the question";
}

TEST_F(CddbWindow, AProxyThatIsDownIsNamedInTheStatusShownBeforeTheProxyQuestion) {
    addDisc("rock", "Some Artist / Some Album", {"a", "b", "c"});
    // A port nothing listens on.
    quint16 closed = 0;
    {
        // The system picks a free port and the probe gives it up at the end of the block, so
        // connecting to it is refused.
        QTcpServer probe;
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
        closed = probe.serverPort();
    }
    // The loopback server is still running and knows the disc. If the program went around the
    // proxy it would succeed, and no question would come.
    SettingsStore::setValue("CDDB", "Proxy", "Host", "127.0.0.1");
    SettingsStore::setValue("CDDB", "Proxy", "Port", QString::number(closed));
    StatusRecordingPrompter boxes;
    boxes.answers = {MsgAnswer::No};
    QString statusAfter;
    ModalScript script;
    fromMenu(
        [&](QWidget* d) {
            // Read after the question was answered No: the status must still name the proxy.
            statusAfter = text(d, "lblStatus");
            const QByteArray shots = qgetenv("SONARCH_SCREENSHOTS");
            if (!shots.isEmpty())
                d->grab().save(QString::fromLocal8Bit(shots) + "/cddb-proxy-down.png");
        },
        script);
    const QString named = QString("The proxy 127.0.0.1:%1 cannot be reached").arg(closed);
    ASSERT_EQ(boxes.texts(), QStringList{"Are you connecting to the internet through a proxy?"});
    EXPECT_EQ(boxes.statusAtBox.value(0), named);
    EXPECT_TRUE(boxes.shownAtBox.value(0)) << "the window and its status show before the question";
    EXPECT_EQ(statusAfter, named);
}

TEST_F(CddbWindow, AnAlbumOrArtistOfOnlyUnsafeCharactersNamesNoFolderOfBlanks) {
    // An album of ".." cannot name a folder, so the artist's name stands in for it. When the
    // artist is ".." too, both levels become "Unknown Artist". The last case shows that ordinary
    // names pass unchanged.
    struct Case {
        const char* dtitle;
        const char* folder; // under the base folder
    } cases[] = {{"Some Artist / ..", "Some Artist/Some Artist/"},
                 {".. / ..", "Unknown Artist/Unknown Artist/"},
                 {"Some Artist / Real Album", "Some Artist/Real Album/"}};
    ProgramState& s = app->state();
    s.config.UseCddbWhenRipping = 1;
    s.config.AutoCreateFolders = 1;
    s.config.FoldersFromDefaultDir = -1;
    s.config.DefaultDirectory = s.ProgramFolder + "/music";
    s.config.UseArtistFolder = 1;
    s.config.UseAlbumFolder = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dtitle);
        // The cases share one disc id, so the previous entry and its cached copy both have to go,
        // or the lookup would meet the old title again.
        server.entries.clear();
        cd().cddb().FlushCache(0);
        addDisc("rock", c.dtitle, {"One", "Two", "Three"});
        ASSERT_TRUE(enterCdToWavLookingTheDiscUp());
        EXPECT_TRUE(QFileInfo(s.ProgramFolder + "/music/" + c.folder).isDir())
            << prompter.texts().join("|").toStdString();
        QDirIterator folders(s.ProgramFolder + "/music", QDir::Dirs | QDir::NoDotAndDotDot,
                             QDirIterator::Subdirectories);
        // Goes through all folders made so far, and the last part of each path must hold more than
        // blanks.
        while (folders.hasNext())
            EXPECT_FALSE(folders.next().section('/', -1).trimmed().isEmpty())
                << folders.filePath().toStdString();
        // The menu item toggles, so without leaving here the next round would switch the mode off
        // instead of entering it.
        window->menuItem("mnuCdToWav")->trigger(); // leave
    }
}
