/*
 * Splits comma-separated text into trimmed items and then hands them out one after another, as
 * text or as a rounded number. Line ends separate items just as commas do, so a reader counts
 * items and not lines. A file that cannot be opened gives no items.
 */
#include "skins/SkinItems.h"

#include <QFile>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <limits>

namespace sonarch {

SkinItems::SkinItems(const QString& path) {
    QFile file(path);
    if (file.open(QIODevice::ReadOnly))
        split(QString::fromLatin1(file.readAll()));
}

SkinItems SkinItems::fromText(const QString& text) {
    SkinItems items;
    items.split(text);
    return items;
}

void SkinItems::split(const QString& text) {
    QString item;
    bool quoted = false;
    bool pending = false; // an item was begun on this line
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (quoted) {
            if (c == QLatin1Char('"'))
                quoted = false;
            else
                item.append(c);
            continue;
        }
        // A quote opens a quoted item only when nothing but blanks precedes it; commas and line
        // ends inside are then kept as text.
        if (c == QLatin1Char('"') && item.trimmed().isEmpty()) {
            quoted = true;
            pending = true;
            item.clear();
        } else if (c == QLatin1Char(',')) {
            items_.append(item.trimmed());
            item.clear();
            // A comma announces another item, so a line "a," gives "a" and an empty item.
            pending = true;
        } else if (c == QLatin1Char('\n') || c == QLatin1Char('\r')) {
            // A line end closes the item begun on the line; a blank line holds no item.
            if (pending || !item.trimmed().isEmpty())
                items_.append(item.trimmed());
            item.clear();
            pending = false;
            if (c == QLatin1Char('\r') && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n'))
                ++i;
        } else {
            item.append(c);
        }
    }
    if (pending || !item.trimmed().isEmpty())
        items_.append(item.trimmed());
}

std::optional<QString> SkinItems::next() {
    if (atEnd())
        return std::nullopt;
    return items_.at(next_++);
}

void SkinItems::nextNumber(int& value) {
    // At the end value keeps what it held, which the skin readers rely on for short files; an item
    // that is no number sets it to 0.
    if (const auto item = next()) {
        bool ok = false;
        const qint64 number = leadingNumber(*item, &ok);
        value = ok ? int(std::clamp<qint64>(number, -kNumberLimit, kNumberLimit)) : 0;
    }
}

// Reads the number at the start and ignores the rest: "12 px" gives 12, 2.5 gives 2 and 3.5 gives
// 4. Text without a number is 0 with ok true; ok turns false only when the rounded value leaves
// the 32-bit range, as 1e10 does.
qint64 SkinItems::leadingNumber(const QString& item, bool* ok) {
    static const QRegularExpression number(
        QStringLiteral("^\\s*([-+]?(\\d+\\.?\\d*|\\.\\d+)([eE][-+]?\\d+)?)"));
    const QRegularExpressionMatch match = number.match(item);
    if (ok)
        *ok = true;
    if (!match.hasMatch())
        return 0;
    const double value = std::nearbyint(match.captured(1).toDouble()); // ties to even
    if (!std::isfinite(value) || value < std::numeric_limits<qint32>::min() ||
        value > std::numeric_limits<qint32>::max()) {
        if (ok)
            *ok = false;
        return 0;
    }
    return qint64(value);
}

} // namespace sonarch
