#pragma once

#include <QList>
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
    // Either every record of the file that matches (whole), with the rows of the view they
    // stand in, or the rows of the view that match from the row asked for up to reached, when
    // the text is held by so many records that the first of them in view order come soonest
    // by testing the view's records in order.
    struct Answer {
        bool ok = false; // false when the search could not run
        bool whole = false;
        QSet<qint64> ids;
        QList<int> rows;
        int reached = 0;
    };

    explicit SongSearchReader(QObject* parent = nullptr);
    ~SongSearchReader() override;

    // The number of the latest request; set by the asking thread before it asks.
    std::atomic<quint64> latest{0};

    // Searches the database file at path for the records whose value in field is like
    // "*text*"; view holds the record ids of the view in order. onward asks for the view's
    // matches from row from on (a search already known to be answered that way). found
    // follows unless a newer request came meanwhile.
    void find(quint64 request, const QString& path, const QString& field, const QString& text,
              const QList<qint64>& view, int from, bool onward);
    void close();

Q_SIGNALS:
    void found(quint64 request, const sonarch::SongSearchReader::Answer& answer);

private:
    // How many of the view's rows a walk tests before it looks in the whole file instead: past
    // this, the walk costs more than the pass over the whole file it may still end in.
    static constexpr int kWalkRows = 10000;

    std::unique_ptr<SongDatabase> db_;
};

} // namespace sonarch
