#pragma once

#include <QElapsedTimer>
#include <QTimer>

namespace sonarch::test {

// Watches the window thread: a fast timer on it notes the longest time between two of its ticks,
// which is the longest time anything held the thread (modal loops let it tick on).
class WindowStall {
public:
    WindowStall();
    // The longest gap so far, in ms.
    qint64 longestMs() const { return longest_; }

private:
    QTimer timer_;
    QElapsedTimer sinceTick_;
    qint64 longest_ = 0;
};

// The test process's peak resident memory is set back to what it holds now; peakGrowthKb()
// then tells how far above that the peak went. False when the system cannot reset the peak.
bool resetPeakMemory();
qint64 peakGrowthKb();

// Writes a file of `bytes` bytes: head, then `fill` repeated up to the size, then tail; written
// in pieces, so the test never holds it whole.
void writeLargeFile(const QString& path, const QByteArray& head, const QByteArray& fill, qint64 bytes,
                    const QByteArray& tail);

} // namespace sonarch::test
