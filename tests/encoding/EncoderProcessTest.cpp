/*
 * Checks the lame command line and the program lookup as plain functions, then starts the
 * installed lame on generated WAV files in a temporary folder. The runs are skipped where lame is
 * missing. start() answers at once with a result, while the end of a run arrives later through
 * finished, with a success flag and a text, so the spy is attached before each start.
 */
#include "encoding/EncoderProcess.h"
#include "encoding/Mp3enc2.h"

#include "support/MediaFixtures.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace sonarch;

TEST(EncoderProcess, LameArgumentsFromTheSettings) {
    ConfigOptions c;
    c.LameFixedBitRate = 1;
    c.LameChannelMode = 1;
    // Paths are separate list items, so the spaces in them need no quoting.
    EXPECT_EQ(EncoderProcess::lameArguments(c, 128, "/a b/My Song.WAV", "/a b/My Song.MP3"),
              QStringList({"-b", "128", "-m", "j", "-S", "/a b/My Song.WAV", "/a b/My Song.MP3"}));
    // The same settings object is changed step by step. With the fixed rate off, the 128 passed in
    // is dropped and quality 2 becomes -V 2. The name -x.wav cannot pass for an option because its
    // path begins with a slash.
    c.LameFixedBitRate = 0;
    c.LameVbrQuality = 2;
    c.LameChannelMode = 1;
    c.LameHighQuality = 1;
    c.LameFast = 1;
    c.LameCopyright = 1;
    EXPECT_EQ(EncoderProcess::lameArguments(c, 128, "/w/-x.wav", "/w/o.mp3"),
              QStringList({"-V", "2", "-m", "j", "-h", "-f", "-c", "-S", "/w/-x.wav", "/w/o.mp3"}));
    c.LameChannelMode = 3;
    // contains() compares whole items, so the "-m" switch alone does not satisfy this; the mode
    // letter itself must be there.
    EXPECT_TRUE(EncoderProcess::lameArguments(c, 64, "i", "o").contains("m"));
}

TEST(EncoderProcess, BladeAndXingFindNothing) {
    EXPECT_TRUE(EncoderProcess::findProgram(EncoderProcess::Choice::Blade, "/usr/bin").isEmpty());
    EXPECT_TRUE(EncoderProcess::findProgram(EncoderProcess::Choice::Xing, "/usr/bin").isEmpty());
}

TEST(EncoderProcess, LameEncodesARealWavAndRefusesAFakeOne) {
    if (QStandardPaths::findExecutable("lame").isEmpty())
        GTEST_SKIP() << "lame is not installed";
    QTemporaryDir dir;
    const QString wav = dir.filePath("My Song.WAV");
    ASSERT_TRUE(test::writeWav(wav, test::tone(1.0)));
    ConfigOptions c;
    c.LameFixedBitRate = 1;
    EncoderProcess p;
    QSignalSpy done(&p, &EncoderProcess::finished);
    const QString mp3 = dir.filePath("My Song.MP3");
    ASSERT_EQ(p.start(EncoderProcess::Choice::Lame, dir.path(), c, 128, wav, mp3),
              EncoderProcess::StartResult::Started);
    ASSERT_TRUE(done.wait(15000));
    EXPECT_TRUE(done.at(0).at(0).toBool()) << done.at(0).at(1).toString().toStdString();
    EXPECT_TRUE(looksLikeMp3(mp3));

    const QString fake = dir.filePath("Fake.WAV");
    QFile f(fake);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The name ends in .WAV but the content has no RIFF header, so the refusal has to come from
    // looking at the bytes.
    f.write(QByteArray(4000, 'x'));
    f.close();
    EXPECT_EQ(p.start(EncoderProcess::Choice::Lame, dir.path(), c, 128, fake, dir.filePath("Fake.MP3")),
              EncoderProcess::StartResult::NotAWav);
    EXPECT_FALSE(QFile::exists(dir.filePath("Fake.MP3")));
}

TEST(EncoderProcess, StoppedLameLeavesAnEarlierMp3AsItWasAndNoWorkFile) {
    if (QStandardPaths::findExecutable("lame").isEmpty())
        GTEST_SKIP() << "lame is not installed";
    QTemporaryDir dir;
    const QString wav = dir.filePath("Long.WAV");
    // Ten minutes of sound, so that lame is still at work when it is terminated after 200 ms.
    ASSERT_TRUE(test::writeWav(wav, test::tone(600.0)));
    const QString mp3 = dir.filePath("Long.MP3");
    {
        QFile old(mp3);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("earlier");
    }
    ConfigOptions c;
    c.LameFixedBitRate = 1;
    EncoderProcess p;
    QSignalSpy done(&p, &EncoderProcess::finished);
    ASSERT_EQ(p.start(EncoderProcess::Choice::Lame, dir.path(), c, 128, wav, mp3),
              EncoderProcess::StartResult::Started);
    QTest::qWait(200);
    p.terminate();
    // finished may already have been emitted by now, and wait() accepts only a new emission, so
    // the count is looked at first.
    ASSERT_TRUE(done.size() == 1 || done.wait(15000));
    EXPECT_FALSE(done.at(0).at(0).toBool());
    QFile old(mp3);
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), QByteArray("earlier"));
    // The two files are Long.WAV and the earlier Long.MP3. Hidden files are counted too, so a work
    // file with a leading dot would be noticed.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 2);
}
