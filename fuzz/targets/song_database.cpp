#include "FuzzTarget.h"

#include "database/SongDatabase.h"

#include <QFile>

// A song database file the user chose or an earlier version left: opened as the database view
// opens it, brought up to date (the view's indexes and the search index), and read.
SONARCH_FUZZ_TARGET(song_database) {
    const QString path = sonarch::fuzz::scratchFile(QStringLiteral("SonarchData.mdb"), input);
    // A journal left by an earlier input would be rolled into this one.
    QFile::remove(path + QStringLiteral("-journal"));
    sonarch::SongDatabase database(QStringLiteral("fuzz-song-database"));
    if (!database.open(path))
        return;
    database.addViewIndexes();
    int rows = 0;
    (void)database.selectKeys([&rows](qint64, const QString&) { ++rows; });
    database.close();
}
