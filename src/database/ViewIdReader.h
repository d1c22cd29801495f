#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QVariantList>

#include <atomic>
#include <memory>

namespace sonarch {

class SongDatabase;

// Reads the whole list of record ids of a large view on a connection of its own, on the thread
// it lives in, while the window already shows the view's first rows. Only the latest request
// counts: a read that a newer request overtakes stops early and reports nothing.
class ViewIdReader : public QObject {
    Q_OBJECT
public:
    explicit ViewIdReader(QObject* parent = nullptr);
    ~ViewIdReader() override;

    // The number of the latest request; set by the asking thread before it asks.
    std::atomic<quint64> latest{0};

    // Runs sql (its first column a record id) on the database file at path; done follows
    // unless a newer request came meanwhile, with ok false when the query could not run.
    void read(quint64 request, const QString& path, const QString& sql, const QVariantList& binds);
    void close();

Q_SIGNALS:
    void done(quint64 request, const QList<qint64>& ids, bool ok);

private:
    std::unique_ptr<SongDatabase> db_;
};

} // namespace sonarch
