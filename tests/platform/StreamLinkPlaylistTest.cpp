/*
 * Feeds literal texts to StreamLinkPlaylist and compares what comes back. parse() takes ASX markup
 * and [Reference] lists, parseStreamList() takes M3U and PLS lists, and isStreamListAddress() is
 * asked about an address alone. Both parsers get the address of the list as a second argument,
 * against which relative references are resolved. A text that names no stream must give an empty
 * result, not a playlist without entries, so callers can test the returned value itself.
 */
#include "platform/StreamLinkPlaylist.h"

#include <gtest/gtest.h>

using namespace sonarch;

namespace {

const QUrl kLocation(QStringLiteral("file:///music/links/station.asx"));

TEST(StreamLinkPlaylist, ReadsShowEntriesAndTheirTexts) {
    // The markup varies on purpose: tags and attributes in mixed case, double, single and no
    // quotes, and blanks around an equals sign. A reader that compares names exactly or insists on
    // quotes would lose entries here.
    const QByteArray text = R"(<ASX version="3.0">
  <TITLE>Radio &amp; More</TITLE>
  <Author>The Station</Author>
  <copyright>(c) 2001</copyright>
  <ABSTRACT>All day
     long</ABSTRACT>
  <MOREINFO HREF="http://station.example/about" />
  <BANNER HREF="banner.gif"><MOREINFO HREF="http://station.example/banner"/></BANNER>
  <!-- <ENTRY><REF HREF="http://commented.out/"/></ENTRY> -->
  <ENTRY>
    <TITLE>Morning Show</TITLE>
    <REF HREF="mms://live.example/morning" />
    <REF HREF = 'http://live.example/morning' />
    <MOREINFO href=http://station.example/morning />
  </ENTRY>
  <Entry><Ref href="clips/intro.wma"/></Entry>
  <ENTRY><TITLE>No reference, not an entry</TITLE></ENTRY>
  <ENTRYREF HREF="http://station.example/more.asx" />
</ASX>)";
    const auto playlist = StreamLinkPlaylist::parse(text, kLocation);
    ASSERT_TRUE(playlist);
    EXPECT_EQ(playlist->show.title, QStringLiteral("Radio & More"));
    EXPECT_EQ(playlist->show.author, QStringLiteral("The Station"));
    EXPECT_EQ(playlist->show.copyright, QStringLiteral("(c) 2001"));
    // The line break and the indentation inside ABSTRACT collapse to a single blank.
    EXPECT_EQ(playlist->show.description, QStringLiteral("All day long"));
    // The MOREINFO nested in BANNER comes later in the text and must not overwrite the show's own
    // one; it is kept apart in bannerMoreInfo.
    EXPECT_EQ(playlist->show.moreInfo, QStringLiteral("http://station.example/about"));
    EXPECT_EQ(playlist->bannerMoreInfo, QStringLiteral("http://station.example/banner"));

    // Five candidates give three entries. The ENTRY inside the comment and the one with just a
    // title drop out, while the ENTRYREF becomes an entry whose reference is the address it names.
    ASSERT_EQ(playlist->entries.size(), 3);
    const auto& morning = playlist->entries[0];
    EXPECT_EQ(morning.info.title, QStringLiteral("Morning Show"));
    EXPECT_EQ(morning.info.moreInfo, QStringLiteral("http://station.example/morning"));
    // The two REF tags are alternatives for the same entry, so they stay together and in the order
    // of the text.
    ASSERT_EQ(morning.refs.size(), 2);
    EXPECT_EQ(morning.refs[0], QUrl(QStringLiteral("mms://live.example/morning")));
    EXPECT_EQ(morning.refs[1], QUrl(QStringLiteral("http://live.example/morning")));
    EXPECT_EQ(playlist->entries[1].refs.value(0),
              QUrl(QStringLiteral("file:///music/links/clips/intro.wma")));
    EXPECT_EQ(playlist->entries[2].refs.value(0), QUrl(QStringLiteral("http://station.example/more.asx")));
}

TEST(StreamLinkPlaylist, ResolvesAgainstTheBaseAndToleratesLooseMarkup) {
    // A byte order mark and blanks stand before the first tag, and neither BASE nor REF is closed.
    // The bare ampersand in the address starts no known entity, so it has to survive as it is.
    const QByteArray text = "\xef\xbb\xbf  <asx version=3><base href=\"http://cdn.example/audio/\">"
                            "<entry><ref href=\"song one.wma?a=1&b=2\"></entry></asx>";
    const auto playlist = StreamLinkPlaylist::parse(text, kLocation);
    ASSERT_TRUE(playlist);
    ASSERT_EQ(playlist->entries.size(), 1);
    EXPECT_EQ(playlist->base, QStringLiteral("http://cdn.example/audio/"));
    // The BASE address takes the place of kLocation. QUrl::toString() gives the readable form, in
    // which the blank in "song one.wma" shows as a blank and not as %20.
    EXPECT_EQ(playlist->entries[0].refs.value(0).toString(),
              QStringLiteral("http://cdn.example/audio/song one.wma?a=1&b=2"));
}

TEST(StreamLinkPlaylist, ReadsReferenceListsAsAlternatives) {
    const QByteArray text = "[Reference]\r\nRef1=http://live.example:8080/stream?MSWMExt=.asf\r\n"
                            "Ref2=http://backup.example/stream\r\n";
    const auto playlist = StreamLinkPlaylist::parse(text, kLocation);
    ASSERT_TRUE(playlist);
    ASSERT_EQ(playlist->entries.size(), 1);
    // Both numbered lines land in one entry as alternatives. The value starts after the first
    // equals sign, so the second one, in "?MSWMExt=.asf", stays part of the address.
    EXPECT_EQ(playlist->entries[0].refs,
              (QList<QUrl>{QUrl(QStringLiteral("http://live.example:8080/stream?MSWMExt=.asf")),
                           QUrl(QStringLiteral("http://backup.example/stream"))}));
}

TEST(StreamLinkPlaylist, RefusesWhatIsNoLinkOrNamesNothing) {
    // In turn: bytes of another format, markup with another root, an ASX that has a title but no
    // entry, and a reference list without a single Ref line.
    for (const QByteArray& text :
         {QByteArray("RIFF....WAVEfmt "), QByteArray("<html><body/></html>"),
          QByteArray("<ASX><TITLE>Empty</TITLE></ASX>"), QByteArray("[Reference]\n")})
        EXPECT_FALSE(StreamLinkPlaylist::parse(text, kLocation)) << text.constData();
}

TEST(StreamLinkPlaylist, ReadsM3uAndPlsListsAStreamAnEntry) {
    // The folder /lists/ shows the two kinds of relative address apart: low.mp3 is found inside
    // it, /high.mp3 at the root of the host.
    const QUrl at(QStringLiteral("http://radio.test/lists/station.m3u"));
    const struct {
        const char* name;
        QByteArray text;
        // The two lists run in parallel, one element for each expected entry; a stream without a
        // title has an empty string here, so the positions still match.
        QStringList refs, titles;
    } cases[] = {
        {"M3U with titles, a BOM and CR LF",
         "\xef\xbb\xbf#EXTM3U\r\n#EXTINF:-1,First FM\r\nhttp://a.test/1\r\n# note\r\n\r\nhttp://b.test/2\r\n",
         {"http://a.test/1", "http://b.test/2"},
         {"First FM", ""}},
        {"bare M3U, relative and rooted",
         "low.mp3\n/high.mp3\n",
         {"http://radio.test/lists/low.mp3", "http://radio.test/high.mp3"},
         {"", ""}},
        {"PLS out of order, in any case",
         "[Playlist]\nfile2=http://b.test/2\nTitle2=Two\nFILE1=http://a.test/1\n"
         "NumberOfEntries=2\nVersion=2\n",
         {"http://a.test/1", "http://b.test/2"},
         {"", "Two"}},
    };
    for (const auto& c : cases) {
        // PLS entries are ordered by the number in their key and not by their line: File2 stands
        // first in the text, yet FILE1 must come out first, with the title "Two" still attached to
        // the second.
        const auto list = StreamLinkPlaylist::parseStreamList(c.text, at);
        ASSERT_TRUE(list) << c.name;
        QStringList refs, titles;
        for (const auto& entry : list->entries) {
            // Unlike the Ref lines read by parse(), each stream of these lists is an entry of its
            // own and so has exactly one reference.
            ASSERT_EQ(entry.refs.size(), 1) << c.name;
            refs << entry.refs[0].toString();
            titles << entry.info.title;
        }
        EXPECT_EQ(refs, c.refs) << c.name;
        EXPECT_EQ(titles, c.titles) << c.name;
    }
    // An empty text, an M3U with nothing but note lines and a PLS that announces zero entries name
    // no stream and are refused.
    for (const QByteArray& text : {QByteArray(), QByteArray("#EXTM3U\r\n# only notes\r\n"),
                                   QByteArray("[playlist]\nNumberOfEntries=0\n")})
        EXPECT_FALSE(StreamLinkPlaylist::parseStreamList(text, at)) << text.constData();
    // The ending is compared without regard to case, and a query after it does not count. The
    // ending m3u8 is not taken for m3u, and a local file is refused even with a matching ending.
    EXPECT_TRUE(StreamLinkPlaylist::isStreamListAddress(QUrl(QStringLiteral("http://r.test/Live.PLS"))));
    EXPECT_TRUE(StreamLinkPlaylist::isStreamListAddress(QUrl(QStringLiteral("https://r.test/a.m3u?x=1"))));
    EXPECT_FALSE(StreamLinkPlaylist::isStreamListAddress(QUrl(QStringLiteral("http://r.test/a.m3u8"))));
    EXPECT_FALSE(StreamLinkPlaylist::isStreamListAddress(QUrl::fromLocalFile(QStringLiteral("/tmp/a.m3u"))));
}

} // namespace
