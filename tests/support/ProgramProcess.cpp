/*
 * Runs the built program as a child process with its own home folder and controls it by signals.
 * Call start first, then waitUntilLoaded, then signalAndWait.
 */
#include "support/ProgramProcess.h"

#include <QElapsedTimer>
#include <QFile>
#include <QThread>

#include <csignal>

namespace sonarch::test {

ProgramProcess::ProgramProcess(const QString& home, const QProcessEnvironment& env) : home_(home) {
    QProcessEnvironment all = QProcessEnvironment::systemEnvironment();
    all.insert(QStringLiteral("SONARCH_HOME"), home);
    all.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // Inserted last, so the caller's settings win over the two above.
    all.insert(env);
    process_.setProcessEnvironment(all);
}

bool ProgramProcess::start(const QStringList& arguments) {
    process_.start(QStringLiteral(SONARCH_TEST_BINARY_DIR "/sonarch"), arguments);
    return process_.waitForStarted(5000);
}

bool ProgramProcess::waitUntilLoaded(int ms) {
    QElapsedTimer timer;
    timer.start();
    // A Mixer.dat left in the folder by an earlier run would end the wait at once.
    while (!QFile::exists(home_ + QStringLiteral("/Mixer.dat"))) {
        if (timer.elapsed() > ms)
            return false;
        QThread::msleep(20);
    }
    return true;
}

// Needs a running process: processId is 0 otherwise, which kill takes as the caller's own process
// group.
bool ProgramProcess::signalAndWait(int signal, int ms) {
    ::kill(static_cast<pid_t>(process_.processId()), signal);
    return process_.waitForFinished(ms);
}

} // namespace sonarch::test
