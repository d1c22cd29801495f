#include "database/StoredTagTexts.h"

#include "app/state/Id3v1Tag.h"
#include "database/SongDatabase.h"

#include <QSet>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStringList>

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
    QSqlQuery update(connection);
    for (const Change& change : changes) {
        update.prepare(
            QStringLiteral("UPDATE SongData SET %1 = ? WHERE rowid = ?").arg(columns[change.column]));
        update.addBindValue(change.shown);
        update.addBindValue(change.id);
        if (!update.exec()) {
            connection.rollback();
            return -1;
        }
    }
    return connection.commit() ? static_cast<int>(records.size()) : -1;
}

} // namespace sonarch
