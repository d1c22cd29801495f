/*
 * Turns ID3v1 genre numbers into names and back, and maps a disc lookup's free genre text to a
 * number. Both tables are constant; a name's position in the first is its genre number, so
 * inserting or reordering names would change what stored numbers mean.
 */
#include "songinfo/Genres.h"

#include <array>

namespace sonarch {

namespace {
// The ID3 version 1 list in number order; a few names keep the program's long-standing
// spellings, since users and existing song databases know them that way.
constexpr std::array<const char*, Genres::kCount> kNames = {
    "Blues",
    "Classic Rock",
    "Country",
    "Dance",
    "Disco",
    "Funk",
    "Grunge",
    "Hip -Hop",
    "Jazz",
    "Metal",
    "New Age",
    "Oldies",
    "Other",
    "Pop",
    "R& B",
    "Rap",
    "Reggae",
    "Rock",
    "Techno",
    "Industrial",
    "Alternative",
    "Ska",
    "Death Metal",
    "Pranks",
    "Soundtrack",
    "Euro -Techno",
    "Ambient",
    "Trip -Hop",
    "Vocal",
    "Jazz Funk",
    "Fusion",
    "Trance",
    "Classical",
    "Instrumental",
    "Acid",
    "House",
    "Game",
    "Sound Clip",
    "Gospel",
    "Noise",
    "AlternRock",
    "Bass",
    "Soul",
    "Punk",
    "Space",
    "Meditative",
    "Instrumental Pop",
    "Instrumental Rock",
    "Ethnic",
    "Gothic",
    "Darkwave",
    "Techno -Industrial",
    "Electronic",
    "Pop -Folk",
    "Eurodance",
    "Dream",
    "Southern Rock",
    "Comedy",
    "Cult",
    "Gangsta",
    "Top 40",
    "Christian Rap",
    "Pop/Funk",
    "Jungle",
    "Native American",
    "Cabaret",
    "New Wave",
    "Psychadelic",
    "Rave",
    "Showtunes",
    "Trailer",
    "Lo -Fi",
    "Tribal",
    "Acid Punk",
    "Acid Jazz",
    "Polka",
    "Retro",
    "Musical",
    "Rock & Roll",
    "Hard Rock",
};

// Row order decides when several words occur in one text: "Alternative Rock" stops at Alternative
// (20) and never reaches Rock (17). Keep the array size equal to the row count, since a spare
// element would hold a null word.
constexpr std::array<Genres::MapRow, 17> kGenreMap = {{
    {"Alternative", 20},
    {"Blues", 0},
    {"Classical", 32},
    {"Country", 2},
    {"Electronic", 52},
    {"Folk", 53},
    {"House", 35},
    {"Industrial", 19},
    {"Trance", 31},
    {"Hip Hop", 15},
    {"Jazz", 29},
    {"New Age", 10},
    {"Pop", 13},
    {"Rock", 17},
    {"Soundtrack", 24},
    {"R&B", 0},
    {"Rap", 15},
}};
} // namespace

// The list is built on the first call and shared afterwards, so the returned reference stays
// valid.
const QStringList& Genres::names() {
    static const QStringList list = [] {
        QStringList result;
        for (const char* name : kNames)
            result << QString::fromLatin1(name);
        return result;
    }();
    return list;
}

QString Genres::nameOf(int number) {
    return number >= 0 && number < kCount ? names().at(number) : QString();
}

// The comparison is case-sensitive and exact: "Hip -Hop" gives 7, but "Hip-Hop" or an empty text
// gives -1.
int Genres::numberOf(const QString& name) {
    return static_cast<int>(names().indexOf(name));
}

int Genres::selectionFor(int number) {
    return number >= 0 && number < kCount ? number : -1;
}

std::span<const Genres::MapRow> Genres::GenreMap() {
    return kGenreMap;
}

int Genres::mapLookupGenre(const QString& cddbGenre) {
    for (const MapRow& row : kGenreMap) {
        // A word also matches inside a longer one, so "Trap" gives 15 through "Rap".
        if (cddbGenre.contains(QLatin1String(row.word), Qt::CaseInsensitive))
            return row.number;
    }
    return kOther;
}

// With disc titles the box selection is ignored and the result is never -1; otherwise the
// selection passes through unchecked.
int Genres::GetGenreNumber(bool cddbTitlesPresent, const QString& cddbGenre, int genreBoxSelection) {
    return cddbTitlesPresent ? mapLookupGenre(cddbGenre) : genreBoxSelection;
}

} // namespace sonarch
