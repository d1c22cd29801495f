#include "database/SongSearch.h"

#include "database/DatabaseView.h"
#include "database/JetLike.h"
#include "database/SongDatabase.h"
#include "platform/Prompter.h"

#include <QHash>
#include <QStringList>

#include <algorithm>
#include <iterator>

namespace sonarch {

namespace {

// How far the records holding one run of the text are counted, smallest first. A run that
// nearly every record holds ("Art" of "Artist") is counted only up to the limit, so finding
// the rarest run reads a small part of the index. Past the last limit the text is taken to be
// held by many records.
constexpr qint64 kCountLimits[] = {2000, 20000};

} // namespace

void SongSearch::Run(DatabaseView& view, const Dialog& dialog) {
    const int column = view.PopupColumn;
    const QString field = DatabaseView::fieldName(column);
    const QString text =
        dialog.askText ? dialog.askText(QStringLiteral("Enter ") + field + QStringLiteral(" to search for -"))
                       : QString();
    if (text.isEmpty())
        return;
    int row = view.Find(column, text, 0);
    while (row >= 0) {
        view.setCurrentRow(row);
        const SongRecordModel& m = view.model();
        const QString blank = QStringLiteral(" ");
        const auto shown = [&m, row](int column) { return SongRecordModel::shownText(m.text(row, column)); };
        const int choice =
            dialog.showMatch ? dialog.showMatch(blank + shown(4), blank + shown(3), blank + shown(2)) : 0;
        if (choice != 1)
            return;
        row = view.Find(column, text, row + 1);
    }
    if (row == DatabaseView::kReplaced)
        return; // a newer search, started from the window meanwhile, took this one's place
    Prompter::current().message(QStringLiteral("No ") + field + QStringLiteral(" found"), kTitle,
                                MsgButtons::Ok, MsgIcon::None);
}

std::optional<SongSearch::Narrowing> SongSearch::narrowing(const SongDatabase& db, const QString& field,
                                                           const QString& text,
                                                           const std::function<bool()>& stop) {
    if (!db.hasSearchIndex() || !DatabaseView::searchIndexServes(text))
        return Narrowing();
    const QString counted =
        QStringLiteral("SELECT count(*) FROM (SELECT rowid FROM %1 WHERE %2 MATCH ? LIMIT ?)")
            .arg(SongDatabase::kSearchTable, SongDatabase::sqlName(field));
    QStringList runs;
    for (qsizetype i = 0; i + 3 <= text.size(); ++i) {
        // The index folds letter case: "Art" and "ART" are one run.
        const QString run = QLatin1Char('"') +
                            text.mid(i, 3).toLower().replace(QLatin1Char('"'), QStringLiteral("\"\"")) +
                            QLatin1Char('"');
        if (!runs.contains(run))
            runs.append(run);
    }
    Narrowing rarest;
    for (const qint64 limit : kCountLimits) {
        qint64 fewest = limit;
        for (const QString& run : runs) {
            qint64 count = -1;
            if (!db.selectIds(counted, {run, fewest}, [&count](qint64 n, qint64) { count = n; }) || count < 0)
                return std::nullopt;
            if (count < fewest) {
                fewest = count;
                rarest = {run, count};
            }
            // No record holds this run, so none contains the text.
            if (count == 0)
                return rarest;
            if (stop && stop())
                return std::nullopt;
        }
        if (!rarest.run.isEmpty())
            return rarest;
    }
    return Narrowing{QString(), kCountLimits[std::size(kCountLimits) - 1]};
}

bool SongSearch::many(const Narrowing& narrowing) {
    // Every run of the text held by more records than the last limit: the records holding
    // the text, when it is held at all, are likely many, and the first of them in view order
    // is then found at once by the walk, where finding them all costs a pass over the table.
    return narrowing.count >= kCountLimits[std::size(kCountLimits) - 1];
}

namespace {

// The pattern test of a search as SQLite text, its texts appended to binds.
std::optional<QString> searchCondition(const QString& field, const QString& text, QVariantList& binds) {
    const std::optional<QString> sql =
        JetLike::toIndexedSql(QLatin1Char('[') + field + QStringLiteral("] Like ") +
                                  JetLike::quoted(QLatin1Char('*') + text + QLatin1Char('*')),
                              binds);
    if (!sql)
        return std::nullopt;
    return QLatin1Char('(') + *sql + QLatin1Char(')');
}

} // namespace

std::optional<QSet<qint64>> SongSearch::matches(const SongDatabase& db, const QString& field,
                                                const QString& text, const Narrowing& narrowing,
                                                const std::function<bool()>& stop) {
    if (narrowing.count == 0)
        return QSet<qint64>();
    // The records holding the rarest run are the candidates; the pattern then decides, so any
    // run gives the same records, only faster or slower.
    QString where;
    QVariantList binds;
    if (!narrowing.run.isEmpty()) {
        where = QStringLiteral("rowid IN (SELECT rowid FROM %1 WHERE %2 MATCH ?) AND ")
                    .arg(SongDatabase::kSearchTable, SongDatabase::sqlName(field));
        binds.append(narrowing.run);
    }
    const std::optional<QString> condition = searchCondition(field, text, binds);
    if (!condition)
        return std::nullopt;
    QSet<qint64> hits;
    if (!db.selectIds(
            QStringLiteral("SELECT rowid FROM SongData WHERE ") + where + *condition, binds,
            [&hits](qint64 id, qint64) { hits.insert(id); }, stop))
        return std::nullopt;
    return hits;
}

std::optional<QList<int>> SongSearch::walk(const SongDatabase& db, const QString& field, const QString& text,
                                           const QList<qint64>& view, int from, int rows, int& reached,
                                           const std::function<bool()>& stop) {
    QVariantList patternBinds;
    const std::optional<QString> condition = searchCondition(field, text, patternBinds);
    if (!condition)
        return std::nullopt;
    QList<int> found;
    reached = std::max(from, 0);
    const qsizetype last = std::min<qsizetype>(view.size(), qsizetype(reached) + rows);
    // Small blocks first, so a text most records hold answers at once; larger ones after, so a
    // long walk does not pay for a statement per few records.
    qsizetype block = 256;
    while (found.isEmpty() && reached < last) {
        const int end = static_cast<int>(std::min<qsizetype>(reached + block, last));
        QHash<qint64, int> rowOf;
        QVariantList binds;
        rowOf.reserve(end - reached);
        binds.reserve(end - reached + patternBinds.size());
        for (int row = reached; row < end; ++row) {
            rowOf.insert(view[row], row);
            binds.append(view[row]);
        }
        binds.append(patternBinds);
        const QStringList marks(end - reached, QStringLiteral("?"));
        if (!db.selectIds(QStringLiteral("SELECT rowid FROM SongData WHERE rowid IN (%1) AND %2")
                              .arg(marks.join(QLatin1Char(',')), *condition),
                          binds, [&found, &rowOf](qint64 id, qint64) { found.append(rowOf.value(id, -1)); }))
            return std::nullopt;
        reached = end;
        block = std::min<qsizetype>(block * 4, 16384);
        if (stop && stop())
            return std::nullopt;
    }
    found.removeAll(-1);
    std::sort(found.begin(), found.end());
    return found;
}

} // namespace sonarch
