#include "platform/Dws2x.h"

#include "platform/AudioSinkBin.h"

#include "support/MediaFixtures.h"
#include "support/TestEnvironment.h"
#include "support/ToneFixtures.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <set>

using sonarch::Dws2x;
using sonarch::test::Tone;
using sonarch::test::toneFile;

namespace {

bool waitUntil(const std::function<bool()>& done, int timeoutMs) {
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > timeoutMs)
            return false;
        QTest::qWait(5);
    }
    return true;
}

QString textFile(const QString& name, const QByteArray& content) {
    const QString path = sonarch::test::freshFolder() + QLatin1Char('/') + name;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
        return {};
    return path;
}

// An MPEG program stream with a moving test picture, and a tone when withSound; made by ffmpeg.
QString mpegFile(bool withSound) {
    const QString path = sonarch::test::freshFolder() +
                         (withSound ? QStringLiteral("/clip.mpg") : QStringLiteral("/picture.mpg"));
    QStringList args{QStringLiteral("-loglevel"), QStringLiteral("error"),
                     QStringLiteral("-f"),        QStringLiteral("lavfi"),
                     QStringLiteral("-i"),        QStringLiteral("testsrc=duration=1:size=64x48:rate=25")};
    if (withSound)
        args << QStringLiteral("-f") << QStringLiteral("lavfi") << QStringLiteral("-i")
             << QStringLiteral("sine=frequency=440:duration=1");
    else
        args << QStringLiteral("-an");
    args << path;
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral("ffmpeg"), args);
    return ffmpeg.waitForFinished(20000) && ffmpeg.exitCode() == 0 ? path : QString();
}

// An output that writes what it is given to a 16-bit WAV at path; paced by the clock, as a sound card
// is, when paced. It takes any samples, as a sound server does.
QByteArray heardOutput(const QString& path, bool paced) {
    return "audioconvert ! audio/x-raw,format=S16LE ! wavenc ! filesink sync=" +
           QByteArray(paced ? "true" : "false") + " location=\"" + QFile::encodeName(path) + '"';
}

class Dws2xTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(out.InitOutput(0, 2048, 4)); }
    Dws2x out;
};

} // namespace

TEST_F(Dws2xTest, TwoVoicesKeepTheirOwnRateAndPositionAndEachEndsOnce) {
    const QString song = toneFile({.seconds = 3.0});
    ASSERT_FALSE(song.isEmpty());
    QSignalSpy ended(&out, &Dws2x::StreamEnded);

    QElapsedTimer clock;
    clock.start();
    const int fast = out.PlayFile(song, 80, 80, 2000);
    const int normal = out.PlayFile(song, 80, 80, 1000);
    ASSERT_GT(fast, 0);
    ASSERT_GT(normal, 0);
    EXPECT_NE(fast, normal);

    // Tolerances allow for a loaded machine (tests run in parallel); a wrong rate is off by
    // a whole second here.
    QTest::qWait(1000);
    EXPECT_NEAR(out.GetPosition(fast), 2 * clock.elapsed(), 400);
    EXPECT_NEAR(out.GetPosition(normal), clock.elapsed(), 400);

    // The fast voice ends at 1.5 s while the other plays on.
    ASSERT_TRUE(waitUntil([&] { return ended.count() == 1; }, 2000));
    EXPECT_EQ(ended.at(0).at(0).toInt(), fast);
    EXPECT_NEAR(clock.elapsed(), 1500, 400);
    EXPECT_NEAR(out.GetPosition(fast), 3000, 1);
    EXPECT_LT(out.GetPosition(normal), 2000);

    // Slowing the other voice down stretches what is left of it.
    ASSERT_TRUE(out.SetRate(normal, 500));
    const qint64 slowedAt = clock.elapsed();
    const qint64 slowedFrom = out.GetPosition(normal);
    ASSERT_TRUE(waitUntil([&] { return ended.count() == 2; }, 5000));
    EXPECT_EQ(ended.at(1).at(0).toInt(), normal);
    EXPECT_NEAR(clock.elapsed() - slowedAt, 2 * (3000 - slowedFrom), 500);

    QTest::qWait(300);
    EXPECT_EQ(ended.count(), 2);
    EXPECT_TRUE(out.CloseStream(fast));
    EXPECT_TRUE(out.CloseStream(normal));
    EXPECT_EQ(out.GetPosition(fast), -1);
}

TEST_F(Dws2xTest, ProgressGivesTheSecondsRemainingWhenEachWholeSecondIsReached) {
    const QString song = toneFile({.seconds = 3.5});
    ASSERT_FALSE(song.isEmpty());
    QSignalSpy ended(&out, &Dws2x::StreamEnded);
    struct Event {
        int handle;
        int seconds;
        qint64 playedMs;  // the voice's own position when the event arrived
        qint64 elapsedMs; // wall clock since the first voice was asked for
    };
    std::vector<Event> events;
    QElapsedTimer clock;
    QObject::connect(&out, &Dws2x::StreamProgress, [&](int handle, int, int seconds) {
        events.push_back({handle, seconds, out.GetPosition(handle), clock.elapsed()});
    });

    clock.start();
    const int slow = out.PlayFile(song, 50, 50, 1000);
    const qint64 slowStart = clock.elapsed();
    const int fast = out.PlayFile(song, 50, 50, 1500);
    const qint64 fastStart = clock.elapsed();
    ASSERT_TRUE(waitUntil([&] { return ended.count() == 2; }, 6000));

    for (const int handle : {slow, fast}) {
        const double rate = handle == fast ? 1.5 : 1.0;
        const qint64 start = handle == fast ? fastStart : slowStart;
        std::vector<int> counted;
        for (const Event& e : events) {
            if (e.handle != handle)
                continue;
            counted.push_back(e.seconds);
            EXPECT_NEAR(e.seconds * 1000, 3500 - e.playedMs, 100) << "voice " << handle;
            EXPECT_NEAR(e.seconds * 1000, 3500 - (e.elapsedMs - start) * rate, 250) << "voice " << handle;
        }
        EXPECT_EQ(counted, (std::vector<int>{3, 2, 1})) << "voice " << handle;
    }
}

TEST_F(Dws2xTest, VolumeChangesActAtOnceOnTheirOwnVoice) {
    // Volumes are read back from the output's peak meter, which shows the louder voice.
    const QString loud = toneFile({.frequencyHz = 440, .seconds = 3.0, .amplitude = 0.8});
    const QString soft = toneFile({.frequencyHz = 660, .seconds = 3.0, .amplitude = 0.3});
    const int a = out.PlayFile(loud, 100, 100, 1000);
    const int b = out.PlayFile(soft, 0, 0, 1000);
    ASSERT_GT(a, 0);
    ASSERT_GT(b, 0);

    auto peakNow = [] {
        double loudest = 0;
        for (int i = 0; i < 20; ++i) {
            loudest = std::max(loudest, sonarch::AudioSinkBin::currentPeak());
            QTest::qWait(10);
        }
        return loudest;
    };
    QTest::qWait(300);
    EXPECT_NEAR(peakNow(), 0.8, 0.03);

    out.SetVolume(a, 0, 0);
    out.SetVolume(b, 100, 100);
    QTest::qWait(150);
    EXPECT_NEAR(peakNow(), 0.3, 0.03);

    out.SetVolume(b, 50, 50);
    QTest::qWait(150);
    EXPECT_NEAR(peakNow(), 0.15, 0.02);

    out.SetMasterVolume(50);
    QTest::qWait(150);
    EXPECT_NEAR(peakNow(), 0.075, 0.015);
}

TEST_F(Dws2xTest, FilesThatCannotPlayGiveMinusOneAndLeaveTheOtherVoicePlaying) {
    const QString song = toneFile({.seconds = 2.0});
    QSignalSpy ended(&out, &Dws2x::StreamEnded);
    const int playing = out.PlayFile(song, 50, 50, 1000);
    ASSERT_GT(playing, 0);

    const struct {
        const char* what;
        QString path;
    } cases[] = {
        {"missing file", sonarch::test::freshFolder() + QStringLiteral("/gone.mp3")},
        {"text named as MP3",
         textFile(QStringLiteral("words.mp3"), QByteArray("not a song\r\n").repeated(200))},
        {"empty WAV", textFile(QStringLiteral("empty.wav"), {})},
        {"unknown format", textFile(QStringLiteral("song.DWD"), QByteArray(4096, '\x5a'))},
        {"a folder", sonarch::test::freshFolder()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(out.PlayFile(c.path, 50, 50, 1000), -1) << c.what;
    // Media whose lack of sound shows only once it is opened ends at once, without a sound.
    const int silent = out.PlayFile(mpegFile(false), 50, 50, 1000);
    ASSERT_GT(silent, 0);
    ASSERT_TRUE(waitUntil([&] { return ended.count() == 1; }, 3000));
    EXPECT_EQ(ended.at(0).at(0).toInt(), silent);

    const qint64 before = out.GetPosition(playing);
    QTest::qWait(200);
    EXPECT_GT(out.GetPosition(playing), before);
    ASSERT_TRUE(waitUntil([&] { return ended.count() == 2; }, 3000));
    EXPECT_EQ(ended.at(1).at(0).toInt(), playing);
}

TEST_F(Dws2xTest, SeekPauseAndResumeMoveTheVoicesAsTold) {
    const QString song = toneFile({.seconds = 3.0});
    QSignalSpy ended(&out, &Dws2x::StreamEnded);
    const int a = out.PlayFile(song, 50, 50, 1000);
    const int b = out.PlayFile(song, 50, 50, 1000);

    ASSERT_TRUE(out.Seek(a, 2000, 1));
    EXPECT_FALSE(out.Seek(a, 100, 0));
    EXPECT_FALSE(out.Seek(999, 100, 1));
    QTest::qWait(200);
    EXPECT_NEAR(out.GetPosition(a), 2200, 100);
    EXPECT_NEAR(out.GetPosition(b), 200, 100);

    // Pause holds the whole output, both voices.
    out.Pause();
    const qint64 heldA = out.GetPosition(a);
    const qint64 heldB = out.GetPosition(b);
    QTest::qWait(400);
    EXPECT_NEAR(out.GetPosition(a), heldA, 30);
    EXPECT_NEAR(out.GetPosition(b), heldB, 30);
    EXPECT_EQ(ended.count(), 0);

    out.Resume();
    ASSERT_TRUE(waitUntil([&] { return ended.count() == 1; }, 1500));
    EXPECT_EQ(ended.at(0).at(0).toInt(), a);

    // An ended voice plays again from where it is sent, and ends again.
    ASSERT_TRUE(out.Seek(a, 2500, 1));
    ASSERT_TRUE(waitUntil([&] { return ended.count() == 2; }, 1500));
    EXPECT_EQ(ended.at(1).at(0).toInt(), a);
}

TEST_F(Dws2xTest, FileLengthMeasuresWhatTheVoicesPlay) {
    const struct {
        const char* what;
        QString path;
        qint64 expectedMs;
        qint64 tolerance;
    } cases[] = {
        {"WAV", toneFile({.seconds = 2.5}), 2500, 0},
        {"mono 22 kHz WAV", toneFile({.seconds = 1.25, .sampleRate = 22050, .channels = 1}), 1250, 0},
        {"MP3", toneFile({.seconds = 2.5, .format = Tone::Format::Mp3}), 2500, 60},
        {"MPEG with pictures and sound", mpegFile(true), 1000, 60},
        {"missing", sonarch::test::freshFolder() + QStringLiteral("/none.wav"), 0, 0},
        {"not audio", textFile(QStringLiteral("notes.wav"), QByteArray("RIFF but not really").repeated(50)),
         0, 0},
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(Dws2x::FileLength(c.path), c.expectedMs, c.tolerance) << c.what;
        if (c.expectedMs > 0) {
            const int handle = out.PlayFile(c.path, 50, 50, 1000);
            EXPECT_GT(handle, 0) << c.what;
            out.CloseStream(handle);
        }
    }
}

TEST(Dws2xOutput, OnlyAnOpenOutputPlays) {
    const QString song = toneFile({.seconds = 1.0});
    Dws2x out;
    EXPECT_EQ(out.PlayFile(song, 50, 50, 1000), -1);
    EXPECT_FALSE(out.InitOutput(2, 2048, 4));
    EXPECT_EQ(out.PlayFile(song, 50, 50, 1000), -1);

    ASSERT_TRUE(out.InitOutput(0, 2048, 4));
    const int handle = out.PlayFile(song, 50, 50, 1000);
    EXPECT_GT(handle, 0);
    QSignalSpy ended(&out, &Dws2x::StreamEnded);
    out.CloseOutput();
    EXPECT_EQ(out.GetPosition(handle), -1);
    EXPECT_EQ(out.PlayFile(song, 50, 50, 1000), -1);
    QTest::qWait(100);
    EXPECT_EQ(ended.count(), 0);
}

TEST(Dws2xOutput, DeviceOneIsTheFallbackWhenTheConfiguredOutputFails) {
    const QByteArray saved = qgetenv("SONARCH_AUDIO_SINK");
    qputenv("SONARCH_AUDIO_SINK", "nosuchaudiosink");
    Dws2x out;
    EXPECT_FALSE(out.InitOutput(0, 2048, 4));
    EXPECT_TRUE(out.InitOutput(1, 2048, 4));
    qputenv("SONARCH_AUDIO_SINK", saved);
}

TEST_F(Dws2xTest, AVoiceReplacedFromItsOwnEndEventLetsTheNextSongPlay) {
    // The end-of-song handling closes the ended voice and opens the next song from inside the
    // event, as the queue does.
    const QString song = toneFile({.seconds = 0.5});
    std::vector<int> played;
    int current = out.PlayFile(song, 50, 50, 1000);
    ASSERT_GT(current, 0);
    QObject::connect(&out, &Dws2x::StreamEnded, [&](int handle) {
        played.push_back(handle);
        out.CloseStream(handle);
        if (played.size() < 3)
            current = out.PlayFile(song, 50, 50, 1000);
    });
    ASSERT_TRUE(waitUntil([&] { return played.size() == 3; }, 4000));
    EXPECT_EQ(played.back(), current);
    EXPECT_EQ(std::set<int>(played.begin(), played.end()).size(), 3u);
    EXPECT_EQ(out.GetPosition(current), -1);
}

TEST_F(Dws2xTest, ASongStartedWhileTheOutputIsPausedWaitsForResume) {
    const QString song = toneFile({.seconds = 2.0});
    out.Pause();
    const int handle = out.PlayFile(song, 50, 50, 1000);
    ASSERT_GT(handle, 0);
    QTest::qWait(300);
    EXPECT_LT(out.GetPosition(handle), 30);
    out.Resume();
    QTest::qWait(300);
    EXPECT_NEAR(out.GetPosition(handle), 300, 100);
}

TEST_F(Dws2xTest, APreparedVoiceIsTakenOverByItsPlayFileAndOtherwiseDroppedUnheard) {
    const QString song = toneFile({.seconds = 1.0});
    const QString loud = toneFile({.seconds = 1.0, .amplitude = 0.9});
    QSignalSpy ended(&out, &Dws2x::StreamEnded);

    // Taken over in the same turn of the event loop: it plays as asked, at its rate, and ends once.
    out.Prepare(song, 80, 80);
    QElapsedTimer clock;
    clock.start();
    const int fast = out.PlayFile(song, 80, 80, 2000);
    ASSERT_GT(fast, 0);
    ASSERT_TRUE(waitUntil([&] { return ended.count() == 1; }, 3000));
    EXPECT_EQ(ended.at(0).at(0).toInt(), fast);
    EXPECT_NEAR(clock.elapsed(), 500, 250);
    EXPECT_EQ(out.GetVolume(fast), 80);
    out.CloseStream(fast);

    // Not asked for before the event loop runs: dropped without a sound or an event.
    out.Prepare(loud, 100, 100);
    QTest::qWait(400);
    EXPECT_EQ(sonarch::AudioSinkBin::currentPeak(), 0.0);
    EXPECT_EQ(ended.count(), 1);

    // Another file asked for: that file plays, and the prepared one is never heard.
    out.Prepare(loud, 100, 100);
    const int other = out.PlayFile(song, 50, 50, 1000);
    ASSERT_GT(other, 0);
    double loudest = 0.0;
    ASSERT_TRUE(waitUntil(
        [&] {
            loudest = std::max(loudest, sonarch::AudioSinkBin::currentPeak());
            return ended.count() == 2;
        },
        3000));
    EXPECT_EQ(ended.at(1).at(0).toInt(), other);
    EXPECT_NEAR(loudest, 0.5 * 0.5, 0.05) << "the song at half volume, not the loud prepared one";

    // A prepared file that is no media still gives -1, and a paused output still holds the voice.
    const QString notes = textFile(QStringLiteral("notes.mp3"), QByteArray("just words\n").repeated(100));
    out.Prepare(notes, 50, 50);
    EXPECT_EQ(out.PlayFile(notes, 50, 50, 1000), -1);
    out.Pause();
    out.Prepare(song, 50, 50);
    const int held = out.PlayFile(song, 50, 50, 1000);
    ASSERT_GT(held, 0);
    QTest::qWait(300);
    EXPECT_LT(out.GetPosition(held), 30);
    out.Resume();
    QTest::qWait(300);
    EXPECT_NEAR(out.GetPosition(held), 300, 100);
}

// The opening decodes the song's first sound ahead of PlayFile (on GStreamer's threads, while the
// caller still reads the song's details): that sound passes the voice's volume before PlayFile
// names it, so it must already be the volume the song starts at, not silence.
TEST(Dws2xCapture, APreparedVoiceIsHeardFromItsFirstSample) {
    const QString heard = sonarch::test::freshFolder() + QStringLiteral("/heard.wav");
    sonarch::test::ScopedEnv output("SONARCH_AUDIO_SINK", heardOutput(heard, false));
    Dws2x out;
    ASSERT_TRUE(out.InitOutput(0, 2048, 4));
    const QString song = toneFile({.seconds = 0.5});
    QSignalSpy ended(&out, &Dws2x::StreamEnded);
    out.Prepare(song, 100, 100);
    // The event loop would drop the prepared voice: the thread waits while GStreamer opens it.
    QThread::msleep(300);
    const int handle = out.PlayFile(song, 100, 100, 1000);
    ASSERT_GT(handle, 0);
    ASSERT_TRUE(waitUntil([&] { return ended.count() == 1; }, 5000));
    out.CloseStream(handle);

    const std::optional<sonarch::test::Pcm> pcm = sonarch::test::readWav(heard);
    ASSERT_TRUE(pcm);
    EXPECT_NEAR(pcm->seconds(), 0.5, 0.01);
    // A tone of half full scale from its first 10 ms on (a silenced first buffer is 20-40 ms long).
    EXPECT_NEAR(pcm->peak(0, 441), 16384, 600);
}

// The balance lowers the quieter side, given at the start and changed during play, on a WAV and on
// an MP3 (both reach the voice's steps without the converter).
TEST(Dws2xCapture, TheBalanceLowersTheQuieterSideFromTheStartAndDuringPlay) {
    const QString heard = sonarch::test::freshFolder() + QStringLiteral("/heard.wav");
    // Paced by the clock, as a sound card is, so that "during play" is a place in the song.
    sonarch::test::ScopedEnv output("SONARCH_AUDIO_SINK", heardOutput(heard, true));
    Dws2x out;
    ASSERT_TRUE(out.InitOutput(0, 2048, 4));
    for (const QString& song :
         {toneFile({.seconds = 1.0}), toneFile({.seconds = 1.0, .format = Tone::Format::Mp3})}) {
        SCOPED_TRACE(song.toStdString());
        QSignalSpy ended(&out, &Dws2x::StreamEnded);
        const int handle = out.PlayFile(song, 100, 25, 1000);
        ASSERT_GT(handle, 0);
        ASSERT_TRUE(waitUntil([&] { return out.GetPosition(handle) > 500; }, 5000));
        ASSERT_TRUE(out.SetVolume(handle, 0, 100));
        ASSERT_TRUE(waitUntil([&] { return ended.count() == 1; }, 5000));
        out.CloseStream(handle);

        const std::optional<sonarch::test::Pcm> pcm = sonarch::test::readWav(heard);
        ASSERT_TRUE(pcm && pcm->channels == 2 && pcm->frames() > pcm->rate / 2);
        const auto sidePeak = [&](int channel, qint64 first) {
            int loudest = 0;
            for (qint64 f = first; f < first + pcm->rate / 10 && f < pcm->frames(); ++f)
                loudest = std::max(loudest, std::abs(int(pcm->samples[size_t(f * 2 + channel)])));
            return loudest / 32768.0;
        };
        const qint64 early = pcm->rate / 10;
        const qint64 late = pcm->frames() - pcm->rate / 4;
        EXPECT_NEAR(sidePeak(0, early), 0.5, 0.03) << "left at 100";
        EXPECT_NEAR(sidePeak(1, early), 0.5 * 0.25, 0.02) << "right at 25";
        EXPECT_LT(sidePeak(0, late), 0.01) << "left at 0";
        EXPECT_NEAR(sidePeak(1, late), 0.5, 0.03) << "right at 100";
    }
}

// MPEG audio reaches the voice's steps as the decoder gives it, without the converter: a song of
// one or two channels, at a full or a lower sample rate, plays whole and at its level. A WAV of
// 8-bit samples still goes through the converter.
TEST(Dws2xCapture, SongsOfEveryShapePlayWholeAtTheirLevel) {
    const QString heard = sonarch::test::freshFolder() + QStringLiteral("/heard.wav");
    sonarch::test::ScopedEnv output("SONARCH_AUDIO_SINK", heardOutput(heard, false));
    Dws2x out;
    ASSERT_TRUE(out.InitOutput(0, 2048, 4));
    const struct {
        const char* what;
        Tone tone;
    } songs[] = {
        {"MP3, stereo, 44.1 kHz", {.seconds = 1.0, .format = Tone::Format::Mp3}},
        {"MP3, mono, 22.05 kHz",
         {.seconds = 1.0, .format = Tone::Format::Mp3, .sampleRate = 22050, .channels = 1}},
        {"MP3, mono, 44.1 kHz", {.seconds = 1.0, .format = Tone::Format::Mp3, .channels = 1}},
        {"WAV, mono, 22.05 kHz", {.seconds = 1.0, .sampleRate = 22050, .channels = 1}},
    };
    for (const auto& [what, tone] : songs) {
        SCOPED_TRACE(what);
        const QString song = toneFile(tone);
        ASSERT_FALSE(song.isEmpty());
        QSignalSpy ended(&out, &Dws2x::StreamEnded);
        const int handle = out.PlayFile(song, 100, 100, 1000);
        ASSERT_GT(handle, 0);
        ASSERT_TRUE(waitUntil([&] { return ended.count() == 1; }, 5000));
        out.CloseStream(handle);
        const std::optional<sonarch::test::Pcm> pcm = sonarch::test::readWav(heard);
        ASSERT_TRUE(pcm);
        // Whole: an MP3 made without the encoder's tag also plays its delay and padding.
        EXPECT_GE(pcm->seconds(), 0.99);
        EXPECT_LE(pcm->seconds(), 1.1);
        EXPECT_NEAR(pcm->peak(pcm->frames() / 4, pcm->frames() / 2) / 32768.0, 0.5, 0.05);
    }
}

// A closed voice's pipeline serves the next voice: the new voice plays its own file at its own
// volume and rate, and reports only under its own handle, never as the voice closed before.
TEST_F(Dws2xTest, AVoiceAfterAClosedOneReportsOnlyItsOwnSong) {
    const QString longSong = toneFile({.seconds = 3.0});
    const QString shortSong = toneFile({.frequencyHz = 660, .seconds = 0.5});
    QSignalSpy ended(&out, &Dws2x::StreamEnded);
    std::set<int> handles;

    const int first = out.PlayFile(longSong, 50, 50, 1000);
    ASSERT_GT(first, 0);
    handles.insert(first);
    QTest::qWait(300);
    ASSERT_TRUE(out.CloseStream(first));

    struct Case {
        int volume, rate;
        qint64 expectedMs; // wall time to the end
    } const cases[] = {{30, 1000, 500}, {80, 2000, 250}, {60, 1000, 500}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rate);
        ended.clear();
        QElapsedTimer clock;
        clock.start();
        const int handle = out.PlayFile(shortSong, c.volume, c.volume, c.rate);
        ASSERT_GT(handle, 0);
        EXPECT_TRUE(handles.insert(handle).second) << "a handle given again";
        ASSERT_TRUE(waitUntil([&] { return ended.count() == 1; }, 3000));
        EXPECT_NEAR(clock.elapsed(), c.expectedMs, 200);
        EXPECT_EQ(ended.at(0).at(0).toInt(), handle);
        EXPECT_NEAR(out.GetPosition(handle), 500, 60);
        EXPECT_EQ(out.GetVolume(handle), c.volume);
        QTest::qWait(100);
        EXPECT_EQ(ended.count(), 1) << "a closed voice's pipeline reported again";
        ASSERT_TRUE(out.CloseStream(handle));
    }
}
