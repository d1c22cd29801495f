#pragma once

#include "app/state/SongQueueData.h"

#include <QList>
#include <QObject>

namespace sonarch {

// The punch in/out editor's range for one queue entry: frames of the entry's MP3 (as the MP3
// player counts them), nudged one frame a press; OK stores them in the entry.
class PunchEditor : public QObject {
    Q_OBJECT
public:
    explicit PunchEditor(QList<QueueEntry>& queue, QObject* parent = nullptr);

    // Loads entry `row` for a file of `totalFrames` frames: an unset start becomes 1, an unset
    // end (or one at the total) becomes total - 1.
    void open(int row, int totalFrames);

    // "Punch In" at the preview's position: 76 frames earlier, at least 1; the end goes to the
    // total. "Punch Out": the position, at most the total.
    void punchIn(int position);
    void punchOut(int position);
    void startLess();
    void startMore();
    void endLess();
    void endMore();
    // Clear All: no entry uses its range any more; the frames stay.
    void clearAll();
    // OK: the range and "Use when decoding" into the entry.
    void ok();

    int start() const { return start_; }
    int end() const { return end_; }
    int totalFrames() const { return total_; }
    bool useWhenDecoding() const { return use_; }
    void setUseWhenDecoding(bool on) { use_ = on; }

private:
    QList<QueueEntry>& queue_;
    int row_ = -1;
    int start_ = 1;
    int end_ = 0;
    int total_ = 0;
    bool use_ = false;
};

} // namespace sonarch
