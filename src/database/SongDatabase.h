#pragma once

#include <QObject>
#include <QSqlDatabase>
#include <QStringList>
#include <QVariantMap>

#include <functional>
#include <memory>

class QSqlQuery;
struct sqlite3;
struct sqlite3_stmt;

namespace sonarch {

// The song database file: an SQLite file (the default name keeps its historical ".mdb"
// extension) with the table SongData, one record per song file, keyed by "Path\File".
// One instance holds the connection of the database in use.
class SongDatabase {
public:
    // The 17 columns in table order; the grid and the column buttons address them by position.
    static const QStringList kFields;
    // Maximum lengths in characters; 0 for Info, which has none.
    static const QList<int> kSizes;
    static constexpr int kPathFile = 16;
    static constexpr int kInfo = 15;
    static constexpr int kButtonColumns = 14; // Path .. Web Address

    explicit SongDatabase(const QString& connectionName);
    ~SongDatabase();
    SongDatabase(const SongDatabase&) = delete;
    SongDatabase& operator=(const SongDatabase&) = delete;

    // Creates an empty database at path: an existing file there is deleted first (callers ask).
    // The new file is not opened. Returns false with error() set when the file could not be
    // deleted or created.
    static bool MakeDatabase(const QString& path, QString* error = nullptr);

    // Opens path as the database in use (closing the previous one). Fails, leaving nothing
    // open, when the file is missing, is not an SQLite file, or has no table SongData.
    // The tag texts of records added since the file's last opening are stored as shown
    // (StoredTagTexts), here when there are at most normaliseUpTo of them (-1: however many);
    // more are left to a connection that can take the time.
    bool open(const QString& path, qint64 normaliseUpTo = -1);
    void close();
    bool isOpen() const;
    QString path() const { return path_; }
    QString lastError() const { return lastError_; }
    QSqlDatabase connection() const;

    // Runs a query whose first column is a record id and whose optional second column is a
    // number, calling row for each result; for the view's long lists of ids, read without the
    // cost of Qt's per-value conversions. Texts and numbers in binds fill the "?" marks.
    // False when the query cannot run or fails while its rows are read (an invalid pattern).
    // stop, when given, is asked now and then; true ends the read early (and it fails).
    bool selectIds(const QString& sql, const QVariantList& binds,
                   const std::function<void(qint64 id, qint64 number)>& row,
                   const std::function<bool()>& stop = {}) const;

    // The record's type as the view's type test sees it: the last four bytes of "Path\File",
    // upper-cased (".MP3"). The view's indexes are built on it, with each sort column.
    static const QString kTypeExpression;
    // ".MP3" for "*.MP3": the value of kTypeExpression for exactly the records that the pattern
    // matches. Empty for any pattern but "*." and three plain ASCII letters or digits, which
    // the pattern itself then tests.
    static QString typeKey(const QString& playFileType);

    // The search index: an SQLite full-text table of the button columns, cut into every run of
    // three characters, so a "contains" search reads only the records holding all the runs of
    // its text.
    static inline const QString kSearchTable = QStringLiteral("SongText");
    bool hasSearchIndex() const { return searchIndex_; }
    // Whether the file has all the view's indexes (addViewIndexes); without them a query of the
    // view reads every record.
    bool hasViewIndexes() const;

    // Calls row with every record's id and key ("Path\File"); false when the table cannot be read.
    bool selectKeys(const std::function<void(qint64 id, QString key)>& row) const;

    // A number that changes whenever another connection has changed the file; -1 when closed.
    qint64 dataVersion() const;
    // The highest record id of the file, never below the number of its records; 0 when empty or
    // closed. Quick however large the file.
    qint64 highestId() const;

    // A field name as an SQLite identifier.
    static QString sqlName(const QString& field);
    // A value fits its column (Info always fits).
    static bool fits(int column, const QString& value);

    // Stores a record of field name -> value. Values longer than their column are left out, as
    // the file refuses them. insertRecord fails when the key is missing, too long or present.
    // id receives the new record's id.
    bool insertRecord(const QVariantMap& record, qint64* id = nullptr);
    // Stores the records as insertRecord does, one after the other, and returns the ids of those
    // stored, in order; a record the file refuses is left out.
    QList<qint64> insertRecords(const QList<QVariantMap>& records);
    // Writes the given fields into the record whose key is key (any letter case).
    bool updateRecord(const QString& key, const QVariantMap& fields);
    bool updateRecordById(qint64 id, const QVariantMap& fields);
    // Groups the writes that follow into one transaction until commit(), so a batch of added
    // records is written to the disk once. False when one could not be started.
    bool transaction();
    bool commit();
    bool deleteRecord(const QString& key);
    // Deletes every record, or those whose "Path\File" is like pattern; the count deleted or -1.
    int deleteAll(const QString& pattern = QString());

    // Adds what a file made before these existed lacks: the view's indexes and the search
    // index, kept up to date by triggers. Long on a large file: the view has it done on a
    // thread of its own. A file that cannot be written keeps working without them, only slower.
    // stopped, when given, is asked every few milliseconds: once it returns true the step under
    // way is undone and the rest left for the next opening, and the file stays as sound as before.
    void addViewIndexes(const std::function<bool()>& stopped = {});
    // Looks again whether the file has its search index (another connection may have added it).
    void refreshSearchIndex();

private:
    // The connection's SQLite handle, for the long reads and writes that Qt's per-value work
    // would slow down; null when closed.
    sqlite3* handle() const;
    bool addSearchIndex();
    bool updateWhere(const QString& condition, const QVariant& key, const QVariantMap& fields);
    // A record's values in column order, those that do not fit left empty; empty without a key.
    static QVariantList columnValues(const QVariantMap& record);
    // Stores rows (column values) with one statement; false, and nothing stored, when the file
    // refuses one of them.
    bool insertRows(const QList<QVariantList>& rows, QList<qint64>& ids);

    QString connectionName_;
    QString path_;
    QString lastError_;
    bool searchIndex_ = false;
    std::unique_ptr<QSqlQuery> insert_;  // prepared on the first insert
    sqlite3_stmt* insertMany_ = nullptr; // the same for a full group of records
};

} // namespace sonarch
