#pragma once

#include <QString>
#include <QtGlobal>

namespace sonarch {

// A WAV file's layout, read from its header chunks: integer PCM of 8, 16, 24 or 32 bits or
// IEEE float of 32 or 64 bits (plain or in the extensible form), mono or stereo, 8 to 96 kHz.
struct WavInfo {
    int channels = 0;
    int sampleRate = 0;
    int bitsPerSample = 0;
    bool isFloat = false;
    qint64 dataOffset = 0;
    qint64 dataBytes = 0; // whole sample frames only, never more than the file holds
    int frameBytes() const { return channels * (bitsPerSample / 8); }
    qint64 frames() const { return frameBytes() > 0 ? dataBytes / frameBytes() : 0; }
};

// Reads a WAV file's header. False when the file is not a WAV the encoders and players read (so a
// file merely named ".wav" is never taken for sound). Chunk sizes are trusted only as far as
// the file holds bytes: nothing is allocated or skipped by what a header merely claims.
bool readWavInfo(const QString& path, WavInfo& info);

} // namespace sonarch
