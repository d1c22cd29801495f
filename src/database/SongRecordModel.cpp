#include "database/SongRecordModel.h"

#include "database/SongDatabase.h"

namespace sonarch {

const QStringList SongRecordModel::kHeaders = {
    QStringLiteral("Path"),   QStringLiteral("File"),        QStringLiteral("Title"),
    QStringLiteral("Artist"), QStringLiteral("Album"),       QStringLiteral("Comment"),
    QStringLiteral("Genre"),  QStringLiteral("Duration"),    QStringLiteral("Year"),
    QStringLiteral("Tempo"),  QStringLiteral("Lyricist"),    QStringLiteral("Composer"),
    QStringLiteral("Key"),    QStringLiteral("Web Address"), QStringLiteral("E-Mail"),
    QStringLiteral("Info")};

int SongRecordModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int SongRecordModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(kHeaders.size());
}

QString SongRecordModel::text(int row, int column) const {
    if (row < 0 || row >= rows_.size() || column < 0 || column >= rows_[row].size())
        return {};
    return rows_[row][column].toString();
}

QVariant SongRecordModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return {};
    return text(index.row(), index.column());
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
    if (newText == text(index.row(), index.column()))
        return true;
    if (writer && !writer(index.row(), index.column(), newText))
        return false;
    setCell(index.row(), index.column(), newText);
    return true;
}

void SongRecordModel::setRows(QList<QVariantList> rows) {
    beginResetModel();
    rows_ = std::move(rows);
    endResetModel();
}

void SongRecordModel::setCell(int row, int column, const QVariant& value) {
    if (row < 0 || row >= rows_.size() || column < 0 || column >= rows_[row].size())
        return;
    rows_[row][column] = value;
    if (column < kHeaders.size())
        Q_EMIT dataChanged(index(row, column), index(row, column));
}

void SongRecordModel::appendRow(const QVariantList& row) {
    const int at = static_cast<int>(rows_.size());
    beginInsertRows({}, at, at);
    rows_.append(row);
    endInsertRows();
}

void SongRecordModel::removeRecordRow(int row) {
    if (row < 0 || row >= rows_.size())
        return;
    beginRemoveRows({}, row, row);
    rows_.removeAt(row);
    endRemoveRows();
}

} // namespace sonarch
