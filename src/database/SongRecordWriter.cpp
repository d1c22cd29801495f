#include "database/SongRecordWriter.h"

#include "database/SongDatabase.h"

#include <QSqlQuery>

#include <algorithm>

namespace sonarch {

SongRecordWriter::SongRecordWriter(QObject* parent) : QObject(parent) {}

SongRecordWriter::~SongRecordWriter() {
    close();
}

bool SongRecordWriter::open(const QString& path) {
    close();
    db_ = std::make_unique<SongDatabase>(QStringLiteral("SongDataWriter-") +
                                         QString::number(quintptr(this), 16));
    if (db_->open(path)) {
        // Each record goes into every index of the file: with the indexes' pages kept in
        // memory the rate holds as the file grows. Only this connection, only while it adds.
        QSqlQuery(db_->connection()).exec(QStringLiteral("PRAGMA cache_size = -65536"));
        return true;
    }
    db_.reset();
    return false;
}

void SongRecordWriter::close() {
    db_.reset();
}

QSet<QString> SongRecordWriter::knownKeys(const std::vector<bool>& members) const {
    QSet<QString> keys;
    if (!db_)
        return keys;
    const auto count = static_cast<qint64>(members.size());
    keys.reserve(std::count(members.cbegin(), members.cend(), true));
    db_->selectKeys([&](qint64 id, QString key) {
        if (id >= 0 && id < count && members[static_cast<size_t>(id)])
            keys.insert(std::move(key).toUpper());
    });
    return keys;
}

QList<qint64> SongRecordWriter::write(const QList<QVariantMap>& records) {
    if (!db_)
        return {};
    const bool grouped = db_->transaction();
    const QList<qint64> ids = db_->insertRecords(records);
    if (grouped)
        db_->commit();
    return ids;
}

} // namespace sonarch
