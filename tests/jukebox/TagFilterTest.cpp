/*
 * Checks that TagFilter returns the text after a file name's last dot in upper case when it is a
 * detectable type, whatever its case, and an empty string for other endings or none.
 */
#include "jukebox/TagFilter.h"

#include <gtest/gtest.h>

namespace sonarch {
namespace {

TEST(TagFilter, RecognisesOnlyTheDetectableTypesByTheTextAfterTheLastDot) {
    struct Case {
        const char* name;
        const char* expected;
    };
    const Case cases[] = {
        {"Song.mpeg", "MPEG"},  {"voice.sa", "SA"},  {"voice.SA", "SA"},   {"a.b.c.Mp3", "MP3"},
        {"station.asx", "ASX"}, {"clip.WmV", "WMV"}, {"no extension", ""}, {"sound.aiff", ""},
        {"truncated.mp", ""},   {"video.m1v", ""},   {"mp3.txt", ""},      {"ends with dot.", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TagFilter(QString::fromUtf8(c.name)), QString::fromUtf8(c.expected)) << c.name;
}

} // namespace
} // namespace sonarch
