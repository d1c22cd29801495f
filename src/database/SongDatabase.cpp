#include "database/SongDatabase.h"

#include "database/JetLike.h"
#include "database/StoredTagTexts.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

#include <sqlite3.h>

#include <algorithm>

namespace sonarch {

const QStringList SongDatabase::kFields = {
    QStringLiteral("Path"),   QStringLiteral("File"),        QStringLiteral("Song Title"),
    QStringLiteral("Artist"), QStringLiteral("Album"),       QStringLiteral("Comment"),
    QStringLiteral("Genre"),  QStringLiteral("Duration"),    QStringLiteral("Year"),
    QStringLiteral("Tempo"),  QStringLiteral("Lyricist"),    QStringLiteral("Composer"),
    QStringLiteral("Key"),    QStringLiteral("Web Address"), QStringLiteral("E-Mail"),
    QStringLiteral("Info"),   QStringLiteral("Path\\File")};

// SQLite's own functions only, so any program that reads the file can also write it. Read as
// bytes: a text function would stop at a NUL byte inside the value.
const QString SongDatabase::kTypeExpression =
    QStringLiteral("upper(substr(CAST(\"Path\\File\" AS BLOB), -4))");

const QList<int> SongDatabase::kSizes = {80, 50, 30, 30, 30, 30, 30, 8, 4, 30, 30, 30, 20, 40, 30, 0, 100};

namespace {

// Opens a connection of its own name on path; the caller removes it.
QSqlDatabase openConnection(const QString& name, const QString& path) {
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
    db.setDatabaseName(path);
    db.open();
    return db;
}

} // namespace

SongDatabase::SongDatabase(const QString& connectionName) : connectionName_(connectionName) {}

SongDatabase::~SongDatabase() {
    close();
}

QString SongDatabase::typeKey(const QString& playFileType) {
    if (!playFileType.startsWith(QStringLiteral("*.")) || playFileType.size() != 5)
        return {};
    // Wildcards, dots and letters outside ASCII leave the type to the pattern.
    const QString ext = playFileType.mid(2);
    for (const QChar c : ext)
        if (c.unicode() >= 0x80 || !(c.isLetterOrNumber() || c == QLatin1Char('_')))
            return {};
    return QLatin1Char('.') + ext.toUpper();
}

namespace {

// Whether the file holds a table or an index of that name.
bool hasObject(QSqlDatabase& db, const QString& name) {
    QSqlQuery query(db);
    query.prepare(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name = ?"));
    query.addBindValue(name);
    return query.exec() && query.next() && query.value(0).toInt() > 0;
}

// Runs the statements in one transaction; false (and nothing changed) when one fails.
bool runAll(QSqlDatabase& db, const QStringList& statements) {
    if (!db.transaction())
        return false;
    {
        QSqlQuery query(db);
        for (const QString& statement : statements) {
            if (!query.exec(statement)) {
                query.finish();
                db.rollback();
                return false;
            }
        }
    }
    return db.commit();
}

} // namespace

namespace {

// SQLite asks the handler every this many steps of a statement; a step is well under a
// microsecond, so a stop is seen within a few milliseconds.
constexpr int kStepsPerStopCheck = 10000;

int askStopped(void* stopped) {
    return (*static_cast<const std::function<bool()>*>(stopped))() ? 1 : 0;
}

} // namespace

void SongDatabase::addViewIndexes(const std::function<bool()>& stopped) {
    QSqlDatabase db = connection();
    sqlite3* handle = this->handle();
    if (!handle)
        return;
    // An interrupted statement is undone by SQLite itself: a half-built index never stays.
    if (stopped)
        sqlite3_progress_handler(handle, kStepsPerStopCheck, askStopped,
                                 const_cast<std::function<bool()>*>(&stopped));
    const auto stop = [&stopped] { return stopped && stopped(); };
    // One index at a time, so other connections wait for the file only briefly; a file left
    // half done is finished at the next opening.
    if (!hasObject(db, QStringLiteral("TypeIndex%1").arg(kButtonColumns))) {
        QSqlQuery query(db);
        for (int i = 0; i < kButtonColumns && !stop(); ++i)
            if (!query.exec(QStringLiteral("CREATE INDEX IF NOT EXISTS TypeIndex%1 ON SongData(%2, %3)")
                                .arg(i + 1)
                                .arg(kTypeExpression, sqlName(kFields[i]))))
                break;
    }
    if (!stop())
        searchIndex_ = hasObject(db, kSearchTable) || addSearchIndex();
    if (stopped)
        sqlite3_progress_handler(handle, 0, nullptr, nullptr);
}

bool SongDatabase::hasViewIndexes() const {
    QSqlDatabase db = connection();
    return isOpen() && hasObject(db, QStringLiteral("TypeIndex%1").arg(kButtonColumns));
}

void SongDatabase::refreshSearchIndex() {
    QSqlDatabase db = connection();
    searchIndex_ = isOpen() && hasObject(db, kSearchTable);
}

bool SongDatabase::addSearchIndex() {
    QStringList names, fresh, old;
    for (int i = 0; i < kButtonColumns; ++i) {
        names.append(sqlName(kFields[i]));
        fresh.append(QStringLiteral("new.") + sqlName(kFields[i]));
        old.append(QStringLiteral("old.") + sqlName(kFields[i]));
    }
    const QString columns = names.join(QStringLiteral(", "));
    const QString insertNew = QStringLiteral("INSERT INTO %1(rowid, %2) VALUES (new.rowid, %3);")
                                  .arg(kSearchTable, columns, fresh.join(QStringLiteral(", ")));
    const QString deleteOld =
        QStringLiteral("INSERT INTO %1(%1, rowid, %2) VALUES ('delete', old.rowid, %3);")
            .arg(kSearchTable, columns, old.join(QStringLiteral(", ")));
    QSqlDatabase db = connection();
    return runAll(
        db,
        // Which column holds a run is kept, not where in it: a search asks for all the runs of
        // its text, and adding a record costs little more than without the index.
        {QStringLiteral("CREATE VIRTUAL TABLE %1 USING fts5(%2, content='SongData', content_rowid='rowid', "
                        "tokenize='trigram', detail='column')")
             .arg(kSearchTable, columns),
         QStringLiteral("CREATE TRIGGER %1Insert AFTER INSERT ON SongData BEGIN %2 END")
             .arg(kSearchTable, insertNew),
         QStringLiteral("CREATE TRIGGER %1Delete AFTER DELETE ON SongData BEGIN %2 END")
             .arg(kSearchTable, deleteOld),
         QStringLiteral("CREATE TRIGGER %1Update AFTER UPDATE ON SongData BEGIN %2 %3 END")
             .arg(kSearchTable, deleteOld, insertNew),
         QStringLiteral("INSERT INTO %1(%1) VALUES ('rebuild')").arg(kSearchTable)});
}

QString SongDatabase::sqlName(const QString& field) {
    QString name = field;
    name.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + name + QLatin1Char('"');
}

bool SongDatabase::fits(int column, const QString& value) {
    if (column < 0 || column >= kSizes.size())
        return false;
    return kSizes[column] == 0 || value.size() <= kSizes[column];
}

bool SongDatabase::MakeDatabase(const QString& path, QString* error) {
    const auto fail = [error](const QString& text) {
        if (error)
            *error = text;
        return false;
    };
    if (QFileInfo::exists(path) && !QFile::remove(path))
        return fail(QStringLiteral("Cannot delete the file ") + path);
    const QString name = QStringLiteral("make-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    bool ok = true;
    QString message;
    {
        QSqlDatabase db = openConnection(name, path);
        if (!db.isOpen()) {
            ok = false;
            message = db.lastError().text();
        } else {
            // Text compares without regard to case, as the key and the sort order expect.
            QStringList columns;
            for (int i = 0; i < kFields.size(); ++i) {
                QString column = sqlName(kFields[i]) + QStringLiteral(" TEXT COLLATE NOCASE");
                if (kSizes[i] > 0)
                    column +=
                        QStringLiteral(" CHECK (length(%1) <= %2)").arg(sqlName(kFields[i])).arg(kSizes[i]);
                if (i == kPathFile)
                    column += QStringLiteral(" NOT NULL");
                columns.append(column);
            }
            QStringList statements{QStringLiteral("CREATE TABLE SongData (") +
                                   columns.join(QStringLiteral(", ")) + QLatin1Char(')')};
            // Plain indexes on columns 0 to 14, nulls left out; the key's index is number 17.
            for (int i = 0; i < 15; ++i)
                statements.append(
                    QStringLiteral("CREATE INDEX NewIndex%1 ON SongData(%2) WHERE %2 IS NOT NULL")
                        .arg(i + 1)
                        .arg(sqlName(kFields[i])));
            statements.append(QStringLiteral("CREATE UNIQUE INDEX NewIndex17 ON SongData(%1)")
                                  .arg(sqlName(kFields[kPathFile])));
            QSqlQuery query(db);
            for (const QString& statement : statements) {
                if (!query.exec(statement)) {
                    ok = false;
                    message = query.lastError().text();
                    break;
                }
            }
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    if (!ok) {
        QFile::remove(path);
        return fail(message);
    }
    return true;
}

bool SongDatabase::open(const QString& path, qint64 normaliseUpTo) {
    close();
    lastError_.clear();
    if (!QFileInfo(path).isFile()) {
        lastError_ = QStringLiteral("Could not find file '") + path + QStringLiteral("'.");
        return false;
    }
    bool ok = false;
    {
        QSqlDatabase db = openConnection(connectionName_, path);
        if (!db.isOpen()) {
            lastError_ = db.lastError().text();
        } else {
            QSqlQuery probe(db);
            // Reading the schema fails on a file that is not an SQLite database.
            probe.prepare(
                QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = ?"));
            probe.addBindValue(QStringLiteral("SongData"));
            const bool read = probe.exec() && probe.next();
            const int tables = read ? probe.value(0).toInt() : 0;
            // A statement still open keeps the connection busy, and the Like function cannot
            // be set up on a busy connection.
            probe.finish();
            if (!read)
                lastError_ = QStringLiteral("Unrecognized database format '") + path + QStringLiteral("'.");
            else if (tables == 0)
                lastError_ = QStringLiteral("The database has no table 'SongData'.");
            else if (!JetLike::install(db))
                lastError_ = QStringLiteral("The database's pattern matching could not be set up.");
            else
                ok = true;
            // Values stored with another tagger's NUL padding, by an earlier version; a file that
            // cannot be written still opens, and its grid still shows the values cleanly.
            if (ok)
                StoredTagTexts::normalise(db, normaliseUpTo);
        }
        if (!ok)
            db.close();
    }
    if (!ok) {
        QSqlDatabase::removeDatabase(connectionName_);
        return false;
    }
    path_ = path;
    refreshSearchIndex();
    return true;
}

void SongDatabase::close() {
    searchIndex_ = false;
    insert_.reset();
    sqlite3_finalize(insertMany_);
    insertMany_ = nullptr;
    if (!QSqlDatabase::contains(connectionName_))
        return;
    {
        QSqlDatabase db = QSqlDatabase::database(connectionName_, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(connectionName_);
    path_.clear();
}

bool SongDatabase::isOpen() const {
    return QSqlDatabase::contains(connectionName_) && QSqlDatabase::database(connectionName_, false).isOpen();
}

QSqlDatabase SongDatabase::connection() const {
    return QSqlDatabase::database(connectionName_, false);
}

sqlite3* SongDatabase::handle() const {
    if (!isOpen())
        return nullptr;
    const QVariant handle = connection().driver()->handle();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3* const*>(handle.data());
}

bool SongDatabase::selectIds(const QString& sql, const QVariantList& binds,
                             const std::function<void(qint64 id, qint64 number)>& row,
                             const std::function<bool()>& stop) const {
    sqlite3* db = handle();
    if (!db)
        return false;
    sqlite3_stmt* statement = nullptr;
    const QByteArray text = sql.toUtf8();
    if (sqlite3_prepare_v2(db, text.constData(), static_cast<int>(text.size()), &statement, nullptr) !=
        SQLITE_OK)
        return false;
    bool ok = true;
    for (int i = 0; i < binds.size() && ok; ++i) {
        const QVariant& v = binds[i];
        if (v.isNull()) {
            ok = sqlite3_bind_null(statement, i + 1) == SQLITE_OK;
        } else if (v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Int) {
            ok = sqlite3_bind_int64(statement, i + 1, v.toLongLong()) == SQLITE_OK;
        } else {
            const QByteArray utf8 = v.toString().toUtf8();
            ok = sqlite3_bind_text(statement, i + 1, utf8.constData(), static_cast<int>(utf8.size()),
                                   SQLITE_TRANSIENT) == SQLITE_OK;
        }
    }
    const bool second = sqlite3_column_count(statement) > 1;
    // Also while SQLite sorts, before the first row: seconds on a large file without the
    // sort column's index.
    if (stop)
        sqlite3_progress_handler(db, kStepsPerStopCheck, askStopped,
                                 const_cast<std::function<bool()>*>(&stop));
    int rc = SQLITE_DONE;
    for (qint64 n = 1; ok && (rc = sqlite3_step(statement)) == SQLITE_ROW; ++n) {
        row(sqlite3_column_int64(statement, 0), second ? sqlite3_column_int64(statement, 1) : 0);
        if (stop && n % 4096 == 0 && stop())
            ok = false;
    }
    if (stop)
        sqlite3_progress_handler(db, 0, nullptr, nullptr);
    sqlite3_finalize(statement);
    return ok && rc == SQLITE_DONE;
}

bool SongDatabase::selectKeys(const std::function<void(qint64 id, QString key)>& row) const {
    sqlite3* db = handle();
    if (!db)
        return false;
    sqlite3_stmt* statement = nullptr;
    const QByteArray sql =
        QStringLiteral("SELECT rowid, %1 FROM SongData").arg(sqlName(kFields[kPathFile])).toUtf8();
    if (sqlite3_prepare_v2(db, sql.constData(), static_cast<int>(sql.size()), &statement, nullptr) !=
        SQLITE_OK)
        return false;
    int rc;
    while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, 1));
        row(sqlite3_column_int64(statement, 0), QString::fromUtf8(text, sqlite3_column_bytes(statement, 1)));
    }
    sqlite3_finalize(statement);
    return rc == SQLITE_DONE;
}

qint64 SongDatabase::dataVersion() const {
    qint64 version = -1;
    selectIds(QStringLiteral("PRAGMA data_version"), {}, [&version](qint64 v, qint64) { version = v; });
    return version;
}

qint64 SongDatabase::highestId() const {
    qint64 highest = 0;
    selectIds(QStringLiteral("SELECT max(rowid) FROM SongData"), {},
              [&highest](qint64 id, qint64) { highest = id; });
    return std::max<qint64>(highest, 0);
}

QVariantList SongDatabase::columnValues(const QVariantMap& record) {
    QVariantList values(kFields.size());
    for (auto it = record.cbegin(); it != record.cend(); ++it) {
        const int column = static_cast<int>(kFields.indexOf(it.key()));
        if (column >= 0 && fits(column, it.value().toString()))
            values[column] = it.value().toString();
    }
    if (!values[kPathFile].isValid())
        return {};
    return values;
}

bool SongDatabase::insertRecord(const QVariantMap& record, qint64* id) {
    if (!isOpen())
        return false;
    const QVariantList values = columnValues(record);
    if (values.isEmpty())
        return false;
    // One statement for every record: a batch of added records is not parsed again each time.
    if (!insert_) {
        QStringList names, marks;
        for (const QString& field : kFields) {
            names.append(sqlName(field));
            marks.append(QStringLiteral("?"));
        }
        insert_ = std::make_unique<QSqlQuery>(connection());
        if (!insert_->prepare(QStringLiteral("INSERT INTO SongData (%1) VALUES (%2)")
                                  .arg(names.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))))) {
            lastError_ = insert_->lastError().text();
            insert_.reset();
            return false;
        }
    }
    // A value left out (missing or too long) stays empty, as a column not written does.
    for (int i = 0; i < values.size(); ++i)
        insert_->bindValue(i, values[i]);
    const bool ok = insert_->exec();
    if (!ok)
        lastError_ = insert_->lastError().text();
    else if (id)
        *id = insert_->lastInsertId().toLongLong();
    insert_->finish();
    return ok;
}

namespace {

// Records stored by one statement: the search index writes what it gathered at the end of every
// statement, so one statement per record would cost a write of the index per record.
constexpr qsizetype kRecordsPerInsert = 500;

} // namespace

QList<qint64> SongDatabase::insertRecords(const QList<QVariantMap>& records) {
    QList<qint64> ids;
    if (!isOpen())
        return ids;
    for (qsizetype start = 0; start < records.size(); start += kRecordsPerInsert) {
        const QList<QVariantMap> group = records.mid(start, kRecordsPerInsert);
        QList<QVariantList> rows;
        for (const QVariantMap& record : group) {
            QVariantList values = columnValues(record);
            if (!values.isEmpty())
                rows.append(std::move(values));
        }
        if (rows.isEmpty() || insertRows(rows, ids))
            continue;
        // A record the file refuses (a key stored meanwhile by another program) leaves the group
        // unstored: one at a time, only that record is left out.
        for (const QVariantMap& record : group) {
            qint64 id = -1;
            if (insertRecord(record, &id))
                ids.append(id);
        }
    }
    return ids;
}

bool SongDatabase::insertRows(const QList<QVariantList>& rows, QList<qint64>& ids) {
    sqlite3* db = handle();
    if (!db)
        return false;
    // Straight to SQLite: Qt takes the better part of a second to prepare a statement of
    // thousands of marks, and converts every value twice on the way.
    const bool full = rows.size() == kRecordsPerInsert;
    sqlite3_stmt* statement = full ? insertMany_ : nullptr;
    if (!statement) {
        QStringList names, marks;
        for (const QString& field : kFields) {
            names.append(sqlName(field));
            marks.append(QStringLiteral("?"));
        }
        const QString row = QLatin1Char('(') + marks.join(QStringLiteral(", ")) + QLatin1Char(')');
        QStringList values;
        for (qsizetype i = 0; i < rows.size(); ++i)
            values.append(row);
        // The key comes back with each id, as the order of the returned rows is not promised.
        const QByteArray sql = QStringLiteral("INSERT INTO SongData (%1) VALUES %2 RETURNING rowid, %3")
                                   .arg(names.join(QStringLiteral(", ")), values.join(QStringLiteral(", ")),
                                        sqlName(kFields[kPathFile]))
                                   .toUtf8();
        if (sqlite3_prepare_v2(db, sql.constData(), static_cast<int>(sql.size()), &statement, nullptr) !=
            SQLITE_OK) {
            lastError_ = QString::fromUtf8(sqlite3_errmsg(db));
            sqlite3_finalize(statement);
            return false;
        }
        if (full)
            insertMany_ = statement;
    }
    int index = 0;
    bool bound = true;
    for (const QVariantList& values : rows) {
        for (const QVariant& value : values) {
            ++index;
            // As Qt binds a value: no value, or a null text, is stored as NULL.
            const QString text = value.toString();
            if (text.isNull()) {
                bound = bound && sqlite3_bind_null(statement, index) == SQLITE_OK;
            } else {
                const QByteArray utf8 = text.toUtf8();
                bound =
                    bound && sqlite3_bind_text(statement, index, utf8.constData(),
                                               static_cast<int>(utf8.size()), SQLITE_TRANSIENT) == SQLITE_OK;
            }
        }
    }
    QHash<QString, qint64> stored;
    stored.reserve(rows.size());
    int rc = SQLITE_ERROR;
    if (bound) {
        while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
            const auto* key = reinterpret_cast<const char*>(sqlite3_column_text(statement, 1));
            stored.insert(QString::fromUtf8(key, sqlite3_column_bytes(statement, 1)),
                          sqlite3_column_int64(statement, 0));
        }
    }
    if (rc != SQLITE_DONE)
        lastError_ = QString::fromUtf8(sqlite3_errmsg(db));
    sqlite3_reset(statement);
    if (statement != insertMany_)
        sqlite3_finalize(statement);
    if (rc != SQLITE_DONE)
        return false;
    for (const QVariantList& values : rows)
        ids.append(stored.value(values[kPathFile].toString(), -1));
    return true;
}

bool SongDatabase::updateRecord(const QString& key, const QVariantMap& fields) {
    return updateWhere(sqlName(kFields[kPathFile]), key, fields);
}

bool SongDatabase::updateRecordById(qint64 id, const QVariantMap& fields) {
    return updateWhere(QStringLiteral("rowid"), id, fields);
}

bool SongDatabase::transaction() {
    return isOpen() && connection().transaction();
}

bool SongDatabase::commit() {
    return isOpen() && connection().commit();
}

bool SongDatabase::updateWhere(const QString& condition, const QVariant& key, const QVariantMap& fields) {
    if (!isOpen())
        return false;
    bool all = true;
    // One statement per field, so a value the file refuses leaves only that column as it was.
    for (auto it = fields.cbegin(); it != fields.cend(); ++it) {
        const int column = static_cast<int>(kFields.indexOf(it.key()));
        if (column < 0 || !fits(column, it.value().toString())) {
            all = false;
            continue;
        }
        QSqlQuery query(connection());
        query.prepare(
            QStringLiteral("UPDATE SongData SET %1 = ? WHERE %2 = ?").arg(sqlName(it.key()), condition));
        query.addBindValue(it.value().isNull() ? QVariant() : QVariant(it.value().toString()));
        query.addBindValue(key);
        if (!query.exec()) {
            lastError_ = query.lastError().text();
            all = false;
        }
    }
    return all;
}

bool SongDatabase::deleteRecord(const QString& key) {
    if (!isOpen())
        return false;
    QSqlQuery query(connection());
    query.prepare(QStringLiteral("DELETE FROM SongData WHERE %1 = ?").arg(sqlName(kFields[kPathFile])));
    query.addBindValue(key);
    return query.exec();
}

int SongDatabase::deleteAll(const QString& pattern) {
    if (!isOpen())
        return -1;
    QSqlQuery query(connection());
    if (pattern.isNull()) {
        if (!query.exec(QStringLiteral("DELETE FROM SongData")))
            return -1;
    } else {
        query.prepare(
            QStringLiteral("DELETE FROM SongData WHERE %1 LIKE ?").arg(sqlName(kFields[kPathFile])));
        query.addBindValue(pattern);
        if (!query.exec())
            return -1;
    }
    return query.numRowsAffected();
}

} // namespace sonarch
