#include "database/SongDatabase.h"

#include "database/JetLike.h"
#include "support/RecordingPrompter.h"
#include "support/TestEnvironment.h"

#include <QFile>
#include <QSqlQuery>

#include <gtest/gtest.h>

using namespace sonarch;
using namespace sonarch::test;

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
    EXPECT_FALSE(JetLike::match(QStringLiteral("x"), QStringLiteral("[abc")).has_value());
}

TEST(JetLike, ConditionsBecomeBoundParametersAndForeignTextIsRefused) {
    QVariantList binds;
    const auto sql = JetLike::toSql(
        QStringLiteral("Where [Artist] Like (\"Say \"\"Hi\"\"\") And Not [Path\\File] Like \"*.MP3\""),
        binds);
    ASSERT_TRUE(sql.has_value());
    EXPECT_EQ(*sql, QStringLiteral("WHERE \"Artist\" LIKE ( ? ) AND NOT \"Path\\File\" LIKE ?"));
    EXPECT_EQ(binds, (QVariantList{QStringLiteral("Say \"Hi\""), QStringLiteral("*.MP3")}));

    for (const char* bad : {"[Artist] Like \"x\"; DROP TABLE SongData", "[Nope] Like \"x\"", "[Artist] = 1",
                            "[Artist] Like \"unterminated", "1 Or 1"}) {
        QVariantList ignored;
        EXPECT_FALSE(JetLike::toSql(QString::fromUtf8(bad), ignored).has_value()) << bad;
    }
}

TEST(SongDatabase, MakeDatabaseCreatesTheTableAndIndexesAndReplacesAnOldFile) {
    const QString path = freshFolder() + QStringLiteral("/SonarchData.mdb");
    {
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("not a database");
    }
    ASSERT_TRUE(SongDatabase::MakeDatabase(path));

    SongDatabase db(QStringLiteral("schema"));
    ASSERT_TRUE(db.open(path)) << db.lastError().toStdString();
    QSqlQuery q(db.connection());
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
    for (int i : {1, 10, 11, 12, 13, 14, 15, 17, 2, 3, 4, 5, 6, 7, 8, 9})
        expected.append(QStringLiteral("NewIndex%1").arg(i));
    EXPECT_EQ(indexes, expected);

    // The key ignores letter case; over-long values are left out of the record.
    EXPECT_TRUE(db.insertRecord({{QStringLiteral("Path\\File"), QStringLiteral("/m/a.mp3")},
                                 {QStringLiteral("Year"), QStringLiteral("19999")},
                                 {QStringLiteral("File"), QStringLiteral("a")}}));
    EXPECT_FALSE(db.insertRecord({{QStringLiteral("Path\\File"), QStringLiteral("/M/A.MP3")}}));
    ASSERT_TRUE(q.exec(QStringLiteral("SELECT \"Year\", \"File\" FROM SongData")));
    ASSERT_TRUE(q.next());
    EXPECT_TRUE(q.value(0).isNull());
    EXPECT_EQ(q.value(1).toString(), QStringLiteral("a"));
}

TEST(SongDatabase, OpenRefusesFilesThatAreNotSongDatabases) {
    const QString folder = freshFolder();
    SongDatabase db(QStringLiteral("refuse"));
    EXPECT_FALSE(db.open(folder + QStringLiteral("/missing.mdb")));
    const QString junk = folder + QStringLiteral("/junk.mdb");
    {
        QFile f(junk);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(4096, 'x'));
    }
    EXPECT_FALSE(db.open(junk));
    EXPECT_FALSE(db.isOpen());
}
