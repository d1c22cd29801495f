#pragma once

#include <QList>
#include <QString>

namespace sonarch {

// One entry of the song queue. The punch-in/out range travels with its song, so reordering or
// reloading the queue can never cut another song at the wrong frames.
struct QueueEntry {
    QString folder; // ends with "/"
    QString title;  // file name without the play type's extension
    int PunchInFrames = 0;
    int PunchOutFrames = 0;
    bool PunchInUse = false;

    friend bool operator==(const QueueEntry&, const QueueEntry&) = default;
};

inline constexpr int kMaxQueueEntries = 5001;

} // namespace sonarch
