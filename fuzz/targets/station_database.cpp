#include "FuzzTarget.h"

#include "radio/StationDatabase.h"

#include <QFile>

// An existing Stations.mdb (the user may replace it): opened as the web radio opens it, and its
// genre and country lists and stations read, unfiltered and by the first genre and country.
SONARCH_FUZZ_TARGET(station_database) {
    const QString path = sonarch::fuzz::scratchFile(QStringLiteral("Stations.mdb"), input);
    QFile::remove(path + QStringLiteral("-journal"));
    const sonarch::StationDatabase database(path);
    if (!database.isOpen())
        return;
    const QStringList genres = database.genres();
    const QStringList countries = database.countries();
    (void)database.stations(false, QString(), false, QString());
    (void)database.stations(!countries.isEmpty(), countries.value(0), !genres.isEmpty(), genres.value(0));
}
