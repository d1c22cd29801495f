#include "database/SongSearchReader.h"

#include "database/SongDatabase.h"
#include "database/SongSearch.h"

#include <algorithm>
#include <vector>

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
        // Rewriting stored texts is the view's upgrade's work, not a reader's.
        if (!db_->open(path, 0)) {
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
    // Where the matches stand in the view is worked out here too: a large view is a long
    // walk, which the window's thread then need not make.
    if (!answer.ids.isEmpty()) {
        // A mark per record id: a million lookups in the set of ids would cost more than the
        // search itself.
        qint64 highest = 0;
        for (const qint64 id : answer.ids)
            highest = std::max(highest, id);
        std::vector<bool> matching(static_cast<size_t>(highest) + 1, false);
        for (const qint64 id : answer.ids)
            if (id >= 0)
                matching[static_cast<size_t>(id)] = true;
        for (int row = 0; row < view.size(); ++row) {
            const qint64 id = view[row];
            if (id >= 0 && id <= highest && matching[static_cast<size_t>(id)])
                answer.rows.append(row);
        }
    }
    if (!overtaken())
        Q_EMIT found(request, answer);
}

} // namespace sonarch
