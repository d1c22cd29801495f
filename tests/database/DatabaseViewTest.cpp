/*
 * Exercises the database grid on real SQLite files: sorting, filters, the auto-queue, searching,
 * editing, deleting and changing files. A command usually needs two steps first: setCurrentRow
 * picks the record whose value is used and PrepareCriteriaMenu picks the column; a new play type
 * in the shared state is taken up by the next SortByColumn. Small fixtures pin down exact results,
 * while large ones cover reading that goes on after the call returns, where tests must wait for
 * complete() or call ensureComplete. There the expected rows come from scans made independently of
 * the view's indexes.
 */
#include "database/DatabaseView.h"
#include "database/JetLike.h"
#include "database/SongSearch.h"

#include "support/QtPrinters.h"
#include "support/RecordingPrompter.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QSignalSpy>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using namespace sonarch;
using namespace sonarch::test;

namespace {

// The extension is kept apart because the File field is stored without it; it appears only in the
// Path\File key.
struct Song {
    QString path, file, ext, artist, album, genre;
};

// A database file with songs, and a view on it for the play type *.MP3.
class DatabaseViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        state.ProgramFolder = freshProgramFolder();
        state.config.DatabasePath = state.ProgramFolder + QStringLiteral("/SonarchData.mdb");
        state.config.PlayFileType = QStringLiteral("*.MP3");
        ASSERT_TRUE(SongDatabase::MakeDatabase(state.config.DatabasePath));
        // Stored as b, a, c, d, e, which differs from title order, so a test can tell the file's
        // order from a sorted one. The extensions mix letter case, and e-song is the one WAV.
        add({"/music/rock", "b-song", ".mp3", "X", "Z", "Rock"});
        add({"/music/rock", "a-song", ".MP3", "Y", "W", "Rock"});
        add({"/music/pop", "c-song", ".mp3", "X", "Q", "Pop"});
        add({"/music/pop", "d-song", ".mp3", "O'Brien \"Jr\"", "Z", "Pop"});
        add({"/music/pop", "e-song", ".wav", "X", "Q", "Pop"});
        // ReplaceQueue swaps the whole list while AppendToQueue adds one entry; both write to
        // queue, which is what the tests inspect.
        view.hooks().ReplaceQueue = [this](const QList<QueueEntry>& e) { queue = e; };
        view.hooks().AppendToQueue = [this](const QString& folder, const QString& title) {
            queue.append({folder, title});
            return true;
        };
        view.OpenDatabaseView();
        view.SortByColumn(1);
    }

    // Writes through its own connection, before the view opens the file. The key joins folder,
    // title and extension, such as /music/rock/b-song.mp3, and the play type is matched against
    // that key.
    void add(const Song& s) {
        SongDatabase db(QStringLiteral("fixture"));
        ASSERT_TRUE(db.open(state.config.DatabasePath));
        ASSERT_TRUE(db.insertRecord({{QStringLiteral("Path"), s.path},
                                     {QStringLiteral("File"), s.file},
                                     {QStringLiteral("Artist"), s.artist},
                                     {QStringLiteral("Album"), s.album},
                                     {QStringLiteral("Genre"), s.genre},
                                     {QStringLiteral("Path\\File"), s.path + '/' + s.file + s.ext}}));
    }

    // The grid's File column, top to bottom.
    QStringList files() const {
        QStringList out;
        for (int r = 0; r < view.model().rowCount(); ++r)
            out.append(view.model().text(r, 1));
        return out;
    }
    // Gives -1 for a title not shown. Rows shift with every sort, filter or delete, so look the
    // row up again after each of these.
    int rowOf(const QString& file) const { return static_cast<int>(files().indexOf(file)); }
    QStringList queueTitles() const {
        QStringList out;
        for (const QueueEntry& e : queue)
            out.append(e.title);
        return out;
    }

    ProgramState state;
    RecordingPrompter prompter;
    DatabaseView view{state};
    QList<QueueEntry> queue;
};

TEST_F(DatabaseViewTest, StartsSortedByFileForThePlayTypeWithItsLabels) {
    EXPECT_EQ(files(), (QStringList{"a-song", "b-song", "c-song", "d-song"}));
    EXPECT_EQ(view.fileTypeText(), QStringLiteral("MP3"));
    EXPECT_EQ(view.recordsText(), QStringLiteral("4"));
    EXPECT_EQ(view.orderText(), QStringLiteral("File"));
    EXPECT_EQ(view.filterText(), QStringLiteral("Off"));
    EXPECT_EQ(view.marks()[1], DatabaseView::SortMark);

    // Changing the setting alone does nothing to the grid; the sort that follows reads the records
    // again for the new type.
    state.config.PlayFileType = QStringLiteral("*.WAV");
    view.SortByColumn(1);
    EXPECT_EQ(files(), QStringList{"e-song"});
    EXPECT_EQ(view.fileTypeText(), QStringLiteral("WAV"));

    state.config.PlayFileType = QStringLiteral("*.OGG");
    view.SortByColumn(1);
    EXPECT_EQ(view.recordsText(), QStringLiteral("0"));
}

TEST_F(DatabaseViewTest, FieldFilterSurvivesSortsAndTypeChangesAndGoesWithItsButton) {
    // The filter value comes from the current row, here artist X, and the field from the menu
    // column. e-song has artist X too but stays out, as the play type still applies.
    view.setCurrentRow(rowOf("c-song"));
    view.PrepareCriteriaMenu(3);
    EXPECT_EQ(view.filterCaption(), QStringLiteral("Filter using selected Artist"));
    EXPECT_EQ(view.searchCaption(), QStringLiteral("Search for Artist"));
    view.FilterCommand();
    EXPECT_EQ(files(), (QStringList{"b-song", "c-song"}));
    EXPECT_EQ(view.filterText(), QStringLiteral("Artist - X"));
    EXPECT_EQ(view.marks()[3], DatabaseView::FilterMark);
    EXPECT_EQ(view.marks()[1], DatabaseView::SortMark);

    view.SortByColumn(4); // Album: Q before Z, filter kept
    EXPECT_EQ(files(), (QStringList{"c-song", "b-song"}));
    EXPECT_EQ(view.marks()[3], DatabaseView::FilterMark);
    EXPECT_EQ(view.marks()[4], DatabaseView::SortMark);

    // The artist filter stays on through the change of type, so the WAV view shows e-song because
    // its artist is X as well.
    state.config.PlayFileType = QStringLiteral("*.WAV");
    view.SortByColumn(1);
    EXPECT_EQ(files(), QStringList{"e-song"});
    state.config.PlayFileType = QStringLiteral("*.MP3");
    view.SortByColumn(1);

    view.PrepareCriteriaMenu(3);
    EXPECT_EQ(view.filterCaption(), QStringLiteral("Remove Filter"));
    EXPECT_FALSE(view.filterAutoSetEnabled());
    view.SortByColumn(3); // the button with the filter mark removes the filter, order kept
    EXPECT_EQ(files(), (QStringList{"a-song", "b-song", "c-song", "d-song"}));
    EXPECT_EQ(view.filterText(), QStringLiteral("Off"));
    EXPECT_EQ(view.orderText(), QStringLiteral("File"));
}

TEST_F(DatabaseViewTest, AutoQueueCriteriaReadAndBeforeOrAndFeedTheQueue) {
    view.setCurrentRow(rowOf("a-song"));
    view.PrepareCriteriaMenu(6);
    view.AddCriteria(); // Genre Rock
    view.setCurrentRow(rowOf("c-song"));
    view.PrepareCriteriaMenu(3);
    view.AddCriteria(); // Artist X
    view.PrepareCriteriaMenu(4);
    EXPECT_TRUE(view.excludeEnabled());
    view.setCurrentRow(rowOf("b-song"));
    view.ExcludeCriteria(); // not album Z
    EXPECT_EQ(view.criteria().items(),
              (QStringList{"Where [Genre] Like (\"Rock\") ", "Or [Artist] Like (\"X\") ",
                           "And Not [Album] Like (\"Z\") "}));

    // And binds tighter than Or: genre Rock, or artist X and not album Z. b-song has album Z but
    // stays through the first part, c-song comes in through the second, and d-song meets neither.
    // Read from left to right as (Rock or X) and not Z, the list would lose b-song.
    view.FilterAutoSet();
    EXPECT_EQ(files(), (QStringList{"a-song", "b-song", "c-song"}));
    EXPECT_EQ(view.filterText(), QStringLiteral("Auto-Queue"));

    // A leftover entry shows that AutoSet replaces the queue instead of adding to it.
    queue = {{QStringLiteral("/old/"), QStringLiteral("old")}};
    view.AutoSet();
    EXPECT_EQ(queueTitles(), (QStringList{"b-song", "a-song", "c-song"})); // the file's own order
    EXPECT_EQ(queue[0].folder, QStringLiteral("/music/rock/"));
    EXPECT_EQ(files().size(), 3); // the view comes back as it was

    // Each condition carries its own joining word, so removing the first one must turn the next Or
    // or And into Where, keeping a Not. Otherwise the remaining text would not be a valid
    // condition.
    view.criteria().Remove(0);
    EXPECT_EQ(view.criteria().items().first(), QStringLiteral("Where [Artist] Like (\"X\") "));
    view.criteria().Remove(0);
    EXPECT_EQ(view.criteria().items().first(), QStringLiteral("Where Not [Album] Like (\"Z\") "));
    // What is left is only "not album Z": a-song with W and c-song with Q pass, b-song and d-song
    // do not. e-song has album Q but is no MP3.
    view.AutoSet();
    EXPECT_EQ(queueTitles(), (QStringList{"a-song", "c-song"}));

    view.criteria().Clear();
    view.AutoSet();
    EXPECT_EQ(prompter.last().text, QStringLiteral("Auto-Queue is empty"));
    EXPECT_EQ(prompter.last().title, QStringLiteral("Auto-Queue"));
}

TEST_F(DatabaseViewTest, QuotesAndWildcardsInValuesAndNoMatchKeepTheQueue) {
    // This artist holds both an apostrophe and double quotes, so a value placed unescaped in the
    // condition would end its string early, in the filter and in the auto-queue alike.
    view.setCurrentRow(rowOf("d-song"));
    view.PrepareCriteriaMenu(3);
    view.FilterCommand();
    EXPECT_EQ(files(), QStringList{"d-song"});
    view.AddCriteria();
    queue = {{QStringLiteral("/old/"), QStringLiteral("old")}};
    view.AutoSet();
    EXPECT_EQ(queueTitles(), QStringList{"d-song"});

    view.criteria().Clear();
    // A condition that runs but matches nothing leaves the queue as it was, instead of emptying
    // it.
    view.criteria().Add(QStringLiteral("Artist"), QStringLiteral("Nobody"));
    view.AutoSet();
    EXPECT_EQ(queueTitles(), QStringList{"d-song"});

    // An unclosed bracket cannot run: nothing is queued from what the view happens to show.
    view.criteria().Clear();
    view.criteria().Add(QStringLiteral("Artist"), QStringLiteral("[X"));
    view.AutoSet();
    EXPECT_EQ(queueTitles(), QStringList{"d-song"});
}

TEST_F(DatabaseViewTest, SearchFindsInTheViewOnlyAndTakesTextLiterally) {
    // Find looks for the text anywhere in the column without regard to case, from the given row
    // on, and returns a row of the current view or -1.
    EXPECT_EQ(view.Find(3, QStringLiteral("o'b"), 0), rowOf("d-song"));
    EXPECT_EQ(view.Find(3, QStringLiteral("\"jr\""), 0), rowOf("d-song"));
    const int first = view.Find(3, QStringLiteral("X"), 0);
    EXPECT_EQ(first, rowOf("b-song"));
    // The start row is itself tested, so going on to the next match means starting one row later;
    // the same start would return b-song again.
    EXPECT_EQ(view.Find(3, QStringLiteral("X"), first + 1), rowOf("c-song"));
    EXPECT_EQ(view.Find(3, QStringLiteral("X"), rowOf("c-song") + 1), -1); // e-song is a WAV
    // An opening bracket without its end gives no match, not an error or a row that happens to
    // hold an X.
    EXPECT_EQ(view.Find(3, QStringLiteral("[X"), 0), -1);
}

TEST_F(DatabaseViewTest, MaintenanceButtonsDeleteAndQueueRecords) {
    view.setCurrentRow(rowOf("b-song"));
    // The same song may be queued twice; nothing removes duplicates.
    view.AddToQueue();
    view.AddToQueue();
    EXPECT_EQ(queueTitles(), (QStringList{"b-song", "b-song"}));

    view.setCurrentRow(-1);
    view.DeleteLine();
    EXPECT_EQ(prompter.last().text, QStringLiteral("No record selected - click on a line to select"));
    view.setCurrentRow(rowOf("a-song"));
    // Answers are queued before the command, since the question is asked and answered inside the
    // call.
    prompter.answers.push_back(MsgAnswer::Yes);
    view.DeleteLine();
    EXPECT_EQ(prompter.last().title, QStringLiteral("Delete All"));
    EXPECT_EQ(files(), (QStringList{"b-song", "c-song", "d-song"}));
    EXPECT_EQ(view.recordsText(), QStringLiteral("3"));

    // The file is already gone: the record still goes.
    view.setCurrentRow(rowOf("c-song"));
    prompter.answers.push_back(MsgAnswer::Ok);
    view.DeleteFile();
    EXPECT_EQ(prompter.last().text,
              QStringLiteral("Permanently remove file /music/pop/c-song.mp3 from disk"));
    EXPECT_EQ(files(), (QStringList{"b-song", "d-song"}));

    // Yes limits the clearing to the play type. A look at the file itself is needed afterwards,
    // because the MP3 view would read 0 in both cases; e-song must be the one record left.
    prompter.answers.push_back(MsgAnswer::Yes);
    view.ClearAll();
    EXPECT_EQ(prompter.last().text,
              QStringLiteral("Press Yes to clear only data of type MP3 - Press No to clear all data"));
    EXPECT_EQ(view.recordsText(), QStringLiteral("0"));
    SongDatabase db(QStringLiteral("check"));
    ASSERT_TRUE(db.open(state.config.DatabasePath));
    QSqlQuery q(db.connection());
    ASSERT_TRUE(q.exec(QStringLiteral("SELECT \"File\" FROM SongData")));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), QStringLiteral("e-song"));
    EXPECT_FALSE(q.next());
}

TEST_F(DatabaseViewTest, GridEditsWriteOnlyTheEditedTagFieldAndTypingStopsAtTheSize) {
    QStringList calls;
    // Stands in for the tag writer and records each call as one line. Fields that were not edited
    // arrive empty and an unchanged genre as -1, so a call tells which single field is to be
    // written.
    view.hooks().SaveID3 = [&](const QString& f, const QString& t, const QString& al, const QString& ar,
                               const QString& y, const QString& c, int g) {
        calls.append(QStringList{f, t, al, ar, y, c, QString::number(g)}.join('|'));
        return true;
    };
    const int row = rowOf("b-song");
    view.setCurrentRow(row);
    ASSERT_TRUE(view.model().setData(view.model().index(row, 2), QStringLiteral("New Title")));
    // This column has no value yet, so blanking it changes nothing and must not cause a tag write.
    // The edit of column 9 after it is stored in the record, again without a tag call: four edits,
    // two calls.
    ASSERT_TRUE(view.model().setData(view.model().index(row, 8), QString()));
    ASSERT_TRUE(view.model().setData(view.model().index(row, 9), QStringLiteral("fast")));
    view.PickGenre(17, QStringLiteral("Rock"));
    EXPECT_EQ(calls,
              (QStringList{"/music/rock/b-song.mp3|New Title|||||-1", "/music/rock/b-song.mp3||||||17"}));

    // A second view reads the file afresh, so the values seen there were stored and not just held
    // by the first view's model.
    DatabaseView again(state);
    again.OpenDatabaseView();
    const int r = static_cast<int>(again.KnownPaths().indexOf(QStringLiteral("/music/rock/b-song.mp3")));
    EXPECT_EQ(again.model().text(r, 2), QStringLiteral("New Title"));
    EXPECT_EQ(again.model().text(r, 9), QStringLiteral("fast"));

    // Column 8 takes four characters: a fifth is refused, a backspace on a full text is allowed
    // because it shortens it, and 199 may still grow by one. Columns 0 and 6 refuse typing
    // altogether, backspace included. Column 15 still accepts more after 5,000 characters.
    struct Case {
        int column;
        QString text;
        QChar key;
        bool accepted;
    } cases[] = {{8, "1999", 'x', false}, {8, "1999", '\b', true},  {8, "199", '9', true},
                 {0, "", 'a', false},     {6, "Rock", '\b', false}, {15, QString(5000, 'i'), 'x', true}};
    for (const Case& c : cases)
        EXPECT_EQ(DatabaseView::acceptsKey(c.column, c.text, c.key), c.accepted) << c.column;
}

TEST_F(DatabaseViewTest, RecordPictureTakesTheSongsOwnBeforeTheFolders) {
    const QString folder = freshFolder(QStringLiteral("album"));
    const QString name = QDir(folder).dirName();
    EXPECT_EQ(DatabaseView::RecordPicture(folder, QStringLiteral("song")), QString());
    // Opening for writing creates an empty file, which is enough: the lookup goes by name and does
    // not need a readable picture. This one is named after its folder.
    QFile(folder + '/' + name + QStringLiteral(".jpg")).open(QIODevice::WriteOnly);
    EXPECT_EQ(DatabaseView::RecordPicture(folder, QStringLiteral("song")), folder + '/' + name + ".jpg");
    // Once the song has a picture of its own it wins over the folder's, and the upper-case
    // extension must be found too.
    QFile(folder + QStringLiteral("/song.GIF")).open(QIODevice::WriteOnly);
    EXPECT_EQ(DatabaseView::RecordPicture(folder, QStringLiteral("song")),
              folder + QStringLiteral("/song.GIF"));
}

TEST_F(DatabaseViewTest, ManualAddUpdatesARecordDifferingOnlyInCase) {
    view.hooks().GetTag2 = [](const QString&, QVariantMap& record) {
        record.insert(QStringLiteral("Artist"), QStringLiteral("Tagged"));
    };
    // The result tells what happened: false for a record that was added, true for one that was
    // updated.
    EXPECT_FALSE(view.AddOrUpdateFile(QStringLiteral("/new"), QStringLiteral("Fresh.mp3"), 3725));
    // Same file as b-song in other letter case. It must update that record, so the view grows from
    // four rows to five and not six, and the stored key takes the new spelling.
    EXPECT_TRUE(view.AddOrUpdateFile(QStringLiteral("/MUSIC/ROCK"), QStringLiteral("B-SONG.MP3"), 59));
    EXPECT_EQ(view.model().rowCount(), 5);

    DatabaseView again(state);
    again.OpenDatabaseView();
    const QStringList keys = again.KnownPaths();
    ASSERT_TRUE(keys.contains(QStringLiteral("/MUSIC/ROCK/B-SONG.MP3")));
    const int fresh = static_cast<int>(keys.indexOf(QStringLiteral("/new/Fresh.mp3")));
    EXPECT_EQ(again.model().text(fresh, 1), QStringLiteral("Fresh"));
    // Minutes are not carried into hours: 3725 seconds are 62 times 60 plus 5, and 6000 seconds
    // become 100:00.
    EXPECT_EQ(again.model().text(fresh, 7), QStringLiteral("62:05"));
    EXPECT_EQ(again.model().text(fresh, 3), QStringLiteral("Tagged"));
    EXPECT_EQ(DatabaseView::durationText(6000), QStringLiteral("100:00"));

    // A record that a filter hides is still the file's record: it is updated, not added twice
    // (the file would refuse the second key, yet "File Added" would be shown).
    view.setCurrentRow(rowOf("c-song"));
    // Filtering on the title c-song hides d-song, so looking only at the rows on display would
    // miss its record.
    view.PrepareCriteriaMenu(1);
    view.FilterCommand();
    ASSERT_EQ(files(), QStringList{"c-song"});
    EXPECT_TRUE(view.AddOrUpdateFile(QStringLiteral("/music/pop"), QStringLiteral("d-song.mp3"), 61));
    again.OpenDatabaseView();
    EXPECT_EQ(again.model().rowCount(), 5);
}

TEST_F(DatabaseViewTest, ASearchWhoseFileIsReplacedWhileItRunsSearchesTheFileNowInUse) {
    const QString other = freshFolder() + QStringLiteral("/Other.mdb");
    ASSERT_TRUE(SongDatabase::MakeDatabase(other));
    {
        SongDatabase db(QStringLiteral("other"));
        ASSERT_TRUE(db.open(other));
        // Y is stored before X, so the first record here is the wrong artist. In the first file
        // the first record is b-song with artist X; an id carried over from there would land on
        // Y-other at row 1 instead of X-other at row 0.
        for (const char* artist : {"Y", "X"})
            ASSERT_TRUE(db.insertRecord(
                {{QStringLiteral("File"), QStringLiteral("%1-other").arg(QLatin1String(artist))},
                 {QStringLiteral("Artist"), QLatin1String(artist)},
                 {QStringLiteral("Path\\File"), QStringLiteral("/o/%1.mp3").arg(QLatin1String(artist))}}));
    }
    // The search index is filled in after the file opens. Waiting here keeps that work apart from
    // the lock taken below.
    ASSERT_TRUE(QTest::qWaitFor([&] { return view.database().hasSearchIndex(); }, 20000));
    // Another program holds the file in use, so the search waits; meanwhile the user chooses
    // the other file, whose records have other ids.
    QSqlDatabase holder = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("holder"));
    holder.setDatabaseName(state.config.DatabasePath);
    ASSERT_TRUE(holder.open());
    ASSERT_TRUE(QSqlQuery(holder).exec(QStringLiteral("BEGIN EXCLUSIVE")));
    prompter.fileNames.push_back(other);
    // This fires only if Find handles events while it waits, as nothing else here does so before
    // the checks. The file is switched first and the lock released second, so the search cannot
    // finish on the old file in between.
    QTimer::singleShot(100, &view, [&] {
        view.SetDefaultDatabase();
        QSqlQuery(holder).exec(QStringLiteral("ROLLBACK"));
    });
    const int row = view.Find(3, QStringLiteral("X"), 0);
    // Ends the lock if the timer has not run; after a rollback there it merely fails, and the
    // result is not used.
    QSqlQuery(holder).exec(QStringLiteral("ROLLBACK"));
    holder.close();
    // Qt wants no handle left on a connection when it is removed, so the copy held here is reset
    // first.
    holder = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("holder"));
    EXPECT_EQ(files(), (QStringList{"X-other", "Y-other"}));
    EXPECT_EQ(row, 0);
}

TEST_F(DatabaseViewTest, FileMenuCommandsChooseCreateAndRefuse) {
    int saves = 0;
    view.hooks().SaveConfig = [&] { return ++saves, true; };
    const QString original = state.config.DatabasePath;

    // An empty name stands for a cancelled file dialog: neither command may change the setting or
    // save it.
    prompter.fileNames.push_back(QString());
    view.CreateNewDatabase();
    prompter.fileNames.push_back(QString());
    view.SetDefaultDatabase();
    EXPECT_EQ(saves, 0);

    // Creating over the file in use asks, then leaves an empty database in use.
    prompter.fileNames.push_back(original);
    prompter.answers.push_back(MsgAnswer::Yes);
    view.CreateNewDatabase();
    EXPECT_EQ(prompter.last().text, QStringLiteral("Database already exists - overwrite?"));
    EXPECT_EQ(view.recordsText(), QStringLiteral("0"));
    EXPECT_EQ(saves, 1);

    // Refused because of the folder name alone; x.mdb is not even created.
    const QString stations = freshFolder(QStringLiteral("Stations")) + QStringLiteral("/x.mdb");
    prompter.fileNames.push_back(stations);
    view.SetDefaultDatabase();
    EXPECT_EQ(prompter.last().text, QStringLiteral("This database is reserved for web radio station data"));

    const QString junk = freshFolder() + QStringLiteral("/junk.mdb");
    QFile f(junk);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // 2,048 bytes that are no database. The refusal must leave the earlier file in use and must
    // not save, so the count stays at 1.
    f.write(QByteArray(2048, 'j'));
    f.close();
    prompter.fileNames.push_back(junk);
    view.SetDefaultDatabase();
    EXPECT_EQ(prompter.last().title, QStringLiteral("Database"));
    EXPECT_EQ(state.config.DatabasePath, original);
    EXPECT_EQ(saves, 1);

    // The lower-case folder name is not reserved, so this valid file is accepted and saved.
    const QString other = freshFolder(QStringLiteral("stations")) + QStringLiteral("/Other.mdb");
    ASSERT_TRUE(SongDatabase::MakeDatabase(other));
    prompter.fileNames.push_back(other);
    view.SetDefaultDatabase();
    EXPECT_EQ(state.config.DatabasePath, other);
    EXPECT_EQ(saves, 2);
}

} // namespace

namespace {

TEST_F(DatabaseViewTest, SearchShowsEachMatchInViewOrderThenSaysNoneFound) {
    // PopupColumn decides which field is searched and named in the texts; 3 is the artist.
    view.PopupColumn = 3;
    QStringList prompts, shown;
    int adds = 0;
    // The first callback supplies the search text, where an empty one cancels. The second gets
    // each match and returns 1 to go on or 0 to stop.
    SongSearch::Dialog dialog{[&](const QString& prompt) {
                                  prompts.append(prompt);
                                  return QStringLiteral("x");
                              },
                              [&](const QString& album, const QString& artist, const QString& title) {
                                  shown.append(album + '|' + artist + '|' + title);
                                  // Works without choosing a row because the search makes each
                                  // match the current row before it calls back; the queue below
                                  // confirms it.
                                  view.AddToQueue();
                                  ++adds;
                                  return 1;
                              }};
    SongSearch::Run(view, dialog);
    EXPECT_EQ(prompts, QStringList{"Enter Artist to search for -"});
    // Each part has a leading blank, and the missing title leaves just that blank. The order is
    // the view's, by title: b-song before c-song.
    EXPECT_EQ(shown, (QStringList{" Z| X| ", " Q| X| "}));
    EXPECT_EQ(queueTitles(), (QStringList{"b-song", "c-song"}));
    EXPECT_EQ(prompter.last().text, QStringLiteral("No Artist found"));
    EXPECT_EQ(prompter.last().title, QStringLiteral("Search"));

    // Cancel in the text frame, or at a match: no message.
    const qsizetype boxes = prompter.boxes.size();
    // The second callback may be null here, since a cancelled text ends the run before any match
    // is shown.
    SongSearch::Run(view, {[](const QString&) { return QString(); }, nullptr});
    SongSearch::Run(view, {[](const QString&) { return QStringLiteral("x"); },
                           [](const QString&, const QString&, const QString&) { return 0; }});
    EXPECT_EQ(prompter.boxes.size(), boxes);
    // Stopping at a match leaves the current row on it.
    EXPECT_EQ(view.currentRow(), rowOf("b-song"));
}

} // namespace

TEST(DatabaseViewLarge, HundredThousandRecordsOpenSortFilterAndSearchInTime) {
    ProgramState state;
    RecordingPrompter prompter;
    state.ProgramFolder = freshProgramFolder();
    state.config.DatabasePath = state.ProgramFolder + QStringLiteral("/SonarchData.mdb");
    state.config.PlayFileType = QStringLiteral("*.MP3");
    ASSERT_TRUE(SongDatabase::MakeDatabase(state.config.DatabasePath));
    constexpr int kRows = 100000;
    int mp3WithoutArtist = 0;
    {
        SongDatabase db(QStringLiteral("large"));
        ASSERT_TRUE(db.open(state.config.DatabasePath));
        ASSERT_TRUE(db.transaction());
        QSqlQuery q(db.connection());
        ASSERT_TRUE(q.prepare(QStringLiteral(
            "INSERT INTO SongData (Path, File, Artist, Album, \"Path\\File\") VALUES (?,?,?,?,?)")));
        // One record in ten is a WAV, leaving 90,000 MP3s, and one in 97 has no artist. The artist
        // number takes a thousand values in scattered order with A or a in front, so sorting has
        // real work and must ignore case. The largest product, 99,999 times 7919, is about 792
        // million and still fits an int.
        for (int i = 0; i < kRows; ++i) {
            const bool wav = i % 10 == 9;
            const bool noArtist = i % 97 == 0;
            mp3WithoutArtist += !wav && noArtist;
            q.addBindValue(QStringLiteral("/m/%1").arg(i % 50));
            q.addBindValue(QStringLiteral("song %1").arg(i));
            q.addBindValue(
                noArtist
                    ? QVariant()
                    : QVariant(QStringLiteral("%1rtist %2").arg(i % 2 ? 'a' : 'A').arg((i * 7919) % 1000)));
            // Every run of three of "abcabcab" is in every album, yet only one album holds it.
            q.addBindValue(i == kRows - 2 ? QStringLiteral("xabcabcabx") : QStringLiteral("abcab"));
            q.addBindValue(QStringLiteral("/m/%1/song %2%3").arg(i % 50).arg(i).arg(wav ? ".wav" : ".mp3"));
            // The prepared statement is run again for each record with five new values, bound in
            // the order of the question marks.
            ASSERT_TRUE(q.exec());
        }
        ASSERT_TRUE(db.commit());
    }
    DatabaseView view(state);
    QElapsedTimer clock;
    clock.start();
    view.OpenDatabaseView(false);
    view.SortByColumn(3);
    EXPECT_LT(clock.elapsed(), 1500) << "open and sort by Artist";
    // A file this large without the view's indexes is read beside the window, and shown whole.
    EXPECT_EQ(view.model().rowCount(), 0);
    EXPECT_EQ(view.recordsText(), QString());
    // Both conditions are needed: before the first rows arrive the view is empty, and that must
    // not pass for a finished read.
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return view.model().complete() && view.model().rowCount() > 0; }, 20000));
    ASSERT_EQ(view.ViewRecordCount, kRows - kRows / 10);

    // Records without an artist first, then by artist without regard to case.
    const SongRecordModel& model = view.model();
    // The count was taken while writing, so these rows must be exactly the MP3 records without an
    // artist.
    for (int row = 0; row < mp3WithoutArtist; ++row)
        ASSERT_TRUE(model.value(row, 3).isNull()) << row;
    // Starts one row later so that both rows of the first pair have an artist. Steps of seven
    // sample neighbouring pairs across the whole view.
    for (int row = mp3WithoutArtist + 1; row < model.rowCount(); row += 7)
        ASSERT_LE(model.text(row - 1, 3).compare(model.text(row, 3), Qt::CaseInsensitive), 0) << row;

    clock.restart();
    // Row 500 past the blanks surely has an artist; a row among the blanks would filter on no
    // value.
    view.setCurrentRow(mp3WithoutArtist + 500);
    const QString artist = model.text(view.currentRow(), 3);
    view.PrepareCriteriaMenu(3);
    view.FilterCommand();
    EXPECT_LT(clock.elapsed(), 500) << "field filter";
    ASSERT_GT(view.ViewRecordCount, 0);
    for (int row = 0; row < model.rowCount(); ++row)
        ASSERT_EQ(model.text(row, 3).compare(artist, Qt::CaseInsensitive), 0);
    clock.restart();
    view.SortByColumn(3); // the button with the filter mark
    EXPECT_LT(clock.elapsed(), 1500) << "filter removed";
    // Read beside the window again while the file's upgrade is still under way.
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return view.model().complete() && view.model().rowCount() > 0; }, 20000));
    EXPECT_EQ(view.ViewRecordCount, kRows - kRows / 10);

    // A text that most records hold is searched by testing the view's records in order, a
    // block at a time; one that few hold is answered by the search index. Either way the rows
    // are those a full scan finds, in view order, Find Next going on through all of them.
    ASSERT_TRUE(QTest::qWaitFor([&] { return view.database().hasSearchIndex(); }, 60000));
    ASSERT_TRUE(QTest::qWaitFor([&] { return model.complete(); }, 20000));
    // Gives the expected rows without using the search: it reads the column for every record, then
    // tests the view's ids in order with the text between two asterisks. A pattern that cannot be
    // run counts as no match.
    const auto scanned = [&](int column, const QString& text) {
        QHash<qint64, QString> values;
        QSqlQuery q(view.database().connection());
        EXPECT_TRUE(q.exec(QStringLiteral("SELECT rowid, %1 FROM SongData")
                               .arg(SongDatabase::sqlName(SongDatabase::kFields[column]))));
        while (q.next())
            values.insert(q.value(0).toLongLong(), q.value(1).toString());
        QList<int> rows;
        for (int row = 0; row < model.rowCount(); ++row)
            if (JetLike::match(values.value(model.ids()[row]), QLatin1Char('*') + text + QLatin1Char('*'))
                    .value_or(false))
                rows.append(row);
        return rows;
    };
    // Mixes texts found in most records with rare ones. The text abcabcab is in one album only,
    // and bcabcabca in none, although both consist of three-letter runs found in every album;
    // index hits must therefore still be checked against the whole text.
    const std::pair<int, const char*> searches[] = {{3, "ARTIST"}, {3, "rtist 99"}, {3, "tist 1"},
                                                    {0, "/m/1"},   {1, "ong 12"},   {0, "/m/"},
                                                    {3, "a"},      {4, "abcabcab"}, {4, "bcabcabca"}};
    for (const auto& [column, text] : searches) {
        const QList<int> expected = scanned(column, QLatin1String(text));
        QList<int> found;
        // Repeats Find from one row past each hit. The size limit ends the loop once there is one
        // row too many, so a search that kept returning the same row would fail the comparison
        // instead of hanging.
        for (int row = view.Find(column, QLatin1String(text), 0); row >= 0 && found.size() <= expected.size();
             row = view.Find(column, QLatin1String(text), row + 1))
            found.append(row);
        EXPECT_EQ(found, expected) << text << " in column " << column;
    }
    // The top row deleted between two finds: the next find looks at the view as it is now,
    // where the first match has moved up a row.
    const QString folder = QStringLiteral("/m/1");
    // Row 0 must not be a match itself, or deleting it would remove the match instead of moving
    // it. With ties in file order the first match is record 1067 in folder /m/17 at row 10, which
    // becomes row 9.
    const int first = view.Find(0, folder, 0);
    ASSERT_GE(first, 1);
    view.setCurrentRow(0);
    prompter.answers = {MsgAnswer::Yes};
    view.DeleteLine();
    EXPECT_EQ(scanned(0, folder).value(0), first - 1);
    EXPECT_EQ(view.Find(0, folder, first - 1), first - 1);
}

TEST(DatabaseViewLarge, AViewReadBesideTheWindowThatHoldsNoRecordsSaysZero) {
    ProgramState state;
    RecordingPrompter prompter;
    state.ProgramFolder = freshProgramFolder();
    state.config.DatabasePath = state.ProgramFolder + QStringLiteral("/SonarchData.mdb");
    state.config.PlayFileType = QStringLiteral("*.MP3");
    ASSERT_TRUE(SongDatabase::MakeDatabase(state.config.DatabasePath));
    {
        SongDatabase db(QStringLiteral("wavs"));
        ASSERT_TRUE(db.open(state.config.DatabasePath));
        QSqlQuery q(db.connection());
        // Generates 30,000 WAV records in one statement. The play type is MP3, so the view has
        // much to read but nothing to show.
        ASSERT_TRUE(q.exec(QStringLiteral(
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 30000) "
            "INSERT INTO SongData (Path, File, \"Path\\File\") SELECT '/w', 'take ' || i, '/w/take ' || i || "
            "'.wav' FROM n")));
    }
    DatabaseView view(state);
    QSignalSpy labels(&view, &DatabaseView::labelsChanged);
    view.OpenDatabaseView(false);
    view.SortByColumn(1);
    // Blank means the count is not known yet, which has to stay distinct from a known 0.
    EXPECT_EQ(view.recordsText(), QString());
    // Forgets the signals of opening and sorting, so the last check counts only those sent when
    // the read ends.
    labels.clear();
    view.ensureComplete();
    EXPECT_EQ(view.recordsText(), QStringLiteral("0"));
    EXPECT_FALSE(labels.isEmpty()) << "the label is told";
}

namespace {

// Awkward values of a tag column, cycled over the records: letter case, quotes, wildcard
// characters, letters outside ASCII, full-width letters, NUL padding, blanks and no value.
const QStringList kAwkward = {QStringLiteral("Artist One"),
                              QStringLiteral("ARTIST one"),
                              QStringLiteral("O'Brien \"Jr\""),
                              QStringLiteral("x*y?z#[1]"),
                              QStringLiteral("Émile Zoë"),
                              QStringLiteral("émile zoë"),
                              QStringLiteral("ＡＢＣ ｔｉｓｔ"),
                              QStringLiteral("Beta") + QString(26, QChar(0)),
                              QStringLiteral("  spaced  "),
                              QString(),
                              QStringLiteral("ab"),
                              QStringLiteral("[ab]c")};

// The record ids of the view as a full scan gives them: every record tested with the play
// type's pattern, ordered by the column (no value first), ties in file order.
QList<qint64> scannedView(const QString& path, const QString& playFileType, int sortColumn) {
    SongDatabase db(QStringLiteral("scan"));
    EXPECT_TRUE(db.open(path));
    QList<qint64> ids;
    // The plus signs keep SQLite from using an index on those columns, so the answer does not
    // depend on the indexes under test. The asterisk in the pattern is a plain character to
    // SQLite's own LIKE, which is why the query goes through SongDatabase. SQLite puts NULL first
    // in rising order.
    db.selectIds(QStringLiteral("SELECT rowid FROM SongData WHERE +\"Path\\File\" LIKE ? ORDER BY +%1, rowid")
                     .arg(SongDatabase::sqlName(SongDatabase::kFields[sortColumn])),
                 {playFileType}, [&ids](qint64 id, qint64) { ids.append(id); });
    return ids;
}

// 3,200 records (more MP3 records than the view shows at once), of many types and awkward values.
class DatabaseViewIndexes : public ::testing::Test {
protected:
    void SetUp() override {
        state.ProgramFolder = freshProgramFolder();
        state.config.DatabasePath = state.ProgramFolder + QStringLiteral("/SonarchData.mdb");
        ASSERT_TRUE(SongDatabase::MakeDatabase(state.config.DatabasePath));
        // Three of the eight endings are the MP3 type, giving 1,200 of the 3,200 records. The last
        // two look similar but must not match *.MP3: one goes on after it, the other has no dot.
        const QStringList extensions = {QStringLiteral(".mp3"),     QStringLiteral(".MP3"),
                                        QStringLiteral(".Mp3"),     QStringLiteral(".wav"),
                                        QStringLiteral(".mpeg"),    QStringLiteral(".sa"),
                                        QStringLiteral(".mp3.bak"), QStringLiteral("mp3")};
        // Written as another program writes the file, before the program first opens it.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("plain"));
        db.setDatabaseName(state.config.DatabasePath);
        ASSERT_TRUE(db.open());
        ASSERT_TRUE(db.transaction());
        QSqlQuery q(db);
        ASSERT_TRUE(q.prepare(QStringLiteral(
            "INSERT INTO SongData (Path, File, Artist, Album, Year, \"Path\\File\") VALUES (?,?,?,?,?,?)")));
        for (int i = 0; i < kRecords; ++i) {
            // One folder holds a NUL byte, as a padded tag copied into a path would.
            const QString folder =
                QStringLiteral("/music/%1")
                    .arg(i == 7 ? QStringLiteral("Beta") + QChar(0)
                                : kAwkward[(i * 7) % kAwkward.size()].left(5).remove(QChar(0)));
            // Yields 500 different titles, each on six or seven records, so sorting by title has
            // many ties that only file order can settle.
            const QString file = QStringLiteral("song %1").arg((i * 37) % 500);
            const QString artist = kAwkward[i % kAwkward.size()];
            q.addBindValue(folder);
            q.addBindValue(file);
            // A missing artist is bound as a true NULL, which sorts ahead of every text.
            q.addBindValue(artist.isNull() ? QVariant() : QVariant(artist));
            // The album changes every third record and the artist with each one, so the awkward
            // values meet in many combinations instead of moving together.
            q.addBindValue(kAwkward[(i / 3) % kAwkward.size()].left(30));
            q.addBindValue(i % 5 ? QVariant(QString::number(1990 + i % 13)) : QVariant());
            // The record number makes each key unique although folders and titles repeat.
            q.addBindValue(folder + '/' + file + '-' + QString::number(i) +
                           extensions[i % extensions.size()]);
            ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString();
        }
        ASSERT_TRUE(db.commit());
        // The query and the handle must let go of the connection before it is removed; the view
        // then opens a file with no other user.
        q.finish();
        db.close();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("plain"));
    }

    // Brings the view to a type and a sort column, and waits for all of its rows.
    void show(const QString& playFileType, int column) {
        state.config.PlayFileType = playFileType;
        view.SortByColumn(column);
        // A failed wait ends only this helper, not the test that called it.
        ASSERT_TRUE(QTest::qWaitFor([&] { return view.model().complete(); }, 20000));
    }

    static constexpr int kRecords = 3200;
    ProgramState state;
    RecordingPrompter prompter;
    DatabaseView view{state};
};

TEST_F(DatabaseViewIndexes, EveryTypeAndSortGivesTheRowsAndOrderOfAFullScan) {
    view.OpenDatabaseView(false);
    // 49 combinations of type and column. Both spellings of MP3 must give the same rows, and OGG
    // checks that an empty view agrees with an empty scan.
    for (const char* type : {"*.MP3", "*.mp3", "*.WAV", "*.MPEG", "*.SA", "*.BAK", "*.OGG"})
        for (int column : {0, 1, 2, 3, 4, 8, 13}) {
            show(QLatin1String(type), column);
            const QList<qint64> expected =
                scannedView(state.config.DatabasePath, state.config.PlayFileType, column);
            EXPECT_EQ(view.model().ids(), expected) << type << " sorted by " << column;
            EXPECT_EQ(view.ViewRecordCount, expected.size()) << type;
        }
    // A field filter on an awkward value, over the same records.
    show(QStringLiteral("*.MP3"), 1);
    // The wait in show matters here: before the read is complete, the last row would not be the
    // view's real last one.
    view.setCurrentRow(static_cast<int>(view.model().ids().size()) - 1);
    const QString artist = view.model().text(view.currentRow(), 3);
    view.PrepareCriteriaMenu(3);
    view.FilterCommand();
    ASSERT_TRUE(QTest::qWaitFor([&] { return view.model().complete(); }, 20000));
    for (int row = 0; row < view.model().rowCount(); ++row)
        ASSERT_TRUE(JetLike::match(view.model().text(row, 3), artist).value_or(false)) << row;
    EXPECT_GT(view.model().rowCount(), 0);
}

TEST_F(DatabaseViewIndexes, SearchFindsWhatAFullScanFindsInViewOrder) {
    view.OpenDatabaseView(false);
    show(QStringLiteral("*.MP3"), 4);
    // A file made before the search index existed gets it soon after it is opened.
    ASSERT_TRUE(QTest::qWaitFor([&] { return view.database().hasSearchIndex(); }, 20000));
    const SongRecordModel& model = view.model();
    // The text enters the pattern unescaped, so [ab] stands for one a or b and x*y allows anything
    // between the two letters; Find has to agree with that reading. Texts of one or two letters
    // are included because they are shorter than a run of three, and 199 finds the years 1990 to
    // 1999.
    for (const QString& text :
         {QStringLiteral("tist"), QStringLiteral("TIST ONE"), QStringLiteral("o'b"), QStringLiteral("\"Jr\""),
          QStringLiteral("a"), QStringLiteral("ab"), QStringLiteral("[ab]"), QStringLiteral("x*y"),
          QStringLiteral("y?z"), QStringLiteral("mile"), QStringLiteral("ÉMILE"), QStringLiteral("ｔｉｓｔ"),
          QStringLiteral("Beta"), QStringLiteral("  sp"), QStringLiteral("nobody at all"),
          QStringLiteral("199"), QStringLiteral("/music/x*y"),
          // Runs every record holds beside rarer ones, and only common runs: the search picks
          // the rarest run from the index, and the pattern decides the rest.
          QStringLiteral("/music"), QStringLiteral("MUSIC/ar"), QStringLiteral("sic/Artist"),
          QStringLiteral("song 4"), QStringLiteral("ong 49"), QStringLiteral("Jr\""),
          QStringLiteral("Beta") + QChar(0), QStringLiteral("Artist One"), QStringLiteral("One Two")}) {
        // Most texts occur in only some of these columns, so many pairs expect an empty result,
        // and a hit from another column would show.
        for (int column : {0, 1, 3, 4, 8}) {
            QList<int> expected;
            const QString pattern = QLatin1Char('*') + text + QLatin1Char('*');
            for (int row = 0; row < model.rowCount(); ++row)
                if (JetLike::match(model.text(row, column), pattern).value_or(false))
                    expected.append(row);
            QList<int> found;
            for (int row = view.Find(column, text, 0); row >= 0 && found.size() <= expected.size();
                 row = view.Find(column, text, row + 1))
                found.append(row);
            EXPECT_EQ(found, expected) << text.toStdString() << " in column " << column;
        }
    }
}

TEST_F(DatabaseViewIndexes, AnOlderFileIsUpgradedOnceAndOtherWritersKeepTheSearchInStep) {
    view.OpenDatabaseView(false);
    show(QStringLiteral("*.MP3"), 3);
    ASSERT_TRUE(QTest::qWaitFor([&] { return view.database().hasSearchIndex(); }, 20000));
    // 1,200 at this point. The writes below add one MP3 and remove 268, so the next count must be
    // 933.
    const int before = view.ViewRecordCount;
    {
        // Another program writes the file: the triggers keep the search index in step.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("other"));
        db.setDatabaseName(state.config.DatabasePath);
        ASSERT_TRUE(db.open());
        QSqlQuery q(db);
        ASSERT_TRUE(q.exec(QStringLiteral("INSERT INTO SongData (Artist, \"Path\\File\") VALUES "
                                          "('Zyx Newcomer', '/new/one.mp3')")));
        ASSERT_TRUE(q.exec(QStringLiteral("UPDATE SongData SET Artist = 'Renamed Qwv' WHERE Artist = 'ab'")));
        // LIKE ignores the case of ASCII letters, so both Artist One and ARTIST one go.
        ASSERT_TRUE(q.exec(QStringLiteral("DELETE FROM SongData WHERE Artist LIKE 'artist one'")));
        // This is a command to SQLite's full-text search and stores no row; the statement fails if
        // the index is found damaged.
        ASSERT_TRUE(q.exec(QStringLiteral("INSERT INTO SongText(SongText) VALUES ('integrity-check')")));
        q.finish();
        db.close();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("other"));
    }
    // Reads the view again; nothing told it about the other program's writes.
    show(QStringLiteral("*.MP3"), 3);
    EXPECT_NE(view.ViewRecordCount, before) << "a count remembered from before the other program's writes";
    EXPECT_EQ(view.model().ids(), scannedView(state.config.DatabasePath, QStringLiteral("*.MP3"), 3));
    EXPECT_GE(view.Find(3, QStringLiteral("newcomer"), 0), 0);
    // The text starts inside one word and ends inside the next, so an index of whole words would
    // not find it in Renamed Qwv.
    EXPECT_GE(view.Find(3, QStringLiteral("named qw"), 0), 0);
    EXPECT_EQ(view.Find(3, QStringLiteral("artist one"), 0), -1);
    // Opening again builds nothing twice.
    SongDatabase again(QStringLiteral("again"));
    ASSERT_TRUE(again.open(state.config.DatabasePath));
    // Checked without waiting, unlike above: the index is already in the file and has to be
    // recognised at once.
    EXPECT_TRUE(again.hasSearchIndex());
}

} // namespace

namespace {

TEST_F(DatabaseViewIndexes, DeletingARowWhoseRecordIsStillToComeDeletesThatRecord) {
    view.OpenDatabaseView(false);
    show(QStringLiteral("*.MP3"), 1);
    const QList<qint64> all = view.model().ids();
    // Sorted again: the rows past the first ones come from the reader a moment later.
    state.config.PlayFileType = QStringLiteral("*.MP3");
    // Calls SortByColumn directly because show would wait for all the rows, and this case needs
    // them still on their way.
    view.SortByColumn(1);
    ASSERT_FALSE(view.model().complete());
    // Lies past the rows that are read at once but within the 1,200 of the view, so the record
    // behind it has not been delivered yet.
    const int row = DatabaseView::kFirstRows + 100;
    view.setCurrentRow(row);
    prompter.answers = {MsgAnswer::Yes};
    view.DeleteLine();
    EXPECT_EQ(view.ViewRecordCount, all.size() - 1);
    QList<qint64> rest = all;
    rest.removeAt(row);
    // The whole list is compared, in the view and then in the file: the right record is gone, the
    // others kept their order, and rows arriving late did not bring it back.
    EXPECT_EQ(view.model().ids(), rest);
    EXPECT_EQ(scannedView(state.config.DatabasePath, state.config.PlayFileType, 1), rest);
}

} // namespace
