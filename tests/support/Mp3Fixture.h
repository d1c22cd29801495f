#pragma once

#include "support/FileBytes.h"

#include <QByteArray>
#include <QString>

namespace sonarch::test {

// The bytes of a short MP3 (a sine tone of about 300 ms, mono, no tag of any kind), encoded
// once per test process with GStreamer's LAME element. Empty when the encoder is missing.
const QByteArray& shortMp3Bytes();

// An ID3v1 block exactly as a file holds it: texts given as raw bytes, blank-padded to their
// widths, then the genre byte.
QByteArray id3Block(const QByteArray& title, const QByteArray& artist, const QByteArray& album,
                    const QByteArray& year, const QByteArray& comment, unsigned char genre);

} // namespace sonarch::test
