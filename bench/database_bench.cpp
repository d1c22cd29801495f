// The song database through the program's own application object and main window (headless),
// each figure the median of several runs, timed from the user's click (QTest on the real
// controls) to the paint event of the grid (or the search box) that shows the result:
//   database_bench view [rows]    sort by a column, remove a filter (its button and its menu),
//                                 search (a text a thousand records hold, none, a tenth
//                                 and all of them); 1,000,000 rows unless given
//   database_bench search [rows]  the searches alone
//   database_bench filter [rows]  "Filter using selected Artist"; 100,000 rows unless given,
//                                 and the same click on an empty database
//   database_bench start   start to idle with the database panel open, and the memory it holds
//   database_bench start-fresh [rows]   start on a file of rows records (1,000,000 unless given)
//                          that the program has never opened, beside the same start on an empty
//                          database: the window thread's longest stall, when it last was busy,
//                          and the time from the click that opens the panel to the grid's paint
//   database_bench add     automatic search and add of 5,000 tagged MP3s, into an empty
//                          database and into one of 100,000 rows (add, add-full), of 50,000
//                          (add-50k) and of 300 real-size 4 MB files (add-large); each run
//                          beside two references doing the same work plainly
//   database_bench upgrade-close [rows]   closing the program while an older file of rows
//                          records (1,000,000 unless given) gets its one-time upgrade
// Each timed action is followed by its reference in the same run: the same work as one plain
// SQLite statement on a connection of its own (the engine the sqlite3 program runs).
// The longest gap between the ticks of a 5 ms timer shows how long the window thread stalled.
#include "BenchSupport.h"

#include "app/Sonarch.h"
#include "app/state/Id3v1Tag.h"
#include "app/ui/Form1.h"
#include "database/AutoSearchAdd.h"
#include "database/DatabaseView.h"
#include "database/SongDatabase.h"
#include "database/SongSearch.h"
#include "platform/GstSupport.h"
#include "platform/Mp3FrameIndex.h"
#include "support/Mp3Fixture.h"
#include "support/RecordingPrompter.h"
#include "support/TestEnvironment.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

using namespace sonarch;

using sonarch::bench::median;
using sonarch::bench::StallMeter;

namespace {

constexpr int kRows = 100000;
constexpr int kFiles = 5000;

// A generated database of rows records made once with the program's own schema and copied for
// each run: 90% MP3 records, 1,000 artists, 20 genres.
QString generatedDatabase(int rows = kRows) {
    const QString path = QDir::tempPath() + QStringLiteral("/sonarch-bench-%1.mdb").arg(rows);
    if (QFile::exists(path)) {
        // Whatever the program adds to a file when it first opens it is added once, here.
        SongDatabase db(QStringLiteral("upgrade"));
        if (db.open(path))
            db.addViewIndexes();
        return path;
    }
    const QString building = path + QStringLiteral(".part");
    QFile::remove(building);
    if (!SongDatabase::MakeDatabase(building)) {
        std::fprintf(stderr, "cannot create %s\n", qPrintable(building));
        std::exit(1);
    }
    sqlite3* db = nullptr;
    if (sqlite3_open(building.toUtf8().constData(), &db) != SQLITE_OK) {
        std::fprintf(stderr, "cannot open %s\n", qPrintable(building));
        std::exit(1);
    }
    sqlite3_exec(db, "PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF; BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO SongData VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)", -1, &insert,
                       nullptr);
    for (int i = 0; i < rows; ++i) {
        const int artist = (i * 7919) % 1000;
        const QString folder = QStringLiteral("/music/Artist %1/Album %2").arg(artist).arg(i % 37);
        const QString file = QStringLiteral("Song %1").arg(i, 7, 10, QLatin1Char('0'));
        const QString ext = i % 10 == 9 ? QStringLiteral(".wav") : QStringLiteral(".mp3");
        const QStringList values = {folder,
                                    file,
                                    QStringLiteral("Title %1").arg((i * 31) % 50000),
                                    QStringLiteral("Artist %1").arg(artist, 4, 10, QLatin1Char('0')),
                                    QStringLiteral("Album %1").arg(i % 5000),
                                    QStringLiteral("Comment %1").arg(i % 97),
                                    QStringLiteral("Genre %1").arg(i % 20),
                                    QStringLiteral("%1:%2").arg(i % 9, 2, 10, QLatin1Char('0')).arg(i % 60),
                                    QString::number(1960 + i % 60),
                                    QString(),
                                    QString(),
                                    QString(),
                                    QString(),
                                    QString(),
                                    QString(),
                                    QString(),
                                    folder + '/' + file + ext};
        sqlite3_reset(insert);
        for (int c = 0; c < values.size(); ++c) {
            if (values[c].isEmpty()) {
                sqlite3_bind_null(insert, c + 1);
            } else {
                const QByteArray utf8 = values[c].toUtf8();
                sqlite3_bind_text(insert, c + 1, utf8.constData(), static_cast<int>(utf8.size()),
                                  SQLITE_TRANSIENT);
            }
        }
        if (sqlite3_step(insert) != SQLITE_DONE) {
            std::fprintf(stderr, "insert failed: %s\n", sqlite3_errmsg(db));
            std::exit(1);
        }
    }
    sqlite3_finalize(insert);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    QFile::rename(building, path);
    return generatedDatabase(rows);
}

// The same work as one plain statement on a connection of its own: the median time in ms of
// stepping through every row it gives.
double referenceQuery(const QString& path, const char* sql, int runs = 5) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    std::vector<double> times;
    for (int run = 0; run < runs; ++run) {
        QElapsedTimer t;
        t.start();
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) != SQLITE_OK) {
            std::fprintf(stderr, "reference: %s\n", sqlite3_errmsg(db));
            break;
        }
        qint64 sum = 0;
        while (sqlite3_step(statement) == SQLITE_ROW)
            sum += sqlite3_column_int64(statement, 0);
        sqlite3_finalize(statement);
        times.push_back(t.nsecsElapsed() / 1e6);
    }
    sqlite3_close(db);
    return median(times);
}

// The same work as the view does before the user sees the result: the first rows' ids in the view's
// order (as many as the view reads at once), the count of the records the view holds, and the
// fields of the rows a grid page shows, as plain statements on a connection of their own; the
// median time in ms. The rest of the order is read behind the shown page, by the program as by a
// user of the sqlite3 program who pages on, so it is not part of the wait.
double referenceView(const QString& path, const QByteArray& where, const QByteArray& order, int runs = 5) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    const QByteArray ids = "SELECT rowid FROM SongData WHERE " + where + " ORDER BY " + order + " LIMIT 1000";
    const QByteArray count = "SELECT count(*) FROM SongData WHERE " + where;
    const QByteArray page = "SELECT * FROM SongData WHERE " + where + " ORDER BY " + order + " LIMIT 40";
    std::vector<double> times;
    for (int run = 0; run < runs; ++run) {
        QElapsedTimer t;
        t.start();
        qint64 sum = 0;
        for (const QByteArray& sql : {ids, count, page}) {
            sqlite3_stmt* statement = nullptr;
            if (sqlite3_prepare_v2(db, sql.constData(), -1, &statement, nullptr) != SQLITE_OK) {
                std::fprintf(stderr, "reference: %s\n", sqlite3_errmsg(db));
                break;
            }
            while (sqlite3_step(statement) == SQLITE_ROW)
                for (int c = 0; c < sqlite3_column_count(statement); ++c)
                    sum += sqlite3_column_bytes(statement, c);
            sqlite3_finalize(statement);
        }
        times.push_back(t.nsecsElapsed() / 1e6);
    }
    sqlite3_close(db);
    return median(times);
}

// The program as main.cpp builds it, on a fresh program folder, optionally holding the
// generated database; returns once the first activation is done.
struct Program {
    // A fresh program folder, holding a copy of the generated database when full.
    static QString folder(bool full, int rows = kRows) {
        const QString home = test::freshProgramFolder();
        if (full)
            QFile::copy(generatedDatabase(rows), home + QStringLiteral("/SonarchData.mdb"));
        return home;
    }
    explicit Program(bool full, int rows = kRows) : Program(folder(full, rows), 0) {}
    Program(const QString& home, int) {
        app.state().ProgramFolder = home;
        window = std::make_unique<Form1>(app);
        app.Load();
        QEventLoop idle;
        QObject::connect(&app, &Sonarch::activated, &idle, &QEventLoop::quit);
        window->Form1Init();
        if (!app.state().start.FirstActivationDone)
            idle.exec();
    }
    ~Program() { app.QueryUnload(); }
    void openPanel() {
        if (!app.database().panelOpen())
            app.database().ToggleDatabasePanel();
        settle();
    }
    static void settle() {
        QApplication::processEvents();
        QApplication::processEvents();
    }

    Sonarch app;
    std::unique_ptr<Form1> window;
};

// Watches the grid: when its rows are first painted after the model changed.
class GridWatch : public QObject {
public:
    explicit GridWatch(QTableView* grid) {
        grid->viewport()->installEventFilter(this);
        QAbstractItemModel* m = grid->model();
        const auto changed = [this] { changed_ = true; };
        connect(m, &QAbstractItemModel::modelReset, this, changed);
        connect(m, &QAbstractItemModel::layoutChanged, this, changed);
        connect(m, &QAbstractItemModel::dataChanged, this, changed);
        connect(m, &QAbstractItemModel::rowsInserted, this, changed);
    }
    void arm() {
        changed_ = false;
        paintedMs_ = -1;
        clock_.start();
        armed_ = true;
    }
    // Runs the event loop until the repaint (at most timeoutMs); its time from arm() in ms.
    double waitForPaint(int timeoutMs = 20000) {
        while (paintedMs_ < 0 && clock_.elapsed() < timeoutMs)
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        armed_ = false;
        return paintedMs_;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (armed_ && changed_ && event->type() == QEvent::Paint && paintedMs_ < 0)
            paintedMs_ = clock_.nsecsElapsed() / 1e6;
        return QObject::eventFilter(watched, event);
    }

private:
    QElapsedTimer clock_;
    bool armed_ = false, changed_ = false;
    double paintedMs_ = -1;
};

// Lets the window run for ms, so work the last action left in the background is done.
void settleFor(int ms) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

struct Figures {
    double median = 0, stall = 0;
};

// Clicks runs times: before (untimed), then the click, timed to the grid's repaint; the window
// thread is watched from the click until the work has settled.
Figures timeClicks(QTableView* grid, int runs, const std::function<void(int)>& click,
                   const std::function<void()>& before = {}) {
    GridWatch watch(grid);
    StallMeter meter;
    std::vector<double> times;
    double stall = 0;
    for (int run = 0; run < runs; ++run) {
        if (before)
            before();
        settleFor(800);
        meter.start();
        watch.arm();
        click(run);
        times.push_back(watch.waitForPaint());
        settleFor(800);
        stall = std::max(stall, meter.stop());
    }
    return {median(times), stall};
}

void report(const char* what, Figures figures, double reference, int rows = 0) {
    std::printf("%-36s median %8.1f ms   longest stall %8.1f ms   reference %8.1f ms\n", what, figures.median,
                figures.stall, reference);
    std::fflush(stdout);
    const std::string at = rows > 0 ? " at " + std::to_string(rows) + " songs" : std::string();
    sonarch::bench::printResult(std::string(what) + at + ", click to repaint", figures.median, "ms",
                                "plain SQLite, same result", reference);
    sonarch::bench::printResult(std::string(what) + at + ", longest stall", figures.stall, "ms");
}

template <typename T> T* control(QWidget* window, const QString& name) {
    T* found = window->findChild<T*>(name);
    if (!found) {
        std::fprintf(stderr, "no control %s\n", qPrintable(name));
        std::exit(1);
    }
    return found;
}

void click(QWidget* window, const QString& name) {
    QTest::mouseClick(control<QWidget>(window, name), Qt::LeftButton);
}

// Opens the criteria menu of a column with its arrow and closes it again, as a user does who
// looks at the menu before choosing; the menu's items then carry that column's captions.
void openCriteriaMenu(QWidget* window, int column) {
    click(window, QStringLiteral("imgDown_%1").arg(column));
    control<QMenu>(window, QStringLiteral("mnuCriteria"))->hide();
}

// A search through the criteria menu's item and the search box: the text is typed and Search
// clicked; timed from that click to the painting of the box that shows the first match, or to
// the end of the search when nothing matches (the box then answers at once).
double searchOnce(QWidget* window, const QString& text) {
    QElapsedTimer clock;
    double shown = -1;
    struct ResultWatch : QObject {
        std::function<void()> onPaint;
        bool eventFilter(QObject*, QEvent* event) override {
            if (event->type() == QEvent::Paint && onPaint)
                onPaint();
            return false;
        }
    } resultWatch;
    QTimer::singleShot(0, window, [&] {
        QWidget* box = QApplication::activeModalWidget();
        if (!box || box->objectName() != QStringLiteral("frmFound")) {
            std::fprintf(stderr, "no search box\n");
            std::exit(1);
        }
        QWidget* result = control<QWidget>(box, QStringLiteral("frmFoundResult"));
        resultWatch.onPaint = [&, result, box] {
            if (shown >= 0 || !result->isVisible())
                return;
            shown = clock.nsecsElapsed() / 1e6;
            QTimer::singleShot(0, box, [box] { click(box, QStringLiteral("cmdCancel")); });
        };
        result->installEventFilter(&resultWatch);
        control<QLineEdit>(box, QStringLiteral("txtSearchText"))->setText(text);
        clock.start();
        click(box, QStringLiteral("cmdSearch"));
    });
    control<QAction>(window, QStringLiteral("mnuSearch"))->trigger();
    if (shown < 0)
        shown = clock.nsecsElapsed() / 1e6;
    return shown;
}

void benchView(int rows, bool searchOnly = false) {
    const QString file = generatedDatabase(rows);
    Program p(true, rows);
    p.app.state().config.PlayFileType = QStringLiteral("*.MP3");
    p.app.SortByColumn(1);
    p.openPanel();
    settleFor(3000);
    QWidget* window = p.window.get();
    DatabaseView& view = p.app.database();
    auto* grid = control<QTableView>(window, QStringLiteral("DBGrid1"));
    std::printf("records in view: %s\n", qPrintable(view.recordsText()));
    constexpr int runs = 9;
    const QByteArray type = "\"Path\\File\" LIKE '%.mp3'";
    // The type test in the form the file's indexes answer, as the view asks it.
    const QByteArray indexedType = SongDatabase::kTypeExpression.toUtf8() + " = '.MP3'";
    const auto plain = [&](const QByteArray& rest) {
        return referenceQuery(file, ("SELECT rowid FROM SongData WHERE " + type + rest).constData());
    };
    if (!searchOnly) {
        report(
            "sort by column (click)",
            timeClicks(grid, runs,
                       [&](int run) { click(window, QStringLiteral("imgButon_%1").arg(run % 2 ? 1 : 3)); }),
            referenceView(file, indexedType, "Artist, rowid"), rows);
        // A field filter on the Artist column, then removed with the click the user makes.
        const auto filterOn = [&] {
            view.setCurrentRow(5000);
            openCriteriaMenu(window, 3);
            if (!view.FilterOn)
                control<QAction>(window, QStringLiteral("mnuFilter"))->trigger();
            settleFor(500);
        };
        report("remove filter (its button)",
               timeClicks(
                   grid, runs, [&](int) { click(window, QStringLiteral("imgButon_3")); }, filterOn),
               referenceView(file, indexedType, "File, rowid"), rows);
        report("remove filter (menu)",
               timeClicks(
                   grid, runs, [&](int) { control<QAction>(window, QStringLiteral("mnuFilter"))->trigger(); },
                   [&] {
                       filterOn();
                       openCriteriaMenu(window, 3);
                   }),
               referenceView(file, indexedType, "File, rowid"), rows);
    }
    // A text few records hold, none does, a tenth of them and all of them do; the window thread
    // is watched over each kind of search on its own.
    std::vector<double> found, none, tenth, all;
    StallMeter meter;
    const auto searches = [&](std::vector<double>& times, const std::function<QString(int)>& text) {
        meter.start();
        for (int run = 0; run < runs; ++run) {
            openCriteriaMenu(window, 3);
            times.push_back(searchOnce(window, text(run)));
        }
        return meter.stop();
    };
    const double foundStall =
        searches(found, [](int run) { return QStringLiteral("Artist 0%1").arg(900 + run); });
    const double noneStall = searches(none, [](int) { return QStringLiteral("nobody at all"); });
    const double tenthStall = searches(tenth, [](int run) { return QStringLiteral("Artist 0%1").arg(run); });
    const double allStall = searches(all, [](int) { return QStringLiteral("rtist"); });
    report("search (a match)", {median(found), foundStall},
           plain(" AND Artist LIKE '%Artist 0901%' ORDER BY File LIMIT 1"), rows);
    report("search (no match)", {median(none), noneStall}, plain(" AND Artist LIKE '%nobody at all%'"), rows);
    report("search (a tenth match)", {median(tenth), tenthStall},
           plain(" AND Artist LIKE '%Artist 01%' ORDER BY File LIMIT 1"), rows);
    report("search (all match)", {median(all), allStall},
           plain(" AND Artist LIKE '%rtist%' ORDER BY File LIMIT 1"), rows);
}

void benchFilter(int rows, bool full) {
    const QString file = full ? generatedDatabase(rows) : QString();
    Program p(full, rows);
    p.app.state().config.PlayFileType = QStringLiteral("*.MP3");
    p.app.SortByColumn(1);
    p.openPanel();
    settleFor(1000);
    QWidget* window = p.window.get();
    DatabaseView& view = p.app.database();
    auto* grid = control<QTableView>(window, QStringLiteral("DBGrid1"));
    const auto figures = timeClicks(
        grid, 9, [&](int) { control<QAction>(window, QStringLiteral("mnuFilter"))->trigger(); },
        [&] {
            if (view.FilterOn)
                p.app.SortByColumn(3);
            settleFor(300);
            view.setCurrentRow(view.model().rowCount() > 5000 ? 5000 : 0);
            openCriteriaMenu(window, 3);
        });
    std::printf("filtered records: %s (%s)\n", qPrintable(view.recordsText()), qPrintable(view.filterText()));
    const QString artist = view.model().text(0, 3);
    const double reference = full ? referenceView(file,
                                                  QStringLiteral("Artist = '%1' AND %2 = '.MP3'")
                                                      .arg(artist, SongDatabase::kTypeExpression)
                                                      .toUtf8(),
                                                  "+File, rowid")
                                  : 0;
    report(full ? "filter using selected Artist" : "filter, empty database", figures, reference,
           full ? rows : 0);
}

long residentKb() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    return -1;
}

void benchStart(bool full) {
    if (full)
        generatedDatabase();
    const QString home = Program::folder(full);
    QElapsedTimer t;
    t.start();
    StallMeter meter;
    meter.start();
    Program p(home, 0);
    p.app.state().config.PlayFileType = QStringLiteral("*.MP3");
    p.openPanel();
    const double ms = t.nsecsElapsed() / 1e6;
    const double stall = meter.stop();
    std::printf("%s database: start to idle with the panel open %.1f ms (stall %.1f ms), resident %ld kB, "
                "records %s\n",
                full ? "100k" : "empty", ms, stall, residentKb(), qPrintable(p.app.database().recordsText()));
}

// The generated file as another program leaves it: the table and its plain indexes only, none
// of what this program adds at a file's first opening.
QString neverOpenedDatabase(int rows) {
    const QString path = generatedDatabase(rows) + QStringLiteral(".fresh");
    if (QFile::exists(path))
        return path;
    const QString building = path + QStringLiteral(".part");
    QFile::remove(building);
    QFile::copy(generatedDatabase(rows), building);
    sqlite3* db = nullptr;
    sqlite3_open(building.toUtf8().constData(), &db);
    QByteArray drop = "DROP TRIGGER IF EXISTS SongTextInsert; DROP TRIGGER IF EXISTS SongTextDelete; "
                      "DROP TRIGGER IF EXISTS SongTextUpdate; DROP TABLE IF EXISTS SongText; "
                      "DROP TABLE IF EXISTS TagTextsShown;";
    for (int i = 1; i <= SongDatabase::kButtonColumns; ++i)
        drop += QByteArray(" DROP INDEX IF EXISTS TypeIndex") + QByteArray::number(i) + ';';
    drop += " VACUUM;";
    if (sqlite3_exec(db, drop.constData(), nullptr, nullptr, nullptr) != SQLITE_OK) {
        std::fprintf(stderr, "cannot make the never-opened file: %s\n", sqlite3_errmsg(db));
        std::exit(1);
    }
    sqlite3_close(db);
    QFile::rename(building, path);
    return path;
}

// Watches the window thread through a whole start: every gap between the ticks of a 5 ms timer.
struct BusyWatch : QObject {
    BusyWatch() {
        timer.setInterval(5);
        timer.setTimerType(Qt::PreciseTimer);
        connect(&timer, &QTimer::timeout, this, [this] {
            const double now = since.nsecsElapsed() / 1e6;
            const double gap = now - last;
            if (gap > longest)
                longest = gap;
            if (started && gap > longestAfterStart)
                longestAfterStart = gap;
            // Busy: the tick came more than a frame late.
            if (gap > 16)
                lastBusy = now;
            last = now;
        });
        since.start();
        timer.start();
    }
    QTimer timer;
    QElapsedTimer since;
    double last = 0, longest = 0, lastBusy = 0;
    // Once the first activation is done: the work the start left beside the window.
    bool started = false;
    double longestAfterStart = 0;
};

void benchStartFresh(int rows) {
    const QString fresh = neverOpenedDatabase(rows);
    for (const bool full : {false, true}) {
        std::vector<double> stalls, idles, grids, activations, afterStart;
        for (int run = 0; run < 5; ++run) {
            const QString home = test::freshProgramFolder();
            if (full)
                QFile::copy(fresh, home + QStringLiteral("/SonarchData.mdb"));
            BusyWatch watch;
            double grid = -1, activated = -1;
            {
                Program p(home, 0);
                activated = watch.since.nsecsElapsed() / 1e6;
                watch.started = true;
                auto* view = control<QTableView>(p.window.get(), QStringLiteral("DBGrid1"));
                p.window->show();
                settleFor(50);
                // The grid's model is not changed by opening the panel: its first paint counts.
                QElapsedTimer t;
                t.start();
                struct FirstPaint : QObject {
                    double at = -1;
                    QElapsedTimer* clock = nullptr;
                    bool eventFilter(QObject*, QEvent* event) override {
                        if (event->type() == QEvent::Paint && at < 0)
                            at = clock->nsecsElapsed() / 1e6;
                        return false;
                    }
                } first;
                first.clock = &t;
                view->viewport()->installEventFilter(&first);
                click(p.window.get(), QStringLiteral("imgDataBase"));
                while (first.at < 0 && t.elapsed() < 20000)
                    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
                grid = first.at;
                // The work the start left beside the window: watched until the window has been
                // free for 3 s on end.
                while (watch.since.nsecsElapsed() / 1e6 - watch.lastBusy < 3000 &&
                       watch.since.elapsed() < 600000)
                    settleFor(50);
                if (full && p.app.database().recordsText().toInt() * 10 < rows * 9 - rows / 100)
                    std::fprintf(stderr, "records shown: %s\n", qPrintable(p.app.database().recordsText()));
            }
            stalls.push_back(watch.longest);
            afterStart.push_back(watch.longestAfterStart);
            idles.push_back(watch.lastBusy);
            grids.push_back(grid);
            activations.push_back(activated);
            QDir(home).removeRecursively();
        }
        std::printf("%s: first activation %.0f ms, longest window stall %.0f ms (after the activation "
                    "%.0f ms), last busy at %.0f ms, Data click to grid %.1f ms (medians of 5)\n",
                    full ? qPrintable(QStringLiteral("never-opened %1 rows").arg(rows)) : "empty database",
                    median(activations), median(stalls), median(afterStart), median(idles), median(grids));
        std::fflush(stdout);
    }
}

// count tagged MP3s in folders of 100, each of about bytes bytes (short songs when 0), made once
// and reused.
QString mp3Tree(int count = kFiles, qint64 bytes = 0) {
    const QString root =
        QDir::tempPath() + (bytes > 0 ? QStringLiteral("/sonarch-bench-mp3s-%1x%2").arg(count).arg(bytes)
                            : count != kFiles ? QStringLiteral("/sonarch-bench-mp3s-%1").arg(count)
                                              : QStringLiteral("/sonarch-bench-mp3s"));
    if (QFile::exists(root + QStringLiteral("/done")))
        return root;
    QByteArray audio = test::shortMp3Bytes();
    if (audio.isEmpty()) {
        std::fprintf(stderr, "no MP3 encoder\n");
        std::exit(1);
    }
    // A real-size file: the short song's frames over and over.
    const QByteArray frames = audio;
    while (audio.size() < bytes)
        audio += frames;
    for (int i = 0; i < count; ++i) {
        const QString folder = root + QStringLiteral("/Folder %1").arg(i / 100);
        QDir().mkpath(folder);
        QFile f(folder + QStringLiteral("/Tune %1.mp3").arg(i));
        f.open(QIODevice::WriteOnly);
        f.write(audio);
        f.write(test::id3Block("Title " + QByteArray::number(i), "Artist " + QByteArray::number(i % 300),
                               "Album " + QByteArray::number(i / 100), "1999", "bench", i % 80));
    }
    QFile(root + QStringLiteral("/done")).open(QIODevice::WriteOnly);
    return root;
}

// The same work done plainly: walk the tree, read each file's ID3v1 block and its length from
// the frame headers, and insert the records in one transaction into a database file of the same
// kind (its indexes and search index), with one prepared statement per record or, grouped, 500
// records per statement (the search index writes its part at the end of every statement).
// Files per second.
double referenceAdd(const QString& tree, bool full, bool grouped = false) {
    const QString home = Program::folder(full);
    const QString path = home + QStringLiteral("/SonarchData.mdb");
    if (!full)
        SongDatabase::MakeDatabase(path);
    {
        // The file as the program keeps it.
        SongDatabase kept(QStringLiteral("reference"));
        if (kept.open(path))
            kept.addViewIndexes();
    }
    sqlite3* db = nullptr;
    sqlite3_open(path.toUtf8().constData(), &db);
    QElapsedTimer t;
    t.start();
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    constexpr int kColumns = 10;
    const int group = grouped ? 500 : 1;
    const auto prepare = [db](int rows) {
        QByteArray sql = "INSERT INTO SongData (Path, File, \"Song Title\", Artist, Album, Comment, Genre, "
                         "Duration, Year, \"Path\\File\") VALUES ";
        for (int i = 0; i < rows; ++i)
            sql += i ? ",(?,?,?,?,?,?,?,?,?,?)" : "(?,?,?,?,?,?,?,?,?,?)";
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2(db, sql.constData(), -1, &statement, nullptr);
        return statement;
    };
    sqlite3_stmt* insert = prepare(group);
    std::vector<QByteArray> pending; // the values of the records not yet inserted
    int files = 0;
    const auto store = [&](sqlite3_stmt* statement) {
        for (size_t v = 0; v < pending.size(); ++v)
            sqlite3_bind_text(statement, static_cast<int>(v + 1), pending[v].constData(),
                              static_cast<int>(pending[v].size()), SQLITE_STATIC);
        if (sqlite3_step(statement) == SQLITE_DONE)
            files += static_cast<int>(pending.size()) / kColumns;
        sqlite3_reset(statement);
        pending.clear();
    };
    QDirIterator it(tree, {QStringLiteral("*.mp3")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        const QFileInfo info = it.fileInfo();
        const std::optional<Id3v1Tag> tag = Id3v1Tag::readFromFile(file);
        const std::optional<Mp3FrameIndex> index = Mp3FrameIndex::scanFile(file);
        const int seconds = index ? static_cast<int>(index->durationSeconds() + 0.5) : 0;
        const QStringList values = {info.path(),
                                    info.completeBaseName(),
                                    tag ? tag->title : QString(),
                                    tag ? tag->artist : QString(),
                                    tag ? tag->album : QString(),
                                    tag ? tag->comment : QString(),
                                    QStringLiteral("Genre"),
                                    QStringLiteral("%1:%2")
                                        .arg(seconds / 60, 2, 10, QLatin1Char('0'))
                                        .arg(seconds % 60, 2, 10, QLatin1Char('0')),
                                    tag ? tag->year : QString(),
                                    file};
        for (const QString& value : values)
            pending.push_back(value.toUtf8());
        if (static_cast<int>(pending.size()) == group * kColumns)
            store(insert);
    }
    sqlite3_finalize(insert);
    if (!pending.empty()) {
        sqlite3_stmt* last = prepare(static_cast<int>(pending.size()) / kColumns);
        store(last);
        sqlite3_finalize(last);
    }
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    const double seconds = t.nsecsElapsed() / 1e9;
    sqlite3_close(db);
    return files / seconds;
}

void benchAdd(bool full, int count = kFiles, qint64 bytes = 0) {
    const QString tree = mp3Tree(count, bytes);
    // Warm the file cache.
    for (const QString& folder : QDir(tree).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        for (const QString& f : QDir(tree + '/' + folder).entryList(QDir::Files)) {
            QFile file(tree + '/' + folder + '/' + f);
            file.open(QIODevice::ReadOnly);
            file.readAll();
        }
    std::vector<double> rates, stalls, references, grouped;
    for (int run = 0; run < 5; ++run) {
        Program p(full);
        p.app.state().config.PlayFileType = QStringLiteral("*.MP3");
        p.openPanel();
        // The start's own work (the sound output's warm-up) is not the add's.
        settleFor(1500);
        AutoSearchAdd& search = p.app.autoSearch();
        QEventLoop done;
        QObject::connect(&search, &AutoSearchAdd::finished, &done, &QEventLoop::quit);
        StallMeter meter;
        QElapsedTimer t;
        meter.start();
        t.start();
        search.DoSearch(tree, true);
        if (search.running())
            done.exec();
        const double seconds = t.nsecsElapsed() / 1e9;
        stalls.push_back(meter.stop());
        rates.push_back(search.NewTitleCount() / seconds);
        const bool skipRef = qEnvironmentVariableIsSet("SONARCH_BENCH_NO_REFERENCE");
        references.push_back(skipRef ? 0 : referenceAdd(tree, full));
        grouped.push_back(skipRef ? 0 : referenceAdd(tree, full, true));
        std::printf("  worst at %.0f ms of %.0f\n", meter.worstAt(), seconds * 1000);
        std::printf("  run %d: %d files in %.2f s, longest stall %.1f ms; references %.0f / %.0f files/s\n",
                    run, search.NewTitleCount(), seconds, stalls.back(), references.back(), grouped.back());
        std::fflush(stdout);
    }
    std::printf(
        "auto search and add of %d files%s into %s database: median %.0f files/s, longest stall %.1f ms "
        "(median %.1f), reference %.0f files/s (grouped %.0f)\n",
        count, bytes > 0 ? " of 4 MB" : "", full ? "a 100k" : "an empty", median(rates),
        *std::max_element(stalls.begin(), stalls.end()), median(stalls), median(references), median(grouped));
    const std::string what = "auto search and add of " + std::to_string(count) + " files into " +
                             (full ? "a 100k" : "an empty") + " database";
    sonarch::bench::printResult(what + " (files/s)", median(rates), "files/s",
                                "plain walk, tag read, one insert each", median(references));
    sonarch::bench::printResult(what + ", longest stall", *std::max_element(stalls.begin(), stalls.end()),
                                "ms");
}

// Whether the file holds a table or an index of that name, asked on a read-only connection.
bool fileHolds(const QString& file, const char* name) {
    sqlite3* db = nullptr;
    bool holds = false;
    if (sqlite3_open_v2(file.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_busy_timeout(db, 5000);
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT count(*) FROM sqlite_master WHERE name = ?", -1, &statement,
                               nullptr) == SQLITE_OK) {
            sqlite3_bind_text(statement, 1, name, -1, SQLITE_STATIC);
            holds = sqlite3_step(statement) == SQLITE_ROW && sqlite3_column_int(statement, 0) > 0;
        }
        sqlite3_finalize(statement);
    }
    sqlite3_close(db);
    return holds;
}

// Closing the program while an older file (the generated one without the view's indexes and the
// search index) gets them: the time from the window's close to the program's end, for a close
// soon after the upgrade began, in its middle, and during the search index's filling.
void benchUpgradeClose(int rows) {
    const QString older = generatedDatabase(rows) + QStringLiteral(".older");
    if (!QFile::exists(older)) {
        QFile::copy(generatedDatabase(rows), older);
        sqlite3* db = nullptr;
        sqlite3_open(older.toUtf8().constData(), &db);
        QByteArray drop = "DROP TRIGGER IF EXISTS SongTextInsert; DROP TRIGGER IF EXISTS SongTextDelete; "
                          "DROP TRIGGER IF EXISTS SongTextUpdate; DROP TABLE IF EXISTS SongText;";
        for (int i = 1; i <= SongDatabase::kButtonColumns; ++i)
            drop += QByteArray(" DROP INDEX IF EXISTS TypeIndex") + QByteArray::number(i) + ';';
        if (sqlite3_exec(db, drop.constData(), nullptr, nullptr, nullptr) != SQLITE_OK)
            std::fprintf(stderr, "cannot make the older file: %s\n", sqlite3_errmsg(db));
        sqlite3_close(db);
    }
    struct Point {
        const char* what;
        const char* index; // closed once the file holds it
    } points[] = {{"soon after it began", "TypeIndex1"},
                  {"halfway through the indexes", "TypeIndex7"},
                  {"while the search index fills", "TypeIndex14"}};
    for (const Point& point : points) {
        std::vector<double> times;
        for (int run = 0; run < 3; ++run) {
            const QString home = test::freshProgramFolder();
            const QString file = home + QStringLiteral("/SonarchData.mdb");
            QFile::copy(older, file);
            auto p = std::make_unique<Program>(home, 0);
            QElapsedTimer waited;
            waited.start();
            while (!fileHolds(file, point.index) && waited.elapsed() < 600000)
                settleFor(20);
            QElapsedTimer t;
            t.start();
            p->window->close();
            p.reset();
            times.push_back(t.nsecsElapsed() / 1e6);
            const bool upgraded = fileHolds(file, "SongText");
            // The file stays sound and is upgraded at its next opening.
            sqlite3* db = nullptr;
            sqlite3_open(file.toUtf8().constData(), &db);
            sqlite3_stmt* check = nullptr;
            sqlite3_prepare_v2(db, "PRAGMA quick_check", -1, &check, nullptr);
            const bool sound =
                sqlite3_step(check) == SQLITE_ROW &&
                qstrcmp(reinterpret_cast<const char*>(sqlite3_column_text(check, 0)), "ok") == 0;
            sqlite3_finalize(check);
            sqlite3_close(db);
            std::printf("  close %s: %.0f ms (the upgrade had run %lld ms); %s, %s\n", point.what,
                        times.back(), waited.elapsed(), sound ? "file sound" : "FILE DAMAGED",
                        upgraded ? "upgrade finished" : "upgrade left for the next opening");
            std::fflush(stdout);
            QDir(home).removeRecursively();
        }
        std::printf("close during the upgrade of %d rows, %s: median %.0f ms\n", rows, point.what,
                    median(times));
    }
}

} // namespace

int main(int argc, char** argv) {
    test::prepareProcessEnvironment();
    QApplication application(argc, argv);
    ensureGstInitialised();
    test::RecordingPrompter prompter;
    const QString mode = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("view");
    const int rows = argc > 2 ? QString::fromLocal8Bit(argv[2]).toInt() : 0;
    if (mode == QStringLiteral("view") || mode == QStringLiteral("search")) {
        benchView(rows > 0 ? rows : 1000000, mode == QStringLiteral("search"));
    } else if (mode == QStringLiteral("filter")) {
        benchFilter(rows > 0 ? rows : kRows, true);
        benchFilter(rows > 0 ? rows : kRows, false);
    } else if (mode == QStringLiteral("make-db")) {
        // The generated database of rows records (1,000,000 unless given), for the start benchmark.
        std::printf("%s\n", qPrintable(generatedDatabase(rows > 0 ? rows : 1000000)));
    } else if (mode == QStringLiteral("start"))
        benchStart(true);
    else if (mode == QStringLiteral("start-empty"))
        benchStart(false);
    else if (mode == QStringLiteral("start-fresh"))
        benchStartFresh(rows > 0 ? rows : 1000000);
    else if (mode == QStringLiteral("add"))
        benchAdd(false);
    else if (mode == QStringLiteral("add-full"))
        benchAdd(true);
    else if (mode == QStringLiteral("add-50k"))
        benchAdd(false, 50000);
    else if (mode == QStringLiteral("add-large"))
        benchAdd(false, 300, 4 * 1024 * 1024);
    else if (mode == QStringLiteral("upgrade-close"))
        benchUpgradeClose(rows > 0 ? rows : 1000000);
    else {
        std::fprintf(stderr, "usage: database_bench view [rows]|filter [rows]|make-db [rows]|start|"
                             "start-empty|start-fresh [rows]|add|add-full|add-50k|add-large|"
                             "upgrade-close [rows]\n");
        return 2;
    }
    return 0;
}
