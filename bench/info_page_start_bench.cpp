// Start with a large information page: the real program starts (headless) in a folder that holds
// a 72 KB page of 8,000 formatting runs in one paragraph, with the viewer closed and with the
// viewer opened by "Open info viewer if pages exist", beside the same start in a folder without
// a page. For each: the time from the start to the idle window (activation done, the page read
// whole, laid out whole in the viewer when it is open, and then 100 ms without a window-thread
// gap above 20 ms), the time to the page read whole, the time to the page laid out whole in the
// open viewer, and the longest window-thread stall from the showing of the window to idle.
// Medians of 7. Run by hand: build/bench/info_page_start_bench
#include "BenchSupport.h"

#include "app/Sonarch.h"
#include "app/ui/Form1.h"
#include "platform/GstSupport.h"
#include "songinfo/InfoPages.h"
#include "support/LaidOutText.h"
#include "support/RecordingPrompter.h"
#include "support/TestEnvironment.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTextDocument>
#include <QTextEdit>
#include <QTimer>

#include <cstdio>
#include <vector>

using namespace sonarch;
using namespace sonarch::test;

using sonarch::bench::median;

namespace {

constexpr int kRuns = 7;

// 4,000 bold and plain pairs (8,000 runs) of nine bytes each, in one paragraph.
QByteArray runsPage() {
    QByteArray rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 ";
    for (int i = 0; i < 4000; ++i)
        rtf += "\\b bold\\b0  plain ";
    return rtf + "\\par}\r\n{\\bc\\13156270;-bc}\r\n";
}

struct Run {
    double idle = 0;  // ms from the start
    double shown = 0; // ms from the start to the page read whole
    double laid = 0;  // ms from the start to the page laid out whole in the open viewer
    double stall = 0; // ms
};

Run startOnce(const QString& folder, bool withPage, bool autoShow) {
    QElapsedTimer clock;
    clock.start();
    Sonarch app;
    app.state().ProgramFolder = freshProgramFolder();
    Form1 window(app);
    app.Load();
    app.state().config.DefaultDirectory = folder + QLatin1Char('/');
    app.state().config.AutoShowInfo = autoShow ? 1 : 0;

    Run run;
    bool activated = false;
    QObject::connect(&app, &Sonarch::activated, [&] { activated = true; });
    // Ticks of a 5 ms timer: idle is the start of the first 100 ms after activation and the page
    // in which no gap exceeds 20 ms.
    double lastTick = clock.nsecsElapsed() / 1e6, quietSince = -1;
    QEventLoop idle;
    QTimer ticks;
    ticks.setTimerType(Qt::PreciseTimer);
    ticks.setInterval(5);
    QObject::connect(&ticks, &QTimer::timeout, [&] {
        const double now = clock.nsecsElapsed() / 1e6;
        run.stall = std::max(run.stall, now - lastTick);
        const bool read = !withPage || app.infoPages().document().characterCount() > 40000;
        if (read && run.shown == 0)
            run.shown = now;
        const bool pageIn = read && (!withPage || !autoShow || laidOutWhole(app.infoPages().document()));
        if (pageIn && run.laid == 0)
            run.laid = now;
        if (!activated || !pageIn || now - lastTick > 20)
            quietSince = -1;
        else if (quietSince < 0)
            quietSince = lastTick;
        lastTick = now;
        if (quietSince >= 0 && now - quietSince >= 100) {
            run.idle = quietSince;
            idle.quit();
        }
    });
    QTimer::singleShot(20000, &idle, &QEventLoop::quit);
    window.Form1Init();
    lastTick = clock.nsecsElapsed() / 1e6;
    ticks.start();
    idle.exec();
    app.QueryUnload();
    return run;
}

} // namespace

int main(int argc, char** argv) {
    prepareProcessEnvironment();
    QApplication application(argc, argv);
    ensureGstInitialised();
    RecordingPrompter prompter;

    const QString plain = freshFolder(QStringLiteral("plain"));
    const QString paged = freshFolder(QStringLiteral("paged"));
    QFile page(paged + QStringLiteral("/About.rtf"));
    if (!page.open(QIODevice::WriteOnly) || page.write(runsPage()) < 0)
        return 1;
    page.close();
    std::printf("page: %lld bytes\n", page.size());

    struct Case {
        const char* name;
        const QString& folder;
        bool withPage, autoShow;
    };
    const Case cases[] = {{"no page", plain, false, false},
                          {"page, viewer closed", paged, true, false},
                          {"page, viewer opened", paged, true, true}};
    startOnce(plain, false, false); // warms fonts and plugins
    for (const Case& c : cases) {
        std::vector<double> idle, shown, laid, stall;
        for (int i = 0; i < kRuns; ++i) {
            const Run run = startOnce(c.folder, c.withPage, c.autoShow);
            idle.push_back(run.idle);
            shown.push_back(run.shown);
            laid.push_back(run.laid);
            stall.push_back(run.stall);
        }
        std::printf("%-22s start to idle %7.1f ms, page read %7.1f ms, laid out %7.1f ms, longest stall "
                    "%7.1f ms (medians of %d)\n",
                    c.name, median(idle), median(shown), median(laid), median(stall), kRuns);
        std::fflush(stdout);
    }
    return 0;
}
