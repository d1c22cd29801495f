// Start with a large information page: the real program starts (a new process under the X server
// of DISPLAY; run under xvfb-run -a) in a program folder whose configuration opens a folder that
// holds a 72 KB page of 8,000 formatting runs in one paragraph, with the viewer closed and with
// it opened by "Open info viewer if pages exist", beside the same start on a folder without a
// page. For each: exec to the main window mapped, exec to idle (the first 100 ms in which the
// window thread answers every ping within 20 ms: the page read and laid out whole by then), and
// the longest stall from the map to idle. Medians of 7 unless given.
//   info_page_start_bench [--runs N] PATH_TO_SONARCH
// The program's own headers before X11's, whose macros (Status, Bool) clash with Qt's names.
#include "app/ConfigFile.h"
#include "app/state/ProgramState.h"

#include <QDir>
#include <QFile>

#include "ProgramStart.h"

using namespace sonarch;
using namespace sonarch::bench;

namespace {

// 4,000 bold and plain pairs (8,000 runs) of nine bytes each, in one paragraph.
QByteArray runsPage() {
    QByteArray rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 ";
    for (int i = 0; i < 4000; ++i)
        rtf += "\\b bold\\b0  plain ";
    return rtf + "\\par}\r\n{\\bc\\13156270;-bc}\r\n";
}

// A fresh program folder whose configuration opens folder at the start, the viewer opening
// itself for pages when autoShow.
void prepareHome(const std::string& home, const QString& folder, bool autoShow) {
    freshDirectory(home);
    ProgramState state;
    state.ProgramFolder = QString::fromStdString(home);
    ConfigFile::LoadConfig(state, QStringLiteral("12:00:00"));
    state.config.DefaultDirectory = folder + QLatin1Char('/');
    state.config.AutoShowInfo = autoShow ? 1 : 0;
    if (!ConfigFile::SaveConfig(state)) {
        std::fprintf(stderr, "cannot write the configuration\n");
        std::exit(1);
    }
}

} // namespace

int main(int argc, char** argv) {
    int runs = 7;
    std::string sonarch;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--runs" && i + 1 < argc)
            runs = std::max(1, std::atoi(argv[++i]));
        else
            sonarch = a;
    }
    if (sonarch.empty()) {
        std::fprintf(stderr, "usage: %s [--runs N] PATH_TO_SONARCH\n", argv[0]);
        return 2;
    }
    const QString root = QStringLiteral("/tmp/info_page_start_bench");
    QDir(root).removeRecursively();
    const QString plain = root + QStringLiteral("/plain");
    const QString paged = root + QStringLiteral("/paged");
    QDir().mkpath(plain);
    QDir().mkpath(paged);
    QFile page(paged + QStringLiteral("/About.rtf"));
    if (!page.open(QIODevice::WriteOnly) || page.write(runsPage()) < 0)
        return 1;
    page.close();
    std::printf("page: %lld bytes\n", static_cast<long long>(page.size()));

    const std::string home = "/tmp/info_page_start_bench_home";
    const std::string registry = "/tmp/info_page_start_bench_registry.bin";
    struct Case {
        const char* name;
        QString folder;
        bool autoShow;
        StartFigures figures;
    };
    std::vector<Case> cases{{"no page", plain, false, {}},
                            {"page, viewer closed", paged, false, {}},
                            {"page, viewer opened", paged, true, {}}};
    ProgramWatcher watcher;
    const auto launchFor = [&](const Case& c) {
        Launch launch{sonarch, {}, programEnvironment(home, registry), "Sonarch - ", {}};
        launch.prepare = [&home, &c] { prepareHome(home, c.folder, c.autoShow); };
        return launch;
    };
    watcher.run(launchFor(cases[0]), {true, false}); // builds the registry, warms the file cache
    const WatchOptions timing{true, false};
    for (int i = 0; i < runs; ++i)
        for (Case& c : cases)
            c.figures.add(watcher.run(launchFor(c), timing));
    for (const Case& c : cases)
        std::printf(
            "%-22s main window %7.1f ms, start to idle %7.1f ms, longest stall %7.1f ms (medians of %d)\n",
            c.name, median(c.figures.mainWindow), median(c.figures.idle), median(c.figures.stall), runs);
    printResult("start to idle with a large information page open", median(cases[2].figures.idle), "ms",
                "same start without a page", median(cases[0].figures.idle));
    printResult("longest stall, start with a large information page open", median(cases[2].figures.stall),
                "ms", "same start without a page", median(cases[0].figures.stall));
    return 0;
}
