// The song database at 100,000 rows, through the program's own application object and main
// window (headless), each figure the median of several runs:
//   database_bench view    open the view, sort, field filter on and off, a search
//   database_bench start   start to idle with the database panel open, and the memory it holds
//   database_bench add     automatic search and add of 5,000 tagged MP3s, into an empty
//                          database and into one of 100,000 rows
// The longest gap between the ticks of a 5 ms timer shows how long the window thread stalled.
#include "BenchSupport.h"

#include "app/Sonarch.h"
#include "app/ui/Form1.h"
#include "database/AutoSearchAdd.h"
#include "database/DatabaseView.h"
#include "database/SongDatabase.h"
#include "database/SongSearch.h"
#include "platform/GstSupport.h"
#include "support/Mp3Fixture.h"
#include "support/RecordingPrompter.h"
#include "support/TestEnvironment.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTimer>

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

// A generated 100,000-row database made once with the program's own schema and copied for
// each run: 90% MP3 records, 1,000 artists, 20 genres.
QString generatedDatabase() {
    const QString path = QDir::tempPath() + QStringLiteral("/sonarch-bench-100k.mdb");
    if (QFile::exists(path))
        return path;
    const QString building = path + QStringLiteral(".part");
    QFile::remove(building);
    if (!SongDatabase::MakeDatabase(building)) {
        std::fprintf(stderr, "cannot create %s\n", qPrintable(building));
        std::exit(1);
    }
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("gen"));
        db.setDatabaseName(building);
        db.open();
        db.transaction();
        QSqlQuery q(db);
        q.prepare(QStringLiteral("INSERT INTO SongData VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)"));
        for (int i = 0; i < kRows; ++i) {
            const int artist = (i * 7919) % 1000;
            const QString folder = QStringLiteral("/music/Artist %1/Album %2").arg(artist).arg(i % 37);
            const QString file = QStringLiteral("Song %1").arg(i, 6, 10, QLatin1Char('0'));
            const QString ext = i % 10 == 9 ? QStringLiteral(".wav") : QStringLiteral(".mp3");
            const QVariantList values = {
                folder,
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
            for (const QVariant& v : values)
                q.addBindValue(v.toString().isEmpty() ? QVariant() : v);
            if (!q.exec()) {
                std::fprintf(stderr, "insert failed\n");
                std::exit(1);
            }
        }
        db.commit();
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("gen"));
    QFile::rename(building, path);
    return path;
}

// The program as main.cpp builds it, on a fresh program folder, optionally holding the
// generated database; returns once the first activation is done.
struct Program {
    // A fresh program folder, holding a copy of the generated database when full.
    static QString folder(bool full) {
        const QString home = test::freshProgramFolder();
        if (full)
            QFile::copy(generatedDatabase(), home + QStringLiteral("/SonarchData.mdb"));
        return home;
    }
    explicit Program(bool full) : Program(folder(full), 0) {}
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

// Times fn (and the painting that follows it) runs times; returns the median in ms and the
// longest stall seen.
std::pair<double, double> timeIt(int runs, const std::function<void(int)>& fn,
                                 const std::function<void()>& untimedBefore = {}) {
    std::vector<double> times;
    double stall = 0;
    StallMeter meter;
    for (int run = 0; run < runs; ++run) {
        if (untimedBefore) {
            untimedBefore();
            Program::settle();
        }
        meter.start();
        QElapsedTimer t;
        t.start();
        fn(run);
        Program::settle();
        times.push_back(t.nsecsElapsed() / 1e6);
        stall = std::max(stall, meter.stop());
    }
    return {median(times), stall};
}

void report(const char* what, std::pair<double, double> figures) {
    std::printf("%-34s median %8.1f ms   longest stall %8.1f ms\n", what, figures.first, figures.second);
    std::fflush(stdout);
}

void benchView() {
    generatedDatabase();
    Program p(true);
    p.app.state().config.PlayFileType = QStringLiteral("*.MP3");
    p.openPanel();
    DatabaseView& view = p.app.database();
    std::printf("records in view: %s\n", qPrintable(view.recordsText()));
    constexpr int runs = 9;
    report("open view", timeIt(runs, [&](int) { view.OpenDatabaseView(); }));
    report("sort by column", timeIt(runs, [&](int run) { p.app.SortByColumn(run % 2 ? 1 : 3); }));
    view.setCurrentRow(5000);
    const auto toggleFilter = [&] {
        view.PrepareCriteriaMenu(3);
        view.FilterCommand();
    };
    const auto filterOff = [&] {
        if (view.FilterOn)
            toggleFilter();
    };
    const auto filterOn = [&] {
        if (!view.FilterOn)
            toggleFilter();
    };
    report("field filter on", timeIt(
                                  runs, [&](int) { toggleFilter(); }, filterOff));
    std::printf("filtered records: %s (%s)\n", qPrintable(view.recordsText()), qPrintable(view.filterText()));
    report("field filter off (menu)", timeIt(
                                          runs, [&](int) { toggleFilter(); }, filterOn));
    report("field filter off (its button)", timeIt(
                                                runs, [&](int) { p.app.SortByColumn(3); }, filterOn));
    report("search (first match, then none)", timeIt(runs, [&](int run) {
               const QString text = QStringLiteral("Artist 0%1").arg(900 + run);
               view.PopupColumn = 3;
               int shown = 0;
               SongSearch::Run(view, {[&](const QString&) { return text; },
                                      [&](const QString&, const QString&, const QString&) {
                                          return ++shown < 2 ? 1 : 0;
                                      }});
           }));
    report("search (no match)", timeIt(runs, [&](int) {
               view.PopupColumn = 3;
               SongSearch::Run(view, {[](const QString&) { return QStringLiteral("nobody at all"); },
                                      [](const QString&, const QString&, const QString&) { return 0; }});
           }));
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

// 5,000 tagged MP3s in 50 folders of 100, made once and reused.
QString mp3Tree() {
    const QString root = QDir::tempPath() + QStringLiteral("/sonarch-bench-mp3s");
    if (QFile::exists(root + QStringLiteral("/done")))
        return root;
    const QByteArray audio = test::shortMp3Bytes();
    if (audio.isEmpty()) {
        std::fprintf(stderr, "no MP3 encoder\n");
        std::exit(1);
    }
    for (int i = 0; i < kFiles; ++i) {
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

void benchAdd(bool full) {
    const QString tree = mp3Tree();
    // Warm the file cache.
    for (const QString& folder : QDir(tree).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        for (const QString& f : QDir(tree + '/' + folder).entryList(QDir::Files)) {
            QFile file(tree + '/' + folder + '/' + f);
            file.open(QIODevice::ReadOnly);
            file.readAll();
        }
    std::vector<double> rates, stalls;
    for (int run = 0; run < 3; ++run) {
        Program p(full);
        p.app.state().config.PlayFileType = QStringLiteral("*.MP3");
        p.openPanel();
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
        std::printf("  run %d: %d files in %.2f s, longest stall %.1f ms ending at %.0f ms\n", run,
                    search.NewTitleCount(), seconds, stalls.back(), meter.worstAt());
    }
    std::printf("auto search and add into %s database: median %.0f files/s, longest stall %.1f ms\n",
                full ? "a 100k" : "an empty", median(rates), *std::max_element(stalls.begin(), stalls.end()));
}

} // namespace

int main(int argc, char** argv) {
    test::prepareProcessEnvironment();
    QApplication application(argc, argv);
    ensureGstInitialised();
    test::RecordingPrompter prompter;
    const QString mode = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("view");
    if (mode == QStringLiteral("view"))
        benchView();
    else if (mode == QStringLiteral("start"))
        benchStart(true);
    else if (mode == QStringLiteral("start-empty"))
        benchStart(false);
    else if (mode == QStringLiteral("add"))
        benchAdd(false);
    else if (mode == QStringLiteral("add-full"))
        benchAdd(true);
    else {
        std::fprintf(stderr, "usage: database_bench view|start|start-empty|add|add-full\n");
        return 2;
    }
    return 0;
}
