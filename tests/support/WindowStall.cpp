/*
 * Gives tests three measures of heavy work: event loop stalls, peak memory growth and large input
 * files. Memory readings come from /proc, and g_base links the pair of memory functions, so
 * resetPeakMemory has to run before peakGrowthKb.
 */
#include "support/WindowStall.h"

#include <QFile>

#include <gtest/gtest.h>

namespace sonarch::test {

namespace {
qint64 statusKb(const char* key) {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(qstrlen(key)).trimmed().split(' ').value(0).toLongLong();
    return 0;
}
qint64 g_base = 0;
} // namespace

WindowStall::WindowStall() {
    timer_.setTimerType(Qt::PreciseTimer);
    timer_.setInterval(2);
    sinceTick_.start();
    // A stall is noted only when the next tick arrives, so the event loop must run again before
    // longestMs is read.
    QObject::connect(&timer_, &QTimer::timeout,
                     [this] { longest_ = std::max(longest_, sinceTick_.restart()); });
    timer_.start();
}

bool resetPeakMemory() {
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    // Writing 5 here tells Linux to reset the peak, VmHWM.
    if (!clear.open(QIODevice::WriteOnly) || clear.write("5") != 1)
        return false;
    clear.close();
    g_base = statusKb("VmRSS:");
    // Allows 4096 kB of growth between the two readings.
    return statusKb("VmHWM:") < g_base + 4096;
}

qint64 peakGrowthKb() {
    return statusKb("VmHWM:") - g_base;
}

void writeLargeFile(const QString& path, const QByteArray& head, const QByteArray& fill, qint64 bytes,
                    const QByteArray& tail) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    file.write(head);
    QByteArray piece;
    while (piece.size() < 1024 * 1024)
        piece += fill;
    qint64 left = bytes - head.size() - tail.size();
    while (left > 0) {
        // Pieces hold whole repeats of fill, so the pattern runs on unbroken across writes; only
        // the last may be cut short.
        const qint64 n = std::min<qint64>(left, piece.size() / fill.size() * fill.size());
        ASSERT_EQ(file.write(piece.constData(), n), n);
        left -= n;
    }
    file.write(tail);
}

} // namespace sonarch::test
