/*
 * Converts between Windows-1252 bytes and QString with one table, kHigh, read forwards by index to
 * decode and searched by value to encode; outside 0x80 to 0x9F byte and code unit have the same
 * number.
 */
#include "platform/Windows1252.h"

#include <QStringDecoder>

namespace sonarch {

namespace {

// Bytes 0x80 to 0x9F; the undefined ones keep their own number.
constexpr char16_t kHigh[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

} // namespace

QString fromWindows1252(const QByteArray& bytes) {
    QString text(bytes.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        text[i] = QChar(b >= 0x80 && b < 0xA0 ? kHigh[b - 0x80] : char16_t(b));
    }
    return text;
}

// Works per UTF-16 unit, so a character stored as a surrogate pair becomes two question marks.
QByteArray toWindows1252(const QString& text, bool* ok) {
    QByteArray bytes;
    bytes.reserve(text.size());
    bool all = true;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) {
            bytes += char(u);
            continue;
        }
        // Units 0x80 to 0x9F must come here too: U+0081 is found at index 1 and gives byte 0x81,
        // but U+0080 is not in the table, because byte 0x80 means U+20AC.
        int found = -1;
        for (int i = 0; i < 32; ++i)
            if (kHigh[i] == u)
                found = i;
        if (found < 0) {
            all = false;
            bytes += '?';
        } else {
            bytes += char(0x80 + found);
        }
    }
    if (ok)
        *ok = all;
    return bytes;
}

QString decodeUtf8OrWindows1252(const QByteArray& bytes, bool* wasUtf8) {
    // Stateless makes a sequence cut off at the end count as an error instead of waiting for more
    // input.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8.decode(bytes);
    const bool valid = !utf8.hasError();
    if (wasUtf8)
        *wasUtf8 = valid;
    return valid ? text : fromWindows1252(bytes);
}

} // namespace sonarch
