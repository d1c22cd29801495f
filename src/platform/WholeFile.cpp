#include "platform/WholeFile.h"

#include <QSaveFile>

#include <unistd.h>

namespace sonarch {

bool writeWholeFile(const QString& path, const QByteArray& bytes, QString* error) {
    QSaveFile file(path);
    // A small payload sits in QSaveFile's buffer until the flush, and a write error there (no
    // space left) is not reported by commit(): flush and sync by hand before committing, so a
    // full disk can never rename an empty temporary file over the old one.
    const bool written = file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() &&
                         file.flush() && ::fsync(file.handle()) == 0;
    if (!written || !file.commit()) {
        if (error)
            *error = path + QStringLiteral(": ") +
                     (file.error() == QFileDevice::NoError ? QStringLiteral("could not be written")
                                                           : file.errorString());
        file.cancelWriting();
        return false;
    }
    return true;
}

} // namespace sonarch
