#include "platform/DefaultFiles.h"

#include <QFile>

// The resources live in a static library: make sure they are linked and registered.
static void initDefaultResources() {
    Q_INIT_RESOURCE(resources);
}

namespace sonarch {

namespace {
QString resourcePath(const QString& name) {
    return QStringLiteral(":/defaults/") + name;
}
} // namespace

QString DefaultFiles::path(const QString& programFolder, const QString& name) {
    initDefaultResources();
    const QString target = programFolder + QLatin1Char('/') + name;
    if (QFile::exists(target))
        return target;
    if (QFile::copy(resourcePath(name), target)) {
        // Resource files are read-only; the copy is the user's to edit.
        QFile::setPermissions(target,
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
        return target;
    }
    return resourcePath(name);
}

void DefaultFiles::copyMissing(const QString& programFolder) {
    for (const QString& name : {kTips, kHelp})
        path(programFolder, name);
}

} // namespace sonarch
