/*
 * Checks the disc lookup client against a CDDB server on the loopback address, and the xmcd entry
 * text by writing and reading it back. The CddbClient fixture ties one table of contents, its disc
 * id, a server and a cache folder together: a test registers entries with addDisc, calls lookup,
 * then reads the outcome from LookupResult and lastError. Blocking calls go through runOffThread.
 * Since answers are kept in the cache, tests flush it when the server has to be asked again, and
 * stop the server when the cache has to answer. The XmcdEntryText tests need neither server nor
 * cache.
 */
#include "platform/CDDBControl.h"
#include "cd/BlockingCall.h"
#include "platform/CddbTagger.h"
#include "platform/XmcdEntry.h"

#include "support/LoopbackCddbServer.h"
#include "support/Mp3Fixture.h"
#include "support/QtPrinters.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace sonarch;
using test::LoopbackCddbServer;

namespace {

// Every test looks up a disc of its own, so no answer can come from another test's lookup.
CDDBControl::Toc nextToc() {
    // The counter is shared by all fixtures of the process, and only the length changes. It starts
    // at 8 because the last track begins at frame 460, which at 75 frames a second is just past 6
    // seconds.
    static int seconds = 8;
    return {{150, 300, 460}, seconds++};
}

// A disc id is written with eight digits, so leading zeros have to be put back: 0x0a0b0c0d prints
// as "a0b0c0d" and becomes "0a0b0c0d".
QByteArray hexOf(quint32 id) {
    return QByteArray::number(id, 16).rightJustified(8, '0');
}

// Members are built in the order they are declared, and two depend on it: cache is made from root,
// and id from toc. Moving either above its source would read an object that does not exist yet.
struct CddbClient : testing::Test {
    LoopbackCddbServer server;
    // The cache sits two levels inside a folder of the test's own, so a category that climbs out
    // of the cache ("../../x") still lands where the test looks, and nothing else is looked at.
    QTemporaryDir root;
    const QString cache = root.path() + "/home/cache";
    CDDBControl cddb;
    CDDBControl::Toc toc = nextToc();
    QByteArray id = hexOf(CDDBControl::DiscIdOf(toc));

    void SetUp() override {
        ASSERT_TRUE(QDir().mkpath(cache));
        cddb.SetClientInfo("40917352", "3CAF10A48B40EBF5E2396B5DAB2E9FAF", "8", "regString");
        CDDBControl::CddbOptions o;
        o.Server = "127.0.0.1";
        o.Port = server.port();
        o.CacheFolder = cache;
        // Kept low because one of the server's behaviours is to stay silent, and that lookup has
        // to end by itself.
        o.Timeout = 2;
        cddb.SetOptions(o);
    }
    // Registers an entry under the fixture's own id and offsets, so lookup() will match it.
    // Calling it twice with different categories gives one id with several matches. The title is
    // passed twice, once inside the entry text and once for the match itself. Year and genre are
    // fixed at "2001" and "Rock".
    void addDisc(const QString& category, const QByteArray& dtitle, const QList<QByteArray>& titles,
                 const QByteArray& extd = {}) {
        server.add({category, id,
                    LoopbackCddbServer::entryText(id, toc.Offsets, toc.Seconds, dtitle, "2001", "Rock",
                                                  titles, extd),
                    dtitle});
    }
    // Changes a copy of the current options and sets it again, so a test can alter one option
    // without losing the port, the cache folder and the rest from SetUp.
    void set(const std::function<void(CDDBControl::CddbOptions&)>& change) {
        CDDBControl::CddbOptions o = cddb.GetOptions();
        change(o);
        cddb.SetOptions(o);
    }
    // Returns the match code of LookupDisc. The lambda works on the fixture's control through a
    // pointer, so the discs and the error can be read from cddb afterwards, while the toc is
    // copied into it.
    int lookup() {
        CDDBControl* c = &cddb;
        return runOffThread([c, t = toc] { return c->LookupDisc(t, 0); });
    }
};

} // namespace

TEST_F(CddbClient, LookupOverBothProtocolsFillsTheCacheAndOfflineAnswersFromIt) {
    addDisc("rock", "Test Artist / Test Album", {"One", "Guest / Two", "Three"}, "line one\\nline two");
    for (bool http : {false, true}) {
        SCOPED_TRACE(http ? "HTTP" : "CDDBP");
        set([&](auto& o) {
            o.UseHttp = http;
            o.OfflineMode = false;
        });
        // Without this flush the HTTP pass could be answered from what the CDDBP pass left in the
        // cache, and would prove nothing about HTTP.
        ASSERT_TRUE(cddb.FlushCache(0));
        ASSERT_EQ(lookup(), CDDBControl::One) << cddb.lastError().Description.toStdString();
        const CDDBControl::CddbDisc disc = cddb.LookupResult().value(0);
        EXPECT_EQ(disc.Artist, "Test Artist");
        EXPECT_EQ(disc.Title, "Test Album");
        EXPECT_EQ(disc.Year, "2001");
        EXPECT_EQ(disc.Genre, "Rock");
        // The entry holds a backslash followed by an n, which the reader turns into a real line
        // break.
        EXPECT_EQ(disc.Notes, "line one\nline two");
        ASSERT_EQ(disc.Tracks.size(), 3);
        // "Guest / Two" is split at the separator into the track's own artist and its title.
        EXPECT_EQ(disc.Tracks[1].Title, "Two");
        EXPECT_EQ(disc.Tracks[1].Artist, "Guest");
        EXPECT_EQ(disc.Offsets, toc.Offsets);
    }
    // Offline, with the server gone: the same disc comes from the cache; a flush forgets it.
    server.stop();
    set([](auto& o) { o.OfflineMode = true; });
    EXPECT_EQ(CDDBControl(nullptr).ServiceReady(0), 0); // no server set at all
    EXPECT_EQ(cddb.ServiceReady(0), 1);
    ASSERT_EQ(lookup(), CDDBControl::One);
    EXPECT_EQ(cddb.LookupResult().value(0).Tracks[2].Title, "Three");
    ASSERT_TRUE(cddb.FlushCache(0));
    EXPECT_TRUE(QDir(cache).isEmpty());
    EXPECT_EQ(lookup(), CDDBControl::NoMatch);
    // A disc that is not in the cache is a plain NoMatch offline. The error stays unset, unlike
    // after the broken answers of the server further down.
    EXPECT_FALSE(cddb.lastError()) << cddb.lastError().Description.toStdString();
}

TEST_F(CddbClient, SeveralMatchesAreCandidatesUntilOneIsRead) {
    addDisc("rock", "First / Album", {"a", "b", "c"});
    addDisc("jazz", "Second / Album", {"x", "y", "z"});
    ASSERT_EQ(lookup(), CDDBControl::Several);
    const QVector<CDDBControl::CddbDisc> matches = cddb.LookupResult();
    ASSERT_EQ(matches.size(), 2);
    // With several matches the lookup ends at the list of candidates, and no entry has been read
    // from the server. GetFullDisc then reads the one that is picked, here the jazz one, and only
    // that result is checked for tracks.
    EXPECT_EQ(server.reads, 0);
    CDDBControl* c = &cddb;
    const auto full = runOffThread([c, m = matches[1]] { return c->GetFullDisc(m, 0); });
    ASSERT_TRUE(full);
    EXPECT_EQ(full->Category, "jazz");
    EXPECT_EQ(full->Tracks[2].Title, "z");
}

TEST_F(CddbClient, HostileAnswersEndInANumberedErrorAndNeverLeaveTheCache) {
    struct Case {
        const char* name;
        LoopbackCddbServer::Behaviour behaviour;
        quint32 error;
    } cases[] = {
        {"server error", LoopbackCddbServer::Behaviour::ServerError, CDDBControl::kErrServer},
        {"garbage", LoopbackCddbServer::Behaviour::Garbage, 0},
        {"dropped", LoopbackCddbServer::Behaviour::Drop, 0},
        {"silent", LoopbackCddbServer::Behaviour::Silent, 0},
        {"10 MB entry", LoopbackCddbServer::Behaviour::Huge, 0},
    };
    addDisc("rock", "A / B", {"1", "2", "3"});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server.behaviour = c.behaviour;
        // A disc left in the cache would answer the lookup and hide the behaviour under test.
        cddb.FlushCache(0);
        const int code = lookup();
        if (c.behaviour == LoopbackCddbServer::Behaviour::Huge) {
            // Either read whole or refused, but the notes never grow past their width.
            if (code == CDDBControl::One)
                EXPECT_LE(cddb.LookupResult().value(0).Notes.size(), CDDBControl::kNotesWidth);
            continue;
        }
        EXPECT_EQ(code, CDDBControl::NoMatch);
        EXPECT_TRUE(cddb.lastError());
        if (c.error)
            EXPECT_EQ(cddb.lastError().Number, c.error);
    }
    // A category that is a path does not reach the disk.
    server.behaviour = LoopbackCddbServer::Behaviour::Normal;
    // The earlier rock entry has the same id, so it is taken out to leave the path category as the
    // only match. Joined to the cache folder root/home/cache, "../../evil" would end up as
    // root/evil, inside the tree searched below.
    server.entries.clear();
    addDisc("../../evil", "A / B", {"1", "2", "3"});
    // The code returned does not matter here; only what is on the disk afterwards is judged.
    lookup();
    QDirIterator all(root.path(), QDir::AllEntries | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (all.hasNext()) {
        // Only the part below the test's folder: its own random name is not the test's to judge.
        const QString below = QDir(root.path()).relativeFilePath(all.next());
        EXPECT_FALSE(below.contains("evil")) << below.toStdString();
    }
}

TEST_F(CddbClient, TitlesFromTheServerLoseControlCharactersAndAHundredTracksFit) {
    QList<QByteArray> titles;
    for (int i = 0; i < 100; ++i)
        titles << "T" + QByteArray::number(i);
    titles[0] = "../../etc/passwd";
    titles[1] = "line\\nbreak\x01\x1b[31m";
    QVector<int> offsets;
    for (int i = 0; i < 100; ++i)
        offsets << 150 + i * 200;
    // The last of the 100 tracks starts at frame 19950, which is second 266. The disc ends at
    // frame 20150, or 268 whole seconds, and one more is added so that the length covers the end.
    const CDDBControl::Toc toc{offsets, (150 + 100 * 200) / 75 + 1};
    const QByteArray hundred = hexOf(CDDBControl::DiscIdOf(toc));
    server.add({"misc", hundred,
                LoopbackCddbServer::entryText(hundred, offsets, toc.Seconds, "A / B", "1999", "", titles),
                "A / B"});
    CDDBControl* c = &cddb;
    ASSERT_EQ(runOffThread([c, toc] { return c->LookupDisc(toc, 0); }), CDDBControl::One);
    const CDDBControl::CddbDisc disc = cddb.LookupResult().value(0);
    ASSERT_EQ(disc.Tracks.size(), 100);
    EXPECT_EQ(disc.Tracks[0].Title, "../../etc/passwd"); // a text; the rip's file namer cleans paths
    // The escaped line break, the byte 0x01 and the escape byte each become one blank. That gives
    // one blank after "line" and two before "[31m", whose printable characters stay.
    EXPECT_EQ(disc.Tracks[1].Title, "line break  [31m");
    // The entry was sent with an empty genre, so the name falls back to the category.
    EXPECT_EQ(CDDBControl::GenreName(disc), "misc");
}

TEST_F(CddbClient, SubmissionSendsAStandardEntryOverHttp) {
    set([&](auto& o) {
        o.SubmitAddress = QString("http://127.0.0.1:%1/~cddb/submit.cgi").arg(server.port());
    });
    // The titles are assigned by index below, so CreateDisc has to supply a track for each of the
    // three offsets.
    CDDBControl::CddbDisc disc = cddb.CreateDisc(toc);
    disc.Artist = "New Artist";
    disc.Title = "New Album";
    disc.Year = "2024";
    disc.Category = "folk";
    disc.Tracks[0].Title = "Song A";
    disc.Tracks[1].Title = "Song B";
    disc.Tracks[2].Title = "Song C";
    CDDBControl* c = &cddb;
    // No sender address: refused before anything is sent.
    EXPECT_FALSE(runOffThread([c, disc] { return c->SubmitDisc(disc, 0); }));
    EXPECT_EQ(cddb.lastError().Number, CDDBControl::kErrEmail);
    EXPECT_TRUE(server.submissions.isEmpty());

    cddb.SetUserInfo({"user@example.org"});
    ASSERT_TRUE(runOffThread([c, disc] { return c->SubmitDisc(disc, 0); }))
        << cddb.lastError().Description.toStdString();
    ASSERT_EQ(server.submissions.size(), 1);
    const auto& sent = server.submissions[0];
    EXPECT_EQ(sent.headers.value("category"), "folk");
    EXPECT_EQ(sent.headers.value("discid"), id);
    EXPECT_EQ(sent.headers.value("user-email"), "user@example.org");
    EXPECT_TRUE(sent.body.startsWith("# xmcd")) << sent.body.toStdString();
    const QString body = QString::fromUtf8(sent.body);
    // Each pattern starts with a line break, so it matches only at the start of a line, and the
    // optional carriage return accepts either line ending. The 460 is the last offset of the
    // fixture's toc.
    for (const char* pattern :
         {"\nDTITLE=New Artist / New Album\r?\n", "\nDYEAR=2024\r?\n", "\nTTITLE0=Song A\r?\n",
          "\nTTITLE2=Song C\r?\n", "\n#\\s+460\r?\n", "\n# Disc length:\\s+\\d+ seconds"})
        EXPECT_TRUE(body.contains(QRegularExpression(pattern))) << pattern << "\n" << body.toStdString();
}

TEST_F(CddbClient, FileIdentifierLeadsBackToItsDiscAndALostOneToInexactMatches) {
    addDisc("rock", "Test Artist / Test Album", {"One", "Two", "Three"});
    // This lookup fills the cache, which is the only source left once the server is stopped and
    // offline mode is set.
    ASSERT_EQ(lookup(), CDDBControl::One);
    QTemporaryDir files;
    const QString tagged = files.filePath("tagged.mp3"), lost = files.filePath("lost.mp3");
    // Both files get the same audio and the same ID3 block. Only one receives the identifier
    // afterwards, so the identifier alone makes the difference between them. Each file is closed
    // at the end of its pass, before the tagger opens it.
    for (const QString& path : {tagged, lost}) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(test::shortMp3Bytes() + test::id3Block("Two", "Test Artist", "Test Album", "2001", "", 17));
    }
    ASSERT_TRUE(CddbTagger::WriteTagToFile({"rock", CDDBControl::DiscIdOf(toc), 2}, tagged));
    server.stop();
    set([](auto& o) { o.OfflineMode = true; });
    CDDBControl* c = &cddb;
    const auto found = runOffThread([c, tagged] { return c->ReadDiscFromFile(tagged, 0); });
    ASSERT_TRUE(found);
    EXPECT_EQ(found->Title, "Test Album");

    // Without an identifier no disc is returned and the error says so, yet the disc in the cache
    // that fits the file's tags is still offered through LastMatches.
    EXPECT_FALSE(runOffThread([c, lost] { return c->ReadDiscFromFile(lost, 0); }));
    EXPECT_EQ(cddb.lastError().Number, CDDBControl::kErrFileNoId);
    ASSERT_EQ(cddb.LastMatches().size(), 1);
    EXPECT_EQ(cddb.LastMatches()[0].Tracks[1].Title, "Two");
}

// Whatever a user can type into the disc editor comes back the same from the entry text, and
// every line of the text is a keyword line or a comment within the format's length.
TEST(XmcdEntryText, TextsSurviveWriteThenReadAndEveryLineIsValid) {
    // 999 two-byte characters and one single byte make 1,000 characters but 1,999 bytes, so a line
    // limit counted in bytes falls among characters that must not be cut in half. The final mark
    // shows whether the end was lost.
    const QString thousand = QString(999, QChar(u'é')) + QLatin1Char('!');
    struct Case {
        const char* name;
        QString text;
    } cases[] = {
        {"plain", "Plain text"},
        {"accents and non-Latin", QString::fromUtf8("Café Ünïcødé ŽŸ 日本語の歌 😀")},
        {"line breaks", "Line one\nLine two\n\nLine four"},
        {"tab and backslashes", "a\tb \\ c \\n not a break \\\\ end\\"},
        {"1,000 characters", thousand},
        {"emoji across a line end", QString(120, QLatin1Char('x')) + QString::fromUtf8("😀😀😀😀😀😀")},
        {"escape across a line end", QString(250, QLatin1Char('y')) + QString(40, QLatin1Char('\\'))},
        {"separator in a title", "Part 1 / Part 2"},
        {"blanks at both ends", "  spaced  "},
        {"empty", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CDDBControl::CddbDisc disc;
        disc.Category = "rock";
        disc.DiscId = 0x0a0b0c0d;
        disc.Offsets = {150, 300};
        disc.Seconds = 60;
        // Artist and title share one line with " / " between them, so an artist holding the
        // separator could not be told apart again. A title can: "Band / Part 1 / Part 2" has to be
        // split at the first separator.
        disc.Artist = c.text.contains(" / ") ? "Band" : c.text.left(CDDBControl::kTextWidth);
        disc.Title = c.text.left(CDDBControl::kTextWidth);
        disc.Year = "2001";
        disc.Genre = "Genre";
        // The notes take the text uncut and with its line breaks, while artist and titles are cut
        // to kTextWidth and have line breaks replaced before writing.
        disc.Notes = c.text;
        disc.Tracks = {{c.text.left(CDDBControl::kTextWidth), "", "", c.text}, {"Second", "Guest", "", ""}};
        // A one-line field reads a line break back as a blank; a tab stays a tab.
        disc.Tracks[0].Title.replace('\n', ' ');
        disc.Title.replace('\n', ' ');
        disc.Artist.replace('\n', ' ');
        const QByteArray text = XmcdEntry::write(disc, "test 1");
        for (const QByteArray& line : text.split('\n')) {
            if (line.isEmpty())
                continue;
            // Splitting removed the line break, which counts towards the limit, hence the 1 added.
            EXPECT_LE(line.size() + 1, XmcdEntry::kLineBytes) << line.toStdString();
            EXPECT_TRUE(line.startsWith('#') || QRegularExpression("^[A-Z]+[0-9]*=").match(line).hasMatch())
                << line.toStdString();
            // Decoding replaces an incomplete UTF-8 sequence with another character, so a line
            // that begins or ends inside a character does not come back as the same bytes.
            EXPECT_TRUE(QString::fromUtf8(line).toUtf8() == line) << "a character split between lines";
        }
        const std::optional<CDDBControl::CddbDisc> back = XmcdEntry::read(text);
        ASSERT_TRUE(back);
        EXPECT_EQ(back->DiscId, disc.DiscId);
        EXPECT_EQ(back->Artist, disc.Artist);
        EXPECT_EQ(back->Title, disc.Title);
        EXPECT_EQ(back->Year, disc.Year);
        EXPECT_EQ(back->Notes, disc.Notes);
        EXPECT_EQ(back->Offsets, disc.Offsets);
        EXPECT_EQ(back->Seconds, disc.Seconds);
        ASSERT_EQ(back->Tracks.size(), 2);
        EXPECT_EQ(back->Tracks[0].Title, disc.Tracks[0].Title);
        // The first track was given no artist, and it must come back without one even when its
        // title holds the separator, as "Part 1 / Part 2" does.
        EXPECT_EQ(back->Tracks[0].Artist, ""); // the disc's
        EXPECT_EQ(back->Tracks[0].Notes, disc.Tracks[0].Notes);
        EXPECT_EQ(back->Tracks[1].Artist, "Guest");
        EXPECT_EQ(back->Tracks[1].Title, "Second");
    }
}

// A track of the disc's own artist is written as its bare title.
TEST(XmcdEntryText, ATrackArtistIsWrittenOnlyWhenItDiffersFromTheDiscs) {
    CDDBControl::CddbDisc disc;
    disc.DiscId = 1;
    disc.Artist = "Band";
    disc.Title = "Album";
    // Three cases: an artist equal to the disc's, none at all, and a different one. The first two
    // give a bare title, the third gives "Guest / Other".
    disc.Tracks = {{"Same", "Band", "", ""}, {"Unset", "", "", ""}, {"Other", "Guest", "", ""}};
    const QByteArray text = XmcdEntry::write(disc, "test 1");
    // The line breaks in the searched text make it match a whole line, so "Band / Same" would not
    // pass.
    EXPECT_TRUE(text.contains("\nTTITLE0=Same\n")) << text.toStdString();
    EXPECT_TRUE(text.contains("\nTTITLE1=Unset\n"));
    EXPECT_TRUE(text.contains("\nTTITLE2=Guest / Other\n"));
    EXPECT_TRUE(text.contains("\nDTITLE=Band / Album\n"));
}
