// The real program, started headless in a private program folder.
#include "support/ProgramProcess.h"
#include "support/TestEnvironment.h"
#include "support/WindowStall.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QThread>

#include <gtest/gtest.h>

#include <csignal>

TEST(ProgramRun, StartsHeadlessAndSavesItsFilesOnEveryTerminationSignal) {
    for (int signal : {SIGTERM, SIGINT}) {
        const QString home = sonarch::test::freshFolder("home");
        sonarch::test::ProgramProcess program(home);
        ASSERT_TRUE(program.start());
        ASSERT_TRUE(program.waitUntilLoaded());
        QThread::msleep(200);
        ASSERT_TRUE(program.signalAndWait(signal));
        EXPECT_EQ(program.process().exitStatus(), QProcess::NormalExit);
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
    sonarch::test::ProgramProcess program(home);
    ASSERT_TRUE(program.start());
    ASSERT_TRUE(program.waitUntilLoaded());
    QThread::msleep(500);
    QFile::remove(home + "/Current.dat");
    ASSERT_TRUE(program.signalAndWait(SIGTERM, 5000));
    EXPECT_EQ(program.process().exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.process().exitCode(), 0);
    EXPECT_TRUE(QFile::exists(home + "/Current.dat"));
    ASSERT_TRUE(config.open(QIODevice::ReadOnly));
    EXPECT_EQ(config.readLine(), QByteArray(" 1 \r\n"));
}

TEST(ProgramRun, APageOfManyFormattingRunsInTheStartFolderNeitherHoldsTheStartNorTheSignal) {
    const QString home = sonarch::test::freshFolder("home");
    const QString user = sonarch::test::freshFolder("user");
    // The start folder is the user's music folder; its first page is read at once.
    ASSERT_TRUE(QDir(user).mkpath("Music"));
    QByteArray rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 ";
    for (int i = 0; i < 4000; ++i)
        rtf += "\\b bold\\b0  plain ";
    rtf += "\\par}";
    QFile page(user + "/Music/Page.RTF");
    ASSERT_TRUE(page.open(QIODevice::WriteOnly));
    page.write(rtf);
    page.close();

    QProcessEnvironment env;
    env.insert("HOME", user);
    env.insert("XDG_CONFIG_HOME", user + "/.config");
    sonarch::test::ProgramProcess program(home, env);
    ASSERT_TRUE(program.start());
    ASSERT_TRUE(program.waitUntilLoaded());
    QThread::msleep(1500);
    QElapsedTimer answer;
    answer.start();
    ASSERT_TRUE(program.signalAndWait(SIGTERM, 5000));
    EXPECT_LT(answer.elapsed(), 2000);
    EXPECT_EQ(program.process().exitStatus(), QProcess::NormalExit);
    EXPECT_TRUE(QFile::exists(home + "/Current.dat"));
}

TEST(ProgramRun, AConfigLineOfTwoHundredMegabytesNeitherSlowsTheStartNorComesBack) {
    const QString home = sonarch::test::freshFolder("home");
    // Item 3, the database path, 200 MB long.
    sonarch::test::writeLargeFile(home + "/Config.dat", " 0 \r\n 0 \r\n", "x", 200LL * 1024 * 1024,
                                  "\r\n 4000 \r\n");
    sonarch::test::ProgramProcess program(home);
    QElapsedTimer started;
    started.start();
    ASSERT_TRUE(program.start());
    ASSERT_TRUE(program.waitUntilLoaded(10000));
    EXPECT_LT(started.elapsed(), 3000);
    QThread::msleep(500);
    // The start's peak, read while the box that names Config.dat is up.
    QFile status(QString("/proc/%1/status").arg(program.process().processId()));
    ASSERT_TRUE(status.open(QIODevice::ReadOnly));
    qint64 peakKb = 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            peakKb = line.mid(6).trimmed().split(' ').value(0).toLongLong();
    EXPECT_GT(peakKb, 0);
    EXPECT_LT(peakKb, 400 * 1024);
    ASSERT_TRUE(program.signalAndWait(SIGTERM, 5000));
    EXPECT_EQ(program.process().exitStatus(), QProcess::NormalExit);
    // The refused value is not written back: the next start reads a file of normal size.
    EXPECT_LT(QFile(home + "/Config.dat").size(), 64 * 1024);
}
