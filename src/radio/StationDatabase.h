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

    // The station list as text: one station a line, "name | country | genre | stream address |
    // web site"; "#" lines and empty lines are skipped. The program brings one and puts a copy
    // in the program folder, where the user may edit or replace it.
    struct Listed {
        QString name, country, genre, link, webSite;
    };
    struct List {
        QList<Listed> stations;
        QStringList errors; // "line N: why", one per line that was not taken
    };
    static QString listFileName() { return QStringLiteral("Stations.txt"); }
    static List parseList(const QByteArray& text);
    // Writes a new database at `path` (replacing nothing: built aside and renamed into place);
    // Sets holds the genres and the countries in the order they first appear. False on failure.
    static bool build(const QString& path, const QList<Listed>& stations);
    // Makes Stations.mdb in the program folder from its Stations.txt when there is no database;
    // true when a database is there afterwards.
    static bool ensure(const QString& programFolder);

private:
    QString connection_;
    bool open_ = false;
};

} // namespace sonarch
