#include "database/SongSearch.h"

#include "database/DatabaseView.h"
#include "database/JetLike.h"
#include "database/SongDatabase.h"
#include "platform/Prompter.h"

#include <QStringList>

namespace sonarch {

namespace {

// How far the records holding one run of the text are counted, smallest first. A run that
// nearly every record holds ("Art" of "Artist") is counted only up to the limit, so finding
// the rarest run reads a small part of the index; a text whose runs all pass the last limit
// is left to the pattern over the whole table, which is then as quick.
constexpr qint64 kCountLimits[] = {2000, 20000, 200000};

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

std::optional<QSet<qint64>> SongSearch::matches(const SongDatabase& db, const QString& field,
                                                const QString& text, const std::function<bool()>& stop) {
    QString where;
    QVariantList binds;
    if (db.hasSearchIndex() && DatabaseView::searchIndexServes(text)) {
        // The records holding the rarest run of three characters of the text are the candidates;
        // the pattern then decides, so any run gives the same records, only faster or slower.
        const QString holding = QStringLiteral("SELECT rowid FROM %1 WHERE %2 MATCH ?")
                                    .arg(SongDatabase::kSearchTable, SongDatabase::sqlName(field));
        const QString counted = QStringLiteral("SELECT count(*) FROM (%1 LIMIT ?)").arg(holding);
        QStringList runs;
        for (qsizetype i = 0; i + 3 <= text.size(); ++i) {
            // The index folds letter case: "Art" and "ART" are one run.
            const QString run = QLatin1Char('"') +
                                text.mid(i, 3).toLower().replace(QLatin1Char('"'), QStringLiteral("\"\"")) +
                                QLatin1Char('"');
            if (!runs.contains(run))
                runs.append(run);
        }
        QString rarest;
        for (const qint64 limit : kCountLimits) {
            qint64 fewest = limit;
            for (const QString& run : runs) {
                qint64 count = -1;
                if (!db.selectIds(counted, {run, fewest}, [&count](qint64 n, qint64) { count = n; }) ||
                    count < 0)
                    return std::nullopt;
                // No record holds this run, so none contains the text.
                if (count == 0)
                    return QSet<qint64>();
                if (count < fewest) {
                    fewest = count;
                    rarest = run;
                }
                if (stop && stop())
                    return std::nullopt;
            }
            if (!rarest.isEmpty())
                break;
        }
        if (!rarest.isEmpty()) {
            where = QStringLiteral("rowid IN (%1) AND ").arg(holding);
            binds.append(rarest);
        }
    }
    const std::optional<QString> sql =
        JetLike::toIndexedSql(QLatin1Char('[') + field + QStringLiteral("] Like ") +
                                  JetLike::quoted(QLatin1Char('*') + text + QLatin1Char('*')),
                              binds);
    if (!sql)
        return std::nullopt;
    QSet<qint64> hits;
    if (!db.selectIds(
            QStringLiteral("SELECT rowid FROM SongData WHERE ") + where + QLatin1Char('(') + *sql +
                QLatin1Char(')'),
            binds, [&hits](qint64 id, qint64) { hits.insert(id); }, stop))
        return std::nullopt;
    return hits;
}

} // namespace sonarch
