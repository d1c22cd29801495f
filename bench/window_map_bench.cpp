// Time from exec of the real program to its windows being mapped on the X display: the first
// top-level window (the splash) and the main window (caption "Sonarch - ..."), with GStreamer's
// plugin registry either empty (a new GST_REGISTRY file each run, as at a user's first start or
// after plugins changed) or already built. Run under an X server (xvfb-run). Medians of 7.
//   window_map_bench PATH_TO_SONARCH
#include "BenchSupport.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using sonarch::bench::median;

namespace {

using Clock = std::chrono::steady_clock;

double ms(Clock::time_point from) {
    return std::chrono::duration<double, std::milli>(Clock::now() - from).count();
}

std::string windowName(Display* display, Window window) {
    char* name = nullptr;
    std::string result;
    if (XFetchName(display, window, &name) && name)
        result = name;
    if (name)
        XFree(name);
    return result;
}

struct Run {
    double firstWindow = -1;
    double mainWindow = -1;
};

Run runOnce(Display* display, const char* program, const std::string& registry) {
    const std::string home = std::string("/tmp/window_map_bench_home");
    std::system(("rm -rf " + home + " && mkdir -p " + home).c_str());
    if (!registry.empty())
        std::remove(registry.c_str());
    const Window root = DefaultRootWindow(display);
    XSelectInput(display, root, SubstructureNotifyMask);
    XSync(display, True);

    const auto start = Clock::now();
    const pid_t child = fork();
    if (child == 0) {
        setenv("SONARCH_HOME", home.c_str(), 1);
        setenv("SONARCH_AUDIO_SINK", "fakesink sync=true", 1);
        setenv("XDG_CONFIG_HOME", (home + "/config").c_str(), 1);
        setenv("XDG_DATA_HOME", (home + "/data").c_str(), 1);
        if (!registry.empty())
            setenv("GST_REGISTRY", registry.c_str(), 1);
        execl(program, program, static_cast<char*>(nullptr));
        _exit(127);
    }
    Run run;
    while (run.mainWindow < 0 && ms(start) < 15000) {
        while (XPending(display)) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type != MapNotify || event.xmap.override_redirect)
                continue;
            if (run.firstWindow < 0)
                run.firstWindow = ms(start);
            // The window manager-less X server maps the client window itself; its name may be
            // set just after the map, so give it a moment.
            std::string name = windowName(display, event.xmap.window);
            for (int tries = 0; name.empty() && tries < 50; ++tries) {
                usleep(200);
                name = windowName(display, event.xmap.window);
            }
            if (name.rfind("Sonarch - ", 0) == 0)
                run.mainWindow = ms(start);
        }
        usleep(200);
    }
    kill(child, SIGTERM);
    int status = 0;
    for (int i = 0; i < 100 && waitpid(child, &status, WNOHANG) == 0; ++i)
        usleep(50000);
    if (waitpid(child, &status, WNOHANG) == 0) {
        kill(child, SIGKILL);
        waitpid(child, &status, 0);
    }
    return run;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s PATH_TO_SONARCH\n", argv[0]);
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "no X display (run under xvfb-run)\n");
        return 2;
    }
    const std::string registry = "/tmp/window_map_bench_registry.bin";
    for (const bool empty : {true, false}) {
        std::vector<double> first, main;
        // The warm case shares one registry file, built by a first uncounted run.
        if (!empty)
            runOnce(display, argv[1], "");
        for (int i = 0; i < 7; ++i) {
            const Run run = runOnce(display, argv[1], empty ? registry : std::string());
            first.push_back(run.firstWindow);
            main.push_back(run.mainWindow);
        }
        std::printf("%-26s first window %7.1f ms, main window %7.1f ms (medians of 7)\n",
                    empty ? "empty GStreamer registry:" : "built GStreamer registry:", median(first),
                    median(main));
    }
    XCloseDisplay(display);
    return 0;
}
