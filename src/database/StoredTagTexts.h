#pragma once

#include <QtGlobal>

class QSqlDatabase;

namespace sonarch {

// The tag texts of song records as the user sees them. Records are written with each tag
// field's shown text (Id3v1Tag::shownText); a database written before that may still hold
// fields with another tagger's NUL padding, which made equal-looking records unequal to
// filters, Auto-Queue criteria and search. normalise rewrites those values when the database
// is opened, so every query compares what the grid shows.
class StoredTagTexts {
public:
    // Rewrites the "Song Title", "Artist", "Album", "Year" and "Comment" values that hold a NUL
    // to their shown text, in one transaction, searching only the records added since the last
    // search (the highest record id searched is kept in a table "TagTextsShown", so an earlier
    // version's database is searched whole once). Returns the number of records changed, or -1
    // when they could not be read or written (a read-only file): the database is then left as it
    // was, and searched again at its next opening. With limit at 0 or more, a search of more
    // records than limit is not begun: -1, left to a connection that can take the time.
    static int normalise(const QSqlDatabase& db, qint64 limit = -1);
};

} // namespace sonarch
