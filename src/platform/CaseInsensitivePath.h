#pragma once

#include <QString>
#include <QStringList>

namespace sonarch {

// Songs and their companion files are named without regard to case ("song.mp3" is the title
// "song" of type MP3). These resolve a name to the file that exists on disk.
class CaseInsensitivePath {
public:
    // folder + name when that exists; otherwise the entry of folder whose name equals name
    // ignoring case; otherwise folder + name unchanged (so callers see a missing file).
    static QString resolve(const QString& folder, const QString& name);
    static QString resolve(const QString& path);
    // resolve for several names of one folder, the folder listed at most once; found tells
    // which of them exist.
    static QStringList resolve(const QString& folder, const QStringList& names, QList<bool>* found = nullptr);
    // The files of folder whose extension equals extension (".MP3") ignoring case, sorted by
    // name without regard to case.
    static QStringList filesWithExtension(const QString& folder, const QString& extension);
};

} // namespace sonarch
