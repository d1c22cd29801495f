#pragma once

#include "support/FileBytes.h"

#include <QByteArray>
#include <QString>

namespace sonarch::test {

// The bytes of a short MP3 (a sine tone of about 300 ms, mono, no tag of any kind), encoded
// once per test process with GStreamer's LAME element. Empty when the encoder is missing.
const QByteArray& shortMp3Bytes();

} // namespace sonarch::test
