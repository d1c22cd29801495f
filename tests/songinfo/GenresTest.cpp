/*
 * Checks a fixed, numbered list of genre names and the lookups built on it: number to name, name
 * to number, and a free-text CDDB genre to a number. That last lookup walks an ordered table of
 * words, so the order of its rows decides when several words fit. The tests share no state and can
 * run in any order.
 */
#include "songinfo/Genres.h"

#include <gtest/gtest.h>

using sonarch::Genres;

TEST(Genres, ListHoldsTheEightyNamesInNumberOrderWithTheProgramsSpellings) {
    const QStringList& names = Genres::names();
    ASSERT_EQ(names.size(), 80);
    const std::pair<int, const char*> spots[] = {
        {0, "Blues"},        {7, "Hip -Hop"},      {12, "Other"},
        {14, "R& B"},        {25, "Euro -Techno"}, {27, "Trip -Hop"},
        {29, "Jazz Funk"},   {40, "AlternRock"},   {51, "Techno -Industrial"},
        {53, "Pop -Folk"},   {60, "Top 40"},       {62, "Pop/Funk"},
        {67, "Psychadelic"}, {71, "Lo -Fi"},       {78, "Rock & Roll"},
        {79, "Hard Rock"},
    };
    for (const auto& [number, name] : spots) {
        EXPECT_EQ(names.at(number), name) << number;
        EXPECT_EQ(Genres::numberOf(name), number);
    }
    // Works on a copy, because removeDuplicates edits the list and returns how many entries it
    // dropped. A repeated name would give numberOf two possible answers.
    QStringList unique = names;
    EXPECT_EQ(unique.removeDuplicates(), 0);
}

TEST(Genres, NumbersOutsideTheListHaveNoNameAndSelectNothing) {
    for (const int number : {-1, 80, 126, 255}) {
        EXPECT_EQ(Genres::nameOf(number), QString()) << number;
        EXPECT_EQ(Genres::selectionFor(number), -1) << number;
    }
    EXPECT_EQ(Genres::selectionFor(79), 79);
    // The spelling must match exactly: entry 7 is "Hip -Hop" with a space, so this form is not
    // found.
    EXPECT_EQ(Genres::numberOf("Hip-Hop"), -1);
}

TEST(Genres, GenreMapRowsAreSearchedInOrderIgnoringCase) {
    struct Case {
        const char* cddbGenre;
        int expected;
    };
    const Case cases[] = {
        {"Blues Rock", 0},    // row "Blues" comes before "Rock"
        {"Classic Rock", 17}, // "Classical" does not occur in it
        {"Pop Rock", 13},     {"Folk Rock", 53},   {"JAZZ", 29},   {"Smooth jazz", 29}, {"R&B", 0},
        {"Hip Hop", 15},      {"Hip-Hop", 12},     {"Rap", 15},    {"New Age", 10},     {"Alternative", 20},
        {"Soundtrack", 24},   {"Electronica", 52}, {"Trance", 31}, {"Reggae", 12},      {"", 12},
    };
    // The panel selection passed here, 5, is none of the expected values, so a selection leaking
    // through would fail. The empty text, which can hold no row's word, gives 12, the number of
    // "Other".
    for (const Case& c : cases) {
        EXPECT_EQ(Genres::GetGenreNumber(true, c.cddbGenre, 5), c.expected) << c.cddbGenre;
    }
}

TEST(Genres, WithoutLookedUpTitlesThePanelSelectionDecides) {
    EXPECT_EQ(Genres::GetGenreNumber(false, "Blues", 33), 33);
    EXPECT_EQ(Genres::GetGenreNumber(false, "Blues", -1), -1);
}

TEST(Genres, GenreMapRowsNameListedGenres) {
    ASSERT_EQ(Genres::GenreMap().size(), 17u);
    EXPECT_STREQ(Genres::GenreMap().front().word, "Alternative");
    EXPECT_STREQ(Genres::GenreMap().back().word, "Rap");
    for (const Genres::MapRow& row : Genres::GenreMap())
        EXPECT_FALSE(Genres::nameOf(row.number).isEmpty()) << row.word;
}
