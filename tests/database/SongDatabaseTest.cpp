/*
 * Checks the song store and the translation of Like conditions by comparing independent routes to
 * the same answer. Patterns are tried directly through match, then as SQL with bound values, and
 * finally as indexed SQL whose selected row ids must equal those of the plain SQL and of a loop
 * over the inserted values. The database tests build a file in a fresh folder with MakeDatabase,
 * open it, and read the result back through raw queries on the same connection. Search index
 * checks depend on addViewIndexes having run first, since a newly made file has no such index.
 */
#include "database/SongDatabase.h"

#include "database/JetLike.h"
#include "support/RecordingPrompter.h"
#include "support/TestEnvironment.h"

#include <QFile>
#include <QSqlError>
#include <QSqlQuery>

#include <gtest/gtest.h>

#include <iterator>

using namespace sonarch;
using namespace sonarch::test;

// A pattern has to cover the whole value, which is why "song.mp3x" fails "*.MP3". Brackets turn a
// wildcard into a plain character: "a[*]b" accepts "a*b" but not "axb". The last row needs case
// folding beyond ASCII, which SQLite's built-in LIKE does not provide by default.
TEST(JetLike, MatchesTheDatabasePatternLanguageWithoutRegardToCase) {
    struct Case {
        const char* value;
        const char* pattern;
        bool matches;
    } cases[] = {
        {"Song.MP3", "*.mp3", true},
        {"song.mp3x", "*.MP3", false},
        {"abc", "a?c", true},
        {"ac", "a?c", false},
        {"Track 7", "Track #", true},
        {"Track x", "Track #", false},
        {"Brown", "[a-c]*", true},
        {"Brown", "[!a-c]*", false},
        {"50%_x", "50%_x", true},
        {"a*b", "a[*]b", true},
        {"axb", "a[*]b", false},
        {"O'Brien", "*'brien*", true},
        {"", "*", true},
        {"", "", true},
        {"Rock", "rock", true},
        {"Ünter", "ünter", true},
    };
    for (const Case& c : cases) {
        const auto result = JetLike::match(QString::fromUtf8(c.value), QString::fromUtf8(c.pattern));
        ASSERT_TRUE(result.has_value()) << c.pattern;
        EXPECT_EQ(*result, c.matches) << c.value << " like " << c.pattern;
    }
    // An unclosed bracket yields no result at all, which callers must tell apart from a valid
    // pattern that simply did not match.
    EXPECT_FALSE(JetLike::match(QStringLiteral("x"), QStringLiteral("[abc")).has_value());
}

// The translation rebuilds the condition from recognised pieces: keywords come out in capitals,
// bracketed names become quoted identifiers, and each literal turns into a placeholder. Its value
// goes to the bind list in the same order, with doubled quotes reduced to one, so ""Hi"" is bound
// as "Hi".
TEST(JetLike, ConditionsBecomeBoundParametersAndForeignTextIsRefused) {
    QVariantList binds;
    const auto sql = JetLike::toSql(
        QStringLiteral("Where [Artist] Like (\"Say \"\"Hi\"\"\") And Not [Path\\File] Like \"*.MP3\""),
        binds);
    ASSERT_TRUE(sql.has_value());
    EXPECT_EQ(*sql, QStringLiteral("WHERE \"Artist\" LIKE ( ? ) AND NOT \"Path\\File\" LIKE ?"));
    EXPECT_EQ(binds, (QVariantList{QStringLiteral("Say \"Hi\""), QStringLiteral("*.MP3")}));

    // Each entry breaks a different rule: text after a complete condition, an unknown column, an
    // operator other than Like, a literal without its closing quote, and bare constants in place
    // of a comparison.
    for (const char* bad : {"[Artist] Like \"x\"; DROP TABLE SongData", "[Nope] Like \"x\"", "[Artist] = 1",
                            "[Artist] Like \"unterminated", "1 Or 1"}) {
        QVariantList ignored;
        EXPECT_FALSE(JetLike::toSql(QString::fromUtf8(bad), ignored).has_value()) << bad;
    }
}

TEST(SongDatabase, MakeDatabaseCreatesTheTableAndIndexesAndReplacesAnOldFile) {
    const QString path = freshFolder() + QStringLiteral("/SonarchData.mdb");
    {
        // The inner scope ends before MakeDatabase runs, so the junk bytes are flushed and the
        // handle is closed by the time the file is replaced.
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("not a database");
    }
    ASSERT_TRUE(SongDatabase::MakeDatabase(path));

    SongDatabase db(QStringLiteral("schema"));
    ASSERT_TRUE(db.open(path)) << db.lastError().toStdString();
    QSqlQuery q(db.connection());
    // Column 1 of table_info holds the column name, and rows arrive in table order, so the
    // comparison with kFields covers the order of the columns as well as their names.
    ASSERT_TRUE(q.exec(QStringLiteral("PRAGMA table_info(SongData)")));
    QStringList columns;
    while (q.next())
        columns.append(q.value(1).toString());
    EXPECT_EQ(columns, SongDatabase::kFields);

    ASSERT_TRUE(q.exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'index' ORDER BY name")));
    QStringList indexes;
    while (q.next())
        indexes.append(q.value(0).toString());
    QStringList expected;
    // The numbers follow text order, as the query sorts by name: NewIndex10 comes before
    // NewIndex2. There is no 16. Because the lists must be equal, an automatic index from a UNIQUE
    // constraint would also fail the check.
    for (int i : {1, 10, 11, 12, 13, 14, 15, 17, 2, 3, 4, 5, 6, 7, 8, 9})
        expected.append(QStringLiteral("NewIndex%1").arg(i));
    EXPECT_EQ(indexes, expected);
    EXPECT_FALSE(db.hasSearchIndex());
    // Those the view's queries use come beside them, and the search index.
    db.addViewIndexes();
    EXPECT_TRUE(db.hasSearchIndex());
    ASSERT_TRUE(q.exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'index' ORDER BY name")));
    indexes.clear();
    while (q.next())
        indexes.append(q.value(0).toString());
    // Appending keeps the expected list sorted, because "TypeIndex" sorts after "NewIndex".
    for (int i : {1, 10, 11, 12, 13, 14, 2, 3, 4, 5, 6, 7, 8, 9})
        expected.append(QStringLiteral("TypeIndex%1").arg(i));
    EXPECT_EQ(indexes, expected);

    // The key ignores letter case; over-long values are left out of the record.
    EXPECT_TRUE(db.insertRecord({{QStringLiteral("Path\\File"), QStringLiteral("/m/a.mp3")},
                                 {QStringLiteral("Year"), QStringLiteral("19999")},
                                 {QStringLiteral("File"), QStringLiteral("a")}}));
    // This path differs from the stored one in letter case alone, so it counts as a duplicate and
    // is refused. The unfiltered query below can therefore read its first row as the record
    // inserted above.
    EXPECT_FALSE(db.insertRecord({{QStringLiteral("Path\\File"), QStringLiteral("/M/A.MP3")}}));
    ASSERT_TRUE(q.exec(QStringLiteral("SELECT \"Year\", \"File\" FROM SongData")));
    ASSERT_TRUE(q.next());
    // The five-character year becomes NULL and is not cut to "1999", while the rest of the record
    // is still stored.
    EXPECT_TRUE(q.value(0).isNull());
    EXPECT_EQ(q.value(1).toString(), QStringLiteral("a"));
}

TEST(SongDatabase, InsertRecordsStoresAGroupAsOneAtATimeWouldAndKeepsTheSearchIndexRight) {
    const QString path = freshFolder() + QStringLiteral("/SonarchData.mdb");
    ASSERT_TRUE(SongDatabase::MakeDatabase(path));
    SongDatabase db(QStringLiteral("groups"));
    ASSERT_TRUE(db.open(path)) << db.lastError().toStdString();
    db.addViewIndexes();
    ASSERT_TRUE(db.hasSearchIndex());
    ASSERT_TRUE(db.insertRecord({{QStringLiteral("Path\\File"), QStringLiteral("/m/taken.mp3")}}));

    // Several statements' worth, with the records the file refuses or changes in the middle.
    QList<QVariantMap> records;
    // Holds the keys of the records expected to be stored, in input order. Records that will be
    // refused go into records but not here, so that keys lines up with the returned ids.
    QStringList keys;
    for (int i = 0; i < 1234; ++i) {
        const QString key = QStringLiteral("/m/Tune %1.mp3").arg(i);
        records.append(
            {{QStringLiteral("Path\\File"), key},
             {QStringLiteral("Song Title"), QStringLiteral("Title %1").arg(i)},
             {QStringLiteral("Year"), i == 700 ? QStringLiteral("19999") : QStringLiteral("1999")}});
        keys.append(key);
    }
    // Awkward values, in a full statement and in the last, shorter one: stored exactly as one
    // record at a time stores them (NULL stays NULL, an empty text stays empty).
    const QString awkward[] = {QString(), QStringLiteral(""), QStringLiteral("\u00c9t\u00e9 \u6771\u4eac"),
                               QString::fromUtf16(u"a\0b", 3), QStringLiteral("O'Brien \"x\"")};
    // Each value is stored once through insertRecord as the reference, then queued twice for the
    // group insert.
    for (int i = 0; i < static_cast<int>(std::size(awkward)); ++i) {
        ASSERT_TRUE(db.insertRecord({{QStringLiteral("Path\\File"), QStringLiteral("/single/%1").arg(i)},
                                     {QStringLiteral("Artist"), awkward[i]}}));
        for (int at : {100, 1200}) {
            const QString key = QStringLiteral("/group/%1/%2").arg(at).arg(i);
            // Both lists get the same insertion at the same position, which keeps them aligned. An
            // insertion near 100 pushes the later block along by one, so the values around 1200
            // end up in reverse order; the checks look rows up by key and do not depend on it.
            records.insert(at + i, {{QStringLiteral("Path\\File"), key},
                                    {QStringLiteral("Artist"), awkward[i]},
                                    {QStringLiteral("Year"), QStringLiteral("1999")}});
            keys.insert(at + i, key);
        }
    }
    records.insert(600, {{QStringLiteral("Path\\File"), QStringLiteral("/M/TAKEN.MP3")}}); // there already
    // A record without a key cannot be stored, unlike one that merely lacks another field.
    records.insert(20, {{QStringLiteral("Song Title"), QStringLiteral("no key")}});
    records.insert(10, {{QStringLiteral("Path\\File"), QString(101, QLatin1Char('x'))}}); // key too long
    ASSERT_TRUE(db.transaction());
    const QList<qint64> ids = db.insertRecords(records);
    ASSERT_TRUE(db.commit());

    // Of the 1247 records, 1244 are stored: 1234 tunes plus 10 awkward ones. The three refused
    // records leave no placeholder in the ids, and the loop below needs equal sizes to index keys
    // by i.
    ASSERT_EQ(ids.size(), keys.size());
    QSqlQuery q(db.connection());
    for (int i = 0; i < ids.size(); ++i) {
        q.prepare(QStringLiteral("SELECT \"Path\\File\", \"Year\" FROM SongData WHERE rowid = ?"));
        q.addBindValue(ids[i]);
        ASSERT_TRUE(q.exec() && q.next()) << i;
        ASSERT_EQ(q.value(0).toString(), keys[i]);
        // A value too long for its column is left out, as with one record at a time.
        EXPECT_EQ(q.value(1).isNull(), keys[i] == QStringLiteral("/m/Tune 700.mp3")) << i;
    }
    ASSERT_TRUE(q.exec(QStringLiteral("SELECT count(*) FROM SongData")) && q.next());
    // 1244 from the group, 1 taken beforehand and 5 single records make 1250, so no refused record
    // slipped in.
    EXPECT_EQ(q.value(0).toInt(), keys.size() + 1 + static_cast<int>(std::size(awkward)));
    for (int i = 0; i < static_cast<int>(std::size(awkward)); ++i) {
        // Describes the stored value by type and bytes, since a plain text comparison could hide
        // differences: NULL gives "null:", an empty text gives "text:", and the value with an
        // embedded NUL keeps its zero byte in the hex.
        const auto stored = [&q](const QString& key) {
            q.prepare(QStringLiteral("SELECT typeof(Artist) || ':' || hex(Artist) FROM SongData WHERE "
                                     "\"Path\\File\" = ?"));
            q.addBindValue(key);
            return q.exec() && q.next() ? q.value(0).toString() : QStringLiteral("missing");
        };
        const QString single = stored(QStringLiteral("/single/%1").arg(i));
        EXPECT_EQ(stored(QStringLiteral("/group/100/%1").arg(i)), single) << i;
        EXPECT_EQ(stored(QStringLiteral("/group/1200/%1").arg(i)), single) << i;
    }
    // Equality between single and group rows would also hold if both turned NULL into an empty
    // text, so the reference row itself is checked here.
    EXPECT_TRUE(q.exec(QStringLiteral("SELECT 1 FROM SongData WHERE Artist IS NULL AND \"Path\\File\" = "
                                      "'/single/0'")) &&
                q.next());
    // The integrity-check command of FTS5 fails the statement when the index is inconsistent; a
    // non-zero rank extends the check to the external content table.
    ASSERT_TRUE(q.exec(QStringLiteral("INSERT INTO SongText(SongText, rank) VALUES ('integrity-check', 1)")))
        << q.lastError().text().toStdString();
    // The index finds what a full scan finds: Title 123, 1123 and 1230 to 1233.
    ASSERT_TRUE(q.exec(QStringLiteral("SELECT count(*) FROM SongText WHERE SongText MATCH '\"123\"'")) &&
                q.next())
        << q.lastError().text().toStdString();
    // The digits must be found inside longer numbers too, as in 1123, so whole-word matching would
    // give a smaller count.
    EXPECT_EQ(q.value(0).toInt(), 6);
    ASSERT_TRUE(
        q.exec(QStringLiteral("SELECT count(*) FROM SongData WHERE instr(\"Song Title\", '123') > 0")) &&
        q.next());
    EXPECT_EQ(q.value(0).toInt(), 6);
}

TEST(SongDatabase, OpenRefusesFilesThatAreNotSongDatabases) {
    const QString folder = freshFolder();
    SongDatabase db(QStringLiteral("refuse"));
    EXPECT_FALSE(db.open(folder + QStringLiteral("/missing.mdb")));
    const QString junk = folder + QStringLiteral("/junk.mdb");
    {
        QFile f(junk);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // SQLite reads the header lazily, so opening such a file can appear to succeed until the
        // first query. The content must not be empty, because SQLite takes a zero-length file for
        // a new database.
        f.write(QByteArray(4096, 'x'));
    }
    EXPECT_FALSE(db.open(junk));
    EXPECT_FALSE(db.isOpen());
}

namespace {

// The ids of the records that a condition selects, through the given translation; nullopt when
// the query cannot run.
std::optional<QList<qint64>> selected(const SongDatabase& db, const QString& condition, bool indexed) {
    // Filled by the translation in placeholder order and passed on unchanged with the SQL text.
    QVariantList binds;
    const std::optional<QString> where =
        indexed ? JetLike::toIndexedSql(condition, binds) : JetLike::toSql(condition, binds);
    if (!where)
        return std::nullopt;
    QList<qint64> ids;
    // Ordering by rowid lets callers compare two results directly as lists.
    if (!db.selectIds(QStringLiteral("SELECT rowid FROM SongData WHERE %1 ORDER BY rowid").arg(*where), binds,
                      [&ids](qint64 id, qint64) { ids.append(id); }))
        return std::nullopt;
    return ids;
}

} // namespace

TEST(JetLike, IndexedTranslationSelectsTheRowsOfTheFullScan) {
    const QString path = freshFolder() + QStringLiteral("/Like.mdb");
    ASSERT_TRUE(SongDatabase::MakeDatabase(path));
    SongDatabase db(QStringLiteral("like-table"));
    ASSERT_TRUE(db.open(path));
    // Values chosen around the edges of the index: letter case, prefixes and their neighbours,
    // characters outside ASCII (the Kelvin sign and the dotted capital I lower to ASCII letters),
    // wildcard characters inside values, empty and missing values, NUL padding.
    const QStringList artists = {QStringLiteral("Rock"),
                                 QStringLiteral("rock"),
                                 QStringLiteral("ROCKET"),
                                 QStringLiteral("Ro"),
                                 QStringLiteral("R"),
                                 QString(),
                                 QStringLiteral("Über"),
                                 QStringLiteral("über alles"),
                                 QStringLiteral("\u212Aelvin"),
                                 QStringLiteral("kelvin"),
                                 QStringLiteral("\u0130stanbul"),
                                 QStringLiteral("istanbul"),
                                 QStringLiteral("Track 7"),
                                 QStringLiteral("Track x"),
                                 QStringLiteral("a*b"),
                                 QStringLiteral("a[b"),
                                 QStringLiteral("50%_x"),
                                 QStringLiteral("O'Brien"),
                                 QStringLiteral("Say \"Hi\""),
                                 QStringLiteral("@home"),
                                 QStringLiteral("Ahome"),
                                 QStringLiteral("ahome"),
                                 QStringLiteral("[x]"),
                                 QStringLiteral("Beta") + QString(3, QChar(0)),
                                 QStringLiteral("Beta"),
                                 QStringLiteral("zz~"),
                                 QStringLiteral("zz"),
                                 QStringLiteral("Rock "),
                                 QStringLiteral("Ro\u00e7k")};
    db.transaction();
    int n = 0;
    // The 29 artists share no factor with 7 or 3, so ten rounds pair each of them with all seven
    // albums, and both with and without a genre.
    for (int round = 0; round < 10; ++round) {
        for (const QString& artist : artists) {
            QVariantMap record{{QStringLiteral("Path\\File"), QStringLiteral("/m/%1.mp3").arg(n)},
                               {QStringLiteral("Album"), QStringLiteral("Album %1").arg(n % 7)}};
            // A null artist is left out of the record, giving a missing value as distinct from an
            // empty one.
            if (!artist.isNull())
                record.insert(QStringLiteral("Artist"), artist);
            if (n % 3 == 0)
                record.insert(QStringLiteral("Genre"), QStringLiteral("Pop"));
            ASSERT_TRUE(db.insertRecord(record));
            ++n;
        }
    }
    db.commit();

    const char* patterns[] = {
        "Rock",    "rock",  "",         "Beta", "Ro*",    "r*",    "Ro?k", "Track #", "Track ?",
        "a[*]*",   "a[[]*", "@*",       "A*",   "zz*",    "zz~",   "50%*", "O'*",     "Say \"\"Hi\"\"*",
        "kelvin",  "k*",    "istanbul", "i*",   "*ock",   "*",     "?ock", "#*",      "[a-c]*",
        "[!a-c]*", "Über",  "über*",    "ü*",   "Rock *", "Beta*", "[abc"};
    for (const char* raw : patterns) {
        const QString pattern = QString::fromUtf8(raw);
        // The forms cover a plain condition, its negation, where missing values are easily treated
        // differently, and a mix of Or, And and Not whose precedence both translations must keep.
        for (const QString& form :
             {QStringLiteral("[Artist] Like \"%1\""), QStringLiteral("Not [Artist] Like \"%1\""),
              QStringLiteral("Where [Artist] Like (\"%1\") Or [Album] Like \"Album 3\" And Not "
                             "[Genre] Like \"Pop\" ")}) {
            const QString condition = form.arg(pattern);
            const auto plain = selected(db, condition, false);
            const auto indexed = selected(db, condition, true);
            // Both translations must also agree on refusing a condition, as with the unclosed
            // "[abc".
            EXPECT_EQ(indexed.has_value(), plain.has_value()) << condition.toStdString();
            if (plain && indexed)
                EXPECT_EQ(*indexed, *plain) << condition.toStdString();
        }
        // The plain translation against the pattern applied to every record one by one.
        const auto plain = selected(db, QStringLiteral("[Artist] Like \"%1\"").arg(pattern), false);
        // Conditions write a quote inside a literal as two, whereas match takes the bare pattern,
        // so the doubling is undone first.
        QString unquoted = pattern;
        unquoted.replace(QStringLiteral("\"\""), QStringLiteral("\""));
        // Tests whether the pattern is valid, not whether it matches: "Rock" against a null text
        // still gives a result, while "[abc" gives none. Skipping here keeps the dereference
        // further down from reading an absent result.
        if (!JetLike::match(QString(), unquoted)) {
            EXPECT_FALSE(plain.has_value()) << raw;
            continue;
        }
        QList<qint64> scanned;
        for (int i = 0; i < n; ++i) {
            const QString artist = artists[i % artists.size()];
            // Record i holds artist i % 29 and, being inserted in order into an empty table, has
            // rowid i + 1; record 29 is "Rock" again, with rowid 30. Missing artists are never
            // selected.
            if (!artist.isNull() && *JetLike::match(artist, unquoted))
                scanned.append(i + 1);
        }
        ASSERT_TRUE(plain.has_value()) << raw;
        EXPECT_EQ(*plain, scanned) << raw;
    }

    // A fixed value and a fixed prefix are answered by the column's index.
    for (const char* pattern : {"Rock", "Ro*"}) {
        QVariantList binds;
        const auto where =
            JetLike::toIndexedSql(QStringLiteral("[Artist] Like \"%1\"").arg(QLatin1String(pattern)), binds);
        ASSERT_TRUE(where.has_value());
        QSqlQuery plan(db.connection());
        ASSERT_TRUE(
            plan.prepare(QStringLiteral("EXPLAIN QUERY PLAN SELECT rowid FROM SongData WHERE ") + *where));
        for (const QVariant& v : binds)
            plan.addBindValue(v);
        ASSERT_TRUE(plan.exec());
        QString detail;
        // Column 3 of the plan output is its readable text, which names any index used. The check
        // below is tied to the name NewIndex4, so renumbering the indexes means changing it too.
        while (plan.next())
            detail += plan.value(3).toString();
        EXPECT_TRUE(detail.contains(QStringLiteral("NewIndex4"))) << pattern << ": " << detail.toStdString();
    }
}
