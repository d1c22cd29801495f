#pragma once

class QSqlDatabase;

namespace sonarch {

// The tag texts of song records as the user sees them. Records are written with each tag
// field's shown text (Id3v1Tag::shownText); a database written before that may still hold
// fields with another tagger's NUL padding, which made equal-looking records unequal to
// filters, Auto-Queue criteria and search. normalise rewrites those values once, when the
// database is opened, so every query compares what the grid shows.
class StoredTagTexts {
public:
    // Rewrites the "Song Title", "Artist", "Album", "Year" and "Comment" values that hold a NUL
    // to their shown text, in one transaction. Returns the number of records changed, or -1 when
    // they could not be read or written (a read-only file): the database is then left as it was.
    static int normalise(const QSqlDatabase& db);
};

} // namespace sonarch
