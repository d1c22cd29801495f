#pragma once

#include "app/state/ConfigOptions.h"

#include <QString>

namespace sonarch {

// The output filing system: artist and album folders under the default directory (or the
// root of the program's drive) for the files of a CD rip.
namespace FilingSystem {

// Each character of the replacement set (. / : ; ? < > * " | \ ! £ $ % - = ^ & ( ) _ + ,)
// becomes one blank; nothing is trimmed or merged.
QString cleanName(const QString& name);

// The base folder, ending in "/": the default directory, or the root of the program's drive.
QString base(bool fromDefaultDirectory, const QString& defaultDirectory, const QString& programFolder);

// The dialog's sample: base, "ArtistName/", "AlbumTitle/", "SongTitle".
QString samplePath(bool fromDefaultDirectory, bool useArtist, bool useAlbum, const QString& defaultDirectory,
                   const QString& programFolder);

// Cleans artist and album in place, makes the folders and returns the folder the rip goes to
// (ending in "/"); a folder that cannot be made is skipped.
QString CreateDirectory(const ConfigOptions& config, const QString& programFolder, QString& artist,
                        QString& album);

} // namespace FilingSystem

} // namespace sonarch
