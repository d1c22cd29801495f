// The real program, started headless in a private program folder.
#include "support/TestEnvironment.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QThread>

#include <gtest/gtest.h>

#include <csignal>

namespace {

bool waitForFile(const QString& path, int ms) {
    QElapsedTimer timer;
    timer.start();
    while (!QFile::exists(path)) {
        if (timer.elapsed() > ms)
            return false;
        QThread::msleep(20);
    }
    return true;
}

} // namespace

TEST(ProgramRun, StartsHeadlessAndSavesItsFilesOnEveryTerminationSignal) {
    for (int signal : {SIGTERM, SIGINT}) {
        const QString home = sonarch::test::freshFolder("home");
        QProcess program;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("SONARCH_HOME", home);
        env.insert("QT_QPA_PLATFORM", "offscreen");
        program.setProcessEnvironment(env);
        program.start(QStringLiteral(SONARCH_TEST_BINARY_DIR "/sonarch"), {});
        ASSERT_TRUE(program.waitForStarted(5000));
        // Mixer.dat is created while loading; the window follows right after.
        ASSERT_TRUE(waitForFile(home + "/Mixer.dat", 10000));
        QThread::msleep(200);
        ::kill(static_cast<pid_t>(program.processId()), signal);
        ASSERT_TRUE(program.waitForFinished(10000));
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
        for (const char* name : {"/Config.dat", "/Current.dat", "/Mixer.dat"})
            EXPECT_TRUE(QFile::exists(home + name)) << name;
        QFile config(home + "/Config.dat");
        ASSERT_TRUE(config.open(QIODevice::ReadOnly));
        EXPECT_EQ(config.readAll().count("\r\n"), 62);
    }
}

TEST(ProgramRun, TerminationSignalEndsTheProcessWhileTheMiniPlayerShows) {
    const QString home = sonarch::test::freshFolder("home");
    QFile config(home + "/Config.dat");
    ASSERT_TRUE(config.open(QIODevice::WriteOnly));
    config.write(" 1 \r\n"); // start in the mini player; the rest keeps its defaults
    config.close();
    QProcess program;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("SONARCH_HOME", home);
    env.insert("QT_QPA_PLATFORM", "offscreen");
    program.setProcessEnvironment(env);
    program.start(QStringLiteral(SONARCH_TEST_BINARY_DIR "/sonarch"), {});
    ASSERT_TRUE(program.waitForStarted(5000));
    ASSERT_TRUE(waitForFile(home + "/Mixer.dat", 10000));
    QThread::msleep(500);
    QFile::remove(home + "/Current.dat");
    ::kill(static_cast<pid_t>(program.processId()), SIGTERM);
    ASSERT_TRUE(program.waitForFinished(5000));
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0);
    EXPECT_TRUE(QFile::exists(home + "/Current.dat"));
    ASSERT_TRUE(config.open(QIODevice::ReadOnly));
    EXPECT_EQ(config.readLine(), QByteArray(" 1 \r\n"));
}
