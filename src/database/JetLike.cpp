#include "database/JetLike.h"

#include "database/SongDatabase.h"

#include <QSqlDatabase>
#include <QSqlDriver>
#include <QVariant>

#include <sqlite3.h>

namespace sonarch {

namespace {

// One element of a compiled pattern.
struct Atom {
    enum Kind { Any, One, Digit, Literal, Set } kind;
    QChar ch;
    bool negated = false;
    QList<QPair<QChar, QChar>> ranges; // lower-cased
};

std::optional<QList<Atom>> compile(const QString& pattern) {
    QList<Atom> atoms;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern.at(i);
        if (c == QLatin1Char('*')) {
            atoms.append(Atom{Atom::Any, {}});
        } else if (c == QLatin1Char('?')) {
            atoms.append(Atom{Atom::One, {}});
        } else if (c == QLatin1Char('#')) {
            atoms.append(Atom{Atom::Digit, {}});
        } else if (c == QLatin1Char('[')) {
            const qsizetype close = pattern.indexOf(QLatin1Char(']'), i + 1);
            if (close < 0)
                return std::nullopt;
            Atom set{Atom::Set, {}};
            qsizetype j = i + 1;
            if (j < close && pattern.at(j) == QLatin1Char('!')) {
                set.negated = true;
                ++j;
            }
            for (; j < close; ++j) {
                const QChar from = pattern.at(j).toLower();
                if (j + 2 < close && pattern.at(j + 1) == QLatin1Char('-')) {
                    set.ranges.append({from, pattern.at(j + 2).toLower()});
                    j += 2;
                } else {
                    set.ranges.append({from, from});
                }
            }
            // "[]" stands for nothing at all; "[*]" and the like are the character itself.
            if (!set.ranges.isEmpty() || set.negated)
                atoms.append(set);
            i = close;
        } else {
            atoms.append(Atom{Atom::Literal, c.toLower()});
        }
    }
    return atoms;
}

bool atomMatches(const Atom& a, QChar c) {
    switch (a.kind) {
    case Atom::One:
        return true;
    case Atom::Digit:
        return c >= QLatin1Char('0') && c <= QLatin1Char('9');
    case Atom::Literal:
        return c.toLower() == a.ch;
    case Atom::Set: {
        const QChar l = c.toLower();
        bool in = false;
        for (const auto& r : a.ranges)
            in = in || (l >= r.first && l <= r.second);
        return in != a.negated;
    }
    case Atom::Any:
        break;
    }
    return false;
}

// Iterative wildcard match with backtracking to the last "*": linear in practice.
bool matchAtoms(const QList<Atom>& atoms, const QString& value) {
    qsizetype p = 0, v = 0, starP = -1, starV = 0;
    while (v < value.size()) {
        if (p < atoms.size() && atoms[p].kind == Atom::Any) {
            starP = p++;
            starV = v;
        } else if (p < atoms.size() && atomMatches(atoms[p], value.at(v))) {
            ++p;
            ++v;
        } else if (starP >= 0) {
            p = starP + 1;
            v = ++starV;
        } else {
            return false;
        }
    }
    while (p < atoms.size() && atoms[p].kind == Atom::Any)
        ++p;
    return p == atoms.size();
}

void sqliteLike(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    if (argc != 2 || sqlite3_value_type(argv[0]) == SQLITE_NULL ||
        sqlite3_value_type(argv[1]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    // SQLite passes "x LIKE y" as like(y, x).
    const auto text = [](sqlite3_value* v) {
        return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_value_text(v)),
                                 sqlite3_value_bytes(v));
    };
    const std::optional<bool> result = JetLike::match(text(argv[1]), text(argv[0]));
    if (!result) {
        sqlite3_result_error(ctx, "Invalid pattern string", -1);
        return;
    }
    sqlite3_result_int(ctx, *result ? 1 : 0);
}

} // namespace

std::optional<bool> JetLike::match(const QString& value, const QString& pattern) {
    const auto atoms = compile(pattern);
    if (!atoms)
        return std::nullopt;
    return matchAtoms(*atoms, value);
}

bool JetLike::install(const QSqlDatabase& db) {
    if (!db.isOpen() || !db.driver())
        return false;
    const QVariant handle = db.driver()->handle();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return false;
    auto* sqlite = *static_cast<sqlite3* const*>(handle.data());
    if (!sqlite)
        return false;
    const int rc = sqlite3_create_function(sqlite, "like", 2, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                                           &sqliteLike, nullptr, nullptr);
    return rc == SQLITE_OK;
}

QString JetLike::quoted(const QString& text) {
    QString doubled = text;
    doubled.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + doubled + QLatin1Char('"');
}

std::optional<QString> JetLike::toSql(const QString& condition, QVariantList& binds) {
    static const QStringList keywords = {QStringLiteral("Where"), QStringLiteral("And"), QStringLiteral("Or"),
                                         QStringLiteral("Not"), QStringLiteral("Like")};
    QStringList out;
    qsizetype i = 0;
    const qsizetype n = condition.size();
    while (i < n) {
        const QChar c = condition.at(i);
        if (c.isSpace()) {
            ++i;
        } else if (c == QLatin1Char('(') || c == QLatin1Char(')')) {
            out.append(QString(c));
            ++i;
        } else if (c == QLatin1Char('[')) {
            const qsizetype close = condition.indexOf(QLatin1Char(']'), i + 1);
            if (close < 0)
                return std::nullopt;
            const QString field = condition.mid(i + 1, close - i - 1);
            if (!SongDatabase::kFields.contains(field))
                return std::nullopt;
            out.append(SongDatabase::sqlName(field));
            i = close + 1;
        } else if (c == QLatin1Char('"')) {
            QString text;
            qsizetype j = i + 1;
            for (;; ++j) {
                if (j >= n)
                    return std::nullopt;
                if (condition.at(j) == QLatin1Char('"')) {
                    if (j + 1 < n && condition.at(j + 1) == QLatin1Char('"')) {
                        text += QLatin1Char('"');
                        ++j;
                        continue;
                    }
                    break;
                }
                text += condition.at(j);
            }
            out.append(QStringLiteral("?"));
            binds.append(text);
            i = j + 1;
        } else if (c.isLetter()) {
            qsizetype j = i;
            while (j < n && condition.at(j).isLetter())
                ++j;
            const QString word = condition.mid(i, j - i);
            bool known = false;
            for (const QString& k : keywords) {
                if (word.compare(k, Qt::CaseInsensitive) == 0) {
                    known = true;
                    out.append(k.toUpper());
                }
            }
            if (!known)
                return std::nullopt;
            i = j;
        } else {
            return std::nullopt;
        }
    }
    return out.join(QLatin1Char(' '));
}

} // namespace sonarch
