#include "FuzzTarget.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace sonarch::fuzz {

QString scratchFolder() {
    static QTemporaryDir folder;
    return folder.path();
}

QString scratchFile(const QString& name, const QByteArray& input) {
    const QString path = scratchFolder() + QLatin1Char('/') + name;
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(input);
    return path;
}

} // namespace sonarch::fuzz
