// The real program, started headless in a private program folder.
#include "support/MediaFixtures.h"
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

// The idle program holds no decoder: the two-voice output opens no file of its own at the start,
// so neither libav (some 40 MB of libraries with what it links) nor any parser is in its memory
// until a song plays.
TEST(ProgramRun, TheIdleProgramHoldsNoDecoderUntilASongPlays) {
    const QString home = sonarch::test::freshFolder("home");
    sonarch::test::ProgramProcess program(home);
    ASSERT_TRUE(program.start());
    ASSERT_TRUE(program.waitUntilLoaded());
    QThread::msleep(2000);
    QFile maps(QStringLiteral("/proc/%1/maps").arg(program.process().processId()));
    ASSERT_TRUE(maps.open(QIODevice::ReadOnly));
    const QByteArray mapped = maps.readAll();
    EXPECT_TRUE(mapped.contains("libgstplayback")) << "the output's pipeline is built ahead";
    for (const char* decoding : {"libgstlibav", "libavcodec", "libgstwavparse", "libgstaudioparsers",
                                 "libgsttypefindfunctions", "libgstmpg123"})
        EXPECT_FALSE(mapped.contains(decoding)) << decoding;
    ASSERT_TRUE(program.signalAndWait(SIGTERM));
}

// A song given on the command line plays on the two-voice output, decoded by mpg123 as the MP3
// player decodes: libav, which would bring some 40 MB of libraries with it, stays out.
TEST(ProgramRun, AnMp3PlaysWithoutLoadingLibav) {
    const QString home = sonarch::test::freshFolder("home");
    const QString song = sonarch::test::freshFolder("songs") + "/Tune.mp3";
    ASSERT_TRUE(sonarch::test::encodeMp3(sonarch::test::tone(3.0, 440), song));
    sonarch::test::ProgramProcess program(home);
    ASSERT_TRUE(program.start({song}));
    ASSERT_TRUE(program.waitUntilLoaded());
    QByteArray mapped;
    QElapsedTimer clock;
    clock.start();
    // The song plays once a decoder is in.
    while (!mapped.contains("libgstmpg123") && !mapped.contains("libgstlibav") && clock.elapsed() < 10000) {
        QThread::msleep(50);
        QFile maps(QStringLiteral("/proc/%1/maps").arg(program.process().processId()));
        ASSERT_TRUE(maps.open(QIODevice::ReadOnly));
        mapped = maps.readAll();
    }
    QThread::msleep(500);
    QFile maps(QStringLiteral("/proc/%1/maps").arg(program.process().processId()));
    ASSERT_TRUE(maps.open(QIODevice::ReadOnly));
    mapped = maps.readAll();
    EXPECT_TRUE(mapped.contains("libgstmpg123"));
    EXPECT_FALSE(mapped.contains("libgstlibav"));
    ASSERT_TRUE(program.signalAndWait(SIGTERM));
}
