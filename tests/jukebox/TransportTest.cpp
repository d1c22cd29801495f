/*
 * Plays short generated songs for real and checks what starts, what stops and what state is left
 * behind. A test queues songs, starts them with pressPlay and then waits in the event loop while
 * playback goes on. A wrong follow-on song would start late, so tests that expect silence watch
 * for a while with idleFor instead of looking once. The pause, fade and seek tests are repeated on
 * three engines, and a small local HTTP server plays the part of a live radio stream.
 */
#include "PlayerFixture.h"

#include "platform/Dws2x.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

namespace sonarch::test {
namespace {

class TransportTest : public PlayerFixture {
protected:
    // Three one-second songs, and the title of every song that starts, in order.
    void threeSongs() {
        for (const char* title : {"A", "B", "C"})
            mp3(QLatin1String(title), 1.0);
        enqueue({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")});
        // The title is looked up through QueueIndex when playback is reported, so the index must
        // already point at the new song by then.
        QObject::connect(&player(), &PlayerControl::playingChanged, &app, [this](bool playing) {
            if (playing)
                started << state().queue.at(state().QueueIndex).title;
        });
    }
    bool idleFor(int ms) {
        // The wait is inverted: a song that starts ends it early with false, while a passing check
        // takes the full ms.
        return !QTest::qWaitFor([&] { return state().player.IsPlaying; }, ms);
    }
    QStringList started;
};

TEST_F(TransportTest, QueuePlaysThroughByLoopModeAndStopAfterSong) {
    // songsToWatch is the number of starts to wait for. In the last case C at row 2 is the end of
    // the queue, so the next start wraps round to A at row 0.
    struct Case {
        const char* name;
        int loopMode;
        bool stopAfterSong;
        int firstRow;
        int songsToWatch;
        QStringList expected;
        int indexAfter;
    } cases[] = {
        {"loop off plays to the end and stops", 0, false, 0, 3, {"A", "B", "C"}, 2},
        {"stop after song moves on but starts nothing", 0, true, 0, 1, {"A"}, 1},
        {"loop song repeats the entry", 2, false, 0, 2, {"A", "A"}, 0},
        {"loop song set goes back to the first", 1, false, 2, 2, {"C", "A"}, 0},
    };
    threeSongs();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        started.clear();
        queue().setLoopMode(c.loopMode);
        // The setting carries over from the case before and can only be flipped here, so it is
        // compared first.
        if (queue().stopAfterSong() != c.stopAfterSong)
            queue().toggleStopAfterSong();
        queue().select(c.firstRow);
        pressPlay();
        // Once the last expected start has been seen, the wait for silence below can only catch
        // the end of that song, not a gap between two.
        ASSERT_TRUE(QTest::qWaitFor([&] { return started.size() >= c.songsToWatch; }, 3000 * c.songsToWatch));
        if (c.loopMode == 0) {
            ASSERT_TRUE(waitPlaying(false, 3000));
            EXPECT_TRUE(idleFor(500)); // and nothing more starts
        } else {
            player().StopAll();
        }
        EXPECT_EQ(started, c.expected);
        EXPECT_EQ(state().QueueIndex, c.indexAfter);
        EXPECT_EQ(queue().selectedRow(), c.indexAfter);
        EXPECT_FALSE(state().StopRequested);
        EXPECT_EQ(player().playPicture(), PlayerControl::PlayUp);
    }
}

TEST_F(TransportTest, AStopRequestEndsOneSongAndIsConsumed) {
    threeSongs();
    pressPlay();
    ASSERT_TRUE(waitPlaying());
    QTest::qWait(200);
    player().StopAll();
    EXPECT_FALSE(state().player.IsPlaying);
    EXPECT_FALSE(state().StopRequested);
    EXPECT_EQ(state().QueueIndex, 0);
    // Longer than the whole one-second song, so a B started at the natural end of A would be seen.
    EXPECT_TRUE(idleFor(1500));
    EXPECT_EQ(started, QStringList{"A"});
    EXPECT_EQ(player().knobLeft(), PlayerControl::kKnobStart);
}

struct EngineCase {
    const char* name;
    const char* type;
    int dualVoice;
};

class TransportOnEachEngine : public TransportTest, public ::testing::WithParamInterface<EngineCase> {
protected:
    // The engine settings are stored before anything is queued. Next gives a stop that wrongly
    // moves on something to start.
    void SetUp() override {
        state().config.PlayFileType = QLatin1String(GetParam().type);
        state().config.DualVoiceOutput = GetParam().dualVoice;
        if (QLatin1String(GetParam().type) == QLatin1String("*.WAV")) {
            wav(QStringLiteral("Long"), 3.0);
            wav(QStringLiteral("Next"), 1.0);
        } else {
            mp3(QStringLiteral("Long"), 3.0);
            mp3(QStringLiteral("Next"), 1.0);
        }
        enqueue({QStringLiteral("Long"), QStringLiteral("Next")});
    }
    // Seconds played of the playing song, as its engine reports them.
    double played() {
        // The media player answers if it is not stopped, then a voice in use, whose position is in
        // milliseconds. Otherwise the last reported MP3 frame is converted: 1152 samples at 44100
        // Hz are about 26 ms, so frame 100 is 2.61 s.
        if (player().MP().PlayState() != MediaPlayer::Stopped)
            return player().MP().CurrentPosition();
        if (state().djMix.CurrentVoice > 0)
            return app.dws().GetPosition(state().djMix.CurrentVoice) / 1000.0;
        return lastFrame * 1152.0 / 44100.0;
    }
    int lastFrame = 0;
};

TEST_P(TransportOnEachEngine, PauseResumeStopAndFadeStop) {
    QObject::connect(&player().MP3(), &Mp3Play::PositionChanged, &app,
                     [this](int frame) { lastFrame = frame; });
    pressPlay();
    ASSERT_TRUE(waitPlaying());
    player().MP3().setNotifyInterval(1); // every frame, so the position is known closely
    QTest::qWait(400);

    player().TogglePause();
    EXPECT_TRUE(state().player.IsPaused);
    EXPECT_EQ(player().pausePicture(), PlayerControl::PauseLit);
    QTest::qWait(100);
    const double pausedAt = played();
    QTest::qWait(400);
    EXPECT_NEAR(played(), pausedAt, 0.05);
    player().FadeStop(); // inert while paused
    EXPECT_FALSE(player().fadeTimerRunning());
    player().TogglePause();
    EXPECT_FALSE(state().player.IsPaused);
    QTest::qWait(400);
    EXPECT_GT(played(), pausedAt + 0.2);

    // Fade Stop from 10: five steps of 2, the song stops, the next is not started, and the
    // volume comes back.
    state().mixer.VolumeLevel = 10;
    QSignalSpy levels(&player(), &PlayerControl::volumeLevelChanged);
    player().FadeStop();
    ASSERT_TRUE(waitPlaying(false, 2000));
    QList<int> seen;
    for (const QList<QVariant>& level : levels)
        seen << level.first().toInt();
    // The final 10 is the restored level, reported through the same signal as the steps.
    EXPECT_EQ(seen, (QList<int>{8, 6, 4, 2, 0, 10}));
    EXPECT_EQ(state().mixer.VolumeLevel, 10);
    EXPECT_FALSE(state().player.FadeStopActive);
    EXPECT_TRUE(idleFor(500));
    EXPECT_EQ(state().QueueIndex, 0);
}

TEST_P(TransportOnEachEngine, KnobSeekLandsWhereItWasDropped) {
    pressPlay();
    ASSERT_TRUE(waitPlaying());
    QTest::qWait(200);
    QSignalSpy positions(&player().MP3(), &Mp3Play::PositionChanged);
    player().KnobPressed();
    // A pixel is 15 twips, and 132 pixels being three quarters makes the whole track 176 pixels.
    // The target is 2.25 s.
    player().KnobMoved(PlayerControl::kKnobStart + 132 * 15); // three quarters
    player().KnobReleased();
    const double target = 0.75 * 3.0;
    QTest::qWait(150);
    // The MP3 player is judged by its first position report, because lastFrame is not connected in
    // this test. Its tolerance of 32 frames is about 0.84 s; for the other engines 0.25 s covers
    // the 150 ms played since the drop.
    const bool mp3Player = player().MP3().isActive();
    if (mp3Player) {
        ASSERT_TRUE(positions.count() > 0 || positions.wait(2000));
        const double seconds = positions.first().first().toInt() * 1152.0 / 44100.0;
        EXPECT_NEAR(seconds, target, 32 * 1152.0 / 44100.0);
    } else {
        EXPECT_NEAR(played(), target, 0.25);
    }
    player().StopAll();
}

INSTANTIATE_TEST_SUITE_P(Engines, TransportOnEachEngine,
                         ::testing::Values(EngineCase{"Mp3Player", "*.MP3", 0},
                                           EngineCase{"MediaPlayer", "*.WAV", 0},
                                           EngineCase{"TwoVoices", "*.MP3", 1}),
                         [](const auto& info) { return std::string(info.param.name); });

// A song that ends on its own while Fade Stop is still lowering it takes the ramp with it:
// the volume comes back and stays back.
TEST_F(TransportTest, SongEndingDuringAFadeStopKeepsTheVolumePutBack) {
    mp3(QStringLiteral("Short"), 0.5);
    enqueue({QStringLiteral("Short")});
    pressPlay();
    ASSERT_TRUE(waitPlaying());
    player().FadeStop(); // 35 in steps of 2 every 100 ms outlasts the song
    ASSERT_TRUE(waitPlaying(false));
    // Long enough for several more 100 ms steps, so a ramp still running would have lowered the
    // volume again before the check.
    EXPECT_TRUE(idleFor(600));
    EXPECT_EQ(state().mixer.VolumeLevel, 35);
}

TEST_F(TransportTest, PausedSongReplacedFromTheQueueLeavesNoPauseBehind) {
    threeSongs();
    pressPlay();
    ASSERT_TRUE(waitPlaying());
    player().TogglePause();
    ASSERT_TRUE(state().player.IsPaused);
    queue().select(2); // a click in the queue while the song is paused
    EXPECT_TRUE(QTest::qWaitFor([&] { return started.size() == 2; }, 2000));
    EXPECT_FALSE(state().player.IsPaused);
    EXPECT_TRUE(state().player.IsPlaying);
    EXPECT_EQ(started, (QStringList{"A", "C"}));
    player().StopAll();
    EXPECT_FALSE(state().player.IsPlaying);
}

TEST_F(TransportTest, StopInARipModeDeletesOnlyThisRunsWorkFiles) {
    const QString output = freshFolder(QStringLiteral("output"));
    write(output + QStringLiteral("/Temp.wav"), "the user's own file");
    state().OutputFolder = output + QLatin1Char('/');
    // The name matches the user's file except for case, so the folder tells the two apart.
    const QString work = player().workFiles().path(QStringLiteral("Temp.WAV"));
    write(work, "extracted audio");
    state().modes.CdToMp3Mode = true;
    int aborts = 0;
    player().hooks().AbortExtract = [&aborts] { ++aborts; };

    player().StopAll();
    EXPECT_EQ(aborts, 1);
    // Unlike the stop of a playing song, this one leaves the request set when StopAll returns.
    EXPECT_TRUE(state().StopRequested);
    EXPECT_FALSE(QFile::exists(work));
    EXPECT_TRUE(QFile::exists(output + QStringLiteral("/Temp.wav")));
}

TEST_F(TransportTest, KaraokeRecordingWritesTheClosingPairsAndReadsBack) {
    mp3(QStringLiteral("Sing"), 1.0);
    enqueue({QStringLiteral("Sing")});
    state().karaoke.KaraokeRecording = true;
    // A text length of 41 appears in the file as position 42.
    player().hooks().InfoTextLength = [] { return 41; };
    pressPlay();
    ASSERT_TRUE(waitPlaying());
    const qint64 frames = player().MP3().FrameCount();
    ASSERT_TRUE(waitPlaying(false, 3000));
    const QString kak = songs + QStringLiteral("/Sing.KAK");
    EXPECT_EQ(bytes(kak), QStringLiteral(" %1 , 42 , 0 , 0 ,").arg(frames).toUtf8());
    // With the flag cleared, the next start reads the file instead of recording again.
    EXPECT_FALSE(state().karaoke.KaraokeRecording);

    // The next start reads it back: the closing pair and the final 0 and 0.
    pressPlay();
    ASSERT_TRUE(waitPlaying());
    EXPECT_TRUE(state().karaoke.KaraokeOn);
    EXPECT_EQ(state().karaoke.KaraokeCount, 3);
    // Index 0 holds 0 and the file's first pair is at index 1, where the last frame meets position
    // 42.
    EXPECT_EQ(state().karaoke.KaraokeFrames, (QList<qint64>{0, frames, 0, 0}));
    EXPECT_EQ(state().karaoke.KaraokeTextPos, (QList<qint64>{0, 42, 0, 0}));
    player().StopAll();
}

// An endless MP3 stream over HTTP on the loopback interface.
class LiveStreamServer : public QTcpServer {
public:
    explicit LiveStreamServer(const QByteArray& mp3) : mp3_(mp3) {
        // No port is given, so the system picks a free one and the test asks serverPort for it.
        listen(QHostAddress::LocalHost);
        connect(this, &QTcpServer::newConnection, this, [this] {
            // One signal can stand for several waiting connections, so the queue is emptied.
            while (QTcpSocket* socket = nextPendingConnection()) {
                connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                    socket->readAll();
                    // A request may arrive in pieces, but the header and the timer are wanted once
                    // per socket.
                    if (socket->property("started").toBool())
                        return;
                    socket->setProperty("started", true);
                    // Without a Content-Length the body lasts until the connection closes, so the
                    // client cannot learn a length.
                    socket->write("HTTP/1.0 200 OK\r\nContent-Type: audio/mpeg\r\n\r\n");
                    // As a child of the socket, the timer ends with it.
                    auto* timer = new QTimer(socket);
                    connect(timer, &QTimer::timeout, socket, [this, socket] {
                        // A second of audio every 100 ms is ten times playing speed, so turns are
                        // skipped while 64 KiB are waiting and the buffer stays bounded.
                        if (socket->bytesToWrite() < 64 * 1024)
                            socket->write(mp3_);
                    });
                    timer->start(100);
                });
            }
        });
    }

private:
    QByteArray mp3_;
};

TEST_F(TransportTest, LiveStreamCannotBePausedAndItsTimeSurvivesNoLength) {
    LiveStreamServer server(bytes(mp3(QStringLiteral("Chunk"), 1.0)));
    ASSERT_TRUE(server.isListening());
    write(songs + QStringLiteral("/Radio.asx"),
          QStringLiteral("<asx version=\"3.0\"><entry><ref href=\"http://127.0.0.1:%1/live\"/></entry></asx>")
              .arg(server.serverPort())
              .toUtf8());
    state().config.PlayFileType = QStringLiteral("*.ASX");
    enqueue({QStringLiteral("Radio")});
    int linksOffered = 0;
    player().hooks().SaveLink = [&linksOffered] { ++linksOffered; };

    pressPlay();
    ASSERT_TRUE(waitPlaying(true, 8000)) << prompter.texts().join(QLatin1Char('|')).toStdString();
    // Zero means that no length is known; the 00:00 total and the disabled knob below go with it.
    EXPECT_EQ(player().MP().Duration(), 0.0);
    player().TogglePause();
    EXPECT_FALSE(state().player.IsPaused);
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return player().timeText().endsWith(QStringLiteral(" / 00:00")); }, 2000))
        << player().timeText().toStdString();
    EXPECT_EQ(player().knobLeft(), PlayerControl::kKnobStart);
    EXPECT_FALSE(player().knobEnabled());

    player().StopAll();
    EXPECT_FALSE(state().player.IsPlaying);
    EXPECT_EQ(linksOffered, 1);
}

} // namespace
} // namespace sonarch::test
