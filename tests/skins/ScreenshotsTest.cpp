// Screenshots of the program's windows in the default skins, for review: the main window in each
// display mode, the mini player and the station browser. Runs only when SONARCH_SCREENSHOTS names
// the folder to write them to (scripts/screenshots does that).
#include "app/Sonarch.h"
#include "app/ui/Form1.h"
#include "encoding/EncoderModes.h"
#include "jukebox/FolderBrowser.h"
#include "jukebox/Jukebox.h"
#include "jukebox/SongQueue.h"
#include "support/RecordingPrompter.h"
#include "support/TestEnvironment.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace sonarch::test {
namespace {

// Writes the station database as an SQLite file, whatever the extension of the path. The function
// returns void because ASSERT_TRUE needs that, and a failed assertion leaves only this function,
// not the calling test.
void writeStations(const QString& path) {
    {
        // The inner block destroys the query and the connection handle before removeDatabase,
        // which Qt requires to be called with neither still in use.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("shots"));
        db.setDatabaseName(path);
        ASSERT_TRUE(db.open());
        QSqlQuery q(db);
        q.exec(QStringLiteral("CREATE TABLE Sets (Genres TEXT, Countries TEXT)"));
        q.exec(QStringLiteral("CREATE TABLE Stations (Name TEXT, Country TEXT, Type TEXT, Link TEXT)"));
        for (const char* genre : {"Jazz", "Rock", "Classical", "News"})
            q.exec(QStringLiteral("INSERT INTO Sets VALUES ('%1', 'UK')").arg(QLatin1String(genre)));
        // One arg call replaces both %1 marks, so station 3 gets 3 in its name and in its link.
        for (int i = 1; i <= 6; ++i)
            q.exec(QStringLiteral("INSERT INTO Stations VALUES ('Station %1', 'UK', 'Jazz', "
                                  "'http://127.0.0.1:9/%1.asx')")
                       .arg(i));
    }
    QSqlDatabase::removeDatabase(QStringLiteral("shots"));
}

// One window goes through all the modes in turn, so each picture depends on the steps before it,
// and moving a step changes the later ones.
TEST(Screenshots, MainWindowInEachModeMiniPlayerAndStationBrowser) {
    const QString out = qEnvironmentVariable("SONARCH_SCREENSHOTS");
    // An unset variable and an empty one both read as an empty string, so either skips the test
    // before anything is created.
    if (out.isEmpty())
        GTEST_SKIP() << "SONARCH_SCREENSHOTS names no folder to write the screenshots to";
    QDir().mkpath(out);
    RecordingPrompter prompter;
    Sonarch app;
    const QString home = freshProgramFolder();
    app.state().ProgramFolder = home;
    writeStations(home + QStringLiteral("/Stations.mdb"));
    const QString music = freshFolder(QStringLiteral("Music"));
    const char* const titles[] = {"Blue Harbour", "Night Train",  "Paper Moon",  "Slow River",
                                  "Copper Sky",   "Open Road",    "Quiet Storm", "Winter Light",
                                  "Summer Rain",  "Long Way Home"};
    // Opening for writing is enough to create each file; they stay empty, as only their names are
    // needed for a listing.
    for (const char* title : titles) {
        QFile file(music + QStringLiteral("/The Lanterns - %1.mp3").arg(QLatin1String(title)));
        file.open(QIODevice::WriteOnly);
    }
    app.state().config.PlayFileType = QStringLiteral("*.MP3");
    Form1 window(app);
    app.Load();
    window.Form1Init();
    QTest::qWait(100);
    // The browser is given the folder with all ten files, while only the first six titles are
    // queued. Append takes the folder with its closing slash and the name without its extension.
    app.jukebox().browser().setDirPath(music);
    for (int i = 0; i < 6; ++i)
        app.jukebox().queue().Append(music + QLatin1Char('/'),
                                     QStringLiteral("The Lanterns - %1").arg(QLatin1String(titles[i])));
    // Index 1 is the second entry, "Night Train".
    app.jukebox().queue().select(1);
    QTest::qWait(100);

    // The short wait runs the event loop, so pending layout and paint work is done before the
    // widget is drawn into a pixmap. A picture that cannot be saved fails the test but lets the
    // remaining ones be taken.
    const auto shot = [&out](QWidget* widget, const char* name) {
        QTest::qWait(50);
        EXPECT_TRUE(
            widget->grab().save(out + QLatin1Char('/') + QLatin1String(name) + QStringLiteral(".png")));
    };
    shot(&window, "main-normal");
    window.StickOnly();
    shot(&window, "main-bar-only");
    window.FullScreen();
    // Clicks on imgViewInfo and imgDataBase come in pairs, one before the picture and one after
    // it. Leaving out the second would carry that click's effect into the next picture.
    QTest::mouseClick(window.findChild<QToolButton*>(QStringLiteral("imgViewInfo")), Qt::LeftButton);
    shot(&window, "main-viewer");
    QTest::mouseClick(window.findChild<QToolButton*>(QStringLiteral("imgViewInfo")), Qt::LeftButton);
    QTest::mouseClick(window.findChild<QToolButton*>(QStringLiteral("imgDataBase")), Qt::LeftButton);
    shot(&window, "main-database");
    QTest::mouseClick(window.findChild<QToolButton*>(QStringLiteral("imgDataBase")), Qt::LeftButton);

    // Triggering the action needs no open menu. It hands back no window, so the mini player is
    // then looked up by object name among the top-level widgets.
    window.menuItem(QStringLiteral("mnuMiniPlayer"))->trigger();
    QWidget* mini = nullptr;
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->objectName() == QLatin1String("FrmMiniPlayer"))
            mini = top;
    // Stops the test here if no such window exists, since the lines below use the pointer.
    ASSERT_NE(mini, nullptr);
    shot(mini, "mini-player");
    QTest::mouseClick(mini->findChild<QWidget*>(QStringLiteral("cmdHideList")), Qt::LeftButton);
    shot(mini, "mini-player-collapsed");
    // The list is brought back and cmdFullScreen clicked before the main window is pictured again.
    QTest::mouseClick(mini->findChild<QWidget*>(QStringLiteral("cmdShowList")), Qt::LeftButton);
    QTest::mouseClick(mini->findChild<QWidget*>(QStringLiteral("cmdFullScreen")), Qt::LeftButton);

    app.encoderModes().ToggleWavToMp3Mode();
    shot(&window, "main-encoder");
    // Encoder mode is left before the station browser is opened, so it does not carry over into
    // the last picture.
    app.encoderModes().QuitEncoderMode();
    window.menuItem(QStringLiteral("mnuStations"))->trigger();
    QTest::qWait(100);
    // A window of this name that exists but is hidden is passed over.
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->objectName() == QLatin1String("frmStations") && top->isVisible())
            shot(top, "station-browser");
}

} // namespace
} // namespace sonarch::test
