/*
 * Drives the web radio through the main window, the station browser and the media player, with
 * LoopbackStreamServer in the role of the stations and RecordingPrompter catching message boxes.
 * In the usual test writeStations() fills Stations.mdb, the mnuStations menu item opens the
 * browser, and Play is pressed or WebRadio is called directly. FailingStations supplies stations
 * that fail in different ways together with the box expected for each, and expectFailureShown()
 * compares box, status and Play button. Towards the end, windows are grabbed as images to measure
 * colours and text.
 */
#include "radio/WebRadio.h"
#include "app/Sonarch.h"
#include "app/ui/Form1.h"
#include "jukebox/PlayerControl.h"
#include "platform/DefaultFiles.h"
#include "platform/MediaPlayer.h"
#include "platform/Mp3FrameIndex.h"
#include "platform/SettingsStore.h"
#include "radio/StationDatabase.h"
#include "radio/StreamLinks.h"
#include "radio/ui/FrmStations.h"
#include "radio/ui/FrmWeb.h"
#include "radio/ui/RadioUi.h"
#include "songinfo/FileDetails.h"
#include "support/FileBytes.h"
#include "support/LoopbackStreamServer.h"
#include "support/MediaFixtures.h"
#include "support/QtPrinters.h"
#include "support/RecordingPrompter.h"
#include "support/TestEnvironment.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <gtest/gtest.h>

#include <functional>

namespace sonarch::test {
namespace {

// Writes a Stations.mdb with the given Sets and Stations rows (a null QString is a NULL value).
void writeStations(const QString& path, const QList<QStringList>& sets, const QList<QStringList>& stations) {
    // The database has to start out new, because CREATE TABLE fails when the table exists. Some
    // tests call this several times on the same path.
    QFile::remove(path);
    {
        // The inner block ends the life of the query and the connection object before
        // removeDatabase() runs; Qt requires that no copy of a connection is in use when it is
        // removed.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("fixture"));
        db.setDatabaseName(path);
        ASSERT_TRUE(db.open());
        QSqlQuery q(db);
        ASSERT_TRUE(q.exec(QStringLiteral("CREATE TABLE Sets (Genres TEXT, Countries TEXT)")));
        ASSERT_TRUE(
            q.exec(QStringLiteral("CREATE TABLE Stations (Name TEXT, Country TEXT, Type TEXT, Link TEXT)")));
        for (const QStringList& row : sets) {
            q.prepare(QStringLiteral("INSERT INTO Sets VALUES (?, ?)"));
            // A null string is bound as an invalid QVariant, which the database stores as NULL,
            // whereas "" stays an empty text. The filter test depends on the two being different
            // rows.
            for (const QString& v : row)
                q.addBindValue(v.isNull() ? QVariant() : QVariant(v));
            ASSERT_TRUE(q.exec());
        }
        for (const QStringList& row : stations) {
            q.prepare(QStringLiteral("INSERT INTO Stations VALUES (?, ?, ?, ?)"));
            for (const QString& v : row)
                q.addBindValue(v.isNull() ? QVariant() : QVariant(v));
            ASSERT_TRUE(q.exec());
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("fixture"));
}

class WebRadioTest : public ::testing::Test {
protected:
    // The body runs after the members are built, so the main window already exists when the
    // program folder is set.
    WebRadioTest() {
        app.state().ProgramFolder = home;
        stationsFile = home + QStringLiteral("/Stations.mdb");
    }
    WebRadio& radio() { return ui->radio(); }
    // Members are built from top to bottom: the window takes app, and ui is looked up in the
    // window. The prompter stands before them, so it is there while they are built and is
    // destroyed after them.
    QString home = freshProgramFolder();
    RecordingPrompter prompter;
    Sonarch app;
    Form1 window{app};
    // The window owns this object; the fixture just keeps the pointer and must not delete it.
    RadioUi* ui = window.findChild<RadioUi*>();
    QString stationsFile;
};

TEST(StationList, TheProgramsListIsWellFormedAndVaried) {
    QFile file(DefaultFiles::path(freshFolder(QStringLiteral("list")), StationDatabase::listFileName()));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const StationDatabase::List list = StationDatabase::parseList(file.readAll());
    EXPECT_TRUE(list.errors.isEmpty()) << list.errors.join(QStringLiteral("; ")).toStdString();
    // The bounds here and below are minimums, so stations can be added to the list without
    // touching the test.
    EXPECT_GE(list.stations.size(), 30);
    QSet<QString> countries, genres, links, names;
    for (const auto& s : list.stations) {
        countries << s.country;
        genres << s.genre;
        links << s.link;
        names << s.name;
        const QUrl link(s.link);
        EXPECT_TRUE(link.scheme() == QLatin1String("http") || link.scheme() == QLatin1String("https"))
            << s.name.toStdString();
        // Placeholder hosts have no place in a list that users get.
        EXPECT_FALSE(link.host().endsWith(QLatin1String(".invalid")) ||
                     link.host().contains(QLatin1String("example")))
            << s.name.toStdString();
        EXPECT_TRUE(QUrl(s.webSite).scheme().startsWith(QLatin1String("http"))) << s.name.toStdString();
    }
    EXPECT_GE(countries.size(), 6);
    EXPECT_GE(genres.size(), 8);
    // A QSet drops repeated values, so equal sizes mean that no link and no name occurs twice.
    EXPECT_EQ(links.size(), list.stations.size()) << "no address twice";
    EXPECT_EQ(names.size(), list.stations.size()) << "no name twice";
}

TEST(StationList, LinesThatAreNoStationAreReportedAndSkipped) {
    const StationDatabase::List list =
        StationDatabase::parseList("# a comment\r\n"
                                   "\r\n"
                                   "  Good | UK | Jazz | http://good/s | https://good/  \r\n"
                                   "Four | UK | Jazz | http://four/\n"
                                   " | UK | Jazz | http://x/ | \n"
                                   "No address | UK | Jazz | not an address | \n"
                                   "Caf\xC3\xA9 | France | Pop | http://cafe/s | \n");
    // Of the seven lines the comment and the blank one are passed over in silence, two are
    // stations, and three are errors. A station needs all five fields, though the last, its web
    // site, may be empty, as in the Café line.
    ASSERT_EQ(list.stations.size(), 2);
    EXPECT_EQ(list.stations[0].name, QStringLiteral("Good"));
    EXPECT_EQ(list.stations[0].webSite, QStringLiteral("https://good/"));
    EXPECT_EQ(list.stations[1].name, QStringLiteral("Caf\u00e9"));
    EXPECT_EQ(list.stations[1].webSite, QString());
    ASSERT_EQ(list.errors.size(), 3);
    EXPECT_TRUE(list.errors[0].startsWith(QStringLiteral("line 4:")));
    EXPECT_TRUE(list.errors[2].startsWith(QStringLiteral("line 6:")));
}

TEST_F(WebRadioTest, TheStationListBecomesTheDatabaseTheBrowserListsAndFilters) {
    // The program folder had none: its first opening made it from the program's own list.
    QFile::remove(stationsFile);
    QFile::remove(home + QStringLiteral("/Stations.txt"));
    // With both files removed, this opening must create the database and also leave a copy of the
    // list as Stations.txt.
    window.menuItem(QStringLiteral("mnuStations"))->trigger();
    EXPECT_TRUE(prompter.boxes.isEmpty()) << prompter.texts().join(u'|').toStdString();
    ASSERT_TRUE(QFileInfo(stationsFile).isFile());
    EXPECT_TRUE(QFileInfo(home + QStringLiteral("/Stations.txt")).isFile())
        << "the list is the user's to edit";
    EXPECT_GE(radio().stationNames().size(), 30);
    EXPECT_TRUE(radio().stationLink().startsWith(QStringLiteral("http")));
    // The number of genres is taken from the lists the browser has loaded, not read from the
    // database by the test.
    const int genres = int(radio().genres().size());
    EXPECT_GE(genres, 8);
    EXPECT_GE(radio().countries().size(), 6);
    // Filtering by a genre lists only that genre's stations.
    const int jazz = int(radio().genres().indexOf(QStringLiteral("Jazz")));
    ASSERT_GE(jazz, 0);
    radio().chooseGenre(jazz);
    radio().setGenreChecked(true);
    EXPECT_GE(radio().stationNames().size(), 3);
    // The full list has at least 30 stations, so fewer than 10 shows that the filter was applied.
    EXPECT_LT(radio().stationNames().size(), 10);
    // Selecting each row fills the genre label from that station's record, which proves the filter
    // row by row.
    for (int row = 0; row < radio().stationNames().size(); ++row) {
        radio().selectStation(row);
        EXPECT_TRUE(radio().lblGenre().startsWith(QStringLiteral("Jazz / ")))
            << radio().lblGenre().toStdString();
    }
    // The browser is closed first, so the next use of the menu item is a new opening that loads
    // the lists again.
    ui->stations().reject();

    // The user's own list replaces it once the database is deleted.
    writeFile(home + QStringLiteral("/Stations.txt"), "Mine | Iceland | Folk | http://mine.local/s | \r\n");
    // Stations.txt is turned into a database when none exists; as long as Stations.mdb is there,
    // an edited list has no effect on it.
    QFile::remove(stationsFile);
    window.menuItem(QStringLiteral("mnuStations"))->trigger();
    EXPECT_EQ(radio().stationNames(), QStringList{QStringLiteral("Mine")});
    EXPECT_EQ(radio().countries(), QStringList{QStringLiteral("Iceland")});
    ui->stations().reject();
}

TEST_F(WebRadioTest, ListsFiltersAndSelection) {
    // The first list holds pairs of genre and country with empty and NULL parts; the second holds
    // stations, the last of them without a name.
    writeStations(stationsFile, {{"Rock", "USA"}, {"", ""}, {"jazz", QString()}, {QString(), "Canada"}},
                  {{"Rock One", "USA", "Rock", "http://rock1/"},
                   {"Rock", "Canada", "Rock", "http://rock-ca/"},
                   {"Jazz O'Hara", "Canada", "Jazz", "http://jazz/"},
                   {QString(), "USA", "Rock", "http://nameless/"}});
    radio().Activate();
    EXPECT_TRUE(prompter.boxes.isEmpty());
    // Sorting ignores case: by character code "Rock" would come before "jazz".
    EXPECT_EQ(radio().genres(), (QStringList{"jazz", "Rock"})) << "an empty genre adds nothing";
    // The empty text gives one entry, sorted first; the NULL country beside "jazz" does not add
    // another.
    EXPECT_EQ(radio().countries(), (QStringList{"", "Canada", "USA"})) << "an empty country is an entry";
    EXPECT_EQ(radio().genreRow(), 0);
    EXPECT_EQ(radio().countryRow(), 0);
    EXPECT_TRUE(radio().listShown());
    // Both filters off: every named station; the first sorted entry is selected.
    EXPECT_EQ(radio().stationNames(), (QStringList{"Jazz O'Hara", "Rock", "Rock One"}));
    EXPECT_EQ(radio().stationLink(), QStringLiteral("http://jazz/"));
    EXPECT_EQ(radio().lblGenre(), QStringLiteral("Jazz / Canada"));

    // "Rock" is contained in "Rock One", which comes first in the table.
    radio().selectStation(1);
    EXPECT_EQ(radio().stationLink(), QStringLiteral("http://rock1/"));
    EXPECT_EQ(radio().lblGenre(), QStringLiteral("Rock / USA"));

    // Genre "jazz" matches "Jazz" without regard to case; with the country "Canada" too.
    radio().setGenreChecked(true);
    // Genre row 0 is still chosen, so ticking the box applies "jazz" at once.
    EXPECT_EQ(radio().stationNames(), QStringList{"Jazz O'Hara"});
    // Row 1 of the countries is "Canada" and row 2 is "USA", because the empty entry takes row 0.
    radio().chooseCountry(1);
    radio().setCountryChecked(true);
    EXPECT_EQ(radio().stationNames(), QStringList{"Jazz O'Hara"});
    // A filter matching nothing empties the list and the label; the link stays.
    radio().chooseCountry(2);
    EXPECT_TRUE(radio().stationNames().isEmpty());
    EXPECT_EQ(radio().lblGenre(), QString());
    // A caller that reads the link while the list is empty gets that of the station selected last.
    EXPECT_EQ(radio().stationLink(), QStringLiteral("http://jazz/"));
    // Only the genre "Rock": the nameless first row... is not first, so the named ones show.
    radio().setCountryChecked(false);
    radio().chooseGenre(1);
    // With the country filter off, both named Rock stations show, whatever their country; the
    // nameless one stays out of the list.
    EXPECT_EQ(radio().stationNames(), (QStringList{"Rock", "Rock One"}));
}

TEST_F(WebRadioTest, FilterTextsAreDataNotSql) {
    // Pasted into a query between quotes, this genre would make the condition true for every row
    // and list station A. Passed as a value it equals no station's type, so the list stays empty.
    writeStations(stationsFile, {{"x' OR '1'='1", "USA"}}, {{"A", "USA", "Rock", "http://a/"}});
    radio().Activate();
    radio().setGenreChecked(true);
    EXPECT_TRUE(radio().stationNames().isEmpty());
}

TEST_F(WebRadioTest, MissingDatabaseShowsTheMessageAndPlayStillStartsAPendingLink) {
    // Removed after the start, and it cannot be made again: a folder stands in its place.
    QFile::remove(stationsFile);
    // A folder of that name keeps the program from creating the database file, which is the
    // condition this test needs.
    ASSERT_TRUE(QDir().mkpath(stationsFile));
    app.state().PendingStreamLink = QStringLiteral("http://127.0.0.1:1/none.asx");
    auto& frm = ui->stations();
    frm.open();
    ASSERT_EQ(prompter.boxes.size(), 1);
    EXPECT_TRUE(
        prompter.boxes[0].text.startsWith(QStringLiteral("Missing file - Stations.mdb - download from ")));
    EXPECT_EQ(prompter.boxes[0].title, QStringLiteral("Stations"));
    EXPECT_EQ(prompter.boxes[0].icon, MsgIcon::Critical);
    EXPECT_FALSE(frm.findChild<QListWidget*>(QStringLiteral("lstStations"))->isVisible());
    EXPECT_FALSE(radio().listsLoaded());
    // Play works without loaded lists, because a pending link needs no station from the database.
    radio().PlayReleased();
    EXPECT_EQ(app.player().MP().FileName(), QStringLiteral("http://127.0.0.1:1/none.asx"));
    EXPECT_TRUE(app.state().PlayWhenReady);
    EXPECT_TRUE(app.state().PendingStreamLink.isEmpty()) << "a pending link starts once";
    // The main window's shut-down closes the station window, which stops the radio first.
    app.state().StopRequested = false;
    window.close();
    EXPECT_FALSE(frm.isVisible());
    EXPECT_TRUE(app.state().StopRequested);
}

TEST_F(WebRadioTest, TheDeferredStartOpensTheBrowserAndStartsTheCommandLineLink) {
    writeStations(stationsFile, {{"Pop", "UK"}}, {{"A", "UK", "Pop", "http://127.0.0.1:1/a"}});
    app.state().PendingStreamLink = QStringLiteral("http://127.0.0.1:1/given.asx");
    // This is the hook a start with a stream link goes through. It opens the browser and starts
    // the link with no press of Play.
    app.hooks().ShowWebRadio();
    EXPECT_TRUE(ui->stations().isVisible());
    EXPECT_TRUE(prompter.boxes.isEmpty());
    EXPECT_EQ(app.player().MP().FileName(), QStringLiteral("http://127.0.0.1:1/given.asx"));
    EXPECT_TRUE(app.state().PendingStreamLink.isEmpty());
    // The pending link was played, yet the selected station keeps its own link, ready for the next
    // press of Play.
    EXPECT_EQ(radio().stationLink(), QStringLiteral("http://127.0.0.1:1/a"));
    ui->stations().reject();
}

TEST_F(WebRadioTest, OpenStatesAndTheEndOfBufferingFillTheFields) {
    // The test calls the event handlers by hand, so it marks the radio as shown without opening
    // the browser window.
    radio().setShown(true);
    app.state().StopRequested = false;
    // Each pair is a state number and the status text it must produce. States outside 1 to 5 leave
    // the text alone, which the call with 6 checks.
    const QList<std::pair<int, QString>> states = {{1, "Loading........."},
                                                   {2, "Loading station........."},
                                                   {3, "Locating server........."},
                                                   {4, "Connecting to server...."},
                                                   {5, "Opening stream........."}};
    for (const auto& [n, text] : states) {
        radio().onOpenStateChange(0, n);
        EXPECT_EQ(radio().lblStatus(), text);
    }
    radio().onOpenStateChange(0, 6);
    EXPECT_EQ(radio().lblStatus(), QStringLiteral("Opening stream.........")) << "other states leave it";
    // While a stop is under way, late open events must not write over the status; the text of
    // state 5 is still there after a call with state 1.
    app.state().StopRequested = true;
    radio().onOpenStateChange(0, 1);
    EXPECT_EQ(radio().lblStatus(), QStringLiteral("Opening stream.........")) << "a stop is under way";

    radio().onBufferingChange(true);
    EXPECT_EQ(radio().lblStatus(), QStringLiteral("Buffering................."));
    EXPECT_TRUE(radio().lblBuffering());
    // A live stream (nothing open: Duration 0) ends its buffering.
    app.state().config.PlayFileType = QStringLiteral("*.ASX");
    // The end of buffering with a duration of 0 clears the song's length, disables the position
    // knob and empties the status.
    radio().onBufferingChange(false);
    EXPECT_EQ(app.state().player.SongSeconds, 0);
    EXPECT_EQ(app.state().player.SongTotalUnits, 0);
    EXPECT_EQ(app.state().player.SongDurationText, QStringLiteral("00:00"));
    EXPECT_FALSE(app.player().knobEnabled());
    EXPECT_EQ(radio().lblStatus(), QString());
    EXPECT_EQ(radio().bufferWidth(), 3750);
    EXPECT_FALSE(radio().lblBuffering());
    EXPECT_FALSE(radio().skipShown());
    EXPECT_FALSE(radio().urlShown()) << "no web address known";
    // isVisibleTo() asks whether the label would show if the browser were visible, so the answer
    // does not depend on the window being open.
    EXPECT_TRUE(ui->stations().findChild<QLabel*>(QStringLiteral("imgNoURL"))->isVisibleTo(&ui->stations()));
}

TEST(WebRadioAddress, ShorteningTheWebAddress) {
    // An address with a dot in its host is cut after the slash that follows the host. Text from an
    // ampersand on goes as well, even when the slash comes later. An address without dots and an
    // empty one come back unchanged.
    const QList<std::pair<QString, QString>> cases = {
        {"http://www.station.example/live/now?x=1", "http://www.station.example/"},
        {"http://station.example", "http://station.example"},
        {"http://www.station.example&id=3/x", "http://www.station.example"},
        {"nodots/at/all", "nodots/at/all"},
        {"", ""},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(WebRadio::shortenAddress(in), out) << in.toStdString();
}

TEST_F(WebRadioTest, UrlAnimationRunsSixTicksAndRestsOnTheFirstFrame) {
    radio().ResetCounter();
    QList<int> frames;
    // Ticks one to five show frames 1 to 5; the sixth goes back to frame 1 and stops the timer, so
    // the animation ends by itself.
    for (int i = 0; i < 6; ++i) {
        radio().urlTick();
        frames << radio().urlFrame();
    }
    EXPECT_EQ(frames, (QList<int>{1, 2, 3, 4, 5, 1}));
    EXPECT_FALSE(radio().urlTimerRunning());
}

TEST_F(WebRadioTest, FunctionKeysFollowTheDeviceWindowsCaption) {
    QString caption = QStringLiteral("Initialise Encoder");
    int clicks = 0;
    // Both callbacks capture by reference, so assigning a new caption below changes what the radio
    // sees at the next key without another set-up.
    radio().LineInStartCaption = [&] { return caption; };
    radio().LineInStartClick = [&] { ++clicks; };
    radio().KeyReleased(Qt::Key_F9);
    radio().KeyReleased(Qt::Key_F10);
    // With a caption that neither starts nor stops the encoder, both keys are ignored.
    EXPECT_EQ(clicks, 0);
    caption = QStringLiteral("Start Encoding");
    radio().KeyReleased(Qt::Key_F10);
    radio().KeyReleased(Qt::Key_F9);
    // Both keys were released under "Start Encoding" and the count rose by one, so just one of
    // them clicks in that state.
    EXPECT_EQ(clicks, 1);
    caption = QStringLiteral("Stop Encoding");
    radio().KeyReleased(Qt::Key_F10);
    EXPECT_EQ(clicks, 2);
}

TEST_F(WebRadioTest, SaveLinkOffersTheCopyOnce) {
    const QString link = writeFile(freshFolder(QStringLiteral("links")) + QStringLiteral("/radio.asx"),
                                   "<ASX version=\"3.0\"><ENTRY><REF HREF=\"http://x/\"/></ENTRY></ASX>");
    const QString target = freshFolder(QStringLiteral("saved")) + QStringLiteral("/kept");
    StreamLinks& links = ui->streamLinks();

    // The first call has an empty pending link and returns before asking anything.
    links.SaveLink(); // nothing pending: no box
    EXPECT_TRUE(prompter.boxes.isEmpty());

    app.state().PendingStreamLink = link;
    // Answers and file names are queued before each call and stand in for what the user would
    // choose in the boxes.
    prompter.answers.push_back(MsgAnswer::No);
    links.SaveLink();
    ASSERT_EQ(prompter.boxes.size(), 1);
    EXPECT_EQ(prompter.boxes[0].text, QStringLiteral("Save this link?"));
    EXPECT_EQ(prompter.boxes[0].title, QStringLiteral("Link"));
    EXPECT_EQ(prompter.boxes[0].buttons, MsgButtons::YesNo);
    EXPECT_TRUE(prompter.dialogs.isEmpty());
    // The link is dropped after a refusal too, so the question comes once for each link. That is
    // why the test sets it again before each further round.
    EXPECT_TRUE(app.state().PendingStreamLink.isEmpty());

    app.state().PendingStreamLink = link;
    prompter.answers.push_back(MsgAnswer::Yes);
    // A null file name stands for a cancelled dialog: nothing is copied, and the pending link is
    // dropped all the same.
    prompter.fileNames.push_back(QString()); // cancelled
    links.SaveLink();
    EXPECT_FALSE(QFile::exists(target));
    EXPECT_TRUE(app.state().PendingStreamLink.isEmpty());

    app.state().PendingStreamLink = link;
    app.details().setArtist(QStringLiteral("Artist Name"));
    prompter.answers.push_back(MsgAnswer::Yes);
    prompter.fileNames.push_back(target);
    links.SaveLink();
    // Two dialogs are on record by now, the cancelled one and this one, so the one to look at has
    // index 1.
    ASSERT_EQ(prompter.dialogs.size(), 2);
    EXPECT_EQ(prompter.dialogs[1].kind, QStringLiteral("open"));
    EXPECT_TRUE(prompter.dialogs[1].folderOrPrompt.endsWith(QStringLiteral("Artist Name")));
    EXPECT_EQ(readFile(target), readFile(link)) << "copied under the name as returned, no extension added";

    // Both detail texts empty: the name from the previous use is offered.
    app.details().setArtist(QString());
    app.details().setTitle(QString());
    app.state().PendingStreamLink = link;
    prompter.answers.push_back(MsgAnswer::Yes);
    links.SaveLink();
    // "kept" is the name chosen in the round before, offered again when neither artist nor title
    // can supply one.
    EXPECT_TRUE(prompter.dialogs.last().folderOrPrompt.endsWith(QStringLiteral("kept")));
}

// Two seconds of CBR MP3 frames without the Xing frame: repeated without end they are a station.
QByteArray stationAudio() {
    const QString path = freshFolder(QStringLiteral("station")) + QStringLiteral("/loop.mp3");
    // EXPECT is used because ASSERT cannot leave a function that returns a value.
    EXPECT_TRUE(encodeMp3(tone(2.0), path));
    const QByteArray all = readFile(path);
    const auto index = Mp3FrameIndex::scan(all);
    if (!index || index->frameCount() == 0)
        return QByteArray();
    const auto& last = index->frame(index->frameCount() - 1);
    const qint64 first = index->frame(0).offset;
    // The piece runs from the start of the first frame to the end of the last, so repeats join at
    // a frame boundary. With the first frame at 400 and the last at 32000, 418 bytes long, it is
    // 32000 + 418 - 400 = 32018 bytes long.
    return all.mid(first, last.offset + last.size - first);
}

TEST_F(WebRadioTest, APickedStationPlaysFromTheLoopbackServerAndStopEmptiesTheFields) {
    LoopbackStreamServer::Options options;
    options.stationName = "Loopback FM";
    options.streamTitle = "Now Playing";
    LoopbackStreamServer station(stationAudio(), options);
    ASSERT_TRUE(station.start());
    // The real address is put into the database, so the link takes the same path as any station's:
    // list, selection, Play.
    writeStations(
        stationsFile, {{"Pop", "UK"}},
        {{"Loopback FM", "UK", "Pop", station.url().toString()}, {"Other", "UK", "Pop", "http://x/"}});
    app.state().config.PlayFileType = QStringLiteral("*.MP3");

    window.menuItem(QStringLiteral("mnuStations"))->trigger();
    FrmStations& frm = ui->stations();
    ASSERT_TRUE(frm.isVisible());
    EXPECT_EQ(frm.findChild<QListWidget*>(QStringLiteral("lstStations"))->count(), 2);
    EXPECT_EQ(radio().stationLink(), station.url().toString());
    // Press and release are separate steps: the release starts the stream, and the button still
    // looks active afterwards, for as long as the stream is wanted.
    radio().PlayPressed();
    radio().PlayReleased();
    EXPECT_EQ(radio().playLook(), WebRadio::Look::Active);
    app.state().StopRequested = false; // the main window's Play press clears it
    // qWaitFor() keeps the event loop running, which the player and the loopback server both need
    // to make progress; a plain sleep would stall them.
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return app.player().MP().PlayState() == MediaPlayer::Playing; }, 10000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !radio().lblTime().isEmpty(); }, 5000))
        << "the time label follows";
    EXPECT_TRUE(prompter.boxes.isEmpty());
    // A live stream has no length: Pause changes nothing.
    radio().PausePressed();
    radio().PauseReleased();
    EXPECT_EQ(app.player().MP().PlayState(), MediaPlayer::Playing);
    EXPECT_EQ(radio().pauseLook(), WebRadio::Look::Normal);

    radio().StopPressed();
    // The message shows between press and release. The release carries out the stop and empties
    // the field, so it has to be read here.
    EXPECT_EQ(radio().lblStatus(), QStringLiteral("Disconnecting, please wait......"));
    radio().StopReleased();
    EXPECT_EQ(app.player().MP().PlayState(), MediaPlayer::Stopped);
    EXPECT_EQ(radio().lblStatus(), QString());
    EXPECT_EQ(radio().lblTime(), QString());
    EXPECT_EQ(radio().lblTitle(), QString());
    EXPECT_EQ(radio().playLook(), WebRadio::Look::Normal);
    // The server notices the closed connection a little later than the player, hence a wait and
    // not an immediate comparison.
    EXPECT_TRUE(QTest::qWaitFor([&] { return station.connectionsOpen() == 0; }, 3000));
    frm.reject();
}

// Whether a label shows its text whole, or cut with a visible ellipsis and the whole text in
// its tooltip; and whether every line it shows fits inside it.
::testing::AssertionResult readsWhole(const QLabel* label, const QString& whole) {
    const QString shown = label->text();
    const QFontMetrics metrics = label->fontMetrics();
    const int room = label->contentsRect().width();
    // Each line is measured by itself, because the label breaks long texts with line feeds; one
    // line too wide is reported with its width and the room there was.
    for (const QString& line : shown.split(u'\n'))
        if (metrics.horizontalAdvance(line) > room)
            return ::testing::AssertionFailure()
                   << label->objectName().toStdString() << " is clipped: \"" << line.toStdString()
                   << "\" needs " << metrics.horizontalAdvance(line) << " of " << room << " pixels";
    // Lines broken inside an address read as one text.
    auto letters = [](QString text) { return text.remove(QRegularExpression(QStringLiteral("\\s"))); };
    // Blanks and line breaks are removed from both texts before they are compared, so a break
    // inside a long address does not count as a difference.
    const QString read = letters(shown);
    if (read == letters(whole))
        return ::testing::AssertionSuccess();
    const QChar ellipsis(0x2026);
    // A shortened text passes if what stands before the ellipsis begins the whole text and the
    // tooltip has all of it. For the whole text "abcdef", the label "abc…" is accepted and "abd…"
    // is not.
    if (read.endsWith(ellipsis) && letters(whole).startsWith(read.chopped(1)) && label->toolTip() == whole)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << label->objectName().toStdString() << " shows \"" << shown.toStdString() << "\" for \""
           << whole.toStdString() << "\", tooltip \"" << label->toolTip().toStdString() << "\"";
}

// Every way a station fails that a user meets, each from a server of its own on the loopback
// address; the unknown host is a name under .invalid, which no resolver knows. The timeout is
// the user's setting, two seconds here.
struct FailingStations {
    // The name appears in the station list and in test messages; title and text are what the
    // message box must show, to the letter.
    struct Kind {
        QString name, link, title, text;
    };
    // Sets the lifetime first and then lets the caller change what makes its server special. Two
    // minutes is long enough for tests that go through all the failures with the same servers.
    static LoopbackStreamServer::Options with(std::function<void(LoopbackStreamServer::Options&)> change) {
        LoopbackStreamServer::Options o;
        o.lifetimeMs = 120000;
        change(o);
        return o;
    }
    LoopbackStreamServer refuses{stationAudio(), with([](auto&) {})};
    LoopbackStreamServer notFound{stationAudio(), with([](auto& o) { o.status = 404; })};
    LoopbackStreamServer serverError{stationAudio(), with([](auto& o) { o.status = 500; })};
    LoopbackStreamServer webPage{"<html><body><p>Our stream has moved.</p></body></html>\r\n",
                                 with([](auto& o) { o.contentType = "text/html"; })};
    LoopbackStreamServer sendsGarbage{QByteArray(4096, '\x01'), with([](auto&) {})};
    // The next two differ in what follows the first 16000 bytes: this one goes silent on an open
    // connection, the other closes it. The player must tell these cases apart in its messages.
    LoopbackStreamServer stalls{stationAudio(), with([](auto& o) { o.stallAfterBytes = 16000; })};
    LoopbackStreamServer closes{stationAudio(), with([](auto& o) { o.stopAfterBytes = 16000; })};
    LoopbackStreamServer neverAnswers{stationAudio(), with([](auto& o) { o.answers = false; })};
    QString linkFolder = freshFolder(QStringLiteral("links"));

    // Has to succeed before kinds() is used, since the addresses there come from the running
    // servers. The refusing server is started as well, to obtain a port, and then stopped.
    bool start() {
        for (LoopbackStreamServer* s :
             {&refuses, &notFound, &serverError, &webPage, &sendsGarbage, &stalls, &closes, &neverAnswers})
            if (!s->start())
                return false;
        refuses.stop(); // its port now refuses connections
        return true;
    }
    // A stream link file (ASX) with one entry for each address.
    QString linkFile(const QString& name, const QStringList& addresses) const {
        QByteArray asx = "<ASX version=\"3.0\">\r\n";
        for (const QString& address : addresses)
            asx += "<ENTRY><REF HREF=\"" + address.toUtf8() + "\"/></ENTRY>\r\n";
        // Each address gets an ENTRY of its own, so the player treats them as successive entries
        // and not as alternatives of one. Two calls with the same name write the same file.
        return writeFile(linkFolder + QLatin1Char('/') + name + QStringLiteral(".asx"), asx + "</ASX>\r\n");
    }
    // The order matters: tests pick failures by index, for instance 0 for the refused connection
    // and 3 for HTTP 500. A new kind belongs at the end, and the row lists in the tests must then
    // be extended to cover it.
    QList<Kind> kinds() const {
        // Failures to reach or open the address are titled "Open" and begin with this fixed text;
        // the reason follows on a new line. Most later failures are titled "Media Error" and give
        // the reason alone.
        const QString open = PlayerControl::kOpenErrorText;
        const QString error = QStringLiteral("Media Error");
        const QString unknownHost = QStringLiteral("http://no-such-station.invalid/stream.mp3");
        // Two dead addresses in one link file: the message must list the reason for each entry, in
        // the order they were tried.
        const QString allFail =
            linkFile(QStringLiteral("all fail"), {notFound.url().toString(), unknownHost});
        // The texts that mention 2 seconds hold only if the test has stored "2" as StreamTimeout
        // beforehand.
        return {
            {"refused connection", refuses.url().toString(), "Open",
             open + "\nConnection refused: " + refuses.url().toString()},
            {"unknown host", unknownHost, "Open", open + "\nHost not found: " + unknownHost},
            {"HTTP 404", notFound.url().toString(), "Open",
             open + "\nHTTP 404 (Not Found): " + notFound.url().toString()},
            {"HTTP 500", serverError.url().toString(), error,
             "The server answered with an error (Internal Server Error): " + serverError.url().toString()},
            {"a web page", webPage.url().toString(), error,
             "The stream sends no audio that can be played: " + webPage.url().toString()},
            {"bytes that are no audio", sendsGarbage.url().toString(), error,
             "The stream sends no audio that can be played: " + sendsGarbage.url().toString()},
            {"stops sending mid-play", stalls.url().toString(), error,
             "The stream stopped sending for 2 seconds: " + stalls.url().toString()},
            {"closed mid-play", closes.url().toString(), "Web Radio",
             "The server ended the stream: " + closes.url().toString()},
            {"never sends", neverAnswers.url().toString(), error,
             "The stream did not answer within 2 seconds: " + neverAnswers.url().toString()},
            {"a playlist whose entries all fail", allFail, error,
             "No stream of the stream link " + allFail + " could be played:\nHTTP 404 (Not Found): " +
                 notFound.url().toString() + "\nHost not found: " + unknownHost},
        };
    }
};

// After a failure: its box was the last, the status reads what the box said, and Play is ready.
void expectFailureShown(const RecordingPrompter& prompter, qsizetype boxes, const FailingStations::Kind& kind,
                        FrmStations& window, WebRadio& radio, const MediaPlayer& mp) {
    // The number of boxes is checked first and with ASSERT, since the lines below read the last
    // box. A failure here leaves this helper, not the calling test.
    ASSERT_EQ(prompter.boxes.size(), boxes)
        << kind.name.toStdString() << ": " << prompter.texts().join(u'|').toStdString();
    const auto& box = prompter.last();
    // Comparing as std::string makes a failed comparison print readable text.
    EXPECT_EQ(box.title.toStdString(), kind.title.toStdString()) << kind.name.toStdString();
    EXPECT_EQ(box.text.toStdString(), kind.text.toStdString()) << kind.name.toStdString();
    EXPECT_EQ(radio.lblStatus().toStdString(), box.text.toStdString()) << kind.name.toStdString();
    EXPECT_TRUE(readsWhole(window.findChild<QLabel*>(QStringLiteral("lblStatus")), box.text))
        << kind.name.toStdString();
    EXPECT_EQ(radio.playLook(), WebRadio::Look::Normal) << kind.name.toStdString();
    EXPECT_NE(mp.PlayState(), MediaPlayer::Playing) << kind.name.toStdString();
}

TEST_F(WebRadioTest, EveryKindOfFailureByPlayOrADoubleClickShowsItsBoxEveryTimeInOneOpeningAndTheNext) {
    // The setting is stored before any station is played, so the two failures that wait for the
    // timeout take 2 seconds each.
    ASSERT_TRUE(SettingsStore::setValue(QStringLiteral("Sonarch"), QStringLiteral("Radio"),
                                        QStringLiteral("StreamTimeout"), QStringLiteral("2")));
    FailingStations servers;
    ASSERT_TRUE(servers.start());
    const QList<FailingStations::Kind> kinds = servers.kinds();
    QList<QStringList> stations;
    // The names begin with two digits, "00" to "09". The browser sorts by name, so this keeps row
    // numbers equal to the indexes in kinds.
    for (int i = 0; i < kinds.size(); ++i)
        stations << QStringList{QStringLiteral("%1 %2").arg(i, 2, 10, QLatin1Char('0')).arg(kinds[i].name),
                                "UK", "Pop", kinds[i].link};
    writeStations(stationsFile, {{"Pop", "UK"}}, stations);
    window.show();
    const MediaPlayer& mp = app.player().MP();

    // Every kind, one after another in one opening of the browser by the Play button; then again
    // after reopening it, by a double click on the station.
    const QList<QList<int>> openings = {{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, {0, 3, 6, 9, 2}};
    for (const QList<int>& rows : openings) {
        // The address of the element tells the first pass from the second, which works because
        // rows is a reference into openings; with a copy it would be true in both passes.
        const bool byDoubleClick = &rows != &openings.first();
        window.menuItem(QStringLiteral("mnuStations"))->trigger();
        FrmStations& frm = ui->stations();
        ASSERT_TRUE(frm.isVisible());
        auto* list = frm.findChild<QListWidget*>(QStringLiteral("lstStations"));
        ASSERT_EQ(list->count(), kinds.size());
        for (int row : rows) {
            // visualItemRect() gives viewport coordinates, so the mouse events go to the viewport
            // and not to the list widget itself.
            const QPoint station = list->visualItemRect(list->item(row)).center();
            const qsizetype before = prompter.boxes.size();
            if (byDoubleClick) {
                // A double click: its first press and release, then the second press.
                QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, station);
                QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, station);
                ASSERT_EQ(radio().stationLink(), kinds[row].link);
            } else {
                QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, station);
                ASSERT_EQ(radio().stationLink(), kinds[row].link);
                QTest::mouseClick(frm.findChild<QPushButton*>(QStringLiteral("img1")), Qt::LeftButton);
            }
            // The wait compares with the count taken before the click, so a box from an earlier
            // station cannot satisfy it.
            ASSERT_TRUE(QTest::qWaitFor([&] { return prompter.boxes.size() > before; }, 20000))
                << kinds[row].name.toStdString() << ": no box; status " << radio().lblStatus().toStdString();
            QTest::qWait(200); // a second box for the same failure would come now
            expectFailureShown(prompter, before + 1, kinds[row], frm, radio(), mp);
        }
        // Closing and reopening between the passes checks that a failure leaves nothing behind
        // that would silence the next one.
        QTest::mouseClick(frm.findChild<QPushButton*>(QStringLiteral("cmdQuit")), Qt::LeftButton);
        ASSERT_FALSE(frm.isVisible());
    }
}

TEST_F(WebRadioTest, EveryKindOfFailureByAStreamLinkShowsItsBoxAndPlayAfterItShowsTheNext) {
    ASSERT_TRUE(SettingsStore::setValue(QStringLiteral("Sonarch"), QStringLiteral("Radio"),
                                        QStringLiteral("StreamTimeout"), QStringLiteral("2")));
    FailingStations servers;
    ASSERT_TRUE(servers.start());
    const QList<FailingStations::Kind> kinds = servers.kinds();
    // One station is enough: the loop plays links, and the database supplies just the station for
    // the press of Play at the end.
    writeStations(stationsFile, {{"Pop", "UK"}}, {{"Refused", "UK", "Pop", kinds[0].link}});
    window.show();
    for (qsizetype i = 0; i < kinds.size(); ++i) {
        const FailingStations::Kind& kind = kinds[i];
        // A stream link opened from the file manager: the program starts with it on its command
        // line, and the deferred start opens the browser with it.
        const QString link = kind.link.endsWith(QLatin1String(".asx"))
                                 ? kind.link
                                 : servers.linkFile(QStringLiteral("link %1").arg(i), {kind.link});
        // The count is taken before the start, because the link begins to play as soon as the
        // browser opens, with no click in between.
        const qsizetype before = prompter.boxes.size();
        // The file names contain blanks, as in "link 0.asx", so the path is put in quotes as on a
        // real command line.
        app.setCommandLine(QLatin1Char('"') + link + QLatin1Char('"'));
        app.CheckForSong();
        // CheckForSong() just stores the link; the hook below opens the browser and plays it.
        ASSERT_EQ(app.state().PendingStreamLink, link);
        app.hooks().ShowWebRadio();
        FrmStations& frm = ui->stations();
        ASSERT_TRUE(frm.isVisible());
        ASSERT_TRUE(QTest::qWaitFor([&] { return prompter.boxes.size() > before; }, 20000))
            << kind.name.toStdString() << ": no box; status " << radio().lblStatus().toStdString();
        QTest::qWait(200);
        expectFailureShown(prompter, before + 1, kind, frm, radio(), app.player().MP());
        QTest::mouseClick(frm.findChild<QPushButton*>(QStringLiteral("cmdQuit")), Qt::LeftButton);
    }
    // The link is started once; Play afterwards starts the selected station, which fails as well.
    window.menuItem(QStringLiteral("mnuStations"))->trigger();
    FrmStations& frm = ui->stations();
    const qsizetype before = prompter.boxes.size();
    QTest::mouseClick(frm.findChild<QPushButton*>(QStringLiteral("img1")), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return prompter.boxes.size() > before; }, 20000));
    // The pending link is used up, so the box must be that of station 0, the refused connection,
    // and not the last link's failure again.
    expectFailureShown(prompter, before + 1, kinds[0], frm, radio(), app.player().MP());
    frm.reject();
}

TEST_F(WebRadioTest, AStreamThatStopsSendingSaysSoWithItsAddressWhateverTheTimeout) {
    // Longer than the network source's own time limit (15 seconds), which used to fail first with
    // "Server does not support seeking".
    ASSERT_TRUE(SettingsStore::setValue(QStringLiteral("Sonarch"), QStringLiteral("Radio"),
                                        QStringLiteral("StreamTimeout"), QStringLiteral("16")));
    LoopbackStreamServer::Options options;
    options.stallAfterBytes = 16000; // a second of audio, then silence on an open connection
    options.lifetimeMs = 60000;
    LoopbackStreamServer station(stationAudio(), options);
    ASSERT_TRUE(station.start());
    writeStations(stationsFile, {{"Pop", "UK"}}, {{"Stalls", "UK", "Pop", station.url().toString()}});
    window.menuItem(QStringLiteral("mnuStations"))->trigger();
    QTest::mouseClick(ui->stations().findChild<QPushButton*>(QStringLiteral("img1")), Qt::LeftButton);
    // The stream has to play for a moment and then be silent for 16 seconds before the box comes,
    // so the wait allows 40.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !prompter.boxes.isEmpty(); }, 40000))
        << "status " << radio().lblStatus().toStdString();
    EXPECT_EQ(prompter.last().title, QStringLiteral("Media Error"));
    EXPECT_EQ(prompter.last().text.toStdString(),
              ("The stream stopped sending for 16 seconds: " + station.url().toString()).toStdString());
    EXPECT_EQ(radio().lblStatus(), prompter.last().text);
    ui->stations().reject();
}

TEST_F(WebRadioTest, TheSelectedGenreAndCountryTheTimeAndAFailureReadWholeInTheBrowser) {
    LoopbackStreamServer::Options options;
    options.stopAfterBytes = 40000; // two and a half seconds, then the server ends the stream
    options.lifetimeMs = 60000;
    LoopbackStreamServer station(stationAudio(), options);
    ASSERT_TRUE(station.start());
    // The long path makes the failure text too wide for one line, so the label has to break or
    // shorten it.
    const QString link =
        station.url(QStringLiteral("/live/classical/switzerland/high-quality-128k.mp3")).toString();
    writeStations(stationsFile, {{"Classical", "Switzerland"}},
                  {{"Radio Swiss Classic", "Switzerland", "Classical", link}});
    window.show();
    window.menuItem(QStringLiteral("mnuStations"))->trigger();
    FrmStations& frm = ui->stations();
    auto* genre = frm.findChild<QLabel*>(QStringLiteral("lblGenre"));
    auto* time = frm.findChild<QLabel*>(QStringLiteral("lblTime"));
    auto* status = frm.findChild<QLabel*>(QStringLiteral("lblStatus"));
    EXPECT_EQ(genre->text().toStdString(), "Classical / Switzerland");
    EXPECT_TRUE(readsWhole(genre, QStringLiteral("Classical / Switzerland")));

    QTest::mouseClick(frm.findChild<QPushButton*>(QStringLiteral("img1")), Qt::LeftButton);
    // Waiting for the text to reach 00:01 proves that the time moves; the second half stays 00:00
    // because a live stream has no length.
    ASSERT_TRUE(QTest::qWaitFor([&] { return time->text().startsWith(QStringLiteral("00:01 / ")); }, 10000))
        << time->text().toStdString();
    EXPECT_EQ(time->text().toStdString(), "00:01 / 00:00");
    EXPECT_TRUE(readsWhole(time, QStringLiteral("00:01 / 00:00")));
    // The picture is taken now, while the station plays, and saved further down if screenshots are
    // wanted; by then the failure is on screen.
    const QImage playing = frm.grab().toImage();
    // A station listened to for more than 99 minutes.
    Q_EMIT app.player().mediaTimeShown(QStringLiteral("100:00 / 00:00"));
    // The signal is emitted directly, which gives the label a seven-character longer-than-usual
    // time at once; "100:00 / 00:00" is one character wider than the usual form.
    EXPECT_EQ(time->text().toStdString(), "100:00 / 00:00");
    EXPECT_TRUE(readsWhole(time, QStringLiteral("100:00 / 00:00")));

    // The server closes after 40000 bytes, so this box comes without any action by the test.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !prompter.boxes.isEmpty(); }, 10000));
    const QString failure = QStringLiteral("The server ended the stream: ") + link;
    EXPECT_EQ(prompter.last().text.toStdString(), failure.toStdString());
    EXPECT_TRUE(readsWhole(status, failure));
    // The reason and the server's address read in the window, not in its tooltip only.
    const QRegularExpression blanks(QStringLiteral("\\s"));
    // This string is not const, because remove() below strips the blanks from it in place. Both
    // sides lose their blanks, so a line break inside the address does not matter.
    QString reasonAndServer =
        QStringLiteral("The server ended the stream: http://127.0.0.1:%1/").arg(station.port());
    EXPECT_TRUE(status->text().remove(blanks).contains(reasonAndServer.remove(blanks)))
        << status->text().toStdString();
    // Pictures are written when the variable names a folder; the checks above do not depend on
    // them.
    if (qEnvironmentVariableIsSet("SONARCH_SCREENSHOTS")) {
        const QString folder = qEnvironmentVariable("SONARCH_SCREENSHOTS");
        playing.save(folder + QStringLiteral("/station-browser-playing.png"));
        frm.grab().save(folder + QStringLiteral("/station-browser-failed.png"));
    }
    frm.reject();
}

TEST_F(WebRadioTest, StopEndsAStreamAtOnceWhileItConnectsAndWhileItBuffers) {
    ASSERT_TRUE(SettingsStore::setValue(QStringLiteral("Sonarch"), QStringLiteral("Radio"),
                                        QStringLiteral("StreamTimeout"), QStringLiteral("2")));
    FailingStations servers;
    ASSERT_TRUE(servers.start());
    // The names sort as A and B, so row 0 is the server that says nothing and row 1 the one that
    // stalls.
    writeStations(stationsFile, {{"Pop", "UK"}},
                  {{"A Silent", "UK", "Pop", servers.neverAnswers.url().toString()},
                   {"B Stalling", "UK", "Pop", servers.stalls.url().toString()}});
    window.menuItem(QStringLiteral("mnuStations"))->trigger();
    MediaPlayer& mp = app.player().MP();

    // Connecting: the server has the connection and says nothing.
    radio().selectStation(0);
    radio().PlayReleased();
    // Stop is pressed once the server has the connection; earlier, the test might stop a stream
    // that had not yet begun to connect.
    ASSERT_TRUE(QTest::qWaitFor([&] { return servers.neverAnswers.connectionsOpen() > 0; }, 5000));
    QElapsedTimer stopping;
    stopping.start();
    radio().StopPressed();
    radio().StopReleased();
    // One second is less than the timeout of 2 seconds, so a stop that waited for the timeout
    // would be caught.
    EXPECT_LT(stopping.elapsed(), 1000);
    EXPECT_EQ(mp.OpenState(), MediaPlayer::Closed);

    // Buffering: the audio ran out and the connection stays open.
    app.state().StopRequested = false;
    radio().selectStation(1);
    radio().PlayReleased();
    ASSERT_TRUE(QTest::qWaitFor([&] { return servers.stalls.connectionsAccepted() > 0; }, 5000));
    // The 16000 bytes last about a second. After 1.2 seconds the audio has run out, while the
    // 2-second timeout has not yet passed.
    QTest::qWait(1200);
    stopping.restart();
    radio().StopPressed();
    radio().StopReleased();
    EXPECT_LT(stopping.elapsed(), 1000);
    EXPECT_NE(mp.PlayState(), MediaPlayer::Playing);

    // Neither stopped stream reports a failure later.
    QTest::qWait(3000);
    // The 3 seconds of waiting exceed the timeout, so a timer still running for either stream
    // would have brought up its box by now.
    EXPECT_TRUE(prompter.boxes.isEmpty()) << prompter.texts().join(" | ").toStdString();
    EXPECT_EQ(radio().lblStatus(), QString());
    ui->stations().reject();
}

TEST_F(WebRadioTest, AStationThatIsAPlaylistPlaysItsFirstStreamThatAnswers) {
    LoopbackStreamServer::Options options;
    options.lifetimeMs = 60000;
    LoopbackStreamServer station(stationAudio(), options);
    LoopbackStreamServer dead(stationAudio(), options);
    ASSERT_TRUE(station.start());
    ASSERT_TRUE(dead.start());
    dead.stop(); // its port refuses connections
    // The addresses go into the bodies of the lists in encoded form, as a real list would hold
    // them.
    const QByteArray live = station.url(QStringLiteral("/live.mp3")).toEncoded();
    const QByteArray gone = dead.url(QStringLiteral("/gone.mp3")).toEncoded();
    // In every list the dead stream comes first, so playing at all means that the player went on
    // to the second entry.
    const struct {
        const char* path;
        QByteArray type, body;
    } lists[] = {
        {"/station.m3u", "audio/x-mpegurl",
         "#EXTM3U\r\n#EXTINF:-1,Gone\r\n" + gone + "\r\n#EXTINF:-1,Live\r\n" + live + "\r\n"},
        {"/Station.PLS", "audio/x-scpls",
         "[playlist]\r\nNumberOfEntries=2\r\nFile1=" + gone + "\r\nTitle1=Gone\r\nFile2=" + live +
             "\r\nTitle2=Live\r\nLength2=-1\r\nVersion=2\r\n"},
        // A bare list served as plain text, with a blank line.
        {"/radio/list.m3u", "text/plain", gone + "\n\n" + live + "\n"},
    };
    for (const auto& list : lists) {
        LoopbackStreamServer::Options served;
        served.contentType = list.type;
        // The server repeats its body without end, as it does for stations; stopping after one
        // length delivers the list exactly once.
        served.stopAfterBytes = list.body.size();
        served.lifetimeMs = 60000;
        LoopbackStreamServer playlist(list.body, served);
        ASSERT_TRUE(playlist.start());
        const QString link = playlist.url(QLatin1String(list.path)).toString();
        writeStations(stationsFile, {{"Pop", "UK"}}, {{"Listed", "UK", "Pop", link}});
        // The audio server is shared by the rounds, so its count is compared with the value before
        // this one.
        const int before = station.connectionsAccepted();
        window.menuItem(QStringLiteral("mnuStations"))->trigger();
        ASSERT_EQ(radio().stationLink(), link);
        QTest::mouseClick(ui->stations().findChild<QPushButton*>(QStringLiteral("img1")), Qt::LeftButton);
        app.state().StopRequested = false; // the main window's Play press clears it
        // A message box ends the wait as well, so a failure is reported at once and not after 15
        // seconds.
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                return app.player().MP().PlayState() == MediaPlayer::Playing || !prompter.boxes.isEmpty();
            },
            15000))
            << list.path;
        EXPECT_EQ(app.player().MP().PlayState(), MediaPlayer::Playing) << list.path;
        EXPECT_TRUE(prompter.boxes.isEmpty())
            << list.path << ": " << prompter.texts().join(u'|').toStdString();
        EXPECT_GT(station.connectionsAccepted(), before) << list.path;
        // The list is fetched once; the player must not ask for it again when it moves from the
        // dead entry to the live one.
        EXPECT_EQ(playlist.connectionsAccepted(), 1) << list.path;
        ui->stations().reject();
        prompter.boxes.clear();
    }
}

TEST_F(WebRadioTest, EveryPlayPressOnAFailingStationGetsItsBoxNamingWhatHappened) {
    // Both servers get the same options, but the status matters for the first alone: the second is
    // stopped and accepts no connection.
    LoopbackStreamServer::Options options;
    options.lifetimeMs = 120000;
    options.status = 404;
    LoopbackStreamServer notFound(stationAudio(), options);
    LoopbackStreamServer refuses(stationAudio(), options);
    ASSERT_TRUE(notFound.start());
    ASSERT_TRUE(refuses.start());
    refuses.stop();
    const QString open = PlayerControl::kOpenErrorText;
    const struct {
        QString link, reason;
        // The server that answers at once is pressed five times, the others less often. Each press
        // must bring a box of its own, even when the reason is the same as before.
        int presses;
    } stations[] = {
        {notFound.url().toString(), "HTTP 404 (Not Found): " + notFound.url().toString(), 5},
        {refuses.url().toString(), "Connection refused: " + refuses.url().toString(), 2},
        {"http://no-such-station.invalid/stream.mp3",
         "Host not found: http://no-such-station.invalid/stream.mp3", 1},
    };
    QList<QStringList> rows;
    for (int i = 0; i < 3; ++i)
        rows << QStringList{QStringLiteral("Station %1").arg(i), "UK", "Pop", stations[i].link};
    writeStations(stationsFile, {{"Pop", "UK"}}, rows);
    window.show();
    window.menuItem(QStringLiteral("mnuStations"))->trigger();
    FrmStations& frm = ui->stations();
    auto* list = frm.findChild<QListWidget*>(QStringLiteral("lstStations"));
    auto* play = frm.findChild<QPushButton*>(QStringLiteral("img1"));
    for (int row = 0; row < 3; ++row) {
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualItemRect(list->item(row)).center());
        ASSERT_EQ(radio().stationLink(), stations[row].link);
        for (int press = 0; press < stations[row].presses; ++press) {
            const qsizetype before = prompter.boxes.size();
            QTest::mouseClick(play, Qt::LeftButton);
            // Without a new box the message gives the address, the number of the press counted
            // from 1, and the status label at that moment.
            ASSERT_TRUE(QTest::qWaitFor([&] { return prompter.boxes.size() > before; }, 10000))
                << stations[row].link.toStdString() << ": press " << press + 1 << " has no box; status "
                << radio().lblStatus().toStdString();
            QTest::qWait(100);
            // After a short wait the count must be exactly one higher: a missing box and a doubled
            // one both fail.
            ASSERT_EQ(prompter.boxes.size(), before + 1) << prompter.texts().join(u'|').toStdString();
            EXPECT_EQ(prompter.last().title, QStringLiteral("Open"));
            EXPECT_EQ(prompter.last().text.toStdString(),
                      (open + u'\n' + stations[row].reason).toStdString());
            EXPECT_EQ(radio().lblStatus(), prompter.last().text);
        }
    }
    frm.reject();
}

TEST_F(WebRadioTest, QuittingTheBrowserResetsTheMainWindowsTimeAsAStopDoes) {
    LoopbackStreamServer::Options options;
    options.lifetimeMs = 60000;
    LoopbackStreamServer station(stationAudio(), options);
    ASSERT_TRUE(station.start());
    writeStations(stationsFile, {{"Pop", "UK"}}, {{"Loopback FM", "UK", "Pop", station.url().toString()}});
    window.show();
    QLabel* mainTime = nullptr;
    // The browser has a label of the same name and is found from the main window too, so the right
    // one is picked by the window it belongs to.
    for (QLabel* label : window.findChildren<QLabel*>(QStringLiteral("lblTime")))
        if (label->window() == &window)
            mainTime = label;
    ASSERT_NE(mainTime, nullptr);
    // The text before any playing is the standard: leaving the radio must bring back exactly this.
    const QString before = mainTime->text();
    // Left by the browser's Quit and by its Stop alike.
    for (const char* leaveBy : {"cmdQuit", "img2"}) {
        window.menuItem(QStringLiteral("mnuStations"))->trigger();
        QTest::mouseClick(ui->stations().findChild<QPushButton*>(QStringLiteral("img1")), Qt::LeftButton);
        app.state().StopRequested = false; // the main window's Play press clears it
        // The main window's time has to be running first, or an unchanged label would pass the
        // comparison below.
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return mainTime->text().startsWith(QStringLiteral("00:01 / ")); }, 15000))
            << mainTime->text().toStdString();
        QTest::mouseClick(ui->stations().findChild<QPushButton*>(QLatin1String(leaveBy)), Qt::LeftButton);
        QTest::qWait(700); // longer than a tick of the position timer
        EXPECT_EQ(app.player().MP().PlayState(), MediaPlayer::Stopped) << leaveBy;
        EXPECT_EQ(mainTime->text().toStdString(), before.toStdString()) << leaveBy;
        ui->stations().reject();
    }
    EXPECT_TRUE(prompter.boxes.isEmpty()) << prompter.texts().join(u'|').toStdString();
}

// How many pixels of a label's area stand out from its background: a readable text has many.
int contrastingPixels(const QImage& image, const QRect& area) {
    // The corner pixel is taken as the background, so the area should begin outside the text.
    const QColor background = image.pixelColor(area.topLeft());
    int count = 0;
    // QRect::bottom() and right() are the last row and column inside the area, so the loops
    // include them.
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // Brightness is compared, not colour: from a background of grey 240, a pixel counts
            // from 143 down. Faint smoothing at the edges of letters is left out.
            if (std::abs(qGray(c.rgb()) - qGray(background.rgb())) > 96)
                ++count;
        }
    return count;
}

TEST(WebRadioBoxes, EveryErrorOverTheStationBrowserShowsAReadableBoxThatWaitsForTheUser) {
    // No RecordingPrompter is created here, so real message boxes open and something has to press
    // their buttons.
    Sonarch app;
    app.state().ProgramFolder = freshProgramFolder();
    Form1 window{app};
    FailingStations servers;
    ASSERT_TRUE(servers.start());
    const QList<FailingStations::Kind> kinds = servers.kinds();
    QList<QStringList> stations;
    for (int i = 0; i < kinds.size(); ++i)
        stations << QStringList{QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0')), "UK", "Pop",
                                kinds[i].link};
    writeStations(app.state().ProgramFolder + QStringLiteral("/Stations.mdb"), {{"Pop", "UK"}}, stations);
    window.show();
    window.menuItem(QStringLiteral("mnuStations"))->trigger();
    RadioUi* ui = window.findChild<RadioUi*>();
    ASSERT_TRUE(ui->stations().isVisible());
    auto* list = ui->stations().findChild<QListWidget*>(QStringLiteral("lstStations"));
    auto* play = ui->stations().findChild<QPushButton*>(QStringLiteral("img1"));

    // The user reads each box for a moment and then presses its button.
    struct Seen {
        QString text;
        int readablePixels = 0;
        bool owned = false;
    };
    QList<Seen> seen;
    // The timer plays the user. It runs from the event loop, which also turns while a message box
    // is open, and so can reach the box.
    QTimer user;
    // A QPointer becomes null when its box is destroyed, so a later box counts as new even if it
    // gets the same memory address.
    QPointer<QMessageBox> current;
    QObject::connect(&user, &QTimer::timeout, [&] {
        QMessageBox* box = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* b = qobject_cast<QMessageBox*>(w); b && b->isVisible())
                box = b;
        // The same box is met on many ticks of 20 ms; it is handled once.
        if (!box || box == current)
            return;
        current = box;
        // The box is the context of the delayed call, which is dropped if the box goes away first.
        // The 200 ms leave time to paint the text before it is grabbed.
        QTimer::singleShot(200, box, [&seen, box, &ui] {
            // Qt gives the text label of a QMessageBox this object name; if it is not found, the
            // pixel count is 0 and the readability check fails.
            auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"));
            const QImage image = box->grab().toImage();
            if (qEnvironmentVariableIsSet("SONARCH_SCREENSHOTS"))
                image.save(qEnvironmentVariable("SONARCH_SCREENSHOTS") + QStringLiteral("/box.png"));
            seen.append({box->text(), label ? contrastingPixels(image, label->geometry()) : 0,
                         box->parentWidget() == &ui->stations()});
            box->button(QMessageBox::Ok)->click();
        });
    });
    user.start(20);
    // Five failures in a row by the Play button, the first kind twice.
    const QList<int> rows = {0, 3, 4, 2, 0};
    for (int round = 0; round < rows.size(); ++round) {
        const FailingStations::Kind& kind = kinds[rows[round]];
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualItemRect(list->item(rows[round])).center());
        QTest::mouseClick(play, Qt::LeftButton);
        // Round n waits for box n + 1, so each failure is matched with its own box.
        ASSERT_TRUE(QTest::qWaitFor([&] { return seen.size() > round; }, 10000)) << kind.name.toStdString();
        QTest::qWait(100);
        const Seen& box = seen[round];
        EXPECT_EQ(box.text.toStdString(), kind.text.toStdString());
        EXPECT_GT(box.readablePixels, 40)
            << kind.name.toStdString() << ": the text stands out from its background";
        EXPECT_TRUE(box.owned) << kind.name.toStdString() << ": the box belongs to the station browser";
        EXPECT_EQ(ui->radio().lblStatus(), box.text);
    }
    // A further wait, so that a surplus box would still be seen and counted.
    QTest::qWait(300);
    EXPECT_EQ(seen.size(), rows.size()) << "one box for each failure";
    ui->stations().reject();
}

// Captions that do not fit their control, by object name.
QStringList clippedCaptions(QWidget* window) {
    QStringList clipped;
    // Labels with word wrap are left out, since they can continue a long text on the next line.
    for (QLabel* label : window->findChildren<QLabel*>())
        if (!label->text().isEmpty() && !label->wordWrap() &&
            label->fontMetrics().horizontalAdvance(label->text()) > label->contentsRect().width())
            clipped << label->objectName();
    // QAbstractButton covers check boxes as well as push buttons; the text is compared with the
    // full width of the button.
    for (QAbstractButton* button : window->findChildren<QAbstractButton*>())
        if (!button->text().isEmpty() &&
            button->fontMetrics().horizontalAdvance(button->text()) > button->width())
            clipped << button->objectName();
    return clipped;
}

// The brightest pixel of an area: where a text is, its full colour.
QColor brightest(const QImage& image, const QRect& area) {
    // Starting from black, any brighter pixel replaces the result, so an area that is wholly black
    // gives black.
    QColor best(Qt::black);
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (qGray(image.pixel(x, y)) > qGray(best.rgb()))
                best = image.pixelColor(x, y);
    return best;
}

// Each channel may differ by 6 of 255, since a pixel of smoothed text need not have the exact
// colour.
bool near(const QColor& a, const QColor& b, int tolerance = 6) {
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

TEST(StationBrowserLook, TheStationListKeepsItsColoursBesideTheSkinnedMainWindowAndBothWindowsOpenCentred) {
    // The program as it starts: the main window built, the start's load with its skin, the
    // window's own start.
    RecordingPrompter prompter;
    Sonarch app;
    app.state().ProgramFolder = freshProgramFolder();
    // The sound output is replaced by a function that reports success, so the start does not
    // depend on a sound device.
    app.hooks().InitOutput = [](int) { return true; };
    Form1 window{app};
    app.Load();
    window.Form1Init();
    // The database is written after the start and before the browser opens, so the lists hold
    // these three stations.
    writeStations(app.state().ProgramFolder + QStringLiteral("/Stations.mdb"), {{"Jazz", "UK"}},
                  {{"Alpha Jazz", "UK", "Jazz", "http://127.0.0.1:9/a"},
                   {"Bravo Jazz", "UK", "Jazz", "http://127.0.0.1:9/b"},
                   {"Charlie Jazz", "UK", "Jazz", "http://127.0.0.1:9/c"}});
    window.show();
    window.move(0, 0); // away from the screen's centre, so a window placed over it shows
    const QPoint screenCentre = window.screen()->availableGeometry().center();
    // Within the width of the window's frame, which is placed before its size is known.
    auto centredOnScreen = [&screenCentre](const QWidget* w) {
        // The frame is included in the position, as the user sees the window; 4 pixels either way
        // are accepted.
        const QPoint off = w->frameGeometry().center() - screenCentre;
        return std::abs(off.x()) <= 4 && std::abs(off.y()) <= 4;
    };

    window.menuItem(QStringLiteral("mnuStations"))->trigger();
    RadioUi* ui = window.findChild<RadioUi*>();
    FrmStations& frm = ui->stations();
    ASSERT_TRUE(frm.isVisible());
    EXPECT_TRUE(centredOnScreen(&frm))
        << "at " << frm.frameGeometry().center().x() << "," << frm.frameGeometry().center().y();
    auto* list = frm.findChild<QListWidget*>(QStringLiteral("lstStations"));
    ASSERT_EQ(list->count(), 3);
    // Lets pending layout and paint events run before the window is grabbed.
    QTest::qWait(50);
    const QImage shot = frm.grab().toImage();
    if (qEnvironmentVariableIsSet("SONARCH_SCREENSHOTS"))
        shot.save(qEnvironmentVariable("SONARCH_SCREENSHOTS") + QStringLiteral("/station-list.png"));
    // Item rectangles count from the viewport while the picture counts from the window, so they
    // are shifted by this origin.
    const QPoint origin = list->viewport()->mapTo(&frm, QPoint(0, 0));
    const QRect viewport(origin, list->viewport()->size());
    // Under the last station, where no text is; and the text of a station not selected.
    const QPoint empty(viewport.center().x(), viewport.bottom() - 4);
    EXPECT_EQ(shot.pixelColor(empty).name(), QStringLiteral("#6b6b6b"));
    // Row 0 is selected on opening and painted differently, so the second row is measured.
    const QRect second = list->visualItemRect(list->item(1)).translated(origin);
    const QColor text = brightest(shot, second);
    EXPECT_TRUE(near(text, QColor(0xFF, 0xFF, 0xC0))) << text.name().toStdString();
    frm.reject();

    window.menuItem(QStringLiteral("mnuWeb"))->trigger();
    // webLinks() returns a pointer, checked with ASSERT because the next lines use it.
    ASSERT_NE(ui->webLinks(), nullptr);
    EXPECT_TRUE(centredOnScreen(ui->webLinks()));
    ui->webLinks()->reject();
}

TEST_F(WebRadioTest, TheWindowsCaptionsFitAndTheCheckBoxStateShowsOnBlack) {
    window.menuItem(QStringLiteral("mnuStations"))->trigger();
    FrmStations& stations = ui->stations();
    EXPECT_EQ(clippedCaptions(&stations), QStringList());
    auto* genre = stations.findChild<QCheckBox*>(QStringLiteral("chkGenre"));
    auto indicatorPixels = [genre] {
        const QImage image = genre->grab().toImage();
        // Just the leftmost 14 columns are counted, which hold the box; the caption beside it
        // would swamp the difference.
        return contrastingPixels(image, QRect(0, 0, std::min(14, image.width()), image.height()));
    };
    const int clear = indicatorPixels();
    // The click lands 5 pixels from the left, on the box itself and half way down.
    QTest::mouseClick(genre, Qt::LeftButton, {}, QPoint(5, genre->height() / 2));
    ASSERT_TRUE(radio().genreChecked());
    const int checked = indicatorPixels();
    EXPECT_GT(clear, 15) << "the empty box shows";
    // The comparison is relative to the empty box, so it holds whatever the exact number of pixels
    // in its frame.
    EXPECT_GT(checked, clear + 20) << "a checked box looks different";
    stations.reject();

    window.menuItem(QStringLiteral("mnuWeb"))->trigger();
    ASSERT_NE(ui->webLinks(), nullptr);
    EXPECT_EQ(clippedCaptions(ui->webLinks()), QStringList());
    ui->webLinks()->reject();
}

} // namespace
} // namespace sonarch::test
