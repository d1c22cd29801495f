#pragma once

#include <QAbstractTableModel>
#include <QHash>
#include <QVariantList>

#include <functional>

namespace sonarch {

// The records of the database view as the grid DBGrid1 shows them: the first 16 columns of
// SongData (not "Path\File"), headers as the grid names them. The model holds only the record
// ids of the view, in view order; the values of a record (all 17) are read through the loader
// a page at a time when the grid draws it, and a few pages are kept, so memory stays flat
// however many records the view holds.
// An edit goes through the writer set by the view; the cell keeps the text the writer accepted.
class SongRecordModel : public QAbstractTableModel {
    Q_OBJECT
public:
    static const QStringList kHeaders;
    static constexpr int kPageRows = 128;
    static constexpr int kCachedPages = 12;

    using QAbstractTableModel::QAbstractTableModel;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

    // The view's record ids, in view order. With rows larger than the ids given, only the
    // first rows are known yet: the others show empty until completeIds gives all of them.
    void setIds(QList<qint64> ids, int rows = -1);
    // All the ids of the view set last: the rows not known yet are drawn again; a different
    // number of rows than announced refills the grid.
    void completeIds(QList<qint64> ids);
    bool complete() const { return ids_.size() == rows_; }
    const QList<qint64>& ids() const { return ids_; }
    // A stored value; null for a null value or a row out of range.
    QVariant value(int row, int column) const;
    // A stored value as text; empty for a null value or a row out of range.
    QString text(int row, int column) const;
    // Sets a cell without writing it anywhere (the writer has stored it already).
    void setCell(int row, int column, const QVariant& value);
    void appendRecords(const QList<qint64>& ids);
    void removeRecordRow(int row);

    // A stored text as the grid, the criteria window and the search show it: a tag field that
    // another program padded with NUL bytes shows without that padding and the blanks before it.
    static QString shownText(const QString& stored);

    // Reads the records of the given ids, in that order, 17 values each; an id that is gone
    // gives an empty list.
    std::function<QList<QVariantList>(const QList<qint64>& ids)> loader;
    // Stores an edited cell; returns whether the record took it.
    std::function<bool(int row, int column, const QString& text)> writer;

private:
    const QVariantList* record(int row) const;

    QList<qint64> ids_;
    qsizetype rows_ = 0;
    mutable QHash<int, QList<QVariantList>> pages_;
    mutable QList<int> recent_; // page numbers, the most recent last
};

} // namespace sonarch
