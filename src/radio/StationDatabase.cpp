#include "radio/StationDatabase.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QUuid>
#include <QVariant>

namespace sonarch {

namespace {

QString newConnectionName() {
    return QStringLiteral("stations-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
}

} // namespace

StationDatabase::StationDatabase(const QString& path) : connection_(newConnectionName()) {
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
        if (!v.isNull())
            result << v.toString();
    }
    return result;
}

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
    if (byCountry)
        q.addBindValue(country);
    if (byGenre)
        q.addBindValue(genre);
    if (!q.exec())
        return result;
    while (q.next()) {
        Station s;
        s.hasName = !q.value(0).isNull();
        s.name = q.value(0).toString();
        s.country = q.value(1).toString();
        s.type = q.value(2).toString();
        s.link = q.value(3).toString();
        result << s;
    }
    return result;
}

bool StationDatabase::writeDefault(const QString& path) {
    if (QFileInfo::exists(path))
        return true;
    // Built under another name and renamed, so a half-written list never takes the real name.
    const QString temp = path + QStringLiteral(".new");
    QFile::remove(temp);
    const QString name = newConnectionName();
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(temp);
        if (db.open()) {
            QSqlQuery q(db);
            ok = q.exec(QStringLiteral("CREATE TABLE Sets (Genres TEXT, Countries TEXT)")) &&
                 q.exec(
                     QStringLiteral("CREATE TABLE Stations (Name TEXT, Country TEXT, Type TEXT, Link TEXT)"));
            const QList<QStringList> sets = {
                {"Classical", "Canada"}, {"Jazz", "Germany"}, {"News", "UK"}, {"Rock", "USA"}};
            for (const QStringList& row : sets) {
                ok = ok && q.prepare(QStringLiteral("INSERT INTO Sets VALUES (?, ?)"));
                q.addBindValue(row[0]);
                q.addBindValue(row[1]);
                ok = ok && q.exec();
            }
            // Placeholder addresses (example.invalid never resolves): the user fills in real ones.
            const QList<QStringList> stations = {
                {"Example Classical", "Canada", "Classical", "http://classical.example.invalid/stream"},
                {"Example Jazz", "Germany", "Jazz", "http://jazz.example.invalid/stream"},
                {"Example News", "UK", "News", "http://news.example.invalid/stream"},
                {"Example Rock", "USA", "Rock", "http://rock.example.invalid/stream"}};
            for (const QStringList& row : stations) {
                ok = ok && q.prepare(QStringLiteral("INSERT INTO Stations VALUES (?, ?, ?, ?)"));
                for (const QString& value : row)
                    q.addBindValue(value);
                ok = ok && q.exec();
            }
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(name);
    if (ok)
        ok = QFile::rename(temp, path);
    if (!ok)
        QFile::remove(temp);
    return ok;
}

} // namespace sonarch
