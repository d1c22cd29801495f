#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

namespace sonarch::test {

// The real program file as scripts/run starts it, run headless in its own process with the
// program folder home and any further settings of env.
class ProgramProcess {
public:
    explicit ProgramProcess(const QString& home, const QProcessEnvironment& env = {});
    // Starts it with the command-line arguments; false when it did not start.
    bool start(const QStringList& arguments = {});
    // True once the start has written Mixer.dat (the window follows right after).
    bool waitUntilLoaded(int ms = 10000);
    // Sends a signal (SIGTERM, SIGINT) and waits for the process to end; false when it did not.
    bool signalAndWait(int signal, int ms = 10000);
    QProcess& process() { return process_; }

private:
    QString home_;
    QProcess process_;
};

} // namespace sonarch::test
