#pragma once

#include <QObject>
#include <QSet>
#include <QString>

#include <atomic>
#include <memory>

namespace sonarch {

class SongDatabase;

// Finds the records a search of the criteria menu matches, on a connection of its own, on the
// thread it lives in, so a search over a large file never holds the window. Only the latest
// request counts: a search that a newer one overtakes stops early and reports nothing.
class SongSearchReader : public QObject {
    Q_OBJECT
public:
    explicit SongSearchReader(QObject* parent = nullptr);
    ~SongSearchReader() override;

    // The number of the latest request; set by the asking thread before it asks.
    std::atomic<quint64> latest{0};

    // The ids of the records of the database file at path whose value in field is like
    // "*text*"; found follows unless a newer request came meanwhile, with ok false when the
    // search could not run.
    void find(quint64 request, const QString& path, const QString& field, const QString& text);
    void close();

Q_SIGNALS:
    void found(quint64 request, const QSet<qint64>& ids, bool ok);

private:
    std::unique_ptr<SongDatabase> db_;
};

} // namespace sonarch
