#pragma once

#include <QObject>
#include <QSqlDatabase>
#include <QStringList>
#include <QVariantMap>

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
    bool open(const QString& path);
    void close();
    bool isOpen() const;
    QString path() const { return path_; }
    QString lastError() const { return lastError_; }
    QSqlDatabase connection() const;

    // A field name as an SQLite identifier.
    static QString sqlName(const QString& field);
    // A value fits its column (Info always fits).
    static bool fits(int column, const QString& value);

    // Stores a record of field name -> value. Values longer than their column are left out, as
    // the file refuses them. insertRecord fails when the key is missing, too long or present.
    bool insertRecord(const QVariantMap& record);
    // Writes the given fields into the record whose key is key (any letter case).
    bool updateRecord(const QString& key, const QVariantMap& fields);
    bool deleteRecord(const QString& key);
    // Deletes every record, or those whose "Path\File" is like pattern; the count deleted or -1.
    int deleteAll(const QString& pattern = QString());

private:
    QString connectionName_;
    QString path_;
    QString lastError_;
};

} // namespace sonarch
