#pragma once

// Small measuring helpers shared by the benchmark programs.

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace sonarch::bench {

// The median of the figures (the mean of the middle two for an even count); 0 when there are none.
inline double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n == 0 ? 0.0 : n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// Watches the window thread: the longest gap between two ticks of a short timer while it runs.
class StallMeter : public QObject {
public:
    explicit StallMeter(int intervalMs = 5) {
        timer_.setInterval(intervalMs);
        timer_.setTimerType(Qt::PreciseTimer);
        connect(&timer_, &QTimer::timeout, this, [this] {
            const double gap = clock_.nsecsElapsed() / 1e6;
            if (gap > worst_) {
                worst_ = gap;
                worstAt_ = since_.nsecsElapsed() / 1e6;
            }
            clock_.restart();
        });
    }
    // When the longest gap ended, in ms from the start.
    double worstAt() const { return worstAt_; }
    void start() {
        worst_ = 0;
        since_.start();
        clock_.start();
        timer_.start();
    }
    // The longest gap in ms, the one still open at the stop included.
    double stop() {
        timer_.stop();
        worst_ = std::max(worst_, clock_.nsecsElapsed() / 1e6);
        return worst_;
    }

private:
    QTimer timer_;
    QElapsedTimer clock_, since_;
    double worst_ = 0, worstAt_ = 0;
};

// One line a figure for scripts/bench: what, its value and unit, and its reference in the same
// run (empty when it has none).
inline void printResult(const std::string& what, double value, const char* unit,
                        const std::string& reference = {}, double referenceValue = 0) {
    std::printf("RESULT|%s|%.2f|%s|%s|%.2f\n", what.c_str(), value, unit, reference.c_str(), referenceValue);
    std::fflush(stdout);
}

} // namespace sonarch::bench
