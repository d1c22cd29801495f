#pragma once

#include <QString>
#include <QStringList>

#include <span>

namespace sonarch {

// The genre tables. A genre is an ID3 version 1 genre number everywhere in the program, and
// every genre list box shows the names in number order, so a list position is a genre number.
class Genres {
public:
    static constexpr int kCount = 80; // numbers 0..79 have names; 80..255 have none here
    static constexpr int kOther = 12; // "Other": a looked-up genre no row of GenreMap matches

    // The 80 names in number order, with the program's own spellings ("Hip -Hop", "R& B", ...).
    // These are what the genre boxes show and what the song database's "Genre" field holds.
    static const QStringList& names();

    // The name of a genre number; empty for a number outside the list (-1, 80..255).
    static QString nameOf(int number);
    // The number of a name as the lists spell it (exact match); -1 when it is none of them.
    static int numberOf(const QString& name);
    // The genre box selection for a genre byte read from a file: the number itself inside the
    // list, -1 (nothing selected) outside it.
    static int selectionFor(int number);

    // One row of GenreMap: a disc-lookup genre word and the genre number it stands for.
    struct MapRow {
        const char* word;
        int number;
    };
    // The disc-lookup genre map, searched in row order. Some rows deliberately differ from the
    // name of the same word ("Hip Hop" gives Rap, "Jazz" gives Jazz Funk, "R&B" gives Blues).
    static std::span<const MapRow> GenreMap();

    // The genre number of a looked-up disc's genre text: the first GenreMap row whose word
    // occurs anywhere in it, ignoring case; kOther when none does (an empty text included).
    static int mapLookupGenre(const QString& cddbGenre);

    // The genre number for a file a job has just produced: with titles from the disc lookup,
    // the looked-up genre mapped by GenreMap; otherwise the details panel's genre selection
    // (-1 when nothing is selected).
    static int GetGenreNumber(bool cddbTitlesPresent, const QString& cddbGenre, int genreBoxSelection);
};

} // namespace sonarch
