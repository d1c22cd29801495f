#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>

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
    // How many folder listings the lookups above have made in this process: a listing of a
    // large folder is the slow part of a lookup.
    static int listingsMade();
};

// One folder's names for many lookups without regard to case: the folder is listed at most once,
// the first time a name is not found as given, however many names are looked up after that. The
// listing is taken as it is then: a file made after it is not seen.
class CaseInsensitiveFolder {
public:
    // With stems, the listing keeps only the names that begin with one of them, ignoring case:
    // a folder of thousands of files is then read without holding its every name. A name looked
    // up that begins with none of them is looked for in a listing of its own.
    explicit CaseInsensitiveFolder(const QString& folder = {}, const QStringList& stems = {});
    // The folder as given, ending with "/" (empty for the current folder).
    const QString& base() const { return base_; }
    // As CaseInsensitivePath::resolve(folder, name); found tells whether it exists.
    QString resolve(const QString& name, bool* found = nullptr) const;

private:
    bool kept(const char* name) const;

    QString base_;
    QStringList stems_;       // case-folded
    QList<QByteArray> ascii_; // the stems that are plain ASCII, as bytes
    bool allAscii_ = true;
    mutable std::optional<QHash<QString, QString>> entries_; // case-folded name -> name on disk
};

} // namespace sonarch
