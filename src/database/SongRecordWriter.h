#pragma once

#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QVariantMap>

#include <memory>
#include <vector>

namespace sonarch {

class SongDatabase;

// Stores the records of the automatic search on a connection of its own, on the thread it
// lives in, so the disk's sync at the end of each batch never holds up the window.
class SongRecordWriter : public QObject {
    Q_OBJECT
public:
    explicit SongRecordWriter(QObject* parent = nullptr);
    ~SongRecordWriter() override;

    // Opens the database file at path (closing one open before); false when it cannot be opened.
    bool open(const QString& path);
    void close();
    // The keys ("Path\File", upper-cased) of the records whose ids are set in members; empty
    // when nothing is open.
    QSet<QString> knownKeys(const std::vector<bool>& members) const;
    // Stores the records in one transaction and returns the ids of those stored, in order; a
    // record the file refuses (a key that is there already, one too long) is left out.
    QList<qint64> write(const QList<QVariantMap>& records);

private:
    std::unique_ptr<SongDatabase> db_;
};

} // namespace sonarch
