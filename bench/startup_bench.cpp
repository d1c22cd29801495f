// The real program's start as a user meets it, each run a new process in a fresh program folder
// under the X server of DISPLAY (run under xvfb-run -a), beside a bare Qt window of the same
// toolkit started the same way and any other programs given:
// - exec to the main window mapped, each start on the program folder the earlier ones left (as a
//   user's everyday start), with GStreamer's plugin registry empty (a new registry file
//   each run, as at a user's first start or after plugins changed) and already built;
// - with the registry built, exec to idle (the first 100 ms in which the window thread answers
//   every ping within 20 ms), the longest stall from the map to idle, and the resident memory
//   5 s after the start (or at idle when later).
// With --database FILE each start also finds that song database in its program folder.
//   startup_bench [--runs N] [--database FILE] [--reference PROGRAM[=CAPTION]]... PATH_TO_SONARCH
// The bare window is build/bench/bare_qt_window beside this program. Medians of 7 unless given.
#include "ProgramStart.h"

#include <filesystem>
#include <memory>

using namespace sonarch::bench;

namespace {

struct Subject {
    std::string label;
    Launch launch;
    StartFigures warm, empty;
};

std::string programName(const std::string& path) {
    return std::filesystem::path(path).filename().string();
}

} // namespace

int main(int argc, char** argv) {
    int runs = 7;
    std::string database, sonarch;
    std::vector<std::pair<std::string, std::string>> references;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--runs" && i + 1 < argc)
            runs = std::max(1, std::atoi(argv[++i]));
        else if (a == "--database" && i + 1 < argc)
            database = std::filesystem::absolute(argv[++i]).string();
        else if (a == "--reference" && i + 1 < argc) {
            const std::string r = argv[++i];
            const size_t eq = r.find('=');
            references.emplace_back(r.substr(0, eq),
                                    eq == std::string::npos ? std::string() : r.substr(eq + 1));
        } else
            sonarch = a;
    }
    if (sonarch.empty()) {
        std::fprintf(stderr,
                     "usage: %s [--runs N] [--database FILE] [--reference PROGRAM[=CAPTION]]... "
                     "PATH_TO_SONARCH\n",
                     argv[0]);
        return 2;
    }
    const std::string bare =
        (std::filesystem::path(std::filesystem::absolute(argv[0])).parent_path() / "bare_qt_window").string();
    const std::string home = "/tmp/startup_bench_home";
    const std::string otherHome = "/tmp/startup_bench_home_reference"; // for the references
    const std::string registry = "/tmp/startup_bench_registry.bin";
    const std::string warmRegistry = "/tmp/startup_bench_registry_warm.bin";

    std::vector<Subject> subjects;
    Subject program{
        "sonarch", {sonarch, {}, programEnvironment(home, warmRegistry), "Sonarch - ", {}}, {}, {}};
    // The program folder is made once, by the uncounted first start: the counted starts are a
    // user's everyday starts, on the files and settings the earlier ones left.
    auto made = std::make_shared<bool>(false);
    program.launch.prepare = [home, database, made] {
        if (*made)
            return;
        *made = true;
        freshDirectory(home);
        if (!database.empty())
            std::filesystem::copy_file(database, home + "/SonarchData.mdb");
    };
    subjects.push_back(program);
    subjects.push_back({"bare Qt window",
                        {bare,
                         {},
                         programEnvironment(otherHome, warmRegistry),
                         "Bare Qt window",
                         [otherHome] { freshDirectory(otherHome); }},
                        {},
                        {}});
    for (const auto& [path, caption] : references)
        subjects.push_back({programName(path),
                            {path,
                             {},
                             programEnvironment(otherHome, warmRegistry),
                             caption,
                             [otherHome] { freshDirectory(otherHome); }},
                            {},
                            {}});

    ProgramWatcher watcher;
    // The warm registry is built by an uncounted start; each subject runs once uncounted so that
    // the file cache holds its libraries.
    std::filesystem::remove(warmRegistry);
    for (Subject& s : subjects)
        watcher.run(s.launch, {true, false});

    const bool withEmpty = database.empty();
    for (int i = 0; i < runs; ++i) {
        // In turn, so that the machine's drift falls on all alike.
        for (Subject& s : subjects)
            s.warm.add(watcher.run(s.launch));
        if (withEmpty) {
            Launch cold = subjects.front().launch;
            cold.environment["GST_REGISTRY"] = registry;
            const auto prepare = cold.prepare;
            cold.prepare = [prepare, registry] {
                prepare();
                std::filesystem::remove(registry);
            };
            subjects.front().empty.add(watcher.run(cold, {false, false}));
        }
    }

    const std::string with = database.empty() ? "" : " (with " + programName(database) + ")";
    for (const Subject& s : subjects) {
        std::printf(
            "%-16s built registry: main window %7.1f ms, idle %7.1f ms, longest stall %6.1f ms, resident "
            "%6.1f MB%s\n",
            s.label.c_str(), median(s.warm.mainWindow), median(s.warm.idle), median(s.warm.stall),
            median(s.warm.residentMb), with.c_str());
        if (!s.empty.mainWindow.empty())
            std::printf("%-16s empty registry: first window %7.1f ms, main window %7.1f ms\n",
                        s.label.c_str(), median(s.empty.firstWindow), median(s.empty.mainWindow));
    }
    std::printf("(medians of %d)\n", runs);
    const Subject& p = subjects[0];
    const Subject& b = subjects[1];
    const std::string tag = database.empty() ? "" : " with database";
    printResult("resident memory 5 s after start" + tag, median(p.warm.residentMb), "MB", "bare Qt window",
                median(b.warm.residentMb));
    printResult("start to main window, built registry" + tag, median(p.warm.mainWindow), "ms",
                "bare Qt window", median(b.warm.mainWindow));
    printResult("start to idle window, built registry" + tag, median(p.warm.idle), "ms", "bare Qt window",
                median(b.warm.idle));
    printResult("longest stall, start to idle" + tag, median(p.warm.stall), "ms", "bare Qt window",
                median(b.warm.stall));
    if (withEmpty)
        printResult("start to main window, empty registry", median(p.empty.mainWindow), "ms",
                    "bare Qt window", median(b.warm.mainWindow));
    for (size_t i = 2; i < subjects.size(); ++i) {
        printResult("resident memory 5 s after start", median(p.warm.residentMb), "MB", subjects[i].label,
                    median(subjects[i].warm.residentMb));
        printResult("start to main window, built registry", median(p.warm.mainWindow), "ms",
                    subjects[i].label, median(subjects[i].warm.mainWindow));
    }
    return 0;
}
