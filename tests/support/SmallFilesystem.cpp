/*
 * Mounts a size-limited tmpfs in the constructor and detaches it in the destructor, with mounted_
 * recording whether there is anything to detach.
 */
#include "support/SmallFilesystem.h"

#include "support/TestEnvironment.h"

#include <QFile>
#include <QProcess>

namespace sonarch::test {

SmallFilesystem::SmallFilesystem(int kilobytes) : path_(freshFolder(QStringLiteral("smallfs"))) {
    QProcess mount;
    mount.start(QStringLiteral("mount"),
                {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                 QStringLiteral("size=%1k").arg(kilobytes), QStringLiteral("tmpfs"), path_});
    // A mount program that fails to start, runs past 10 s, crashes or returns non-zero ends up
    // here, with its error output kept as the reason.
    if (!mount.waitForFinished(10000) || mount.exitStatus() != QProcess::NormalExit ||
        mount.exitCode() != 0) {
        why_ = QStringLiteral("cannot mount a small tmpfs here (needs root): ") +
               QString::fromLocal8Bit(mount.readAllStandardError()).trimmed();
        return;
    }
    mounted_ = true;
}

SmallFilesystem::~SmallFilesystem() {
    // The -l option detaches the folder at once even if a file on it is still open.
    if (mounted_)
        QProcess::execute(QStringLiteral("umount"), {QStringLiteral("-l"), path_});
}

void SmallFilesystem::fill() {
    QFile filler(path_ + QStringLiteral("/filler"));
    if (!filler.open(QIODevice::WriteOnly | QIODevice::Append))
        return;
    const QByteArray block(512, 'x');
    // QFile buffers writes, so only the flush shows whether the block reached the filesystem.
    while (filler.write(block) == block.size() && filler.flush()) {
    }
    // Take the last bytes a block write could not.
    while (filler.write("x", 1) == 1 && filler.flush()) {
    }
}

} // namespace sonarch::test
