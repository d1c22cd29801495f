#pragma once

#include <QList>
#include <QSet>
#include <QString>

#include <functional>
#include <optional>

namespace sonarch {

class DatabaseView;
class SongDatabase;

// The search of the criteria menu: asks for a text, moves the view's current record to each
// record of the view whose value in the column PopupColumn contains it, and lets the user go on
// or stop; ends with "No <field> found" when no (further) match is there.
class SongSearch {
public:
    static inline const QString kTitle = QStringLiteral("Search");

    struct Dialog {
        // The search frame with its prompt; returns the text, empty for Cancel.
        std::function<QString(const QString& prompt)> askText;
        // The result frame with the three value labels (album, artist, title, each after a
        // blank); returns 1 for "Find Next", 0 to end. "Add To Queue" is handled inside.
        std::function<int(const QString& album, const QString& artist, const QString& title)> showMatch;
    };

    static void Run(DatabaseView& view, const Dialog& dialog);

    // What the search index tells of a search for text in field: the rarest run of three
    // characters of the text and how many records hold it (0: no record contains the text).
    // run is empty when every run is held by at least count records, and, with count -1, when
    // the index cannot tell (no index, or a text it does not serve).
    struct Narrowing {
        QString run;
        qint64 count = -1;
    };
    // nullopt when the index cannot be read or stop, asked now and then, ended the count.
    static std::optional<Narrowing> narrowing(const SongDatabase& db, const QString& field,
                                              const QString& text, const std::function<bool()>& stop = {});
    // Whether the text is held by so many records that the first matches in the view's order
    // come soonest by testing the view's records in that order (walk) rather than finding all.
    static bool many(const Narrowing& narrowing);

    // The ids of the records of db whose value in field is like "*text*", the records holding
    // the narrowing's run the only candidates; nullopt when the search cannot run (an invalid
    // pattern) or stop, asked now and then, ended it.
    static std::optional<QSet<qint64>> matches(const SongDatabase& db, const QString& field,
                                               const QString& text, const Narrowing& narrowing,
                                               const std::function<bool()>& stop = {});

    // The rows from `from` on of view (record ids in view order) whose records match, found by
    // testing the records in view order, a block at a time, until a block holds a match, the
    // view ends or `rows` rows were tested; reached receives the row after the last one
    // tested. nullopt as for matches.
    static std::optional<QList<int>> walk(const SongDatabase& db, const QString& field, const QString& text,
                                          const QList<qint64>& view, int from, int rows, int& reached,
                                          const std::function<bool()>& stop = {});
};

} // namespace sonarch
