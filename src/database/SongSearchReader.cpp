#include "database/SongSearchReader.h"

#include "database/SongDatabase.h"
#include "database/SongSearch.h"

namespace sonarch {

SongSearchReader::SongSearchReader(QObject* parent) : QObject(parent) {}

SongSearchReader::~SongSearchReader() {
    close();
}

void SongSearchReader::close() {
    db_.reset();
}

void SongSearchReader::find(quint64 request, const QString& path, const QString& field, const QString& text) {
    const auto overtaken = [this, request] { return latest.load() != request; };
    if (overtaken())
        return;
    if (!db_ || db_->path() != path) {
        db_ = std::make_unique<SongDatabase>(QStringLiteral("SongDataSearch-") +
                                             QString::number(quintptr(this), 16));
        if (!db_->open(path)) {
            db_.reset();
            Q_EMIT found(request, {}, false);
            return;
        }
    }
    // The search index may have been added since the connection was opened.
    db_->refreshSearchIndex();
    const std::optional<QSet<qint64>> ids = SongSearch::matches(*db_, field, text, overtaken);
    if (!overtaken())
        Q_EMIT found(request, ids.value_or(QSet<qint64>()), ids.has_value());
}

} // namespace sonarch
