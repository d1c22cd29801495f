/*
 * One shared value, when valid, overrides the system's local time.
 */
#include "platform/Clock.h"

namespace sonarch {

namespace {
// Starts invalid, so no override applies.
QDateTime g_fixed;
}

QDateTime Clock::now() {
    return g_fixed.isValid() ? g_fixed : QDateTime::currentDateTime();
}

void Clock::setFixed(const QDateTime& time) {
    g_fixed = time;
}

} // namespace sonarch
