/*
 * Keeps one connection open for as long as requests name the same path, and compares the request's
 * number with latest before, during and after the query.
 */
#include "database/ViewIdReader.h"

#include "database/SongDatabase.h"

namespace sonarch {

ViewIdReader::ViewIdReader(QObject* parent) : QObject(parent) {}

ViewIdReader::~ViewIdReader() {
    close();
}

void ViewIdReader::close() {
    db_.reset();
}

void ViewIdReader::read(quint64 request, const QString& path, const QString& sql, const QVariantList& binds) {
    const auto overtaken = [this, request] { return latest.load() != request; };
    if (overtaken())
        return;
    if (!db_ || db_->path() != path) {
        db_ = std::make_unique<SongDatabase>(QStringLiteral("SongDataReader-") +
                                             QString::number(quintptr(this), 16));
        // Rewriting stored texts is the view's upgrade's work, not a reader's.
        if (!db_->open(path, 0)) {
            // Dropping the failed connection makes the next request try to open the file again.
            db_.reset();
            Q_EMIT done(request, {}, false);
            return;
        }
    }
    QList<qint64> ids;
    const bool ok = db_->selectIds(
        sql, binds, [&ids](qint64 id, qint64) { ids.append(id); }, overtaken);
    // The number is checked again because a newer request can arrive while the query runs.
    if (!overtaken())
        Q_EMIT done(request, ids, ok);
}

} // namespace sonarch
