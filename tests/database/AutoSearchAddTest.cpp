/*
 * Checks the folder search that adds new songs to the database, from the walk over the folders to
 * the stored records and the closing message. Each test gets an empty database and a small tree of
 * empty files; readFacts is replaced, so no audio is decoded. The search, the view and the test
 * share one ProgramState, and a changed play type reaches the view through SortByColumn. Results
 * are read back through a separate connection in rowid order, which shows the order in which the
 * folders were walked.
 */
#include "database/AutoSearchAdd.h"

#include "database/DatabaseView.h"
#include "support/QtPrinters.h"
#include "support/RecordingPrompter.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QSqlQuery>

#include <gtest/gtest.h>

using namespace sonarch;
using namespace sonarch::test;

namespace {

class AutoSearchAddTest : public ::testing::Test {
protected:
    void SetUp() override {
        state.ProgramFolder = freshProgramFolder();
        state.config.DatabasePath = state.ProgramFolder + QStringLiteral("/SonarchData.mdb");
        state.config.PlayFileType = QStringLiteral("*.MP3");
        ASSERT_TRUE(SongDatabase::MakeDatabase(state.config.DatabasePath));
        view.OpenDatabaseView();
        view.SortByColumn(1);
        search.readFacts = [this](const QString& path, const QString&, bool) {
            opened.append(path);
            // 125 seconds for every file, which the grid has to show as 02:05.
            return SongFileFacts{125};
        };
        root = freshFolder(QStringLiteral("walk"));
        // The tree holds both spellings of the extension, a nested folder and one WAV that the
        // play type must leave out.
        for (const char* file :
             {"top.mp3", "A/a1.mp3", "A/deep/ad.MP3", "B/b1.mp3", "B/skip.wav", "C/c1.mp3"})
            touch(QString::fromLatin1(file));
    }

    void touch(const QString& relative) {
        const QString path = root + '/' + relative;
        QDir().mkpath(QFileInfo(path).path());
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }

    // Runs a search to its end; returns the paths it stored, in the order stored.
    QStringList run(bool subfolders) {
        QSignalSpy done(&search, &AutoSearchAdd::finished);
        search.DoSearch(root, subfolders);
        // The search may end inside DoSearch; waiting for a second signal would then run into the
        // timeout.
        if (done.isEmpty()) {
            EXPECT_TRUE(done.wait(10000));
        }
        return storedInOrder();
    }

    // Rowids rise with each insert here, so they give the storing order. The cut removes the root
    // and its slash, leaving names such as A/a1.mp3.
    QStringList storedInOrder() {
        SongDatabase db(QStringLiteral("check"));
        EXPECT_TRUE(db.open(state.config.DatabasePath));
        QSqlQuery q(db.connection());
        EXPECT_TRUE(q.exec(QStringLiteral("SELECT \"Path\\File\" FROM SongData ORDER BY rowid")));
        QStringList out;
        while (q.next())
            out.append(q.value(0).toString().mid(root.size() + 1));
        return out;
    }

    ProgramState state;
    RecordingPrompter prompter;
    // Declaration order matters: the view is built from state, and the search from both.
    DatabaseView view{state};
    AutoSearchAdd search{state, view};
    QString root;
    QStringList opened;
};

TEST_F(AutoSearchAddTest, WalksSubfoldersLastFirstBeforeTheStartFoldersOwnFiles) {
    // Subfolders come in reverse name order, and a folder's own files follow those of its
    // subfolders: A/deep before A/a1, and top.mp3 at the end.
    EXPECT_EQ(run(true), (QStringList{"C/c1.mp3", "B/b1.mp3", "A/deep/ad.MP3", "A/a1.mp3", "top.mp3"}));
    EXPECT_EQ(prompter.last().text, QStringLiteral("5 new titles found"));
    EXPECT_EQ(prompter.last().title, QStringLiteral("Auto Update"));
    EXPECT_EQ(prompter.last().icon, MsgIcon::Information);
    EXPECT_EQ(view.recordsText(), QStringLiteral("5"));
    EXPECT_FALSE(state.SearchRunning);

    // KnownPaths lists the paths in row order, so an index in it serves as a grid row.
    const int row = static_cast<int>(view.KnownPaths().indexOf(root + QStringLiteral("/A/deep/ad.MP3")));
    EXPECT_EQ(view.model().text(row, 0), root + QStringLiteral("/A/deep"));
    EXPECT_EQ(view.model().text(row, 1), QStringLiteral("ad"));
    EXPECT_EQ(view.model().text(row, 7), QStringLiteral("02:05"));

    // Again: nothing new, also for a name differing only in case.
    QFile::rename(root + QStringLiteral("/top.mp3"), root + QStringLiteral("/TOP.mp3"));
    run(true);
    EXPECT_EQ(prompter.last().text, QStringLiteral("0 new titles found"));
}

TEST_F(AutoSearchAddTest, WithoutSubfoldersOnlyTheStartFolderAndLongExtensionsAreCut) {
    EXPECT_EQ(run(false), QStringList{"top.mp3"});

    // The new type takes effect with the sort below. The title must lose all five characters of
    // .mpeg, not a fixed four.
    state.config.PlayFileType = QStringLiteral("*.MPEG");
    view.SortByColumn(1);
    touch(QStringLiteral("Live.mpeg"));
    EXPECT_EQ(run(false), (QStringList{"top.mp3", "Live.mpeg"}));
    // Row 0, since the view now shows only the MPEG type although top.mp3 is still stored.
    EXPECT_EQ(view.model().text(0, 1), QStringLiteral("Live"));
}

TEST_F(AutoSearchAddTest, CancelStopsAtTheNextFolderAndReportsWhatWasAdded) {
    // Cancels from inside the first file. That file is still stored, then the walk ends before
    // folder B; the default facts give a length of 00:00.
    search.readFacts = [this](const QString& path, const QString&, bool) {
        opened.append(path);
        search.cancel(); // the second click, while the first folder's files are handled
        return SongFileFacts{};
    };
    const QStringList stored = run(true);
    EXPECT_EQ(stored, QStringList{"C/c1.mp3"});
    EXPECT_EQ(prompter.last().text, QStringLiteral("1 new titles found"));
    EXPECT_EQ(view.model().text(0, 7), QStringLiteral("00:00"));
}

} // namespace

namespace {

TEST_F(AutoSearchAddTest, FilesKnownFarIntoALargeViewAreNotAddedAgain) {
    // A letter outside ASCII in other case: the file's own unique key would not refuse it.
    touch(QStringLiteral("C/\u00e9t\u00e9.mp3"));
    {
        SongDatabase db(QStringLiteral("many"));
        ASSERT_TRUE(db.open(state.config.DatabasePath));
        // One transaction for all 25,005 inserts; without it SQLite would commit each one
        // separately, which is far slower.
        ASSERT_TRUE(db.transaction());
        for (int i = 0; i < 25000; ++i)
            ASSERT_TRUE(
                db.insertRecord({{QStringLiteral("Path\\File"), QStringLiteral("/other/%1.mp3").arg(i)}}));
        // The walked files, stored last and in other letter case, except the start folder's own.
        for (const char* file : {"A/A1.MP3", "A/DEEP/AD.MP3", "B/B1.mp3", "c/c1.mp3", "C/\u00c9T\u00c9.MP3"})
            ASSERT_TRUE(
                db.insertRecord({{QStringLiteral("Path\\File"), root + '/' + QString::fromUtf8(file)}}));
        ASSERT_TRUE(db.commit());
    }
    view.SortByColumn(1);
    view.ensureComplete(); // a file this large is first read beside the window
    ASSERT_EQ(view.ViewRecordCount, 25005);
    // The first 25,005 rowids are the prepared records, so whatever follows was added by the
    // search. The five walked files with a known name in other case must not appear there.
    EXPECT_EQ(run(true).mid(25005), QStringList{"top.mp3"});
    EXPECT_EQ(prompter.last().text, QStringLiteral("1 new titles found"));
    EXPECT_EQ(view.recordsText(), QStringLiteral("25006"));
}

} // namespace
