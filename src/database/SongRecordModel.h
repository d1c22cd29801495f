#pragma once

#include <QAbstractTableModel>
#include <QVariantList>

#include <functional>

namespace sonarch {

// The records of the database view as the grid DBGrid1 shows them: the first 16 columns of
// SongData (not "Path\File"), headers as the grid names them. Rows hold all 17 values.
// An edit goes through the writer set by the view; the cell keeps the text the writer accepted.
class SongRecordModel : public QAbstractTableModel {
    Q_OBJECT
public:
    static const QStringList kHeaders;

    using QAbstractTableModel::QAbstractTableModel;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

    void setRows(QList<QVariantList> rows);
    const QList<QVariantList>& rows() const { return rows_; }
    // A value as text; empty for a null value or a row out of range.
    QString text(int row, int column) const;
    // Sets a cell without writing it anywhere (the writer has stored it already).
    void setCell(int row, int column, const QVariant& value);
    void appendRow(const QVariantList& row);
    void removeRecordRow(int row);

    // Stores an edited cell; returns whether the record took it.
    std::function<bool(int row, int column, const QString& text)> writer;

private:
    QList<QVariantList> rows_;
};

} // namespace sonarch
