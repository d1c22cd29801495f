#include "platform/CaseInsensitivePath.h"

#include <QDir>
#include <QFileInfo>

namespace sonarch {

QString CaseInsensitivePath::resolve(const QString& folder, const QString& name) {
    QString base = folder;
    if (!base.isEmpty() && !base.endsWith(QLatin1Char('/')))
        base += QLatin1Char('/');
    const QString exact = base + name;
    if (QFileInfo::exists(exact))
        return exact;
    const QDir dir(base.isEmpty() ? QStringLiteral(".") : base);
    const QStringList entries = dir.entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
    for (const QString& entry : entries) {
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return base + entry;
    }
    return exact;
}

QString CaseInsensitivePath::resolve(const QString& path) {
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
        if (entry.size() > extension.size() && entry.endsWith(extension, Qt::CaseInsensitive))
            result.append(entry);
    }
    return result;
}

} // namespace sonarch
