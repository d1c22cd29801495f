#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace sonarch {

// The read-only station list Stations.mdb in the program folder: an SQLite file with the tables
// Sets (Genres, Countries) and Stations (Name, Country, Type, Link). SQLite has no database
// password, so the original's password setting has nothing to do here.
class StationDatabase {
public:
    struct Station {
        QString name, country, type, link;
        bool hasName = false; // false for a NULL Name
    };

    static QString fileName() { return QStringLiteral("Stations.mdb"); }

    explicit StationDatabase(const QString& path);
    ~StationDatabase();
    StationDatabase(const StationDatabase&) = delete;
    StationDatabase& operator=(const StationDatabase&) = delete;

    bool isOpen() const { return open_; }

    // Every non-empty Genres text of Sets, in row order.
    QStringList genres() const;
    // Every Countries value of Sets that is present (an empty text too), in row order.
    QStringList countries() const;
    // The Stations rows by the filters, in row order; the texts are LIKE patterns bound as
    // parameters (case-insensitive, plain equality without a wildcard).
    QList<Station> stations(bool byCountry, const QString& country, bool byGenre, const QString& genre) const;

    // Writes a small station list to `path` when no file is there; false when it cannot.
    static bool writeDefault(const QString& path);

private:
    QString connection_;
    bool open_ = false;
};

} // namespace sonarch
