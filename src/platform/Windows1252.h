#pragma once

#include <QByteArray>
#include <QString>

namespace sonarch {

// Text files from older versions of the program are in the Windows-1252 code page. These two
// functions are exact inverses on every byte: the five bytes the code page leaves undefined
// stand for the control characters of the same number, so a file read and written back keeps
// its bytes.
QString fromWindows1252(const QByteArray& bytes);
// A character the code page cannot hold becomes "?" and sets *ok to false.
QByteArray toWindows1252(const QString& text, bool* ok = nullptr);

// UTF-8 when the bytes are valid UTF-8, else Windows-1252; *wasUtf8 tells which.
QString decodeUtf8OrWindows1252(const QByteArray& bytes, bool* wasUtf8 = nullptr);

} // namespace sonarch
