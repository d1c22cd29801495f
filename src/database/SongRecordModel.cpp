/*
 * Serves a table of song records from a list of ids, fetching values in pages through the loader
 * only when a cell is asked for. Reads pass through record(), which fills and trims the page
 * cache; edits go to the writer first and then into the cached page. The row count is kept apart
 * from the ids, so rows can be announced before their ids arrive. Whatever changes the ids also
 * drops the cached pages that no longer match them.
 */
#include "database/SongRecordModel.h"

#include "app/state/Id3v1Tag.h"
#include "database/SongDatabase.h"

namespace sonarch {

// The position is the column number: flags() counts on Path being 0 and Genre 6.
const QStringList SongRecordModel::kHeaders = {
    QStringLiteral("Path"),   QStringLiteral("File"),        QStringLiteral("Title"),
    QStringLiteral("Artist"), QStringLiteral("Album"),       QStringLiteral("Comment"),
    QStringLiteral("Genre"),  QStringLiteral("Duration"),    QStringLiteral("Year"),
    QStringLiteral("Tempo"),  QStringLiteral("Lyricist"),    QStringLiteral("Composer"),
    QStringLiteral("Key"),    QStringLiteral("Web Address"), QStringLiteral("E-Mail"),
    QStringLiteral("Info")};

int SongRecordModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(rows_);
}

int SongRecordModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(kHeaders.size());
}

QString SongRecordModel::shownText(const QString& stored) {
    return Id3v1Tag::shownText(stored);
}

// Returns null for a row whose id is not known yet, which is why announced rows show empty. The
// pointer reaches into the page cache, so use it before another page is loaded or dropped.
const QVariantList* SongRecordModel::record(int row) const {
    if (row < 0 || row >= ids_.size())
        return nullptr;
    const int page = row / kPageRows;
    auto it = pages_.find(page);
    if (it == pages_.end()) {
        if (!loader)
            return nullptr;
        const int first = page * kPageRows;
        // The last page may be short: with 300 ids, row 260 is on page 2, which starts at 256 and
        // holds 44 rows.
        const int count = std::min<int>(kPageRows, static_cast<int>(ids_.size()) - first);
        QList<QVariantList> rows = loader(ids_.mid(first, count));
        // A loader that returns too few rows leaves empty records at the end, so the indexing
        // below stays in range.
        rows.resize(count);
        // The front of recent_ is the page unused for longest. Both containers must list the same
        // pages, or this would evict the wrong one or none.
        if (pages_.size() >= kCachedPages && !recent_.isEmpty())
            pages_.remove(recent_.takeFirst());
        it = pages_.insert(page, std::move(rows));
    } else {
        recent_.removeOne(page);
    }
    recent_.append(page);
    const QVariantList& values = it.value()[row - page * kPageRows];
    return &values;
}

QVariant SongRecordModel::value(int row, int column) const {
    const QVariantList* values = record(row);
    if (!values || column < 0 || column >= values->size())
        return {};
    return values->at(column);
}

QString SongRecordModel::text(int row, int column) const {
    return value(row, column).toString();
}

QVariant SongRecordModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return {};
    return shownText(text(index.row(), index.column()));
}

QVariant SongRecordModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal || section < 0 || section >= kHeaders.size())
        return QAbstractTableModel::headerData(section, orientation, role);
    return kHeaders[section];
}

Qt::ItemFlags SongRecordModel::flags(const QModelIndex& index) const {
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    // Path and Genre take no typing: the genre comes from the genre list.
    if (index.isValid() && index.column() != 0 && index.column() != 6)
        f |= Qt::ItemIsEditable;
    return f;
}

bool SongRecordModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid() || role != Qt::EditRole)
        return false;
    const QString newText = value.toString();
    // An edit that leaves the shown text as it was keeps the stored value, padding included.
    if (newText == shownText(text(index.row(), index.column())))
        return true;
    // The writer goes first, so a refused edit leaves the cell as it was.
    if (writer && !writer(index.row(), index.column(), newText))
        return false;
    setCell(index.row(), index.column(), newText);
    return true;
}

void SongRecordModel::setIds(QList<qint64> ids, int rows) {
    beginResetModel();
    ids_ = std::move(ids);
    // The default of -1 makes the row count equal the number of ids.
    rows_ = std::max<qsizetype>(rows, ids_.size());
    pages_.clear();
    recent_.clear();
    endResetModel();
}

void SongRecordModel::completeIds(QList<qint64> ids) {
    // A different count changes the table's shape, which needs a full reset; an equal count only
    // needs the cells redrawn.
    if (ids.size() != rows_) {
        setIds(std::move(ids));
        return;
    }
    ids_ = std::move(ids);
    // A page read while its rows were not all known holds empty rows.
    pages_.clear();
    recent_.clear();
    if (rows_ > 0)
        Q_EMIT dataChanged(index(0, 0), index(static_cast<int>(rows_) - 1, columnCount() - 1));
}

void SongRecordModel::setCell(int row, int column, const QVariant& value) {
    if (row < 0 || row >= ids_.size() || column < 0 || column >= SongDatabase::kFields.size())
        return;
    auto it = pages_.find(row / kPageRows);
    // A page that is not cached needs no change, since the loader reads the stored value later.
    if (it != pages_.end()) {
        QVariantList& values = it.value()[row % kPageRows];
        if (column < values.size())
            values[column] = value;
    }
    // Record values beyond the headers have no cell to redraw.
    if (column < kHeaders.size())
        Q_EMIT dataChanged(index(row, column), index(row, column));
}

void SongRecordModel::appendRecords(const QList<qint64>& ids) {
    if (ids.isEmpty())
        return;
    // The row range must be announced before the ids grow: 3 ids added to 300 become rows 300 to
    // 302.
    const int at = static_cast<int>(ids_.size());
    beginInsertRows({}, at, at + static_cast<int>(ids.size()) - 1);
    ids_.append(ids);
    rows_ = ids_.size();
    // The last page, when read, no longer holds every row of its range.
    pages_.remove(at / kPageRows);
    recent_.removeOne(at / kPageRows);
    endInsertRows();
}

void SongRecordModel::removeRecordRow(int row) {
    if (row < 0 || row >= ids_.size())
        return;
    beginRemoveRows({}, row, row);
    ids_.removeAt(row);
    rows_ = ids_.size();
    // Every page from the removed row on moves by one.
    for (auto it = pages_.begin(); it != pages_.end();) {
        // Removing row 130 drops page 1 and later ones, while page 0 stays valid.
        if (it.key() >= row / kPageRows) {
            recent_.removeOne(it.key());
            it = pages_.erase(it);
        } else {
            ++it;
        }
    }
    endRemoveRows();
}

} // namespace sonarch
