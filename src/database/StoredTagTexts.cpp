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
} // namespace

int StoredTagTexts::normalise(const QSqlDatabase& db) {
    // SQLite's text functions stop at a NUL, so the test looks at the value's bytes; only the
    // few records it finds come back to be rewritten.
    QStringList columns, holdsNul;
    for (const QString& field : tagFields()) {
        const QString name = SongDatabase::sqlName(field);
        columns.append(name);
        holdsNul.append(QStringLiteral("instr(CAST(%1 AS BLOB), x'00') > 0").arg(name));
    }
    QSqlDatabase connection = db;
    QSqlQuery find(connection);
    find.setForwardOnly(true);
    if (!find.exec(QStringLiteral("SELECT rowid, %1 FROM SongData WHERE %2")
                       .arg(columns.join(QStringLiteral(", ")), holdsNul.join(QStringLiteral(" OR ")))))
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
    if (changes.isEmpty())
        return 0;
    if (!connection.transaction())
        return -1;
    // One prepared statement per column: an old database may hold thousands of padded values.
    std::vector<QSqlQuery> updates;
    for (const QString& column : columns) {
        updates.emplace_back(connection);
        updates.back().prepare(QStringLiteral("UPDATE SongData SET %1 = ? WHERE rowid = ?").arg(column));
    }
    for (const Change& change : changes) {
        QSqlQuery& update = updates[static_cast<size_t>(change.column)];
        update.bindValue(0, change.shown);
        update.bindValue(1, change.id);
        if (!update.exec()) {
            updates.clear();
            connection.rollback();
            return -1;
        }
    }
    updates.clear();
    return connection.commit() ? static_cast<int>(records.size()) : -1;
}

} // namespace sonarch
