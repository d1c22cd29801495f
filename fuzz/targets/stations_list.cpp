#include "FuzzTarget.h"

#include "radio/StationDatabase.h"

#include <QFile>

// The web radio's Stations.txt: parsed line by line, and the stations it keeps made into the
// station database the web radio opens.
SONARCH_FUZZ_TARGET(stations_list) {
    const sonarch::StationDatabase::List list = sonarch::StationDatabase::parseList(input);
    if (list.stations.isEmpty() || list.stations.size() > 256)
        return;
    const QString database = sonarch::fuzz::scratchFolder() + QStringLiteral("/Stations.mdb");
    QFile::remove(database);
    (void)sonarch::StationDatabase::build(database, list.stations);
}
