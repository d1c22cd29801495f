/*
 * Reads the station list from an SQLite file and, where that file does not exist yet, builds it
 * from a text list. ensure() runs first: it passes the text through parseList() and the result to
 * build(). An object made afterwards opens the file read-only, and its queries answer empty lists
 * when opening failed. Sets holds the choices for the two filters, and Stations holds the stations
 * themselves.
 */
#include "radio/StationDatabase.h"

#include "platform/DefaultFiles.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QUrl>
#include <QUuid>
#include <QVariant>

namespace sonarch {

namespace {

// Qt keeps connections in one table by name, and adding a name again replaces the older
// connection. A fresh UUID keeps several objects, and a build running beside them, apart.
QString newConnectionName() {
    return QStringLiteral("stations-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
}

} // namespace

StationDatabase::StationDatabase(const QString& path) : connection_(newConnectionName()) {
    // No connection is registered for a missing file, which is why the destructor asks contains()
    // before removing one.
    if (!QFileInfo(path).isFile())
        return;
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection_);
    db.setDatabaseName(path);
    // The window only reads: a damaged or foreign file must never be changed by it.
    db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
    open_ = db.open();
}

StationDatabase::~StationDatabase() {
    {
        // The handle must be gone before removeDatabase(), or Qt warns that the connection is
        // still in use; the inner block ends its life. The false keeps the lookup from opening the
        // database again.
        QSqlDatabase db = QSqlDatabase::database(connection_, false);
        if (db.isValid())
            db.close();
    }
    if (QSqlDatabase::contains(connection_))
        QSqlDatabase::removeDatabase(connection_);
}

QStringList StationDatabase::genres() const {
    QStringList result;
    if (!open_)
        return result;
    QSqlQuery q(QSqlDatabase::database(connection_));
    if (!q.exec(QStringLiteral("SELECT Genres FROM Sets ORDER BY rowid")))
        return result;
    while (q.next()) {
        const QVariant v = q.value(0);
        // Sets pads its shorter column with NULL, so those rows are passed over, and empty genres
        // with them.
        if (!v.isNull() && !v.toString().isEmpty())
            result << v.toString();
    }
    return result;
}

QStringList StationDatabase::countries() const {
    QStringList result;
    if (!open_)
        return result;
    QSqlQuery q(QSqlDatabase::database(connection_));
    if (!q.exec(QStringLiteral("SELECT Countries FROM Sets ORDER BY rowid")))
        return result;
    while (q.next()) {
        const QVariant v = q.value(0);
        // Only NULL is dropped here; an empty country text stays in the list, unlike an empty
        // genre.
        if (!v.isNull())
            result << v.toString();
    }
    return result;
}

// Each filter counts only when its flag is set; with neither, all stations come back in stored
// order. LIKE ignores the case of ASCII letters in SQLite, so "jazz" finds "Jazz", and a % or _ in
// the value acts as a wildcard.
QList<StationDatabase::Station> StationDatabase::stations(bool byCountry, const QString& country,
                                                          bool byGenre, const QString& genre) const {
    QList<Station> result;
    if (!open_)
        return result;
    QString sql = QStringLiteral("SELECT Name, Country, Type, Link FROM Stations");
    QStringList where;
    if (byCountry)
        where << QStringLiteral("Country LIKE ?");
    if (byGenre)
        where << QStringLiteral("Type LIKE ?");
    if (!where.isEmpty())
        sql += QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND "));
    sql += QStringLiteral(" ORDER BY rowid");
    QSqlQuery q(QSqlDatabase::database(connection_));
    if (!q.prepare(sql))
        return result;
    // Values are bound by position, so country must come before genre, as in the WHERE clause.
    if (byCountry)
        q.addBindValue(country);
    if (byGenre)
        q.addBindValue(genre);
    if (!q.exec())
        return result;
    while (q.next()) {
        Station s;
        // toString() turns NULL into an empty text, so this flag is what tells a missing name from
        // an empty one.
        s.hasName = !q.value(0).isNull();
        s.name = q.value(0).toString();
        s.country = q.value(1).toString();
        s.type = q.value(2).toString();
        s.link = q.value(3).toString();
        result << s;
    }
    return result;
}

// A bad line is reported and skipped, and the rest are still read. Numbers in the errors count
// blank and comment lines too, so they match the text as an editor shows it.
StationDatabase::List StationDatabase::parseList(const QByteArray& text) {
    List list;
    const QStringList lines = QString::fromUtf8(text).split(QLatin1Char('\n'));
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString line = lines[i].trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const QString where = QStringLiteral("line %1: ").arg(i + 1);
        QStringList fields = line.split(QLatin1Char('|'));
        for (QString& field : fields)
            field = field.trimmed();
        // An empty last field still needs its bar: "a|b|c|d" has 4 fields and is refused,
        // "a|b|c|d|" has 5.
        if (fields.size() != 5) {
            list.errors << where + QStringLiteral("%1 fields instead of 5").arg(fields.size());
            continue;
        }
        // The fields fill Listed in the order its members are declared, so reordering that struct
        // changes the text format.
        const Listed station{fields[0], fields[1], fields[2], fields[3], fields[4]};
        if (station.name.isEmpty() || station.country.isEmpty() || station.genre.isEmpty()) {
            list.errors << where + QStringLiteral("a name, a country and a genre are needed");
            continue;
        }
        const QUrl link(station.link);
        // A bare host name without a scheme parses as a path and fails for its empty host. A
        // one-letter scheme is refused as well, since a drive letter parses as one.
        if (!link.isValid() || link.host().isEmpty() || link.scheme().size() < 2) {
            list.errors << where + QStringLiteral("\"%1\" is no stream address").arg(station.link);
            continue;
        }
        list.stations << station;
    }
    return list;
}

bool StationDatabase::build(const QString& path, const QList<Listed>& stations) {
    QStringList genres, countries;
    for (const Listed& s : stations) {
        if (!genres.contains(s.genre))
            genres << s.genre;
        if (!countries.contains(s.country))
            countries << s.country;
    }
    // Built under another name and renamed, so a half-written list never takes the real name.
    const QString temp = path + QStringLiteral(".new");
    // A leftover from an interrupted build would already hold the tables and make CREATE TABLE
    // fail.
    QFile::remove(temp);
    const QString name = newConnectionName();
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(temp);
        if (db.open()) {
            QSqlQuery q(db);
            ok = db.transaction() &&
                 q.exec(QStringLiteral("CREATE TABLE Sets (Genres TEXT, Countries TEXT)")) &&
                 q.exec(QStringLiteral(
                     "CREATE TABLE Stations (Name TEXT, Country TEXT, Type TEXT, Link TEXT, WebSite TEXT)"));
            // The two columns are independent lists laid side by side. With 3 genres and 2
            // countries there are 3 rows, the last with a NULL country.
            for (qsizetype i = 0; ok && i < std::max(genres.size(), countries.size()); ++i) {
                ok = q.prepare(QStringLiteral("INSERT INTO Sets VALUES (?, ?)"));
                q.addBindValue(i < genres.size() ? QVariant(genres[i]) : QVariant());
                q.addBindValue(i < countries.size() ? QVariant(countries[i]) : QVariant());
                ok = ok && q.exec();
            }
            for (const Listed& s : stations) {
                ok = ok && q.prepare(QStringLiteral("INSERT INTO Stations VALUES (?, ?, ?, ?, ?)"));
                // Same order as the table's columns; the genre goes into Type, which stations()
                // filters on.
                for (const QString& value : {s.name, s.country, s.genre, s.link, s.webSite})
                    q.addBindValue(value);
                ok = ok && q.exec();
            }
            ok = ok && db.commit();
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(name);
    // QFile::rename does not overwrite, so if path already exists the build fails and the existing
    // file stays.
    if (ok)
        ok = QFile::rename(temp, path);
    if (!ok)
        QFile::remove(temp);
    return ok;
}

bool StationDatabase::ensure(const QString& programFolder) {
    if (programFolder.isEmpty())
        return false; // not found yet: never the file system's root
    const QString path = programFolder + QLatin1Char('/') + fileName();
    // An existing file is enough; its contents are not looked at.
    if (QFileInfo(path).isFile())
        return true;
    QFile list(DefaultFiles::path(programFolder, listFileName()));
    if (!list.open(QIODevice::ReadOnly))
        return false;
    const List stations = parseList(list.readAll());
    // Lines with errors are left out without a report here. With no usable station nothing is
    // built, so a later call tries again.
    return !stations.stations.isEmpty() && build(path, stations.stations);
}

} // namespace sonarch
