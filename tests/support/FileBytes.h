#pragma once

#include <QByteArray>
#include <QString>

namespace sonarch::test {

// Writes bytes to path (replacing it, creating its folder); returns the path. Fails the current
// test on error.
QString writeFile(const QString& path, const QByteArray& bytes);

// The whole contents of a file; empty when it cannot be read.
QByteArray readFile(const QString& path);

} // namespace sonarch::test
