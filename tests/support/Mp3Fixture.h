#pragma once

#include <QByteArray>
#include <QString>

namespace sonarch::test {

// The bytes of a short MP3 (a sine tone of about 300 ms, mono, no tag of any kind), encoded
// once per test process with GStreamer's LAME element. Empty when the encoder is missing.
const QByteArray& shortMp3Bytes();

// Writes bytes to path (replacing it); returns the path. Fails the current test on error.
QString writeFile(const QString& path, const QByteArray& bytes);

// The whole contents of a file; empty when it cannot be read.
QByteArray readFile(const QString& path);

} // namespace sonarch::test
