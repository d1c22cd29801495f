#pragma once

// Starts a real program (a separate process, as a user's click on its icon does) under the X
// server of DISPLAY and watches it from outside: when its window is mapped, when its window
// thread first stays responsive, how long it stalled until then and how much memory it holds.
// Responsiveness is asked the way a window manager asks it: a _NET_WM_PING to the window, which
// the toolkit answers from its event loop, so a busy window thread answers late.

#include "BenchSupport.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace sonarch::bench {

using Clock = std::chrono::steady_clock;

inline double msSince(Clock::time_point from) {
    return std::chrono::duration<double, std::milli>(Clock::now() - from).count();
}

// A process's resident memory in kB; -1 when it cannot be read.
inline long residentKbOf(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return std::strtol(line.c_str() + 6, nullptr, 10);
    return -1;
}

// The processor time a process has used so far, in clock ticks (all its threads).
inline long cpuTicksOf(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    // The fields after the command name, which may hold spaces, in brackets.
    const size_t close = text.rfind(')');
    if (close == std::string::npos)
        return 0;
    std::istringstream fields(text.substr(close + 2));
    std::string field;
    long utime = 0, stime = 0;
    for (int i = 3; fields >> field; ++i) {
        if (i == 14)
            utime = std::atol(field.c_str());
        else if (i == 15) {
            stime = std::atol(field.c_str());
            break;
        }
    }
    return utime + stime;
}

struct Launch {
    std::string program;
    std::vector<std::string> arguments;
    std::map<std::string, std::string> environment;
    // The main window is the first mapped window whose name starts with this (any named window
    // when empty).
    std::string captionPrefix;
    // Called in the parent before each start (a fresh program folder, a removed registry).
    std::function<void()> prepare;
};

struct StartRun {
    double firstWindow = -1; // ms from the start to the first window mapped (a splash)
    double mainWindow = -1;  // ms to the main window mapped
    double idle = -1;        // ms to the start of the first 100 ms in which every ping was answered
                             // within 20 ms and the process used at most 20 ms of processor time
                             // (work of its other threads, a page laid out, counts as not idle)
    double stall = -1;       // the longest ping answer from the map to idle, ms
    long residentKb = -1;    // 5 s after the start, or at idle when later
};

struct WatchOptions {
    bool untilIdle = true;
    bool memory = true;
    double memoryAtMs = 5000;
    double timeoutMs = 60000;
};

class ProgramWatcher {
public:
    ProgramWatcher() {
        display_ = XOpenDisplay(nullptr);
        if (!display_) {
            std::fprintf(stderr, "no X display (run under xvfb-run -a)\n");
            std::exit(2);
        }
        protocols_ = XInternAtom(display_, "WM_PROTOCOLS", False);
        ping_ = XInternAtom(display_, "_NET_WM_PING", False);
    }
    ~ProgramWatcher() { XCloseDisplay(display_); }

    StartRun run(const Launch& launch, const WatchOptions& options = {}) {
        if (launch.prepare)
            launch.prepare();
        const Window root = DefaultRootWindow(display_);
        // Map notices of the top-level windows, and the pongs the toolkit sends to the root.
        XSelectInput(display_, root, SubstructureNotifyMask | StructureNotifyMask);
        XSync(display_, True);

        const auto start = Clock::now();
        const pid_t child = fork();
        if (child == 0) {
            for (const auto& [name, value] : launch.environment)
                setenv(name.c_str(), value.c_str(), 1);
            std::vector<char*> argv{const_cast<char*>(launch.program.c_str())};
            for (const std::string& a : launch.arguments)
                argv.push_back(const_cast<char*>(a.c_str()));
            argv.push_back(nullptr);
            // The program's own messages are not the figures.
            if (!std::getenv("BENCH_SHOW_OUTPUT")) {
                freopen("/dev/null", "w", stdout);
                freopen("/dev/null", "w", stderr);
            }
            execv(argv[0], argv.data());
            _exit(127);
        }
        StartRun result;
        Window mainWindow = 0;
        while (!mainWindow && msSince(start) < options.timeoutMs) {
            while (XPending(display_)) {
                XEvent event;
                XNextEvent(display_, &event);
                if (event.type != MapNotify || event.xmap.override_redirect)
                    continue;
                if (result.firstWindow < 0)
                    result.firstWindow = msSince(start);
                const std::string name = nameOf(event.xmap.window);
                if (name.rfind(launch.captionPrefix, 0) == 0 &&
                    (!name.empty() || launch.captionPrefix.empty())) {
                    result.mainWindow = msSince(start);
                    mainWindow = event.xmap.window;
                    break;
                }
            }
            usleep(200);
        }
        if (mainWindow && options.untilIdle)
            watchUntilIdle(child, mainWindow, start, result, options);
        if (mainWindow && options.memory) {
            while (msSince(start) < options.memoryAtMs)
                usleep(10000);
            result.residentKb = residentKbOf(child);
        }
        stop(child);
        return result;
    }

private:
    std::string nameOf(Window window) {
        // The toolkit may set the name just after the map.
        for (int tries = 0; tries < 50; ++tries) {
            char* name = nullptr;
            std::string result;
            if (XFetchName(display_, window, &name) && name)
                result = name;
            if (name)
                XFree(name);
            if (!result.empty())
                return result;
            usleep(200);
        }
        return {};
    }

    void watchUntilIdle(pid_t child, Window window, Clock::time_point start, StartRun& result,
                        const WatchOptions& options) {
        const Window root = DefaultRootWindow(display_);
        const long ticksPerSecond = sysconf(_SC_CLK_TCK);
        double quietSince = -1, worst = 0;
        long cpuAtQuiet = 0;
        long serial = 0;
        while (msSince(start) < options.timeoutMs) {
            XEvent ping{};
            ping.xclient.type = ClientMessage;
            ping.xclient.window = window;
            ping.xclient.message_type = protocols_;
            ping.xclient.format = 32;
            ping.xclient.data.l[0] = static_cast<long>(ping_);
            ping.xclient.data.l[1] = ++serial;
            ping.xclient.data.l[2] = static_cast<long>(window);
            const double sent = msSince(start);
            XSendEvent(display_, window, False, NoEventMask, &ping);
            XFlush(display_);
            bool answered = false;
            while (!answered && msSince(start) < options.timeoutMs) {
                while (XPending(display_)) {
                    XEvent event;
                    XNextEvent(display_, &event);
                    if (event.type == ClientMessage && event.xclient.window == root &&
                        static_cast<Atom>(event.xclient.data.l[0]) == ping_ &&
                        event.xclient.data.l[1] == serial)
                        answered = true;
                }
                if (!answered)
                    usleep(100);
            }
            const double now = msSince(start);
            const double answer = now - sent;
            worst = std::max(worst, answer);
            if (answer > 20) {
                quietSince = -1;
            } else if (quietSince < 0) {
                quietSince = sent;
                cpuAtQuiet = cpuTicksOf(child);
            }
            if (quietSince >= 0 && now - quietSince >= 100) {
                const long cpu = cpuTicksOf(child);
                if ((cpu - cpuAtQuiet) * 1000.0 / ticksPerSecond <= 20) {
                    result.idle = quietSince;
                    result.stall = worst;
                    return;
                }
                quietSince = sent;
                cpuAtQuiet = cpu;
            }
            usleep(5000);
        }
        (void)root;
    }

    static void stop(pid_t child) {
        kill(child, SIGTERM);
        int status = 0;
        for (int i = 0; i < 100 && waitpid(child, &status, WNOHANG) == 0; ++i)
            usleep(50000);
        if (waitpid(child, &status, WNOHANG) == 0) {
            kill(child, SIGKILL);
            waitpid(child, &status, 0);
        }
    }

    Display* display_ = nullptr;
    Atom protocols_ = 0, ping_ = 0;
};

// A folder made empty for one run.
inline void freshDirectory(const std::string& path) {
    std::filesystem::remove_all(path);
    std::filesystem::create_directories(path);
}

// The environment of the program under test: its own program folder and configuration, audio to a
// clock-paced fake sink (no sound server here), and a GStreamer registry file when one is given.
inline std::map<std::string, std::string> programEnvironment(const std::string& home,
                                                             const std::string& registry) {
    std::map<std::string, std::string> env{{"SONARCH_HOME", home},
                                           {"SONARCH_AUDIO_SINK", "fakesink sync=true"},
                                           {"XDG_CONFIG_HOME", home + "/config"},
                                           {"XDG_DATA_HOME", home + "/data"}};
    if (!registry.empty())
        env["GST_REGISTRY"] = registry;
    return env;
}

struct StartFigures {
    std::vector<double> firstWindow, mainWindow, idle, stall, residentMb;
    void add(const StartRun& run) {
        firstWindow.push_back(run.firstWindow);
        mainWindow.push_back(run.mainWindow);
        idle.push_back(run.idle);
        stall.push_back(run.stall);
        residentMb.push_back(run.residentKb / 1024.0);
    }
};

} // namespace sonarch::bench
