#pragma once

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

    // The ids of the records of db whose value in field is like "*text*"; nullopt when the
    // search cannot run (an invalid pattern) or stop, asked now and then, ended it.
    static std::optional<QSet<qint64>> matches(const SongDatabase& db, const QString& field,
                                               const QString& text, const std::function<bool()>& stop = {});
};

} // namespace sonarch
