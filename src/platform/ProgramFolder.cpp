/*
 * Settles which folder the process works in, then lets one process at a time claim it. The lookup
 * takes the first source that applies, makes its path absolute, then creates and enters the
 * folder. The claim is a lock file inside that folder, so the lookup comes first.
 */
#include "platform/ProgramFolder.h"

#include "platform/SettingsStore.h"

#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QStandardPaths>

namespace sonarch {

namespace {
const QString kSection = QStringLiteral("Pexharn5");
const QString kKey = QStringLiteral("AppPath");
const QString kName = QStringLiteral("Path");

// A relative path is resolved against the current folder, so this must run before setCurrent:
// "work" started from /home/a gives /home/a/work.
QString clean(const QString& path) {
    return QDir::cleanPath(QDir(path).absolutePath());
}
} // namespace

ProgramFolder::Result ProgramFolder::locate() {
    Result result;
    const QString fromEnvironment = qEnvironmentVariable("SONARCH_HOME");
    const QString current = QDir::currentPath();
    const QString saved = SettingsStore::value(kSection, kKey, kName);
    if (!fromEnvironment.isEmpty()) {
        result = {clean(fromEnvironment), Result::Source::Environment};
    } else if (QFileInfo(current + QStringLiteral("/sonarch")).isFile()) {
        result = {clean(current), Result::Source::CurrentFolder};
        // Only this branch saves; a folder from the environment leaves the setting as it was.
        SettingsStore::setValue(kSection, kKey, kName, result.path);
    } else if (!saved.isEmpty() && QFileInfo(saved).isDir()) {
        result = {clean(saved), Result::Source::Setting};
    } else {
        result = {clean(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                        QStringLiteral("/Sonarch")),
                  Result::Source::UserDataFolder};
    }
    // Created first, since a missing folder cannot be made current.
    QDir().mkpath(result.path);
    QDir::setCurrent(result.path);
    return result;
}

QString ProgramFolder::claimFileName() {
    return QStringLiteral("Sonarch.lock");
}

ProgramFolder::Claim ProgramFolder::claim(const QString& folder) {
    Claim result;
    auto lock = std::make_unique<QLockFile>(folder + QLatin1Char('/') + claimFileName());
    // A running copy may hold the folder for days: only a holder that is gone makes the claim
    // stale, never its age.
    lock->setStaleLockTime(0);
    // With a zero timeout a held lock is reported at once, not waited for.
    if (lock->tryLock(0))
        result.lock = std::move(lock);
    else
        result.heldByRunningCopy = lock->error() == QLockFile::LockFailedError;
    return result;
}

} // namespace sonarch
