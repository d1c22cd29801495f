/*
 * Hands out file paths in one temporary folder, made at the first request, and remembers them so
 * that removeAll can delete the files.
 */
#include "jukebox/WorkFiles.h"

#include "platform/OutputWorkFile.h"

#include <QFile>
#include <QTemporaryDir>

namespace sonarch {

WorkFiles::WorkFiles() = default;
WorkFiles::~WorkFiles() {
    if (!folder_)
        return;
    // The path is copied first because reset() destroys the object that holds it, and discard()
    // still needs it.
    const QString path = folder_->path();
    folder_.reset();
    OutputWorkFile::discard(path);
}

QString WorkFiles::path(const QString& name) {
    if (!folder_) {
        folder_ = std::make_unique<QTemporaryDir>();
        if (!folder_->isValid()) {
            // Dropped again so that the next call tries afresh instead of using an invalid folder.
            folder_.reset();
            return {};
        }
        // A killed run's folder, and the tracks in it, go at the next start.
        OutputWorkFile::beginFolder(folder_->path());
    }
    const QString result = folder_->filePath(name);
    if (!created_.contains(result))
        created_.append(result);
    return result;
}

int WorkFiles::removeAll() {
    int removed = 0;
    for (const QString& file : std::as_const(created_)) {
        if (QFile::exists(file) && QFile::remove(file))
            ++removed;
    }
    // The list is kept, so a second call counts only files written again since.
    return removed;
}

} // namespace sonarch
