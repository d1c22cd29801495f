/*
 * Edits one queue entry's punch range on copies: open() loads them, the buttons move them within
 * limits, and ok() writes them back, while clearAll() changes the entries at once.
 */
#include "encoding/PunchEditor.h"

namespace sonarch {

PunchEditor::PunchEditor(QList<QueueEntry>& queue, QObject* parent) : QObject(parent), queue_(queue) {}

void PunchEditor::open(int row, int totalFrames) {
    row_ = row;
    total_ = totalFrames;
    const bool valid = row >= 0 && row < queue_.size();
    start_ = valid ? queue_[row].PunchInFrames : 0;
    end_ = valid ? queue_[row].PunchOutFrames : 0;
    use_ = valid && queue_[row].PunchInUse;
    // With 5000 frames, an entry holding 0 and 0 opens as 1 to 4999.
    if (start_ == 0)
        start_ = 1;
    if (end_ == 0 || end_ == total_)
        end_ = total_ - 1;
}

void PunchEditor::punchIn(int position) {
    start_ = position - 76;
    if (start_ <= 0)
        start_ = 1;
    end_ = total_;
}

void PunchEditor::punchOut(int position) {
    end_ = position >= total_ ? total_ : position;
}

void PunchEditor::startLess() {
    if (start_ >= 2)
        --start_;
}

// With the end at 100, the start stops at 98.
void PunchEditor::startMore() {
    if (start_ < end_ - 2)
        ++start_;
}

void PunchEditor::endLess() {
    if (end_ > 1)
        --end_;
}

void PunchEditor::endMore() {
    if (end_ < total_ - 2)
        ++end_;
}

void PunchEditor::clearAll() {
    for (QueueEntry& entry : queue_)
        entry.PunchInUse = false;
    use_ = false;
}

void PunchEditor::ok() {
    // The queue is held by reference and may have shrunk since open().
    if (row_ < 0 || row_ >= queue_.size())
        return;
    queue_[row_].PunchInFrames = start_;
    queue_[row_].PunchOutFrames = end_;
    queue_[row_].PunchInUse = use_;
}

} // namespace sonarch
