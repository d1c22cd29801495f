#pragma once

#include <QByteArray>
#include <QString>

#include <vector>

namespace sonarch::test {

constexpr int kCdSector = 2352;

// Writes disc.bin and disc.cue into folder: one audio track per entry of sectorsPerTrack, raw
// 2352-byte sectors of generated stereo PCM that differ per track. pcm gets the whole image.
// Returns the .cue path.
QString writeCdImage(const QString& folder, const std::vector<int>& sectorsPerTrack, QByteArray& pcm);

} // namespace sonarch::test
