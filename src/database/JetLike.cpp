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
        // A character outside ASCII never stands for an ASCII letter of the pattern (the Kelvin
        // sign is not a "k"), so an ASCII pattern's rows can be found through the index.
        return c == a.ch || (c.toLower() == a.ch && (c.unicode() < 0x80) == (a.ch.unicode() < 0x80));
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

// A pattern compiled once per statement: SQLite keeps it with the pattern argument while that
// argument stays the same, so the rows of one query share it.
struct CompiledPattern {
    QList<Atom> atoms;
    // "*" followed by plain characters only (the play file type "*.MP3"): a suffix test.
    bool suffixOnly = false;
    QString suffix;                        // lower-cased
    std::optional<QByteArray> asciiSuffix; // the suffix when it is plain ASCII
};

bool matchCompiled(const CompiledPattern& p, const QString& value) {
    if (p.suffixOnly) {
        if (value.size() < p.suffix.size())
            return false;
        const qsizetype start = value.size() - p.suffix.size();
        for (qsizetype i = 0; i < p.suffix.size(); ++i)
            if (!atomMatches(p.atoms[i + 1], value.at(start + i)))
                return false;
        return true;
    }
    return matchAtoms(p.atoms, value);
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
    auto* compiled = static_cast<CompiledPattern*>(sqlite3_get_auxdata(ctx, 0));
    if (!compiled) {
        const std::optional<QList<Atom>> atoms = compile(text(argv[0]));
        if (!atoms) {
            sqlite3_result_error(ctx, "Invalid pattern string", -1);
            return;
        }
        auto* made = new CompiledPattern{*atoms};
        made->suffixOnly = !made->atoms.isEmpty() && made->atoms.first().kind == Atom::Any;
        for (qsizetype i = 1; i < made->atoms.size() && made->suffixOnly; ++i) {
            made->suffixOnly = made->atoms[i].kind == Atom::Literal;
            made->suffix += made->atoms[i].ch;
        }
        bool ascii = made->suffixOnly;
        for (const QChar c : made->suffix)
            ascii = ascii && c.unicode() < 0x80;
        if (ascii)
            made->asciiSuffix = made->suffix.toLatin1();
        compiled = made;
        // SQLite may drop the value at once; it is used for this row in any case.
        sqlite3_set_auxdata(ctx, 0, made, [](void* p) { delete static_cast<CompiledPattern*>(p); });
        compiled = static_cast<CompiledPattern*>(sqlite3_get_auxdata(ctx, 0));
        if (!compiled) {
            const std::optional<bool> once = JetLike::match(text(argv[1]), text(argv[0]));
            sqlite3_result_int(ctx, once.value_or(false) ? 1 : 0);
            return;
        }
    }
    if (compiled->suffixOnly && compiled->asciiSuffix) {
        // An ASCII suffix can only match ASCII characters: compare the value's last bytes.
        const auto* bytes = reinterpret_cast<const char*>(sqlite3_value_text(argv[1]));
        const qsizetype size = sqlite3_value_bytes(argv[1]);
        const QByteArray& suffix = compiled->asciiSuffix.value();
        bool same = size >= suffix.size();
        for (qsizetype i = 0; same && i < suffix.size(); ++i) {
            const char c = bytes[size - suffix.size() + i];
            same = (c >= 'A' && c <= 'Z' ? char(c + 32) : c) == suffix[i];
        }
        sqlite3_result_int(ctx, same ? 1 : 0);
        return;
    }
    sqlite3_result_int(ctx, matchCompiled(*compiled, text(argv[1])) ? 1 : 0);
}

// The characters a value must start with to match pattern, when they are plain ASCII ones
// (the index compares ASCII letters without regard to case and nothing else); empty when the
// pattern starts with a wildcard or is not ASCII. exact is set when the prefix is the whole pattern.
QString indexablePrefix(const QString& pattern, bool& exact) {
    exact = false;
    const std::optional<QList<Atom>> atoms = compile(pattern);
    if (!atoms)
        return {};
    QString prefix;
    qsizetype i = 0;
    for (; i < atoms->size() && atoms->at(i).kind == Atom::Literal; ++i) {
        const QChar c = atoms->at(i).ch;
        if (c.unicode() >= 0x7f || c.unicode() < 0x20)
            return {};
        prefix += c;
    }
    exact = i == atoms->size();
    return prefix;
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

namespace {

// The condition as SQLite tokens, each text a "?" whose value is appended to binds.
std::optional<QStringList> sqlTokens(const QString& condition, QVariantList& binds) {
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
    return out;
}

} // namespace

std::optional<QString> JetLike::toSql(const QString& condition, QVariantList& binds) {
    const std::optional<QStringList> tokens = sqlTokens(condition, binds);
    if (!tokens)
        return std::nullopt;
    return tokens->join(QLatin1Char(' '));
}

std::optional<QString> JetLike::toIndexedSql(const QString& condition, QVariantList& binds) {
    QVariantList plainBinds;
    const std::optional<QStringList> plain = sqlTokens(condition, plainBinds);
    if (!plain)
        return std::nullopt;
    // Each "field LIKE ?" whose pattern starts with plain characters gets a condition the
    // field's index can answer in front of it; the Like itself stays as the exact test.
    const QStringList& tokens = *plain;
    QStringList out;
    qsizetype bind = 0;
    for (qsizetype t = 0; t < tokens.size(); ++t) {
        const QString& token = tokens[t];
        if (token == QStringLiteral("?")) {
            binds.append(plainBinds.value(bind++));
            out.append(token);
            continue;
        }
        const bool field = token.startsWith(QLatin1Char('"'));
        const bool like = t + 1 < tokens.size() && tokens[t + 1] == QStringLiteral("LIKE");
        if (!field || !like) {
            out.append(token);
            continue;
        }
        // The pattern is the next "?", possibly inside parentheses.
        qsizetype q = t + 2;
        qsizetype open = 0;
        while (q < tokens.size() && tokens[q] == QStringLiteral("(")) {
            ++open;
            ++q;
        }
        qsizetype close = q + 1;
        while (close < tokens.size() && close - q - 1 < open && tokens[close] == QStringLiteral(")"))
            ++close;
        if (q >= tokens.size() || tokens[q] != QStringLiteral("?") || close - q - 1 != open) {
            out.append(token);
            continue;
        }
        const QString pattern = plainBinds.value(bind).toString();
        bool exact = false;
        const QString prefix = indexablePrefix(pattern, exact);
        if (exact) {
            out.append(QStringLiteral("(%1 = ? AND %1 LIKE ?)").arg(token));
            binds.append(prefix);
        } else if (!prefix.isEmpty()) {
            QString upper = prefix.toLower();
            upper[upper.size() - 1] = QChar(upper.back().unicode() + 1);
            out.append(QStringLiteral("(%1 >= ? AND %1 < ? AND %1 LIKE ?)").arg(token));
            binds.append(prefix.toLower());
            binds.append(upper);
        } else {
            out.append(QStringLiteral("(%1 LIKE ?)").arg(token));
        }
        binds.append(pattern);
        ++bind;
        t = close - 1;
    }
    return out.join(QLatin1Char(' '));
}

} // namespace sonarch
