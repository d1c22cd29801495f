#pragma once

#include <QDateTime>

namespace sonarch {

// The time of day as the program sees it: the real clock, or a fixed time set by a test.
class Clock {
public:
    static QDateTime now();
    // Fixes the clock at a time (tests); an invalid QDateTime returns to the real clock.
    static void setFixed(const QDateTime& time);
};

} // namespace sonarch
