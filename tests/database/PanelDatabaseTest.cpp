#include "database/ui/PanelDatabase.h"

#include "app/Sonarch.h"
#include "app/ui/Form1.h"
#include "database/DatabaseView.h"
#include "jukebox/PlayerControl.h"
#include "support/RecordingPrompter.h"
#include "support/TestEnvironment.h"

#include <QAction>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QTableView>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace sonarch;
using namespace sonarch::test;

TEST(PanelDatabase, StartCreatesTheDefaultDatabaseAndThePanelShowsSortsAndFilters) {
    RecordingPrompter prompter;
    Sonarch app;
    app.state().ProgramFolder = freshProgramFolder();
    app.hooks().InitOutput = [](int) { return true; };
    app.Load();
    const QString file = app.state().ProgramFolder + QStringLiteral("/SonarchData.mdb");
    ASSERT_TRUE(QFile::exists(file));
    app.state().config.PlayFileType = QStringLiteral("*.MP3");
    {
        SongDatabase db(QStringLiteral("seed"));
        ASSERT_TRUE(db.open(file));
        for (const char* artist : {"Beta", "Alpha"})
            ASSERT_TRUE(
                db.insertRecord({{QStringLiteral("Path"), QStringLiteral("/m")},
                                 {QStringLiteral("File"), QString::fromLatin1(artist).toLower()},
                                 {QStringLiteral("Artist"), QString::fromLatin1(artist)},
                                 {QStringLiteral("Path\\File"), QStringLiteral("/m/%1.mp3").arg(artist)}}));
    }
    Form1 window(app);
    window.Form1Init();
    app.Activate();

    auto* panel = window.findChild<PanelDatabase*>(QStringLiteral("PanelDatabase"));
    ASSERT_NE(panel, nullptr);
    EXPECT_FALSE(panel->isVisible());
    QTest::mouseClick(window.findChild<QToolButton*>(QStringLiteral("imgDataBase")), Qt::LeftButton);
    EXPECT_TRUE(panel->isVisible());
    EXPECT_TRUE(app.player().hooks().DatabasePanelVisible());

    auto label = [&](const char* name) { return window.findChild<QLabel*>(QLatin1String(name))->text(); };
    auto* grid = window.findChild<QTableView*>(QStringLiteral("DBGrid1"));
    EXPECT_EQ(label("lblRecords"), QStringLiteral("2"));
    EXPECT_EQ(label("lblFileType"), QStringLiteral("MP3"));
    EXPECT_EQ(label("lblOrder"), QStringLiteral("File"));
    EXPECT_EQ(grid->model()->index(0, 1).data().toString(), QStringLiteral("alpha"));
    EXPECT_EQ(grid->model()->headerData(2, Qt::Horizontal).toString(), QStringLiteral("Title"));

    QTest::mouseClick(window.findChild<QToolButton*>(QStringLiteral("imgButon_3")), Qt::LeftButton);
    EXPECT_EQ(label("lblOrder"), QStringLiteral("Artist"));

    grid->setCurrentIndex(grid->model()->index(1, 3)); // Beta
    QTest::mouseClick(window.findChild<QToolButton*>(QStringLiteral("imgDown_3")), Qt::LeftButton);
    window.findChild<QMenu*>(QStringLiteral("mnuCriteria"))->hide();
    QAction* filter = window.menuItem(QStringLiteral("mnuFilter"));
    EXPECT_EQ(filter->text(), QStringLiteral("Filter using selected Artist"));
    EXPECT_FALSE(window.menuItem(QStringLiteral("mnuExclude"))->isEnabled());
    filter->trigger();
    EXPECT_EQ(label("lblFilter"), QStringLiteral("Artist - Beta"));
    EXPECT_EQ(label("lblRecords"), QStringLiteral("1"));

    // A new database from the File menu: the view is empty and the setting names it.
    const QString fresh = freshFolder() + QStringLiteral("/New.mdb");
    prompter.fileNames.push_back(fresh);
    window.menuItem(QStringLiteral("mnuCreateDatabase"))->trigger();
    EXPECT_EQ(label("lblRecords"), QStringLiteral("0"));
    EXPECT_EQ(app.state().config.DatabasePath, fresh);

    QTest::mouseClick(window.findChild<QToolButton*>(QStringLiteral("cmdDatabaseClose")), Qt::LeftButton);
    EXPECT_FALSE(panel->isVisible());
}
