/*
 * Drives the database panel from the outside: widgets are found by object name and clicked, and
 * the results are read back from labels, the grid's model and the SQLite file. Most tests seed the
 * file through a separate short-lived connection, then build the window, run Form1Init and
 * Activate, and open the panel. A dialog runs its own event loop inside the click that opens it,
 * so its answers come from a timer queued beforehand, and answers for message boxes and file
 * choosers are pushed into the prompter first. Work on other threads is awaited by polling or by a
 * signal spy, with a time limit that only a failing run uses up.
 */
#include "database/ui/PanelDatabase.h"

#include "app/Sonarch.h"
#include "app/ui/Form1.h"
#include "database/AutoSearchAdd.h"
#include "database/DatabaseView.h"
#include "database/SongRecordModel.h"
#include "database/SongSearch.h"
#include "database/ui/FrmGeneralPages.h"
#include "jukebox/FolderBrowser.h"
#include "jukebox/Jukebox.h"
#include "jukebox/PlayerControl.h"
#include "songinfo/FileDetails.h"
#include "support/LoadedProgram.h"
#include "support/Mp3Fixture.h"
#include "support/RecordingPrompter.h"
#include "support/TestEnvironment.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStyle>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>

using namespace sonarch;
using namespace sonarch::test;

// Goes through one session in order, and later steps lean on earlier ones: the sort by Artist
// decides which row holds Beta, and the filter left on that row is still in force when the new
// database is created.
TEST(PanelDatabase, StartCreatesTheDefaultDatabaseAndThePanelShowsSortsAndFilters) {
    // Declared before the program, so it is destroyed after it and can still take a box raised
    // while the program shuts down.
    RecordingPrompter prompter;
    Sonarch app;
    loadProgram(app);
    const QString file = app.state().ProgramFolder + QStringLiteral("/SonarchData.mdb");
    ASSERT_TRUE(QFile::exists(file));
    // Set before the window is initialised, because the view lists only records whose file has
    // this type; the records label and the row count follow from it.
    app.state().config.PlayFileType = QStringLiteral("*.MP3");
    {
        // A connection of its own under its own name. The braces end it before the window is
        // built, so the seeding does not hold the file while the program reads it.
        SongDatabase db(QStringLiteral("seed"));
        ASSERT_TRUE(db.open(file));
        // Beta goes in before Alpha, so finding "alpha" in row 0 later shows that the view sorts
        // and does not just keep the order of insertion.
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
    // The player asks through this hook whether the panel is open, so the hook has to agree with
    // the widget's own visibility.
    EXPECT_TRUE(app.player().hooks().DatabasePanelVisible());

    auto label = [&](const char* name) { return window.findChild<QLabel*>(QLatin1String(name))->text(); };
    auto* grid = window.findChild<QTableView*>(QStringLiteral("DBGrid1"));
    EXPECT_EQ(label("lblRecords"), QStringLiteral("2"));
    EXPECT_EQ(label("lblFileType"), QStringLiteral("MP3"));
    EXPECT_EQ(label("lblOrder"), QStringLiteral("File"));
    // Model columns are addressed by number throughout: 0 is the path, 1 the file name, 2 the
    // title, 3 the artist. The imgButon_ and imgDown_ widgets carry the same numbers as suffixes.
    EXPECT_EQ(grid->model()->index(0, 1).data().toString(), QStringLiteral("alpha"));
    EXPECT_EQ(grid->model()->headerData(2, Qt::Horizontal).toString(), QStringLiteral("Title"));

    auto button = [&](int i) { return window.findChild<QToolButton*>(QStringLiteral("imgButon_%1").arg(i)); };
    EXPECT_TRUE(button(0)->isVisible());
    // Scrolled to the right, the columns out on the left lose their buttons after Timer2.
    grid->horizontalScrollBar()->setValue(grid->horizontalScrollBar()->maximum());
    // Both halves are tested together, so the wait ends only when the realignment has hidden the
    // left button and shown the right one. The 5000 ms is an upper limit; the wait returns as soon
    // as the condition holds.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !button(0)->isVisible() && button(13)->isVisible(); }, 5000));
    grid->horizontalScrollBar()->setValue(0);
    EXPECT_TRUE(QTest::qWaitFor([&] { return button(0)->isVisible() && button(3)->isVisible(); }, 5000));

    // A click on a column's button sorts by that column as long as the column carries no filter;
    // on a filtered column the same click removes the filter, as later tests use it.
    QTest::mouseClick(button(3), Qt::LeftButton);
    EXPECT_EQ(label("lblOrder"), QStringLiteral("Artist"));

    // With the view now sorted by Artist, Alpha is row 0 and Beta row 1. The filter takes its
    // value from the current cell, so this has to come before the menu action.
    grid->setCurrentIndex(grid->model()->index(1, 3)); // Beta
    QTest::mouseClick(window.findChild<QToolButton*>(QStringLiteral("imgDown_3")), Qt::LeftButton);
    // The arrow has already made column 3 the menu's column, which is why the filter's text names
    // Artist. The popup is closed and its actions are triggered directly, so that it does not
    // catch the mouse clicks that follow.
    window.findChild<QMenu*>(QStringLiteral("mnuCriteria"))->hide();
    QAction* filter = window.menuItem(QStringLiteral("mnuFilter"));
    EXPECT_EQ(filter->text(), QStringLiteral("Filter using selected Artist"));
    EXPECT_FALSE(window.menuItem(QStringLiteral("mnuExclude"))->isEnabled());
    filter->trigger();
    EXPECT_EQ(label("lblFilter"), QStringLiteral("Artist - Beta"));
    EXPECT_EQ(label("lblRecords"), QStringLiteral("1"));

    // A new database from the File menu: the view is empty and the setting names it.
    const QString fresh = freshFolder() + QStringLiteral("/New.mdb");
    // The file chooser opened by the next action takes its answer from this queue, so the name
    // must be in it before the trigger.
    prompter.fileNames.push_back(fresh);
    window.menuItem(QStringLiteral("mnuCreateDatabase"))->trigger();
    EXPECT_EQ(label("lblRecords"), QStringLiteral("0"));
    EXPECT_EQ(app.state().config.DatabasePath, fresh);

    QTest::mouseClick(window.findChild<QToolButton*>(QStringLiteral("cmdDatabaseClose")), Qt::LeftButton);
    EXPECT_FALSE(panel->isVisible());
}

// Two searches overlap here. The first is started at the end of the test body and does not return
// while its dialog or its wait goes on; the timer's slot plays the user meanwhile, moving through
// steps 0 to 5 as the expected dialogs appear.
TEST(PanelDatabase, SearchRunsBesideTheWindowShowsItsMatchAndANewerSearchTakesItsPlace) {
    RecordingPrompter prompter;
    Sonarch app;
    loadProgram(app);
    const QString file = app.state().ProgramFolder + QStringLiteral("/SonarchData.mdb");
    app.state().config.PlayFileType = QStringLiteral("*.MP3");
    {
        SongDatabase db(QStringLiteral("seed"));
        ASSERT_TRUE(db.open(file));
        // Files in the reverse order of their artists; the WAV of "Artist 12" is not in the view.
        for (int i = 0; i < 30; ++i)
            for (const char* ext : {".mp3", ".wav"})
                ASSERT_TRUE(db.insertRecord(
                    {{QStringLiteral("Path"), QStringLiteral("/m")},
                     {QStringLiteral("File"), QStringLiteral("song %1").arg(99 - i)},
                     {QStringLiteral("Artist"), QStringLiteral("Artist %1").arg(i, 2, 10, QLatin1Char('0'))},
                     {QStringLiteral("Album"), QStringLiteral("Album %1").arg(i)},
                     {QStringLiteral("Path\\File"),
                      QStringLiteral("/m/song %1%2").arg(99 - i).arg(QLatin1String(ext))}}));
    }
    Form1 window(app);
    window.Form1Init();
    app.Activate();
    QTest::mouseClick(window.findChild<QToolButton*>(QStringLiteral("imgDataBase")), Qt::LeftButton);
    auto* grid = window.findChild<QTableView*>(QStringLiteral("DBGrid1"));
    // Sixty records were inserted, an MP3 and a WAV for each of 30 songs, and the view keeps the
    // 30 MP3s.
    ASSERT_EQ(grid->model()->rowCount(), 30);
    // The search index is added on a thread of its own after the file is first opened.
    ASSERT_TRUE(QTest::qWaitFor([&] { return app.database().database().hasSearchIndex(); }, 20000));

    // Another program holds the file while it writes, so the search waits for it: the window
    // goes on meanwhile, and the user starts a second search, which takes the first one's place.
    QSqlDatabase holder = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("holder"));
    holder.setDatabaseName(file);
    ASSERT_TRUE(holder.open());
    // The lock lasts until step 3 rolls the transaction back. It can be taken only when nobody
    // else is using the file, which is one reason to wait for the index thread first.
    ASSERT_TRUE(QSqlQuery(holder).exec(QStringLiteral("BEGIN EXCLUSIVE")));
    // The row starts at -2, a value the check against 0 rejects, so a run that does not get to
    // step 1 fails there too.
    int step = 0, ticks = 0, rowWhileHeld = -2;
    QStringList shown;
    // One dialog, frmFound, holds both the search page and the result page as frames, so the name
    // of the window is not enough: the frame asked for must be visible as well. A null result
    // means that the page is not up yet and the next tick should look again.
    const auto box = [](const char* frame) -> QWidget* {
        QWidget* w = QApplication::activeModalWidget();
        if (!w || w->objectName() != QLatin1String("frmFound") || !w->isVisible() ||
            !w->findChild<QWidget*>(QLatin1String(frame))->isVisible())
            return nullptr;
        return w;
    };
    const auto search = [](QWidget* w, const QString& text) {
        w->findChild<QLineEdit*>(QStringLiteral("txtSearchText"))->setText(text);
        QTest::mouseClick(w->findChild<QPushButton*>(QStringLiteral("cmdSearch")), Qt::LeftButton);
    };
    QTimer user;
    user.setInterval(10);
    // Timers keep firing inside a dialog's event loop, so this slot runs although the call that
    // started the search has not returned. The ticks it counts are also the proof that the window
    // still handles events while the search waits: at 10 ms each, twenty of them take about 200
    // ms.
    QObject::connect(&user, &QTimer::timeout, [&] {
        ++ticks;
        if (step == 0 && box("frmSearch")) {
            search(box("frmSearch"), QStringLiteral("Artist 07"));
            // The count starts again after each search is sent off, so the ticks tested in the
            // next step measure only the time that search has been waiting.
            ticks = 0;
            step = 1;
        } else if (step == 1 && ticks >= 20) {
            // Twenty ticks of the window's timer while the first search waits for the file.
            rowWhileHeld = app.database().currentRow();
            // With the file held there can be no match yet, so a result page at this point would
            // mean that the search had not waited.
            EXPECT_EQ(box("frmFoundResult"), nullptr);
            step = 2;
            // Queued instead of called, because the trigger does not return until its search is
            // over and a Qt timer does not fire again inside its own slot. Called directly, it
            // would stop the very timer that has to fill in the second dialog.
            QTimer::singleShot(0, &window, [&] { window.menuItem(QStringLiteral("mnuSearch"))->trigger(); });
        } else if (step == 2 && box("frmSearch")) {
            // The text starts in the middle of "Artist 12", so the search has to match inside a
            // value and not only at its beginning. Artists run from 00 to 29, which leaves one
            // artist that fits.
            search(box("frmSearch"), QStringLiteral("tist 12"));
            ticks = 0;
            step = 3;
        } else if (step == 3 && ticks >= 5) {
            // Releasing the file only after five more ticks lets the second search start waiting
            // as well, so both searches have met the lock before either can read.
            QSqlQuery(holder).exec(QStringLiteral("ROLLBACK"));
            step = 4;
        } else if (step == 4 && box("frmFoundResult")) {
            QWidget* w = box("frmFoundResult");
            for (int i = 0; i < 3; ++i)
                shown << w->findChild<QLabel*>(QStringLiteral("lblResult_%1").arg(i))->text();
            // Read while the result page is still open: the row must already have moved to the
            // match before the user closes the dialog.
            shown << QString::number(app.database().currentRow());
            QTest::mouseClick(w->findChild<QPushButton*>(QStringLiteral("cmdCancel")), Qt::LeftButton);
            step = 5;
        }
    });
    user.start();
    // The arrow of column 3 makes Artist the column that is searched. The timer must be running
    // before the trigger below, since nothing else answers the dialog.
    QTest::mouseClick(window.findChild<QToolButton*>(QStringLiteral("imgDown_3")), Qt::LeftButton);
    window.findChild<QMenu*>(QStringLiteral("mnuCriteria"))->hide();
    window.menuItem(QStringLiteral("mnuSearch"))->trigger();
    user.stop();
    // Ends the transaction if the steps stopped before step 3 did so. After a normal run no
    // transaction is open, the statement fails, and its result is ignored.
    QSqlQuery(holder).exec(QStringLiteral("ROLLBACK"));
    holder.close();
    // Qt wants every handle to a connection gone before removeDatabase, so the variable is emptied
    // first; otherwise Qt warns that the connection is still in use.
    holder = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("holder"));

    EXPECT_EQ(step, 5);
    EXPECT_EQ(rowWhileHeld, 0) << "the first row stays current while the search waits";
    // Sorted by File: "song 87" (Artist 12) is the 13th row from the end of 30.
    EXPECT_EQ(shown, (QStringList{" Album 12", " Artist 12", " ", "17"}));
    // Artist 12 belongs to file "song 87", since 99 - 12 = 87. The names run from "song 70" to
    // "song 99", have two digits each and so sort as numbers do, which puts it at row 87 - 70 =
    // 17. The grid's selection must agree with the row the database reports.
    EXPECT_EQ(grid->currentIndex().row(), 17);
    EXPECT_TRUE(prompter.boxes.isEmpty()) << "the search that was replaced says nothing";
}

TEST(PanelDatabase, ManualAddStoresTheChosenFileWithItsLengthAndSaysAddedThenUpdated) {
    RecordingPrompter prompter;
    Sonarch app;
    loadProgram(app);
    app.state().config.PlayFileType = QStringLiteral("*.MP3");
    const QByteArray& mp3 = shortMp3Bytes();
    // The test needs real MP3 data because it checks the length read from the file, so it is
    // skipped where the helper cannot produce any.
    if (mp3.isEmpty())
        GTEST_SKIP() << "no MP3 encoder";
    const QString folder = freshFolder(QStringLiteral("songs"));
    writeFile(folder + QStringLiteral("/Tune.mp3"), mp3);
    Form1 window(app);
    window.Form1Init();
    app.Activate();
    // The add dialog lists the files of the browser's folder, so this decides that File1 will hold
    // exactly the one song.
    app.jukebox().browser().setDirPath(folder);

    // Returns nothing because ASSERT macros may be used only in functions returning void. A failed
    // ASSERT leaves just this lambda; the test body goes on after the dialog.
    auto addTwiceThenClose = [&] {
        auto* dialog = window.findChild<QDialog*>(QStringLiteral("FrmGeneralPages"));
        ASSERT_NE(dialog, nullptr);
        auto* add = dialog->findChild<QPushButton*>(QStringLiteral("cmdAdd"));
        add->click(); // nothing selected yet
        auto* files = dialog->findChild<QListWidget*>(QStringLiteral("File1"));
        ASSERT_EQ(files->count(), 1);
        files->setCurrentRow(0);
        add->click();
        add->click();
        dialog->findChild<QPushButton*>(QStringLiteral("CmdClose"))->click();
    };
    // Posted before the click, because the click runs the dialog and comes back only once it is
    // closed. The zero timer fires inside the dialog's event loop, when its widgets exist.
    QTimer::singleShot(0, &window, addTwiceThenClose);
    window.findChild<QToolButton*>(QStringLiteral("CmdDataAdd"))->click();

    // Three clicks on Add give three boxes in order: nothing selected, a new record, and the same
    // file again. The third finds the record by its file and updates it, so the model still has
    // one row below.
    EXPECT_EQ(prompter.texts(), (QStringList{"No file selected", "File Added", "File Updated"}));
    EXPECT_EQ(prompter.boxes[0].title, QStringLiteral("Add/Update"));
    EXPECT_EQ(prompter.boxes[1].title, QStringLiteral("Manual Update"));
    const SongRecordModel& model = app.database().model();
    ASSERT_EQ(model.rowCount(), 1);
    // The file name is stored without its extension: "Tune.mp3" becomes "Tune", and the folder
    // goes to column 0.
    EXPECT_EQ(model.text(0, 1), QStringLiteral("Tune"));
    EXPECT_EQ(model.text(0, 0), folder);
    EXPECT_EQ(model.text(0, 7), QStringLiteral("00:00")); // about 300 ms rounds to 0 s
}

// After every change the label, the row count and the order are compared again, because each
// operation has to keep the three in step without a visible re-sort by the user. The counts go 2,
// 4, 3, 2, 4, 0.
TEST(PanelDatabase, RecordCountAndSortOrderFollowEveryAddDeleteAndClear) {
    RecordingPrompter prompter;
    Sonarch app;
    loadProgram(app);
    app.state().config.PlayFileType = QStringLiteral("*.MP3");
    const QString file = app.state().ProgramFolder + QStringLiteral("/SonarchData.mdb");
    {
        SongDatabase db(QStringLiteral("seed"));
        ASSERT_TRUE(db.open(file));
        // The names are inserted out of order, and section() cuts each at its first dot, so
        // "delta.mp3" is stored as "delta". The WAV record stays outside the view and serves as
        // the survivor in the last check.
        for (const char* name : {"delta.mp3", "beta.mp3", "other.wav"})
            ASSERT_TRUE(
                db.insertRecord({{QStringLiteral("Path"), QStringLiteral("/m")},
                                 {QStringLiteral("File"), QString::fromLatin1(name).section('.', 0, 0)},
                                 {QStringLiteral("Path\\File"), QStringLiteral("/m/") + name}}));
    }
    const QString folder = freshFolder(QStringLiteral("songs"));
    // The contents are not audio, yet the records are still added: a file whose tags and length
    // cannot be read counts by its name and type.
    for (const char* name : {"gamma.mp3", "alpha.mp3"})
        writeFile(folder + '/' + QLatin1String(name), QByteArray("not really audio"));
    // Kept apart from the first folder so that the automatic search meets only files without a
    // record, and its count of new titles is exact.
    const QString walk = freshFolder(QStringLiteral("walk"));
    for (const char* name : {"zulu.mp3", "carol.mp3"})
        writeFile(walk + '/' + QLatin1String(name), QByteArray("not really audio"));
    Form1 window(app);
    window.Form1Init();
    app.Activate();
    app.jukebox().browser().setDirPath(folder);
    QTest::mouseClick(window.findChild<QToolButton*>(QStringLiteral("imgDataBase")), Qt::LeftButton);

    auto* grid = window.findChild<QTableView*>(QStringLiteral("DBGrid1"));
    auto* records = window.findChild<QLabel*>(QStringLiteral("lblRecords"));
    // Reads the names from the grid's own model, row by row, so the list is what the user sees and
    // in that order, not what the file holds.
    auto shown = [&] {
        QStringList files;
        for (int row = 0; row < grid->model()->rowCount(); ++row)
            files.append(grid->model()->index(row, 1).data().toString());
        return files;
    };
    auto click = [&](const char* name) { window.findChild<QToolButton*>(QLatin1String(name))->click(); };
    // Finds the row by name each time, because every add or delete shifts the row numbers. The
    // delete buttons act on the grid's current row, so this has to run before them.
    auto select = [&](const QString& name) {
        const int row = static_cast<int>(shown().indexOf(name));
        ASSERT_GE(row, 0) << name.toStdString();
        grid->setCurrentIndex(grid->model()->index(row, 1));
    };
    EXPECT_EQ(records->text(), QStringLiteral("2"));
    EXPECT_EQ(shown(), (QStringList{"beta", "delta"}));

    // Data > Add, two files: both stand in the view's order and are counted.
    QTimer::singleShot(0, &window, [&] {
        auto* dialog = window.findChild<QDialog*>(QStringLiteral("FrmGeneralPages"));
        ASSERT_NE(dialog, nullptr);
        auto* files = dialog->findChild<QListWidget*>(QStringLiteral("File1"));
        // Picks and adds the files one after the other inside the same dialog, so the view must
        // take in each record while the dialog is open.
        for (int i = 0; i < files->count(); ++i) {
            files->setCurrentRow(i);
            dialog->findChild<QPushButton*>(QStringLiteral("cmdAdd"))->click();
        }
        dialog->findChild<QPushButton*>(QStringLiteral("CmdClose"))->click();
    });
    click("CmdDataAdd");
    EXPECT_EQ(prompter.texts(), (QStringList{"File Added", "File Added"}));
    EXPECT_EQ(records->text(), QStringLiteral("4"));
    EXPECT_EQ(shown(), (QStringList{"alpha", "beta", "delta", "gamma"}));

    select(QStringLiteral("beta"));
    // The confirmation is asked during the click, so its answer has to be waiting. This button
    // removes only the record, and the box expects Yes.
    prompter.answers.push_back(MsgAnswer::Yes);
    click("cmdDeleteLine");
    EXPECT_EQ(records->text(), QStringLiteral("3"));
    EXPECT_EQ(shown(), (QStringList{"alpha", "delta", "gamma"}));

    select(QStringLiteral("gamma"));
    // This button asks with a different box, which expects Ok, and it deletes the file on disk
    // along with its record. That is why the row chosen is gamma, which exists as a real file.
    prompter.answers.push_back(MsgAnswer::Ok);
    click("CmdDeleteFile");
    EXPECT_FALSE(QFile::exists(folder + QStringLiteral("/gamma.mp3")));
    EXPECT_EQ(records->text(), QStringLiteral("2"));
    EXPECT_EQ(shown(), (QStringList{"alpha", "delta"}));

    // The automatic search and add: the walk's records take their places in the order too.
    QTimer::singleShot(0, &window, [&] {
        auto* dialog = window.findChild<FrmGeneralPages*>(QStringLiteral("FrmGeneralPages"));
        ASSERT_NE(dialog, nullptr);
        dialog->setFolder(walk);
        dialog->findChild<QPushButton*>(QStringLiteral("cmdOK"))->click();
    });
    // The spy is connected before the click, so a walk that ends quickly is still recorded.
    QSignalSpy done(&app.autoSearch(), &AutoSearchAdd::finished);
    click("cmdSearch");
    // QSignalSpy::wait waits for a further emission. If the signal has already come, waiting would
    // only run into the time limit, so the spy is looked at first.
    if (done.isEmpty())
        ASSERT_TRUE(done.wait(10000));
    EXPECT_EQ(prompter.last().text, QStringLiteral("2 new titles found"));
    EXPECT_EQ(records->text(), QStringLiteral("4"));
    // Two records were left and two were walked in. carol lands between the older alpha and delta,
    // so new records are sorted in and not appended.
    EXPECT_EQ(shown(), (QStringList{"alpha", "carol", "delta", "zulu"}));

    // Clear All, this type only: the view and its count are empty; the WAV record stays.
    prompter.answers.push_back(MsgAnswer::Yes);
    click("cmdClearAll");
    EXPECT_EQ(records->text(), QStringLiteral("0"));
    EXPECT_EQ(grid->model()->rowCount(), 0);
    // A fresh connection reads the file itself, since an empty view alone would not show whether
    // the records of other types had been kept.
    SongDatabase db(QStringLiteral("after"));
    ASSERT_TRUE(db.open(file));
    QSqlQuery q(db.connection());
    ASSERT_TRUE(q.exec(QStringLiteral("SELECT File FROM SongData")));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), QStringLiteral("other"));
    EXPECT_FALSE(q.next());
}

TEST(PanelDatabase, AutoAddPicksAStartFolderWalksItAndReportsAndPlayTypeChangesEmptyTheCriteria) {
    RecordingPrompter prompter;
    Sonarch app;
    loadProgram(app);
    app.state().config.PlayFileType = QStringLiteral("*.MP3");
    const QString folder = freshFolder(QStringLiteral("walk"));
    // The upper-case extension must match the type *.MP3 as well, b.MP3 lies one folder down, and
    // the WAV must be left out, so a right walk reports 2.
    for (const char* name : {"a.mp3", "sub/b.MP3", "sub/c.wav"}) {
        QDir().mkpath(QFileInfo(folder + '/' + name).path());
        writeFile(folder + '/' + QLatin1String(name), QByteArray("not really audio"));
    }
    Form1 window(app);
    window.Form1Init();
    app.Activate();
    // A criterion is planted directly so that there is something to lose; going to the folder
    // again has to empty the list.
    app.database().criteria().Add(QStringLiteral("Artist"), QStringLiteral("X"));
    app.jukebox().browser().GotoDir();
    EXPECT_TRUE(app.database().criteria().isEmpty());

    QTimer::singleShot(0, &window, [&] {
        auto* dialog = window.findChild<FrmGeneralPages*>(QStringLiteral("FrmGeneralPages"));
        ASSERT_NE(dialog, nullptr);
        // Subfolders are included unless the user unticks the box. Without them the walk would
        // find only a.mp3 and the count below would be 1.
        EXPECT_TRUE(dialog->findChild<QCheckBox*>(QStringLiteral("chkSubs"))->isChecked());
        dialog->setFolder(folder);
        dialog->findChild<QPushButton*>(QStringLiteral("cmdOK"))->click();
    });
    auto* cmdSearch = window.findChild<QToolButton*>(QStringLiteral("cmdSearch"));
    QSignalSpy done(&app.autoSearch(), &AutoSearchAdd::finished);
    cmdSearch->click();
    // The Cancel caption can be seen only while the walk is still running, so it is checked only
    // if the finished signal has not come during the click.
    if (done.isEmpty()) {
        EXPECT_EQ(cmdSearch->text(), QStringLiteral("Cancel"));
        ASSERT_TRUE(done.wait(10000));
    }
    EXPECT_EQ(prompter.last().text, QStringLiteral("2 new titles found"));
    EXPECT_EQ(app.database().recordsText(), QStringLiteral("2"));
    EXPECT_EQ(cmdSearch->text(), QStringLiteral("Auto Add"));
}

// A walk reads tags and folders with the same program that shows the user's song and folder. The
// test sets both beforehand, lets the walk read a file with different tags, and then checks that
// nothing of it has remained on screen.
TEST(PanelDatabase, AutoAddPickerHasItsCaptionKeepsItsListsStillAndTheSearchPutsTheUsersViewBack) {
    RecordingPrompter prompter;
    Sonarch app;
    loadProgram(app);
    app.state().config.PlayFileType = QStringLiteral("*.MP3");
    // The user's own folder, with two songs in its title boxes.
    const QString mine = freshFolder(QStringLiteral("mine"));
    for (const char* name : {"First Song.mp3", "Second Song.mp3"})
        writeFile(mine + '/' + QLatin1String(name), QByteArray("not really audio"));
    // The folder to search: a song whose tag the walk reads, and a deep folder with a long name.
    const QString folder = freshFolder(QStringLiteral("walk"));
    QByteArray tagged(1000, '\0');
    // Builds an ID3v1 tag, which takes up the last 128 bytes of an MP3 file: 3 for "TAG", 30 each
    // for title, artist and album, 4 for the year, 30 for the comment and 1 for the genre. Short
    // fields are filled with NUL bytes, and the year is the one field with a width of 4.
    QByteArray tag("TAG");
    for (const QByteArray& field : {QByteArray("Scanned Title"), QByteArray("Scanned Artist"),
                                    QByteArray("Scanned Album"), QByteArray("1999"), QByteArray("Scanned")})
        tag += field.leftJustified(field == "1999" ? 4 : 30, '\0');
    // The genre byte completes the 128. One byte more or less would move "TAG" away from the place
    // where readers look for it, and the file would count as untagged.
    tag += char(0);
    writeFile(folder + QStringLiteral("/scanned.mp3"), tagged + tag);
    const QString deep = folder + QStringLiteral("/A folder with a rather long name to widen the path label/"
                                                 "and another one below it just as long as the first");
    QDir().mkpath(deep);

    Form1 window(app);
    window.Form1Init();
    app.Activate();
    FolderBrowser& browser = app.jukebox().browser();
    browser.setDirPath(mine);
    ASSERT_EQ(browser.titleBoxes().at(0), QStringLiteral("First Song"));
    // What the details panel shows for the song playing.
    FileDetails& details = app.details();
    // No song is played; the texts are put into the panel by hand. The album is left empty on
    // purpose, so "Scanned Album" showing up there would give the walk away.
    details.setTitle(QStringLiteral("Playing Title"));
    details.setArtist(QStringLiteral("Playing Artist"));

    QString caption;
    QRect listBefore, listAfter;
    QTimer::singleShot(0, &window, [&] {
        auto* dialog = window.findChild<FrmGeneralPages*>(QStringLiteral("FrmGeneralPages"));
        ASSERT_NE(dialog, nullptr);
        caption = dialog->windowTitle();
        auto* list = dialog->findChild<QListWidget*>(QStringLiteral("Dir1"));
        // Lets the layout settle before the first measurement; without it the geometry might still
        // be the one from before the dialog was laid out.
        QCoreApplication::processEvents();
        listBefore = list->geometry();
        // The long path is shown only to see whether the list moves. The folder to be searched is
        // set afterwards, before OK is pressed.
        dialog->setFolder(deep);
        QCoreApplication::processEvents();
        listAfter = list->geometry();
        dialog->setFolder(folder);
        dialog->findChild<QPushButton*>(QStringLiteral("cmdOK"))->click();
    });
    QSignalSpy done(&app.autoSearch(), &AutoSearchAdd::finished);
    window.findChild<QToolButton*>(QStringLiteral("cmdSearch"))->click();
    // Accepts a walk that ended during the click as well as one that is still going on.
    ASSERT_TRUE(done.count() > 0 || done.wait(10000));

    EXPECT_EQ(caption, FrmGeneralPages::kPickerCaption);
    EXPECT_EQ(listAfter, listBefore);
    EXPECT_EQ(prompter.last().text, QStringLiteral("1 new titles found"));
    EXPECT_EQ(browser.dirPath(), mine);
    EXPECT_EQ(browser.titleBoxes().at(0), QStringLiteral("First Song"));
    EXPECT_EQ(browser.titleBoxes().at(1), QStringLiteral("Second Song"));
    EXPECT_EQ(details.title(), QStringLiteral("Playing Title"));
    EXPECT_EQ(details.artist(), QStringLiteral("Playing Artist"));
    EXPECT_EQ(details.album(), QString());
}

namespace {

// The colour at the middle of a widget as drawn, or of a picture.
QRgb middle(QWidget* widget) {
    // Renders the widget into an image, so the pixel is what the widget draws with its current
    // icon or skin. One pixel is enough as long as the pictures compared differ at their centres,
    // which the skin test asserts before relying on it.
    const QImage image = widget->grab().toImage();
    return image.pixel(image.width() / 2, image.height() / 2);
}

QRgb middle(const QPixmap& pixmap) {
    const QImage image = pixmap.toImage();
    return image.pixel(image.width() / 2, image.height() / 2);
}

// Whether a button shows the picture as its icon.
bool showsPicture(QToolButton* button, const QPixmap& picture) {
    // The icon is asked for at the picture's own size, so that no scaling changes the pixels. An
    // empty picture gives false; otherwise a skin that failed to load could match a button without
    // an icon.
    return !picture.isNull() && button->icon().pixmap(picture.size()).toImage() == picture.toImage();
}

void saveScreenshot(QWidget& widget, const char* name) {
    // Pictures are written only when this variable names a folder, so an ordinary run leaves no
    // files. The folder has to exist already, because saving does not create it and its result is
    // not checked.
    const QByteArray folder = qgetenv("SONARCH_SCREENSHOTS");
    if (!folder.isEmpty())
        widget.grab().save(QString::fromLocal8Bit(folder) + '/' + QLatin1String(name) +
                           QStringLiteral(".png"));
}

} // namespace

TEST(PanelDatabase, RowNumbersFitInBoldStayPutUnderAFilterAndAClickedCellDoesNotScrollTheGrid) {
    RecordingPrompter prompter;
    Sonarch app;
    loadProgram(app);
    app.state().config.PlayFileType = QStringLiteral("*.MP3");
    const QString file = app.state().ProgramFolder + QStringLiteral("/SonarchData.mdb");
    {
        SongDatabase db(QStringLiteral("seed"));
        ASSERT_TRUE(db.open(file));
        QSqlQuery q(db.connection());
        // One recursive statement makes 187201 records, far quicker than inserting them singly.
        // Six-digit names with leading zeros sort as numbers do, so record i stands in row i - 1.
        // Only record 1 has the artist Solo, which gives the later filter exactly one match in row
        // 0.
        ASSERT_TRUE(q.exec(QStringLiteral(
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 187201) "
            "INSERT INTO SongData (Path, File, Artist, \"Path\\File\") SELECT '/m', printf('song %06d', i), "
            "CASE i WHEN 1 THEN 'Solo' ELSE 'Band' END, '/m/' || i || '.mp3' FROM n")))
            << q.lastError().text().toStdString();
    }
    Form1 window(app);
    window.Form1Init();
    window.show();
    app.Activate();
    QTest::mouseClick(window.findChild<QToolButton*>(QStringLiteral("imgDataBase")), Qt::LeftButton);
    auto* grid = window.findChild<QTableView*>(QStringLiteral("DBGrid1"));
    // A view of this size is read beside the window, so the rows appear some time after the panel
    // opens.
    ASSERT_TRUE(QTest::qWaitFor([&] { return grid->model()->rowCount() == 187201; }, 30000));
    auto button = [&](int i) { return window.findChild<QToolButton*>(QStringLiteral("imgButon_%1").arg(i)); };
    // Left edges of the columns measured from the grid's edge, with the width of the row-number
    // header included. If a filter down to one row let the header shrink to a single digit, every
    // value here would change.
    auto lefts = [&] {
        QList<int> xs;
        for (int i = 0; i < SongDatabase::kButtonColumns; ++i)
            xs.append(grid->columnViewportPosition(i) + grid->verticalHeader()->width());
        return xs;
    };
    // Puts the column edges and the place of one button into a pair, so a single comparison before
    // and after the filter covers both.
    auto settled = [&] {
        QTest::qWait(250); // Timer2 realigns the buttons 100 ms after a re-query
        return std::make_pair(lefts(), button(3)->x());
    };

    // The last row current, its number drawn in bold: the number fits inside the column's margins
    // with a little room to spare.
    grid->setCurrentIndex(grid->model()->index(187200, 3));
    // The current row's number is drawn in bold, which is wider than the header's normal font, so
    // the text has to be measured in bold. The style's margin is taken off on both sides.
    QFont bold = grid->verticalHeader()->font();
    bold.setBold(true);
    const int margin = grid->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, grid->verticalHeader());
    EXPECT_GE(grid->verticalHeader()->width() - 2 * margin,
              QFontMetrics(bold).horizontalAdvance(QStringLiteral("187201")) + 4);
    saveScreenshot(window, "database-row-numbers");

    // A filter down to one record, and off again: no column and no button moves.
    const auto before = settled();
    grid->setCurrentIndex(grid->model()->index(0, 3)); // Solo
    QTest::mouseClick(window.findChild<QToolButton*>(QStringLiteral("imgDown_3")), Qt::LeftButton);
    window.findChild<QMenu*>(QStringLiteral("mnuCriteria"))->hide();
    window.menuItem(QStringLiteral("mnuFilter"))->trigger();
    ASSERT_EQ(grid->model()->rowCount(), 1);
    EXPECT_EQ(settled(), before);
    saveScreenshot(window, "database-row-numbers-filtered");
    QTest::mouseClick(button(3), Qt::LeftButton); // the filter mark: removes the filter
    // Read beside the window while the file's one-time upgrade runs.
    ASSERT_TRUE(QTest::qWaitFor([&] { return grid->model()->rowCount() == 187201; }, 30000));
    ASSERT_EQ(grid->model()->rowCount(), 187201);
    EXPECT_EQ(settled(), before);

    // A click on the visible part of the right-hand cell cut by the grid's edge selects it and
    // leaves the grid where it was.
    QWidget* viewport = grid->viewport();
    int cut = -1;
    // Looks for the first column that starts inside the viewport and ends beyond its right edge.
    // At least 4 pixels of it must show, so that there is something to click on.
    for (int c = 0; c < grid->model()->columnCount() && cut < 0; ++c) {
        const int x = grid->columnViewportPosition(c);
        if (x > 0 && x < viewport->width() - 4 && x + grid->columnWidth(c) > viewport->width())
            cut = c;
    }
    ASSERT_GE(cut, 0);
    const int scroll = grid->horizontalScrollBar()->value();
    // Halfway between the column's left edge and the viewport's right edge, so the click falls on
    // the visible part. With a left edge of 700 in a viewport 800 wide, x is 750. Vertically it is
    // 3 pixels into row 1.
    const QPoint at((grid->columnViewportPosition(cut) + viewport->width()) / 2,
                    grid->rowViewportPosition(1) + 3);
    QTest::mouseClick(viewport, Qt::LeftButton, {}, at);
    EXPECT_EQ(grid->currentIndex().column(), cut);
    EXPECT_EQ(grid->currentIndex().row(), 1);
    QTest::qWait(QApplication::doubleClickInterval() + 300); // past the view's delayed scroll
    EXPECT_EQ(grid->horizontalScrollBar()->value(), scroll);
}

TEST(PanelDatabase, SkinnedPanelShowsMarksTheCancelPictureTheLiveCountAndUnpaddedTagText) {
    RecordingPrompter prompter;
    Sonarch app;
    app.state().ProgramFolder = freshProgramFolder();
    // Reports a successful output start, so that loading goes on without a sound device. It must
    // be set before Load.
    app.hooks().InitOutput = [](int) { return true; };
    // As the program starts: the window first, so the load applies the default skin to it.
    Form1 window(app);
    app.Load();
    app.state().config.PlayFileType = QStringLiteral("*.MP3");
    const QString file = app.state().ProgramFolder + QStringLiteral("/SonarchData.mdb");
    {
        // "Beta" with 26 NUL characters is 30 characters long, the width of a text field in an
        // ID3v1 tag. The file names sort as alpha, beta, gamma, which makes the padded record row
        // 1.
        SongDatabase db(QStringLiteral("seed"));
        ASSERT_TRUE(db.open(file));
        // The middle record's artist was padded with NUL bytes by another tagger.
        for (const QString& artist : {QStringLiteral("Alpha"), QStringLiteral("Beta") + QString(26, QChar(0)),
                                      QStringLiteral("Gamma")})
            ASSERT_TRUE(db.insertRecord(
                {{QStringLiteral("Path"), QStringLiteral("/m")},
                 {QStringLiteral("File"), artist.left(5).toLower()},
                 {QStringLiteral("Artist"), artist},
                 {QStringLiteral("Path\\File"), QStringLiteral("/m/%1.mp3").arg(artist.left(5))}}));
    }
    // A re-query resets the model once, so counting resets counts queries. The spy starts after
    // the load and before the window's initialisation, the span in which a doubled query would
    // show.
    QSignalSpy queries(&app.database().model(), &QAbstractItemModel::modelReset);
    window.Form1Init();
    app.Activate();
    EXPECT_EQ(queries.size(), 1) << "start-up queries the view once";
    QTest::mouseClick(window.findChild<QToolButton*>(QStringLiteral("imgDataBase")), Qt::LeftButton);
    auto* panel = window.findChild<PanelDatabase*>(QStringLiteral("PanelDatabase"));
    ASSERT_TRUE(panel->isVisible());

    auto picture = [&](const char* name) { return window.findChild<QLabel*>(QLatin1String(name))->pixmap(); };
    auto button = [&](int i) { return window.findChild<QToolButton*>(QStringLiteral("imgButon_%1").arg(i)); };
    ASSERT_FALSE(picture("Button").isNull()) << "the default skin fills the column-button pictures";
    // The marks are told apart below by their middle pixel alone. If two pictures had the same
    // one, the later comparisons would prove nothing, so the test stops here in that case.
    ASSERT_NE(middle(picture("Button")), middle(picture("Indent")));
    ASSERT_NE(middle(picture("ButtonBlue")), middle(picture("Button")));
    // Sorted by File at start: its button shows the sort mark, the others the plain picture.
    EXPECT_EQ(middle(button(1)), middle(picture("Button")));
    EXPECT_EQ(middle(button(3)), middle(picture("Indent")));

    // The padded artist was stored as it shows when the database was opened.
    auto* grid = window.findChild<QTableView*>(QStringLiteral("DBGrid1"));
    EXPECT_EQ(grid->model()->index(1, 3).data().toString(), QStringLiteral("Beta"));
    // Writing back the value already shown must be accepted and leave the record as it is.
    EXPECT_TRUE(grid->model()->setData(grid->model()->index(1, 3), QStringLiteral("Beta")));
    EXPECT_EQ(app.database().model().text(1, 3), QStringLiteral("Beta"));

    // The search shows the padded artist without its padding.
    QString shownArtist;
    // Chooses the artist column directly, as the arrow button would. Run then takes two callbacks
    // in place of the dialog: the first supplies the text to look for, the second receives the
    // match as it would be displayed, with a leading space as in the result labels.
    app.database().PopupColumn = 3;
    SongSearch::Run(app.database(), {[](const QString&) { return QStringLiteral("Bet"); },
                                     [&](const QString&, const QString& artist, const QString&) {
                                         shownArtist = artist;
                                         return 0;
                                     }});
    EXPECT_EQ(shownArtist, QStringLiteral(" Beta"));

    // A field filter on the padded value finds its record; the button shows the filter mark.
    grid->setCurrentIndex(grid->model()->index(1, 3));
    QTest::mouseClick(window.findChild<QToolButton*>(QStringLiteral("imgDown_3")), Qt::LeftButton);
    window.findChild<QMenu*>(QStringLiteral("mnuCriteria"))->hide();
    // The value is first added to the criteria list and then used as the filter, so the same item
    // can be read back in the criteria window.
    window.menuItem(QStringLiteral("mnuAdd"))->trigger();
    window.menuItem(QStringLiteral("mnuFilter"))->trigger();
    EXPECT_EQ(window.findChild<QLabel*>(QStringLiteral("lblRecords"))->text(), QStringLiteral("1"));
    EXPECT_EQ(window.findChild<QLabel*>(QStringLiteral("lblFilter"))->text(),
              QStringLiteral("Artist - Beta"));
    EXPECT_EQ(middle(button(3)), middle(picture("ButtonBlue")));
    // The filter mark on Artist must not take away the sort mark on File, as the view is still
    // sorted by it.
    EXPECT_EQ(middle(button(1)), middle(picture("Button")));
    // The criteria window lists the item without the padding.
    QTimer::singleShot(0, &window, [&] {
        auto* dialog = window.findChild<FrmGeneralPages*>(QStringLiteral("FrmGeneralPages"));
        ASSERT_NE(dialog, nullptr);
        auto* list = dialog->findChild<QListWidget*>(QStringLiteral("List1"));
        ASSERT_EQ(list->count(), 1);
        EXPECT_EQ(list->item(0)->text(), QStringLiteral("Where [Artist] Like (\"Beta\") "));
        dialog->findChild<QPushButton*>(QStringLiteral("cmdOK"))->click();
    });
    window.menuItem(QStringLiteral("mnuViewCriteria"))->trigger();
    QTest::mouseClick(button(3), Qt::LeftButton); // removes the filter
    EXPECT_EQ(window.findChild<QLabel*>(QStringLiteral("lblFilter"))->text(), QStringLiteral("Off"));
    EXPECT_EQ(middle(button(3)), middle(picture("Indent")));

    // The genre list closes when the focus goes elsewhere.
    window.activateWindow();
    // Focus events are delivered only within the active window, so the window is made active
    // first; otherwise the list would not learn that it had lost the focus.
    QApplication::setActiveWindow(&window);
    grid->setCurrentIndex(grid->model()->index(0, 6));
    // A click on a cell of column 6 opens the genre list. The point is taken from the cell's
    // visible rectangle, so the cell must be current and laid out by then.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(grid->currentIndex()).center());
    auto* genres = window.findChild<QListWidget*>(QStringLiteral("ListGen"));
    ASSERT_TRUE(genres->isVisible());
    saveScreenshot(window, "database-panel-genres");
    grid->setFocus();
    QApplication::processEvents();
    EXPECT_FALSE(genres->isVisible());

    // During a walk the search button shows the cancel picture and the panel counts what it walked.
    const QString folder = freshFolder(QStringLiteral("walk"));
    // Thirty folders with one file each keep the walk going long enough to be observed and give
    // the progress display several folders to name.
    for (int i = 0; i < 30; ++i)
        writeFile(folder + QStringLiteral("/f%1/t.mp3").arg(i, 2, 10, QLatin1Char('0')), QByteArray("x"));
    auto* cmdSearch = window.findChild<QToolButton*>(QStringLiteral("cmdSearch"));
    auto* count = window.findChild<QLabel*>(QStringLiteral("lblSearchProgress"));
    AutoSearchAdd& search = app.autoSearch();
    QSignalSpy done(&search, &AutoSearchAdd::finished);
    bool sawCancelPicture = false;
    QString countSeen, folderSeen;
    QObject::connect(&search, &AutoSearchAdd::walked, &window, [&] {
        // Looks only while the walk is running and stops once a count has been read. If the label
        // was not visible yet, countSeen stays empty and the next signal tries again.
        if (!search.running() || !countSeen.isEmpty())
            return;
        sawCancelPicture = showsPicture(cmdSearch, picture("imgCancelSearch"));
        // Lets the panel's own updates run before the label is read, since it may not have shown
        // the new count when this slot is called.
        QApplication::processEvents();
        countSeen = count->isVisible() ? count->text() : QString();
        folderSeen = count->toolTip();
        saveScreenshot(*panel, "database-panel-walk");
    });
    // Starts the walk directly, without the folder dialog.
    search.DoSearch(folder, true);
    ASSERT_TRUE(done.wait(10000));
    EXPECT_TRUE(sawCancelPicture);
    EXPECT_TRUE(countSeen.startsWith(QStringLiteral("Searching: "))) << countSeen.toStdString();
    EXPECT_TRUE(folderSeen.startsWith(folder)) << folderSeen.toStdString(); // the folder being walked
    EXPECT_TRUE(showsPicture(cmdSearch, picture("imgAutoUpdate")));
    EXPECT_FALSE(count->isVisible());
    // The three seeded records and the thirty walked ones give 33.
    EXPECT_EQ(window.findChild<QLabel*>(QStringLiteral("lblRecords"))->text(), QStringLiteral("33"));
    saveScreenshot(window, "database-panel");
}

namespace {

// Whether the database file holds a table or an index of that name, read on a connection of its
// own while the program may be writing the file.
bool fileHolds(const QString& file, const QString& name) {
    // Opens a connection for each call and drops it on return, so repeated polling keeps no hold
    // on the file. A failed open or query counts as "not there", and a caller that polls simply
    // asks again.
    SongDatabase db(QStringLiteral("holds"));
    if (!db.open(file, 0)) // a look that changes nothing
        return false;
    QSqlQuery q(db.connection());
    q.prepare(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name = ?"));
    q.addBindValue(name);
    return q.exec() && q.next() && q.value(0).toInt() > 0;
}

// The program as main() builds it, on a program folder already holding its files.
struct StartedProgram {
    explicit StartedProgram(const QString& folder) {
        // The folder and the output hook must be in place before Load uses them, and the window
        // must exist before Load so that the skin is applied to it.
        app->state().ProgramFolder = folder;
        app->hooks().InitOutput = [](int) { return true; };
        window = std::make_unique<Form1>(*app);
        app->Load();
        window->Form1Init();
        app->Activate();
    }
    // Declared before the window, so it is created first and destroyed last. The window keeps
    // working with the program it was given, so the order of these two members matters.
    std::unique_ptr<Sonarch> app = std::make_unique<Sonarch>();
    std::unique_ptr<Form1> window;
};

} // namespace

TEST(PanelDatabase, AStartOnALargeFileNeverOpenedBeforeLeavesEveryPassOverItsRecordsToOtherThreads) {
    RecordingPrompter prompter;
    const QString folder = freshProgramFolder();
    const QString file = folder + QStringLiteral("/SonarchData.mdb");
    // As another program leaves it: the table and its plain indexes, one artist NUL-padded.
    ASSERT_TRUE(SongDatabase::MakeDatabase(file));
    {
        SongDatabase db(QStringLiteral("foreign"));
        ASSERT_TRUE(db.open(file));
        QSqlQuery q(db.connection());
        // Every tenth of the 150000 records is a WAV, 15000 in all, so a view of MP3s must count
        // 135000.
        ASSERT_TRUE(q.exec(QStringLiteral(
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 150000) "
            "INSERT INTO SongData (Path, File, Artist, \"Path\\File\") SELECT '/m', printf('song %06d', i), "
            "'Artist ' || (i % 100), "
            "'/m/' || i || CASE i % 10 WHEN 0 THEN '.wav' ELSE '.mp3' END FROM n")))
            << q.lastError().text().toStdString();
        QSqlQuery pad(db.connection());
        // The padded value is bound as a parameter, because a NUL character cannot be written
        // inside an SQL text literal. Record 7 is an MP3, as 7 is not a multiple of 10.
        ASSERT_TRUE(pad.prepare(QStringLiteral("UPDATE SongData SET Artist = ? WHERE rowid = 7")));
        pad.addBindValue(QStringLiteral("Padded") + QString(10, QChar(0)));
        ASSERT_TRUE(pad.exec());
        // This table marks a file whose stored texts have been rewritten. Opening the file for
        // seeding may have made it, so it is dropped to have the program treat the file as one it
        // has not seen.
        ASSERT_TRUE(q.exec(QStringLiteral("DROP TABLE IF EXISTS TagTextsShown")));
    }
    // Looks for a zero byte in the stored artist. The cast to a blob makes SQLite search bytes and
    // not characters: for "Padded" followed by NULs the first one is at position 7, and 0 means
    // there is none.
    const auto padded = [&] {
        SongDatabase db(QStringLiteral("look"));
        db.open(file, 0);
        QSqlQuery q(db.connection());
        return q.exec(QStringLiteral(
                   "SELECT instr(CAST(Artist AS BLOB), x'00') FROM SongData WHERE rowid = 7")) &&
               q.next() && q.value(0).toInt() > 0;
    };
    ASSERT_TRUE(padded());

    // Runs the whole start in the constructor. No event loop runs between it and the checks that
    // follow, so they see what the start itself did, before results from other threads can reach
    // the window.
    StartedProgram program(folder);
    // The start has returned to the window's events: nothing has read the records on its way.
    auto* records = program.window->findChild<QLabel*>(QStringLiteral("lblRecords"));
    auto* grid = program.window->findChild<QTableView*>(QStringLiteral("DBGrid1"));
    EXPECT_EQ(records->text(), QString()) << "no count until the view has been read";
    EXPECT_EQ(grid->model()->rowCount(), 0);
    EXPECT_FALSE(fileHolds(file, QStringLiteral("TagTextsShown"))) << "stored texts not yet rewritten";
    EXPECT_TRUE(padded());

    // The view comes, whole and counted, in the file's order, and the texts are rewritten after it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return records->text() == QStringLiteral("135000"); }, 30000));
    EXPECT_EQ(grid->model()->rowCount(), 135000);
    EXPECT_EQ(grid->model()->index(0, 1).data().toString(), QStringLiteral("song 000001"));
    EXPECT_EQ(program.app->database().currentRow(), 0);
    // The view may be complete before the texts are, so this is awaited separately.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !padded(); }, 30000));
}

TEST(PanelDatabase, ClosingWhileAnOlderFileIsUpgradedIsPromptAndTheNextStartUpgradesIt) {
    RecordingPrompter prompter;
    const QString folder = freshProgramFolder();
    const QString file = folder + QStringLiteral("/SonarchData.mdb");
    // A file made before the view's indexes and the search index existed, large enough that
    // adding them takes seconds.
    ASSERT_TRUE(SongDatabase::MakeDatabase(file));
    {
        SongDatabase db(QStringLiteral("older"));
        ASSERT_TRUE(db.open(file));
        QSqlQuery q(db.connection());
        // The values repeat at different rates, with 300 folders, 1000 artists and 5000 albums,
        // while each file name and title is unique. All five searched columns are filled, which
        // the comparison by concatenation at the end depends on.
        ASSERT_TRUE(q.exec(
            QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 150000) "
                           "INSERT INTO SongData (Path, File, \"Song Title\", Artist, Album, \"Path\\File\") "
                           "SELECT '/m/' || (i % 300), 'Song ' || i, 'Title ' || i, 'Artist ' || (i % 1000), "
                           "'Album ' || (i % 5000), '/m/' || (i % 300) || '/Song ' || i || '.mp3' FROM n")))
            << q.lastError().text().toStdString();
    }
    // Confirms the starting point: opening the file for seeding has not added the view's indexes,
    // so finding the first one later means that the program's upgrade has begun.
    ASSERT_FALSE(fileHolds(file, QStringLiteral("TypeIndex1")));

    double closeMs = 0;
    {
        StartedProgram program(folder);
        // The upgrade is under way once its first index is there.
        ASSERT_TRUE(QTest::qWaitFor([&] { return fileHolds(file, QStringLiteral("TypeIndex1")); }, 60000));
        QElapsedTimer closing;
        // Measured from before the close until the program object is gone, so the time includes
        // stopping the upgrade's thread and not just hiding the window.
        closing.start();
        // Queued so that the close happens inside exec(), as a user's would; closing the last
        // window is what ends the loop with code 0.
        QTimer::singleShot(0, program.window.get(), [&] { program.window->close(); });
        QTimer watchdog;
        // Turns a close that does not end the loop into exit code 1 after 30 seconds, so the test
        // fails instead of hanging.
        QObject::connect(&watchdog, &QTimer::timeout, [] { QCoreApplication::exit(1); });
        watchdog.start(30000);
        EXPECT_EQ(QApplication::exec(), 0); // the close ended the program's loop
        // The window goes before the program it refers to.
        program.window.reset();
        program.app.reset();
        closeMs = closing.nsecsElapsed() / 1e6;
    }
    // The upgrade stopped, its step under way undone; the file is sound and keeps its records.
    EXPECT_LT(closeMs, 2000);
    // The search table comes later in the upgrade than the first index, so its absence shows that
    // the close really interrupted the work and did not just follow its end.
    EXPECT_FALSE(fileHolds(file, SongDatabase::kSearchTable));
    {
        SongDatabase db(QStringLiteral("after"));
        ASSERT_TRUE(db.open(file));
        QSqlQuery q(db.connection());
        // SQLite answers this check with the single row "ok" when it finds no damage.
        ASSERT_TRUE(q.exec(QStringLiteral("PRAGMA integrity_check")) && q.next());
        EXPECT_EQ(q.value(0).toString(), QStringLiteral("ok"));
        ASSERT_TRUE(q.exec(QStringLiteral("SELECT count(*) FROM SongData")) && q.next());
        EXPECT_EQ(q.value(0).toInt(), 150000);
    }

    // The next start does the upgrade again, to its end.
    StartedProgram again(folder);
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            // The last of the numbered indexes and the search table are both required, because
            // either alone could be there while the upgrade still had steps to do.
            return fileHolds(file, QStringLiteral("TypeIndex%1").arg(SongDatabase::kButtonColumns)) &&
                   fileHolds(file, SongDatabase::kSearchTable);
        },
        300000));
    SongDatabase db(QStringLiteral("upgraded"));
    ASSERT_TRUE(db.open(file));
    QSqlQuery q(db.connection());
    // A command to the full-text index, not a record: FTS5 takes its own table name as the column
    // for special commands. With rank 1 it also compares an external-content index with the table
    // it covers, and it reports a mismatch as an SQL error, so exec() fails.
    ASSERT_TRUE(q.exec(QStringLiteral("INSERT INTO SongText(SongText, rank) VALUES ('integrity-check', 1)")))
        << q.lastError().text().toStdString();
    // The search index finds what a full scan finds.
    const auto count = [&q](const QString& sql) {
        // EXPECT is used because this lambda returns a number, and ASSERT macros need a function
        // returning void.
        EXPECT_TRUE(q.exec(sql) && q.next()) << q.lastError().text().toStdString();
        return q.value(0).toInt();
    };
    const int found = count(QStringLiteral("SELECT count(*) FROM SongText WHERE SongText MATCH '\"999\"'"));
    // Without this, two counts of zero would agree and pass. Artist 999 alone accounts for 150
    // records, those where i % 1000 is 999.
    EXPECT_GT(found, 0);
    // The full scan joins the five columns with '|', so digits at the end of one column and the
    // start of the next cannot form a 999 that the index would not find. A NULL in any column
    // would make the joined text NULL and drop the record from the count.
    EXPECT_EQ(found,
              count(QStringLiteral("SELECT count(*) FROM SongData WHERE instr(Path || '|' || File || '|' || "
                                   "\"Song Title\" || '|' || Artist || '|' || Album, '999') > 0")));
}
