#include "database/StoredTagTexts.h"

#include "app/state/Id3v1Tag.h"
#include "database/SongDatabase.h"

#include <QSet>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStringList>

#include <vector>

namespace sonarch {

namespace {
const QStringList& tagFields() {
    static const QStringList fields{QStringLiteral("Song Title"), QStringLiteral("Artist"),
                                    QStringLiteral("Album"), QStringLiteral("Year"),
                                    QStringLiteral("Comment")};
    return fields;
}

// How far the records were searched: one row holding the highest record id seen. Records are
// added in id order, so an opening searches only those added since the last one, not the whole
// of a large database each time. Older readers ignore the table.
const QString kCheckedTable = QStringLiteral("TagTextsShown");

qint64 checkedThrough(QSqlDatabase& connection) {
    QSqlQuery query(connection);
    // A database that never had the table (an earlier version's) is searched whole.
    if (!query.exec(QStringLiteral("SELECT Through FROM %1").arg(kCheckedTable)) || !query.next())
        return 0;
    return query.value(0).toLongLong();
}

qint64 highestId(QSqlDatabase& connection) {
    QSqlQuery query(connection);
    if (!query.exec(QStringLiteral("SELECT coalesce(max(rowid), 0) FROM SongData")) || !query.next())
        return -1;
    return query.value(0).toLongLong();
}

bool setCheckedThrough(QSqlDatabase& connection, qint64 id) {
    QSqlQuery query(connection);
    if (!query.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (Through INTEGER)").arg(kCheckedTable)) ||
        !query.exec(QStringLiteral("DELETE FROM %1").arg(kCheckedTable)))
        return false;
    query.prepare(QStringLiteral("INSERT INTO %1 (Through) VALUES (?)").arg(kCheckedTable));
    query.addBindValue(id);
    return query.exec();
}
} // namespace

int StoredTagTexts::normalise(const QSqlDatabase& db, qint64 limit) {
    QSqlDatabase connection = db;
    const qint64 through = checkedThrough(connection);
    const qint64 highest = highestId(connection);
    if (highest < 0)
        return -1;
    if (highest <= through)
        return 0; // nothing added since the last search: no reading, no writing
    if (limit >= 0 && highest - through > limit)
        return -1;
    // SQLite's text functions stop at a NUL, so the test looks at the value's bytes; only the
    // few records it finds come back to be rewritten.
    QStringList columns, holdsNul;
    for (const QString& field : tagFields()) {
        const QString name = SongDatabase::sqlName(field);
        columns.append(name);
        holdsNul.append(QStringLiteral("instr(CAST(%1 AS BLOB), x'00') > 0").arg(name));
    }
    QSqlQuery find(connection);
    find.setForwardOnly(true);
    find.prepare(QStringLiteral("SELECT rowid, %1 FROM SongData WHERE rowid > ? AND rowid <= ? AND (%2)")
                     .arg(columns.join(QStringLiteral(", ")), holdsNul.join(QStringLiteral(" OR "))));
    find.addBindValue(through);
    find.addBindValue(highest);
    if (!find.exec())
        return -1;
    struct Change {
        qint64 id;
        int column;
        QString shown;
    };
    QList<Change> changes;
    QSet<qint64> records;
    while (find.next()) {
        for (int column = 0; column < columns.size(); ++column) {
            const QVariant stored = find.value(column + 1);
            if (stored.isNull())
                continue;
            const QString text = stored.toString();
            const QString shown = Id3v1Tag::shownText(text);
            if (shown != text) {
                changes.append({find.value(0).toLongLong(), column, shown});
                records.insert(find.value(0).toLongLong());
            }
        }
    }
    find.finish();
    if (!connection.transaction())
        return -1;
    // One prepared statement per column: an old database may hold thousands of padded values.
    std::vector<QSqlQuery> updates;
    for (const QString& column : columns) {
        updates.emplace_back(connection);
        updates.back().prepare(QStringLiteral("UPDATE SongData SET %1 = ? WHERE rowid = ?").arg(column));
    }
    bool written = true;
    for (const Change& change : changes) {
        QSqlQuery& update = updates[static_cast<size_t>(change.column)];
        update.bindValue(0, change.shown);
        update.bindValue(1, change.id);
        if (!update.exec()) {
            written = false;
            break;
        }
    }
    updates.clear();
    if (!written || !setCheckedThrough(connection, highest)) {
        connection.rollback();
        return -1;
    }
    return connection.commit() ? static_cast<int>(records.size()) : -1;
}

} // namespace sonarch
