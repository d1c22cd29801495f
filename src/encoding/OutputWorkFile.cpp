#include "encoding/OutputWorkFile.h"

#include <QFile>
#include <QFileInfo>

#include <cstdio>

namespace sonarch::OutputWorkFile {

QString workNameFor(const QString& output) {
    const QFileInfo info(output);
    return info.path() + QStringLiteral("/.") + info.fileName() + QStringLiteral(".part");
}

bool commit(const QString& work, const QString& output) {
    // rename() replaces the target atomically; QFile::rename refuses an existing target.
    if (std::rename(QFile::encodeName(work).constData(), QFile::encodeName(output).constData()) == 0)
        return true;
    QFile::remove(work);
    return false;
}

void discard(const QString& work) {
    if (!work.isEmpty())
        QFile::remove(work);
}

} // namespace sonarch::OutputWorkFile
