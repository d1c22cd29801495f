// Time from the start of loading to the idle main window (first activation done), headless,
// in a fresh program folder each run. Prints the median and worst of the runs.
#include "app/Sonarch.h"
#include "app/ui/Form1.h"
#include "platform/GstSupport.h"
#include "support/RecordingPrompter.h"
#include "support/TestEnvironment.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>

#include <algorithm>
#include <cstdio>
#include <vector>

int main(int argc, char** argv) {
    sonarch::test::prepareProcessEnvironment();
    QApplication application(argc, argv);
    sonarch::ensureGstInitialised();
    sonarch::test::RecordingPrompter prompter;
    std::vector<double> times;
    for (int run = 0; run < 15; ++run) {
        QElapsedTimer timer;
        timer.start();
        sonarch::Sonarch app;
        app.state().ProgramFolder = sonarch::test::freshProgramFolder();
        sonarch::Form1 window(app);
        app.Load();
        QEventLoop idle;
        QObject::connect(&app, &sonarch::Sonarch::activated, &idle, &QEventLoop::quit);
        window.Form1Init();
        idle.exec();
        times.push_back(timer.nsecsElapsed() / 1e6);
        app.QueryUnload();
    }
    std::sort(times.begin(), times.end());
    std::printf("start to idle main window: median %.1f ms, worst %.1f ms over %zu runs\n",
                times[times.size() / 2], times.back(), times.size());
    return 0;
}
