/*
 * Checks that NUL padding in ID3v1 tag texts makes no difference to what the song database stores,
 * shows, filters, queues and finds. The fixture drives the real main window by object name: a test
 * prepares files or a database, calls start(), and then works through autoAdd(), criteria() and
 * search() as a user would. Those helpers share the grid's current cell and the state of app, so a
 * filter set in one step stays on until it is toggled off. The last test does without the window
 * and opens SongDatabase directly.
 */
#include "app/Sonarch.h"
#include "app/ui/Form1.h"
#include "database/AutoSearchAdd.h"
#include "database/DatabaseView.h"
#include "database/SongDatabase.h"
#include "database/SongRecordModel.h"
#include "database/ui/FrmGeneralPages.h"
#include "support/AwkwardTags.h"
#include "support/FileBytes.h"
#include "support/LoadedProgram.h"
#include "support/ModalScript.h"
#include "support/Mp3Fixture.h"
#include "support/QtPrinters.h"
#include "support/RecordingPrompter.h"
#include "support/TestEnvironment.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

namespace sonarch::test {
namespace {

constexpr int kArtistColumn = 3;
constexpr int kTitleColumn = 2;

// The running program with its database panel shown; songs come in through "Auto Add".
class TagTextQueriesTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (shortMp3Bytes().isEmpty())
            GTEST_SKIP() << "no MP3 encoder";
        loadProgram(app);
        app.state().config.PlayFileType = QStringLiteral("*.MP3");
    }
    // Kept apart from SetUp so that a test can put its database in place before the program opens
    // it. Helpers that go through find() need the window made here.
    void start() {
        window = std::make_unique<Form1>(app);
        window->Form1Init();
        app.Activate();
        QTest::mouseClick(find<QToolButton>("imgDataBase"), Qt::LeftButton);
    }

    // Records a failure and still returns the null pointer: ASSERT cannot be used in a function
    // that returns a value.
    template <class T = QWidget> T* find(const char* name) {
        T* widget = window->findChild<T*>(QLatin1String(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
    QString label(const char* name) { return find<QLabel>(name)->text(); }
    QTableView* grid() { return find<QTableView>("DBGrid1"); }
    // First row whose displayed text matches exactly, or -1. A row number holds only until a
    // filter changes the rows.
    int rowShowing(int column, const QString& text) {
        for (int row = 0; row < grid()->model()->rowCount(); ++row)
            if (grid()->model()->index(row, column).data().toString() == text)
                return row;
        return -1;
    }

    // "Auto Add" on folder, answered as a user does.
    void autoAdd(const QString& folder) {
        // Queued before the click, so the answer runs from the event loop once the dialog is
        // there.
        QTimer::singleShot(0, window.get(), [this, folder] {
            auto* dialog = window->findChild<FrmGeneralPages*>(QStringLiteral("FrmGeneralPages"));
            ASSERT_NE(dialog, nullptr);
            dialog->setFolder(folder);
            dialog->findChild<QPushButton*>(QStringLiteral("cmdOK"))->click();
        });
        // The spy has to exist before the click: if the whole run ends inside click(), the signal
        // is already counted, and wait(), which looks only for a further one, would time out.
        QSignalSpy done(&app.autoSearch(), &AutoSearchAdd::finished);
        find<QToolButton>("cmdSearch")->click();
        if (done.isEmpty()) {
            ASSERT_TRUE(done.wait(20000));
        }
    }
    // Picks the cell, opens its column's criteria menu and runs one of its items.
    void criteria(int row, int column, const char* item) {
        grid()->setCurrentIndex(grid()->model()->index(row, column));
        QTest::mouseClick(find<QToolButton>(QStringLiteral("imgDown_%1").arg(column).toLatin1().constData()),
                          Qt::LeftButton);
        find<QMenu>("mnuCriteria")->hide();
        window->menuItem(QLatin1String(item))->trigger();
    }
    QStringList queued() {
        QStringList titles;
        auto* list = find<QListWidget>("lstSongs");
        for (int i = 0; i < list->count(); ++i)
            titles << list->item(i)->text();
        return titles;
    }
    // Search on column for text through the search window, "Find Next" to the end; the titles
    // it shows, one per match.
    QStringList search(int column, const QString& text) {
        QStringList shown;
        // trigger() below does not return until the search window closes, so the user's part runs
        // from this timer inside the window's own event loop. Each tick does one thing: it types
        // the text and starts the search, or notes the title shown and asks for the next match.
        QTimer user;
        user.setInterval(20);
        QObject::connect(&user, &QTimer::timeout, [&] {
            QWidget* w = QApplication::activeModalWidget();
            if (!w || w->objectName() != QLatin1String("frmFound") || !w->isVisible())
                return;
            if (w->findChild<QWidget*>(QStringLiteral("frmSearch"))->isVisible()) {
                w->findChild<QLineEdit*>(QStringLiteral("txtSearchText"))->setText(text);
                ModalScript::click(w, "cmdSearch");
            } else {
                shown << w->findChild<QLabel*>(QStringLiteral("lblResult_2"))->text();
                ModalScript::click(w, "cmdNext");
            }
        });
        user.start();
        grid()->setCurrentIndex(grid()->model()->index(0, column));
        QTest::mouseClick(find<QToolButton>(QStringLiteral("imgDown_%1").arg(column).toLatin1().constData()),
                          Qt::LeftButton);
        find<QMenu>("mnuCriteria")->hide();
        window->menuItem(QStringLiteral("mnuSearch"))->trigger();
        return shown;
    }

    // Members are destroyed in reverse, so the window goes before the app it was built on, and
    // both go before the prompter.
    RecordingPrompter prompter;
    Sonarch app;
    std::unique_ptr<Form1> window;
};

TEST_F(TagTextQueriesTest, BlankAndNulPaddedRecordsOfOneArtistAreOneArtistToFiltersCriteriaAndSearch) {
    const QString folder = freshFolder(QStringLiteral("one-artist"));
    for (int i = 0; i < 12; ++i) {
        const QByteArray title = "Song " + QByteArray::number(i).rightJustified(2, '0');
        // Odd records use id3Block(), even ones are put together with NULs: 3 bytes of TAG, 30 of
        // title, 30 of artist, 64 zeros for album (30), year (4) and comment (30), and 1 genre
        // byte make the 128 of an ID3v1 tag.
        const QByteArray block =
            i % 2 ? id3Block(title, "Artist 000", "", "", "", 0)
                  : "TAG" + nulPadded(title) + nulPadded("Artist 000") + QByteArray(64, '\0') + char(0);
        writeFile(folder + QLatin1Char('/') + QString::fromLatin1(title) + QStringLiteral(".mp3"),
                  shortMp3Bytes() + block);
    }
    start();
    autoAdd(folder);
    ASSERT_EQ(label("lblRecords"), QStringLiteral("12"));

    // The artist reads the same in all twelve files but is padded in two ways; a match on raw
    // bytes would keep six of them.
    criteria(0, kArtistColumn, "mnuFilter");
    EXPECT_EQ(label("lblRecords"), QStringLiteral("12"));
    EXPECT_EQ(label("lblFilter"), QStringLiteral("Artist - Artist 000"));
    criteria(0, kArtistColumn, "mnuFilter"); // "Remove Filter"
    ASSERT_EQ(label("lblFilter"), QStringLiteral("Off"));

    criteria(1, kArtistColumn, "mnuAdd");
    QTest::mouseClick(find<QToolButton>("cmdAutoSet"), Qt::LeftButton);
    EXPECT_EQ(queued().size(), 12) << queued().join(',').toStdString();
    criteria(0, kArtistColumn, "mnuFilterAutoSet");
    EXPECT_EQ(label("lblRecords"), QStringLiteral("12"));

    // Twelve titles mean twelve presses of Next; the last press runs past the final match, and the
    // message about it is the last text the prompter holds. value() gives an empty string for a
    // bad index, so an empty list fails the comparison instead of crashing.
    EXPECT_EQ(search(kArtistColumn, QStringLiteral("Artist 000")).size(), 12);
    EXPECT_EQ(prompter.texts().value(prompter.texts().size() - 1), QStringLiteral("No Artist found"));
}

TEST_F(TagTextQueriesTest, ADatabaseWrittenWithNulPaddedValuesStoresThemAsShownWhenOpened) {
    // start() opens this file. SQLite creates a missing file but no tables, so prepare() below
    // relies on SongData being there already.
    const QString file = app.state().ProgramFolder + QStringLiteral("/SonarchData.mdb");
    {
        // As an earlier version wrote them: straight from the tag, padding and all.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("earlier"));
        db.setDatabaseName(file);
        ASSERT_TRUE(db.open());
        QSqlQuery insert(db);
        ASSERT_TRUE(insert.prepare(QStringLiteral("INSERT INTO SongData (Path, File, \"Song Title\", Artist, "
                                                  "\"Path\\File\") VALUES (?, ?, ?, ?, ?)")));
        // Titles are padded at i = 0 and 3, artists at i = 0, 2 and 4. Record 0 therefore has both
        // padded, 3 only the title, 2 and 4 only the artist, and 1 and 5 neither.
        for (int i = 0; i < 6; ++i) {
            insert.bindValue(0, QStringLiteral("/m"));
            insert.bindValue(1, QStringLiteral("s%1").arg(i));
            insert.bindValue(2,
                             QStringLiteral("Song %1").arg(i) + (i % 3 ? QString() : QString(23, QChar(0))));
            insert.bindValue(3, QStringLiteral("Artist 000") + (i % 2 ? QString() : QString(20, QChar(0))));
            insert.bindValue(4, QStringLiteral("/m/s%1.mp3").arg(i));
            ASSERT_TRUE(insert.exec());
        }
        QSqlQuery check(db);
        // Guards the test itself: had the driver dropped the NULs, the later checks would pass
        // with nothing to rewrite.
        ASSERT_TRUE(check.exec(QStringLiteral("SELECT Artist FROM SongData")) && check.next());
        ASSERT_TRUE(check.value(0).toString().contains(QChar(0))) << "the padding is stored";
    }
    // Qt wants no database object or query on a connection left alive when it is removed, hence
    // the block above.
    QSqlDatabase::removeDatabase(QStringLiteral("earlier"));
    start();
    ASSERT_EQ(label("lblRecords"), QStringLiteral("6"));
    for (int row = 0; row < 6; ++row) {
        EXPECT_FALSE(app.database().model().text(row, kArtistColumn).contains(QChar(0)));
        EXPECT_FALSE(app.database().model().text(row, kTitleColumn).contains(QChar(0)));
    }
    criteria(0, kArtistColumn, "mnuFilter");
    EXPECT_EQ(label("lblRecords"), QStringLiteral("6"));
    criteria(0, kArtistColumn, "mnuFilter");
    // Song 3 was stored with padding (3 % 3 is 0), so the cleaned title is needed both to find the
    // row and to match it.
    criteria(rowShowing(kTitleColumn, QStringLiteral("Song 3")), kTitleColumn, "mnuFilter");
    EXPECT_EQ(label("lblRecords"), QStringLiteral("1"));
}

TEST_F(TagTextQueriesTest, EachAwkwardTagIsStoredShownAndFoundByItsShownText) {
    const QString folder = freshFolder(QStringLiteral("awkward"));
    const QList<AwkwardTagFile> set = writeAwkwardTagFiles(folder);
    start();
    autoAdd(folder);
    ASSERT_EQ(label("lblRecords"), QString::number(set.size()));
    for (const AwkwardTagFile& file : set) {
        SCOPED_TRACE(file.name);
        const QString name = file.fileName.left(file.fileName.lastIndexOf(QLatin1Char('.')));
        const int row = rowShowing(1, name);
        ASSERT_GE(row, 0);
        const auto cell = [&](int column) { return grid()->model()->index(row, column).data().toString(); };
        // Year sits in column 8, after comment in column 5, so the cells are put into ShownTag's
        // order by hand. Genre is copied from the expected value and takes no part in the
        // comparison.
        EXPECT_EQ((ShownTag{cell(2), cell(3), cell(4), cell(8), cell(5), file.shown.genre}), file.shown);
        for (int column : {2, 3, 4, 5, 8})
            EXPECT_FALSE(app.database().model().text(row, column).contains(QChar(0))) << column;
        if (file.shown.title.isEmpty())
            continue;
        // The title filter keeps exactly this record; the criteria queue exactly this file.
        criteria(row, kTitleColumn, "mnuFilter");
        EXPECT_EQ(label("lblRecords"), QStringLiteral("1"));
        EXPECT_EQ(label("lblFilter"), QStringLiteral("Song Title - ") + file.shown.title);
        criteria(0, kTitleColumn, "mnuFilter");
        // Criteria left from the previous file go first, so that the queue can come from this
        // title alone. The row is looked up again because setting and removing the filter may have
        // moved it.
        app.database().criteria().Clear();
        criteria(rowShowing(1, name), kTitleColumn, "mnuAdd");
        QTest::mouseClick(find<QToolButton>("cmdAutoSet"), Qt::LeftButton);
        EXPECT_EQ(queued(), QStringList{name});
        prompter.boxes.clear();
        EXPECT_EQ(search(kTitleColumn, file.shown.title), QStringList{QLatin1Char(' ') + file.shown.title});
    }
}

} // namespace
} // namespace sonarch::test

namespace sonarch::test {
namespace {

// Records that another writer adds with padding after an opening are rewritten at the next one.
TEST(StoredTagTexts, EachOpeningRewritesThePaddedValuesAddedSinceTheLast) {
    const QString file = freshFolder(QStringLiteral("db")) + QStringLiteral("/Songs.mdb");
    ASSERT_TRUE(SongDatabase::MakeDatabase(file));
    // Writes as a foreign program would, through plain SQL and past SongDatabase. Removing the
    // connection frees its name for the next add().
    const auto add = [&file](int id, const QString& artist) {
        {
            QSqlDatabase db =
                QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("other writer"));
            db.setDatabaseName(file);
            ASSERT_TRUE(db.open());
            QSqlQuery insert(db);
            insert.prepare(QStringLiteral("INSERT INTO SongData (Artist, \"Path\\File\") VALUES (?, ?)"));
            insert.addBindValue(artist);
            insert.addBindValue(QStringLiteral("/m/%1.mp3").arg(id));
            ASSERT_TRUE(insert.exec());
        }
        QSqlDatabase::removeDatabase(QStringLiteral("other writer"));
    };
    // Each call is one opening: db is a local, so the next call opens the file afresh.
    const auto artists = [&file] {
        SongDatabase db(QStringLiteral("reader"));
        EXPECT_TRUE(db.open(file));
        QStringList found;
        QSqlQuery query(db.connection());
        query.exec(QStringLiteral("SELECT Artist FROM SongData ORDER BY rowid"));
        while (query.next())
            found << query.value(0).toString();
        return found;
    };
    const QString padded = QStringLiteral("Band") + QString(26, QChar(0));
    add(1, padded);
    EXPECT_EQ(artists(), QStringList{"Band"});
    // Row 1 is already rewritten at this point. Row 2 arrives padded afterwards, so a rewrite done
    // once per file would leave it as it is; the unpadded row 3 must come through unchanged.
    add(2, padded);
    add(3, QStringLiteral("Plain"));
    EXPECT_EQ(artists(), (QStringList{"Band", "Band", "Plain"}));
}

} // namespace
} // namespace sonarch::test
