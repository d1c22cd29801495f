#pragma once

#include <QString>
#include <QStringList>

namespace sonarch {

// The play-type descriptions: rows 0 to 24 filled, 25 to 40 empty. The row order is part of
// the Current.dat format (it indexes the per-type folder memory), so rows are never reordered.
inline constexpr int kFileTypeRows = 41;
const QStringList& FileTypeNames();

// "*.MP3" -> "MP3": the text from the third character on.
QString typeNameOf(const QString& playFileType);
// "*.MP3" -> ".MP3": the pattern without its first character; appended to queue titles.
QString extensionOf(const QString& playFileType);
// "MP3" -> "*.MP3".
QString patternFor(const QString& typeName);

// The row of FolderPerFileType for a type: the first of rows 1 to 40 whose first characters
// equal the type name (row 0 is never searched, so AIFF has no row and MPE shares MPEG's).
// -1 when there is none.
int folderRowFor(const QString& typeName);

// True when typeName (any case) is a play type this program knows: a type of the description
// table or an option of the play-type dialog. Anything else must never become PlayFileType,
// since the type flows into file names and database queries.
bool isKnownPlayType(const QString& typeName);

// True when the play type is a stream-link type (ASX, ASF, WVX, VOD, SMI, SAMI; compared with
// case): such "songs" are links to stations, not files to decode.
bool isStreamType(const QString& playFileType);

} // namespace sonarch
