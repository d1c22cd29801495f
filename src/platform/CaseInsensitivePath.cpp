/*
 * Finds the entry of a folder that matches a wanted name without regard to case. The name is first
 * tried as given, with one existence check; only when that misses is the folder read, once per
 * CaseInsensitiveFolder, into a table from case-folded name to name on disk. The static lookups
 * build such an object for one call and drop it afterwards, so between calls nothing is kept but
 * the process-wide count of listings.
 */
#include "platform/CaseInsensitivePath.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <atomic>
#include <dirent.h>
#include <optional>

namespace sonarch {

namespace {
// Atomic, so objects on different threads can count together. The table inside one
// CaseInsensitiveFolder has no lock although resolve() is const, so an object must not be shared
// between threads.
std::atomic<int> listings{0};
} // namespace

int CaseInsensitivePath::listingsMade() {
    return listings.load();
}

QString CaseInsensitivePath::resolve(const QString& folder, const QString& name) {
    return resolve(folder, QStringList{name}).constFirst();
}

QStringList CaseInsensitivePath::resolve(const QString& folder, const QStringList& names,
                                         QList<bool>* found) {
    // One object serves all the names, so the listing made for the first miss answers the later
    // ones too.
    const CaseInsensitiveFolder names_(folder);
    QStringList paths;
    QList<bool> exists;
    for (const QString& name : names) {
        bool there = false;
        paths.append(names_.resolve(name, &there));
        exists.append(there);
    }
    if (found)
        *found = exists;
    return paths;
}

CaseInsensitiveFolder::CaseInsensitiveFolder(const QString& folder, const QStringList& stems)
    : base_(folder) {
    // An empty folder stays empty: adding "/" would turn names relative to the current folder into
    // names in the root.
    if (!base_.isEmpty() && !base_.endsWith(QLatin1Char('/')))
        base_ += QLatin1Char('/');
    for (const QString& stem : stems) {
        stems_ << stem.toCaseFolded();
        bool ascii = true;
        for (const QChar c : stem)
            ascii = ascii && c.unicode() < 0x80;
        if (ascii)
            ascii_ << stem.toLatin1();
        // One stem outside ASCII rules out the byte comparison for the whole listing, because
        // ascii_ then lacks that stem.
        allAscii_ = allAscii_ && ascii;
    }
}

bool CaseInsensitiveFolder::kept(const char* name) const {
    if (stems_.isEmpty())
        return true;
    // Most names are plain ASCII: they are compared as bytes, without being decoded.
    bool asciiName = true;
    for (const char* c = name; *c && asciiName; ++c)
        asciiName = static_cast<unsigned char>(*c) < 0x80;
    // Both sides must be ASCII, since folding can cross the border: the Kelvin sign folds to a
    // plain "k".
    if (asciiName && allAscii_) {
        for (const QByteArray& stem : ascii_)
            if (qstrnicmp(name, stem.constData(), stem.size()) == 0)
                return true;
        return false;
    }
    const QString decoded = QFile::decodeName(name).toCaseFolded();
    for (const QString& stem : stems_)
        if (decoded.startsWith(stem))
            return true;
    return false;
}

QString CaseInsensitiveFolder::resolve(const QString& name, bool* found) const {
    const QString given = base_ + name;
    bool there = QFileInfo::exists(given);
    QString path = given;
    if (!there) {
        if (!entries_) {
            // Read as the system gives them, unsorted: sorting the names of a folder of thousands
            // of files, or a file-information object for each, costs far more than reading them. Of names
            // that differ only in case the lowest wins, as a sorted listing's first would.
            ++listings;
            // Set before the folder is opened, so a folder that cannot be read leaves an empty
            // table and is not tried again.
            entries_.emplace();
            const QByteArray where = QFile::encodeName(base_.isEmpty() ? QStringLiteral(".") : base_);
            if (DIR* dir = opendir(where.constData())) {
                while (const dirent* e = readdir(dir)) {
                    // Files and folders, as a listing of them gives; not devices, pipes or sockets.
                    if (e->d_type != DT_REG && e->d_type != DT_DIR && e->d_type != DT_LNK &&
                        e->d_type != DT_UNKNOWN)
                        continue;
                    if (qstrcmp(e->d_name, ".") == 0 || qstrcmp(e->d_name, "..") == 0 || !kept(e->d_name))
                        continue;
                    const QString entry = QFile::decodeName(e->d_name);
                    // A new key gets an empty slot. "Song.mp3" and "SONG.MP3" share the key
                    // "song.mp3"; "SONG.MP3" sorts lower and wins in whichever order the two are
                    // read.
                    QString& slot = (*entries_)[entry.toCaseFolded()];
                    if (slot.isEmpty() || entry < slot)
                        slot = entry;
                }
                closedir(dir);
            }
        }
        const QString folded = name.toCaseFolded();
        const auto hit = entries_->constFind(folded);
        if (hit != entries_->constEnd()) {
            path = base_ + *hit;
            there = true;
        } else if (!stems_.isEmpty() &&
                   std::none_of(stems_.cbegin(), stems_.cend(),
                                [&folded](const QString& stem) { return folded.startsWith(stem); })) {
            // Not a name the listing kept: looked for in the whole folder.
            return CaseInsensitiveFolder(base_).resolve(name, found);
        }
    }
    if (found)
        *found = there;
    return path;
}

QString CaseInsensitivePath::resolve(const QString& path) {
    // The slash stays with the folder, so "/a.mp3" splits into "/" and "a.mp3". Only the last part
    // is matched without regard to case.
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    if (slash < 0)
        return resolve(QString(), path);
    return resolve(path.left(slash + 1), path.mid(slash + 1));
}

QStringList CaseInsensitivePath::filesWithExtension(const QString& folder, const QString& extension) {
    QDir dir(folder);
    QStringList result;
    const QStringList entries = dir.entryList(QDir::Files | QDir::Hidden, QDir::Name | QDir::IgnoreCase);
    for (const QString& entry : entries) {
        // The size test leaves out a file named just ".mp3", which has nothing before its
        // extension.
        if (entry.size() > extension.size() && entry.endsWith(extension, Qt::CaseInsensitive))
            result.append(entry);
    }
    return result;
}

} // namespace sonarch
