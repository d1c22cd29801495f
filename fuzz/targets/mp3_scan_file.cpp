#include "FuzzTarget.h"

#include "platform/Mp3FrameIndex.h"

#include <cstdlib>

// An MP3 file on disk, indexed as the MP3 player opens it.
SONARCH_FUZZ_TARGET(mp3_scan_file) {
    const auto index =
        sonarch::Mp3FrameIndex::scanFile(sonarch::fuzz::scratchFile(QStringLiteral("Song.mp3"), input));
    if (!index)
        return;
    // Every indexed frame lies inside the file.
    for (int i = 0; i < index->frameCount(); ++i) {
        const auto& frame = index->frame(i);
        if (frame.offset < 0 || frame.size <= 0 || frame.offset + frame.size > input.size())
            std::abort();
    }
    (void)index->durationSeconds();
    (void)index->bitRate();
}
