/*
 * Composes the folder path for ripped songs and creates it on disk. base() returns the starting
 * folder with a closing "/", so samplePath() and CreateDirectory() can append their parts
 * directly; the first only builds text, the second also cleans the names and makes the folders.
 */
#include "encoding/FilingSystem.h"

#include <QDir>

namespace sonarch::FilingSystem {

QString cleanName(const QString& name) {
    static const QString set = QStringLiteral(".|^/\\&:!*;\u00A3(?$)<%_>-+*=,\"");
    QString out = name;
    for (QChar& c : out) {
        // The swap is one for one, so the length stays the same: "AC/DC" becomes "AC DC". With "/"
        // and "." gone, a name can neither add a folder level nor climb out with "..".
        if (set.contains(c))
            c = QLatin1Char(' ');
    }
    return out;
}

QString base(bool fromDefaultDirectory, const QString& defaultDirectory, const QString& programFolder) {
    if (fromDefaultDirectory) {
        QString dir = defaultDirectory;
        if (!dir.endsWith(QLatin1Char('/')))
            dir += QLatin1Char('/');
        return dir;
    }
    // The root of the drive that holds the program is the file system's root here.
    Q_UNUSED(programFolder);
    return QStringLiteral("/");
}

QString samplePath(bool fromDefaultDirectory, bool useArtist, bool useAlbum, const QString& defaultDirectory,
                   const QString& programFolder) {
    QString path = base(fromDefaultDirectory, defaultDirectory, programFolder);
    if (useArtist)
        path += QStringLiteral("ArtistName/");
    if (useAlbum)
        path += QStringLiteral("AlbumTitle/");
    return path + QStringLiteral("SongTitle");
}

QString CreateDirectory(const ConfigOptions& config, const QString& programFolder, QString& artist,
                        QString& album) {
    artist = cleanName(artist);
    album = cleanName(album);
    QString path = base(config.FoldersFromDefaultDir != 0, config.DefaultDirectory, programFolder);
    if (!artist.isEmpty() && config.UseArtistFolder == 1)
        path += artist + QLatin1Char('/');
    QDir().mkpath(path);
    if (!album.isEmpty() && config.UseAlbumFolder == 1)
        path += album + QLatin1Char('/');
    // mkpath() also succeeds on a folder that already exists, so further songs of an album can
    // pass through here.
    QDir().mkpath(path);
    return path;
}

} // namespace sonarch::FilingSystem
