#include "FuzzTarget.h"

#include "database/JetLike.h"

#include <QStringList>
#include <QVariantList>

#include <cstdlib>

namespace {

// SQLite's NOCASE order: the UTF-8 bytes, with only the ASCII capitals folded.
int nocaseCompare(const QByteArray& a, const QByteArray& b) {
    const auto fold = [](char c) { return static_cast<unsigned char>(c >= 'A' && c <= 'Z' ? c + 32 : c); };
    for (qsizetype i = 0; i < a.size() && i < b.size(); ++i)
        if (fold(a[i]) != fold(b[i]))
            return fold(a[i]) < fold(b[i]) ? -1 : 1;
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

} // namespace

// A value read from a file's tag becomes a Like pattern (the field filter, the criteria, the
// search). The first line is the pattern, each further line a value: the condition always
// translates, and the index's narrowing in front of the Like never drops a value the pattern
// matches.
SONARCH_FUZZ_TARGET(like_pattern) {
    using sonarch::JetLike;
    const QStringList lines = QString::fromUtf8(input).split(QLatin1Char('\n'));
    const QString pattern = lines.first();
    const QString condition = QStringLiteral("[Artist] Like ") + JetLike::quoted(pattern);
    QVariantList plainBinds, binds;
    const auto plain = JetLike::toSql(condition, plainBinds);
    const auto indexed = JetLike::toIndexedSql(condition, binds);
    if (!plain || !indexed || plainBinds != QVariantList{pattern} || binds.isEmpty() ||
        binds.last() != pattern)
        std::abort();
    if (indexed->count(QLatin1Char('?')) != binds.size())
        std::abort();
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const std::optional<bool> hit = JetLike::match(lines[i], pattern);
        if (!hit || !*hit)
            continue;
        const QByteArray value = lines[i].toUtf8();
        if (binds.size() == 2 && nocaseCompare(value, binds[0].toString().toUtf8()) != 0)
            std::abort(); // "=" would drop a match
        if (binds.size() == 3 && (nocaseCompare(value, binds[0].toString().toUtf8()) < 0 ||
                                  nocaseCompare(value, binds[1].toString().toUtf8()) >= 0))
            std::abort(); // the prefix range would drop a match
    }
}
