/*
 * Replaces the web browser with a shell script and reads back what the script was handed; the path
 * returned by the first function is the link to the second, so the program's launch belongs
 * between the two calls.
 */
#include "support/RecordingBrowser.h"

#include "support/TestEnvironment.h"

#include <QFile>
#include <QTest>

namespace sonarch::test {

QString recordingBrowser(int exitCode) {
    const QString folder = freshFolder(QStringLiteral("browser"));
    const QString path = folder + QStringLiteral("/browser");
    QFile script(path);
    script.open(QIODevice::WriteOnly);
    script.write(QStringLiteral("#!/bin/sh\nprintf '%s' \"$1\" > \"%1/opened\"\nexit %2\n")
                     .arg(folder)
                     .arg(exitCode)
                     .toUtf8());
    script.close();
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("BROWSER", path.toUtf8());
    return folder + QStringLiteral("/opened");
}

QString openedAddress(const QString& file) {
    QFile opened(file);
    // Waits for content, not just existence, since the shell's redirection creates the file before
    // printf fills it.
    if (!QTest::qWaitFor([&opened] { return opened.exists() && opened.size() > 0; }, 5000) ||
        !opened.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(opened.readAll());
}

} // namespace sonarch::test
