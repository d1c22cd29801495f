/*
 * Indexes the input as MP3 data in memory and aborts when an indexed frame is empty or reaches
 * outside that data.
 */
#include "FuzzTarget.h"

#include "platform/Mp3FrameIndex.h"

#include <cstdlib>

SONARCH_FUZZ_TARGET(mp3_frame_index) {
    const auto index = sonarch::Mp3FrameIndex::scan(QByteArrayView(input));
    if (!index)
        return;
    // Every indexed frame lies inside the data.
    for (int i = 0; i < index->frameCount(); ++i) {
        const auto& frame = index->frame(i);
        if (frame.offset < 0 || frame.size <= 0 || frame.offset + frame.size > input.size())
            std::abort();
    }
}
