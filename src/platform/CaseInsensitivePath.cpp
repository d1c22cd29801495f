#include "platform/CaseInsensitivePath.h"

#include <QDir>
#include <QFileInfo>

#include <optional>

namespace sonarch {

QString CaseInsensitivePath::resolve(const QString& folder, const QString& name) {
    return resolve(folder, QStringList{name}).constFirst();
}

QStringList CaseInsensitivePath::resolve(const QString& folder, const QStringList& names,
                                         QList<bool>* found) {
    QString base = folder;
    if (!base.isEmpty() && !base.endsWith(QLatin1Char('/')))
        base += QLatin1Char('/');
    QStringList paths;
    QList<bool> exists;
    std::optional<QStringList> entries;
    for (const QString& name : names) {
        paths.append(base + name);
        exists.append(QFileInfo::exists(paths.last()));
        if (exists.last())
            continue;
        // A large folder takes a while to list: it is listed once for all the names.
        if (!entries)
            entries = QDir(base.isEmpty() ? QStringLiteral(".") : base)
                          .entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
        for (const QString& entry : std::as_const(*entries)) {
            if (entry.compare(name, Qt::CaseInsensitive) == 0) {
                paths.last() = base + entry;
                exists.last() = true;
                break;
            }
        }
    }
    if (found)
        *found = exists;
    return paths;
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
