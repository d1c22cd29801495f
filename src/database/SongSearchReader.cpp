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

void SongSearchReader::find(quint64 request, const QString& path, const QString& field, const QString& text,
                            const QList<qint64>& view, int from, bool onward) {
    const auto overtaken = [this, request] { return latest.load() != request; };
    if (overtaken())
        return;
    Answer answer;
    if (!db_ || db_->path() != path) {
        db_ = std::make_unique<SongDatabase>(QStringLiteral("SongDataSearch-") +
                                             QString::number(quintptr(this), 16));
        if (!db_->open(path)) {
            db_.reset();
            Q_EMIT found(request, answer);
            return;
        }
    }
    // The search index may have been added since the connection was opened.
    db_->refreshSearchIndex();
    std::optional<SongSearch::Narrowing> narrowing;
    if (!onward) {
        narrowing = SongSearch::narrowing(*db_, field, text, overtaken);
        if (!narrowing) {
            if (!overtaken())
                Q_EMIT found(request, answer);
            return;
        }
    }
    if (onward || SongSearch::many(*narrowing)) {
        // The view's records in order, so the first matches come at once; a text held by
        // fewer records than thought, far apart, is then found in the whole file instead.
        const std::optional<QList<int>> rows =
            SongSearch::walk(*db_, field, text, view, from, kWalkRows, answer.reached, overtaken);
        answer.ok = rows.has_value();
        answer.rows = rows.value_or(QList<int>());
        if (!answer.ok || !answer.rows.isEmpty() || answer.reached >= view.size()) {
            if (!overtaken())
                Q_EMIT found(request, answer);
            return;
        }
    }
    const std::optional<QSet<qint64>> ids =
        SongSearch::matches(*db_, field, text, narrowing.value_or(SongSearch::Narrowing()), overtaken);
    answer = {ids.has_value(), true, ids.value_or(QSet<qint64>()), {}, 0};
    if (!overtaken())
        Q_EMIT found(request, answer);
}

} // namespace sonarch
