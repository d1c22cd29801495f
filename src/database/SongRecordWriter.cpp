#include "database/SongRecordWriter.h"

#include "database/SongDatabase.h"

#include <QSqlQuery>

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
