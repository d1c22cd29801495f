#pragma once

#include <QString>
#include <QStringList>
#include <QVariantList>

#include <optional>

class QSqlDatabase;

namespace sonarch {

// The pattern language of the song database's Like: "*" any run of characters, "?" one
// character, "#" one digit, "[abc]", "[a-z]" and "[!abc]" one character of (or not of) a set;
// letters compare without regard to case. A pattern with an unclosed "[" is invalid.
class JetLike {
public:
    // Whether value matches pattern as a whole; nullopt for an invalid pattern.
    static std::optional<bool> match(const QString& value, const QString& pattern);

    // Makes the connection's LIKE operator use these rules ("x LIKE y" then matches x against
    // the pattern y). An invalid pattern makes the statement fail. Returns false when the
    // connection is not an open SQLite connection.
    static bool install(const QSqlDatabase& db);

    // Turns a condition written in the program's query language (Where, And, Or, Not, Like,
    // parentheses, [field] names, double-quoted texts with doubled quotes inside) into SQLite
    // text in which every text is a bound "?" whose value is appended to binds. Field names
    // must be columns of SongData; anything else makes the result nullopt, so text from outside
    // can never become SQL of its own.
    static std::optional<QString> toSql(const QString& condition, QVariantList& binds);

    // toSql, with every "field Like pattern" whose pattern starts with plain ASCII characters
    // also narrowed by a test its index answers: an exact value becomes "=", a fixed prefix a
    // range. The Like stays as the exact test, so the rows are those of toSql.
    static std::optional<QString> toIndexedSql(const QString& condition, QVariantList& binds);

    // A text as a quoted literal of that language: in double quotes, inner quotes doubled.
    static QString quoted(const QString& text);
};

} // namespace sonarch
