/*
 * Checks the tag and the file name given to a finished MP3. Both are worked out from the same kind
 * of input, a queue entry's name or a disc's track rows, with a numbered name as the fallback. One
 * case compares the written tag byte by byte; the others look at the choices without touching the
 * disk.
 */
#include "encoding/Mp3Tagging.h"

#include "support/MediaFixtures.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace sonarch;

TEST(Mp3Tagging, ConversionTagIsWrittenByteForByteAtTheFileEnd) {
    QTemporaryDir dir;
    const QString mp3 = dir.filePath("My Song.MP3");
    ASSERT_TRUE(test::encodeMp3(test::tone(0.5), mp3));
    // Taken before tagging, as it is also the offset where the tag must begin.
    const qint64 before = QFile(mp3).size();
    CdTrackInfo cd;
    cd.TrackYears[1] = "1999";
    cd.TagAlbum = "Album";
    cd.TagArtist = "Artist";
    // The track index is 0, yet the year comes from row 1: a conversion takes it from there. The
    // title is the name given here.
    Mp3Tagging::TagSource source{&cd, 0, true, "My Song", "Track", 17, QDate(2026, 3, 5)};
    ASSERT_TRUE(Mp3Tagging::finishedTag(source).writeToFile(mp3));
    QFile f(mp3);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    ASSERT_EQ(f.size(), before + 128);
    f.seek(before);
    // The fields add up to 3 + 30 + 30 + 30 + 4 + 30 + 1 = 128 bytes. Short texts are filled up
    // with spaces, not zero bytes, and the last byte is the genre number.
    QByteArray expected = "TAG";
    expected += QByteArray("My Song").leftJustified(30, ' ');
    expected += QByteArray("Artist").leftJustified(30, ' ');
    expected += QByteArray("Album").leftJustified(30, ' ');
    expected += "1999";
    expected += QByteArray("Created 05 March 2026").leftJustified(30, ' ');
    expected += char(17);
    EXPECT_EQ(f.read(128), expected);
}

TEST(Mp3Tagging, TitleYearAndArtistChoices) {
    CdTrackInfo cd;
    cd.TrackTitles[3] = "Intro";
    cd.TrackArtists[3] = "Band";
    cd.TrackYears[3] = "19x9";
    cd.TagArtist = "Disc Artist";
    Mp3Tagging::TagSource rip{&cd, 3, false, "row", "Track", -1, QDate(2026, 1, 1)};
    Id3v1Tag tag = Mp3Tagging::finishedTag(rip);
    EXPECT_EQ(tag.title, "Intro");
    EXPECT_EQ(tag.artist, "Band");
    EXPECT_EQ(tag.year, ""); // not a number: no year

    // Row 4 is empty, so the title becomes the prefix with the number in two digits and the artist
    // falls back to the disc's.
    rip.trackIndex = 4;
    tag = Mp3Tagging::finishedTag(rip);
    EXPECT_EQ(tag.title, "Track04");
    EXPECT_EQ(tag.artist, "Disc Artist");

    rip.trackIndex = 95; // outside the rows: no title, year or artist from them
    tag = Mp3Tagging::finishedTag(rip);
    EXPECT_EQ(tag.title, "");
    EXPECT_EQ(tag.artist, "Disc Artist");
}

TEST(Mp3Tagging, OutputNames) {
    // The time and number at the end of the row are cut off. In the next line "/", ":", "?" and
    // "*" each become a dash.
    EXPECT_EQ(Mp3Tagging::lookupFileName("Intro  03:05/01 "), "Intro.MP3");
    EXPECT_EQ(Mp3Tagging::lookupFileName("A/B: C?*  03:05/01 "), "A-B- C--.MP3");
    // The three calls show the order of choice: the entry's name for a conversion, then the
    // looked-up name, then the numbered one.
    EXPECT_EQ(Mp3Tagging::finishedFileName(true, true, "My Song", "x.MP3", "Track", 2), "My Song.MP3");
    EXPECT_EQ(Mp3Tagging::finishedFileName(false, true, "row", "Intro.MP3", "Track", 2), "Intro.MP3");
    EXPECT_EQ(Mp3Tagging::finishedFileName(false, false, "row", "", "Track", 2), "Track02.MP3");
}
