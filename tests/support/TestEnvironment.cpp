#include "support/TestEnvironment.h"

#include "platform/GstSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <atomic>
#include <cstdlib>

namespace sonarch::test {

namespace {
QTemporaryDir& processTempDir() {
    static QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/sonarch-test-XXXXXX"));
    return dir;
}
} // namespace

void prepareProcessEnvironment() {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    const QString root = processTempDir().path();
    QDir(root).mkpath(QStringLiteral("config"));
    QDir(root).mkpath(QStringLiteral("data"));
    qputenv("XDG_CONFIG_HOME", (root + QStringLiteral("/config")).toUtf8());
    qputenv("XDG_DATA_HOME", (root + QStringLiteral("/data")).toUtf8());
    // The default media folder (rips and their artist/album folders land there) is the
    // test's own, never the user's music folder.
    QDir(root).mkpath(QStringLiteral("Music"));
    QFile dirs(root + QStringLiteral("/config/user-dirs.dirs"));
    if (dirs.open(QIODevice::WriteOnly | QIODevice::Truncate))
        dirs.write("XDG_MUSIC_DIR=\"" + (root + QStringLiteral("/Music")).toUtf8() + "\"\n");
    if (qEnvironmentVariableIsEmpty("SONARCH_AUDIO_SINK"))
        qputenv("SONARCH_AUDIO_SINK", "fakesink sync=true");
    // An unassigned hook ends the test (and the program it starts) naming the hook.
    qputenv("SONARCH_STRICT_HOOKS", "1");
    freshProgramFolder();
}

void initialiseAfterApplication() {
    sonarch::ensureGstInitialised();
}

QString freshFolder(const QString& hint) {
    static std::atomic<int> counter{0};
    const QString path =
        processTempDir().path() + QStringLiteral("/%1-%2").arg(hint).arg(counter.fetch_add(1));
    QDir().mkpath(path);
    return path;
}

QString freshProgramFolder() {
    const QString path = freshFolder(QStringLiteral("home"));
    qputenv("SONARCH_HOME", path.toUtf8());
    QDir::setCurrent(path);
    return path;
}

} // namespace sonarch::test
