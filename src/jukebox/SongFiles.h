#pragma once

#include "platform/CaseInsensitivePath.h"

#include <QString>

namespace sonarch {

// The files of one queue entry as they are named on disk, whatever their case: the song and the
// files beside it that belong to it (tone, speed, karaoke, pages, pictures). Its folder is listed
// at most once however many of them are missing, so the steps of one opening read this value
// rather than each looking through a folder that may hold thousands of files.
class SongFiles {
public:
    // extension is the played type's, as ".MP3". Its names begin with the title or, for the
    // folder's own page and picture, with the folder's name.
    SongFiles(const QString& folder, const QString& title, const QString& extension)
        : folder_(folder), title_(title), names_(folder, {title, folderName(folder)}),
          path_(names_.resolve(title + extension)) {}

    bool isFor(const QString& folder, const QString& title) const {
        return folder == folder_ && title == title_;
    }
    const QString& folder() const { return folder_; }
    const QString& title() const { return title_; }
    // The song file; folder + title + extension when there is none.
    const QString& path() const { return path_; }
    // The file of the song's title with extension (".TB"), or the path it would have.
    QString companion(const QString& extension) const { return names_.resolve(title_ + extension); }
    // Any name of the song's folder.
    QString named(const QString& name) const { return names_.resolve(name); }
    const CaseInsensitiveFolder& names() const { return names_; }

    // The last component of a folder text ending with "/"; empty for the root.
    static QString folderName(const QString& folder) {
        QString trimmed = folder;
        while (trimmed.endsWith(QLatin1Char('/')))
            trimmed.chop(1);
        return trimmed.mid(trimmed.lastIndexOf(QLatin1Char('/')) + 1);
    }

private:
    QString folder_;
    QString title_;
    CaseInsensitiveFolder names_;
    QString path_;
};

} // namespace sonarch
