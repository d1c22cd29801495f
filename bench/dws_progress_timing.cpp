// How closely Dws2x's StreamProgress follows the real position of a voice over a 30-second song,
// with a second voice playing faster at the same time (as during a DJ-mix crossfade). For each
// event the reported seconds remaining are compared with the remaining time computed from the
// voice's position at that moment and from the wall clock since PlayFile returned it.
// Run: ./build/bench/dws_progress_timing   (SONARCH_AUDIO_SINK picks the output; default fakesink)
#include "platform/Dws2x.h"

#include "support/TestEnvironment.h"
#include "support/ToneFixtures.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <vector>

namespace {

struct Errors {
    std::vector<double> byPosition;
    std::vector<double> byClock;
};

void report(const char* what, std::vector<double> errors) {
    if (errors.empty()) {
        std::printf("%-34s no events\n", what);
        return;
    }
    for (double& e : errors)
        e = std::abs(e);
    std::sort(errors.begin(), errors.end());
    std::printf("%-34s events %3zu  median %6.1f ms  worst %6.1f ms\n", what, errors.size(),
                errors[errors.size() / 2], errors.back());
}

} // namespace

int main(int argc, char** argv) {
    sonarch::test::prepareProcessEnvironment();
    QCoreApplication app(argc, argv);
    sonarch::test::initialiseAfterApplication();

    const QString song = sonarch::test::toneFile({.seconds = 30.0, .amplitude = 0.3});
    const QString other = sonarch::test::toneFile({.frequencyHz = 660, .seconds = 30.0, .amplitude = 0.3});
    if (song.isEmpty() || other.isEmpty())
        return 1;
    const qint64 lengthMs = sonarch::Dws2x::FileLength(song);

    sonarch::Dws2x out;
    if (!out.InitOutput(0, 2048, 4))
        return 1;
    std::map<int, Errors> errors;
    std::map<int, double> rates;
    std::map<int, double> startedAt; // ms on the clock when PlayFile returned
    QElapsedTimer clock;
    int ended = 0;
    QObject::connect(&out, &sonarch::Dws2x::StreamProgress, [&](int handle, int, int seconds) {
        const double elapsed = clock.nsecsElapsed() / 1e6;
        const double reported = seconds * 1000.0;
        errors[handle].byPosition.push_back(reported - double(lengthMs - out.GetPosition(handle)));
        errors[handle].byClock.push_back(reported -
                                         (lengthMs - (elapsed - startedAt[handle]) * rates[handle]));
    });
    QObject::connect(&out, &sonarch::Dws2x::StreamEnded, [&](int) {
        if (++ended == 2)
            app.quit();
    });

    clock.start();
    const int normal = out.PlayFile(song, 50, 50, 1000);
    startedAt[normal] = clock.nsecsElapsed() / 1e6;
    const int fast = out.PlayFile(other, 50, 50, 1250);
    startedAt[fast] = clock.nsecsElapsed() / 1e6;
    if (normal <= 0 || fast <= 0)
        return 1;
    rates[normal] = 1.0;
    rates[fast] = 1.25;
    QTimer::singleShot(40'000, &app, &QCoreApplication::quit);
    app.exec();

    std::printf("StreamProgress error over a %lld ms song (sink: %s)\n", lengthMs,
                qgetenv("SONARCH_AUDIO_SINK").constData());
    std::printf("PlayFile returned after %.1f ms and %.1f ms\n", startedAt[normal],
                startedAt[fast] - startedAt[normal]);
    report("voice at 1000, vs position", errors[normal].byPosition);
    report("voice at 1000, vs wall clock", errors[normal].byClock);
    report("voice at 1250, vs position", errors[fast].byPosition);
    report("voice at 1250, vs wall clock", errors[fast].byClock);
    return 0;
}
