#include "PlayerFixture.h"

#include "app/KeyShortcuts.h"
#include "jukebox/DjMix.h"
#include "platform/Dws2x.h"

#include <QElapsedTimer>
#include <QTimer>

namespace sonarch::test {
namespace {

// What the two voices do, sampled every 10 ms while songs play on the two-voice output.
struct Sample {
    qint64 ms = 0; // since the first song started
    int queueIndex = 0;
    int currentVoice = 0;
    int nextVoice = 0;
    int mixState = 0;
    QString mixText;
};

struct VoiceTrace {
    QList<qint64> ms;       // sample times
    QList<int> volume;      // the pipeline's level
    QList<qint64> position; // ms of the song
    qint64 firstMs() const { return ms.isEmpty() ? -1 : ms.first(); }
    qint64 lastMs() const { return ms.isEmpty() ? -1 : ms.last(); }
};

class DjMixTest : public PlayerFixture {
protected:
    DjMixTest() {
        ConfigOptions& c = state().config;
        c.DualVoiceOutput = 1;
        c.UseDjMix = 1;
        state().player.ActiveOutputEngine = 1;
        c.FadeOutPosition = 3;
        c.FadeOutTime = 2;
        c.FadeInTime = 1;
        c.OverlapTime = 1;
        QObject::connect(&sampler, &QTimer::timeout, &app, [this] { sample(); });
        sampler.setInterval(10);
    }

    void makeSongs(const QList<std::pair<const char*, double>>& list) {
        QStringList titles;
        for (const auto& [title, seconds] : list) {
            mp3(QLatin1String(title), seconds);
            titles << QLatin1String(title);
        }
        enqueue(titles);
    }

    void play() {
        clock.start();
        sampler.start();
        pressPlay();
        sample();
    }

    void sample() {
        const DjMixSettings& mix = state().djMix;
        Sample s{clock.elapsed(), state().QueueIndex, mix.CurrentVoice,
                 mix.NextVoice,   mix.MixState,       player().mixText()};
        samples << s;
        for (int handle : {mix.CurrentVoice, mix.NextVoice}) {
            if (handle <= 0)
                continue;
            VoiceTrace& t = voices[handle];
            t.ms << s.ms;
            t.volume << app.dws().GetVolume(handle);
            t.position << app.dws().GetPosition(handle);
        }
    }

    // The first sample that holds, or nullptr.
    template <typename F> const Sample* first(F predicate) const {
        for (const Sample& s : samples)
            if (predicate(s))
                return &s;
        return nullptr;
    }

    static std::string levels(const QList<int>& v) {
        QStringList texts;
        for (int level : v)
            texts << QString::number(level);
        return texts.join(QLatin1Char(' ')).toStdString();
    }
    // Ticks a ramp of the given volume and seconds takes (levels are whole numbers, halves to
    // even), and the largest move of one tick.
    static std::pair<int, int> ticksTo(int volume, int seconds) {
        const double step = std::max(volume / (seconds * 7.0), 1.0);
        int level = 0, ticks = 0, largest = 0;
        while (level < volume) {
            const int next = std::min(int(std::nearbyint(level + step)), volume);
            largest = std::max(largest, next - level);
            level = next;
            ++ticks;
        }
        return {ticks, largest};
    }
    static bool nonIncreasing(const QList<int>& v) { return std::is_sorted(v.rbegin(), v.rend()); }
    static bool nonDecreasing(const QList<int>& v) { return std::is_sorted(v.begin(), v.end()); }

    QElapsedTimer clock;
    QTimer sampler;
    QList<Sample> samples;
    std::map<int, VoiceTrace> voices;
};

// Song A fades out while B fades in, by the configured times, and the queue moves on once.
TEST_F(DjMixTest, OutgoingVoiceRampsDownWhileTheNextSongRampsUpAtTheConfiguredTimes) {
    struct Case {
        const char* name;
        int fadeOut, overlap, fadeIn;
    } cases[] = {
        {"overlap inside the fade-out", 2, 1, 1},
        {"overlap equal to the fade-out starts the next song at the first tick", 1, 1, 1},
        {"no overlap holds the silent voice until the fade-out time has passed", 1, 0, 2},
    };
    makeSongs({{"A", 4.0}, {"B", 6.0}, {"C", 1.0}});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        samples.clear();
        voices.clear();
        state().config.FadeOutTime = c.fadeOut;
        state().config.OverlapTime = c.overlap;
        state().config.FadeInTime = c.fadeIn;
        queue().select(0);
        play();
        const int a = state().djMix.CurrentVoice;
        ASSERT_GT(a, 0);
        // Through the crossfade until B is the only voice at full volume.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                const DjMixSettings& m = state().djMix;
                return m.CurrentVoice > 0 && m.CurrentVoice != a && m.NextVoice == 0 &&
                       !app.djMix().fadeInRunning();
            },
            9000));
        QTest::qWait(300);
        sample();
        player().StopAll();
        sampler.stop();

        const Sample* mixing = first([](const Sample& s) { return s.mixState == 1; });
        ASSERT_NE(mixing, nullptr);
        EXPECT_EQ(mixing->mixText, QStringLiteral("Mixing"));
        // Fewer than 3 s left of a 4 s song: the crossfade starts at the progress event near 2 s.
        const qint64 mixStart = state().djMix.MixStartPosition;
        EXPECT_GE(mixStart, 1500);
        EXPECT_LE(mixStart, 2600);

        ASSERT_EQ(voices.size(), 2u);
        const int b = std::prev(voices.end())->first;
        const VoiceTrace& out = voices.at(a);
        const VoiceTrace& in = voices.at(b);

        // A stays at the volume until the crossfade, then only goes down, to 0, and is closed.
        EXPECT_TRUE(nonIncreasing(out.volume)) << levels(out.volume);
        EXPECT_EQ(out.volume.first(), 35);
        // The tick that reaches 0 closes the voice at once, so the last level seen is one step up.
        EXPECT_LE(out.volume.last(), ticksTo(35, c.fadeOut).second);
        EXPECT_EQ(app.dws().GetVolume(a), -1);

        // B opens when A has played fade-out minus overlap since the start, silent, and rises
        // to the volume and no further.
        const qint64 aAtB = out.position.at(out.ms.indexOf(in.firstMs()));
        const qint64 due = mixStart + 1000 * (c.fadeOut - c.overlap);
        EXPECT_GE(aAtB, due - 50);
        EXPECT_LE(aAtB, due + 400);
        EXPECT_LE(in.volume.first(), 10);
        EXPECT_TRUE(nonDecreasing(in.volume)) << levels(in.volume);
        EXPECT_EQ(in.volume.last(), 35);
        EXPECT_EQ(*std::max_element(in.volume.begin(), in.volume.end()), 35);

        // Real playback of both: B's position advances while A is still sounding.
        const qsizetype overlapEnd = in.ms.indexOf(out.lastMs());
        ASSERT_GT(overlapEnd, 0);
        if (c.overlap > 0) {
            EXPECT_GT(in.position.at(overlapEnd), in.position.first());
        } else {
            EXPECT_EQ(out.volume.at(out.ms.indexOf(in.firstMs())), 0);
        }

        // The fade-in takes about its time at 8 ticks a second with steps of volume / (time x 7).
        const auto full = std::find(in.volume.begin(), in.volume.end(), 35) - in.volume.begin();
        const double fadeInMs = in.ms.at(full) - in.firstMs();
        const double expectedMs = ticksTo(35, c.fadeIn).first * 125.0;
        EXPECT_NEAR(fadeInMs, expectedMs, 300);

        // The queue moved on exactly once, and the mix indicator is off again.
        QList<int> indexes;
        for (const Sample& s : samples)
            if (indexes.isEmpty() || indexes.last() != s.queueIndex)
                indexes << s.queueIndex;
        EXPECT_EQ(indexes, (QList<int>{0, 1}));
        EXPECT_EQ(samples.last().mixText, QString());
        EXPECT_EQ(samples.last().mixState, 0);
    }
}

// The end of the queue: a loop mode crossfades into the first entry or the same one; without a
// loop mode the last song plays out and stops.
TEST_F(DjMixTest, LastEntryCrossfadesByLoopMode) {
    state().config.FadeOutTime = 1;
    state().config.OverlapTime = 1;
    state().config.FadeOutPosition = 2;
    makeSongs({{"A", 3.0}, {"B", 3.0}});
    struct Case {
        int loopMode;
        int indexAfter; // -1: no crossfade
    } cases[] = {{1, 0}, {2, 1}, {0, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.loopMode);
        samples.clear();
        voices.clear();
        queue().setLoopMode(c.loopMode);
        queue().select(1);
        play();
        const int b = state().djMix.CurrentVoice;
        if (c.indexAfter >= 0) {
            ASSERT_TRUE(QTest::qWaitFor([&] { return state().djMix.NextVoice > 0; }, 5000));
            EXPECT_EQ(state().QueueIndex, c.indexAfter);
            EXPECT_GT(app.dws().GetPosition(b), 1000); // the old voice still plays
            player().StopAll();
        } else {
            ASSERT_TRUE(waitPlaying(false, 5000));
            EXPECT_EQ(first([](const Sample& s) { return s.mixState != 0 || s.nextVoice != 0; }), nullptr);
            EXPECT_EQ(state().QueueIndex, 1);
        }
    }
}

// The start-mix key asks for the crossfade now; on the last entry without a loop mode it is not
// taken. Stop in the middle of a crossfade closes both voices and ends it.
TEST_F(DjMixTest, StartMixKeyStartsTheCrossfadeAndStopEndsIt) {
    state().config.FadeOutPosition = 1;
    state().config.FadeOutTime = 3;
    state().config.OverlapTime = 2;
    makeSongs({{"A", 8.0}, {"B", 8.0}});
    queue().select(0);

    EXPECT_FALSE(app.keys().KeyUp(Qt::Key_Return)); // not playing: not the key's
    play();
    state().config.StartMixKey = 1;
    EXPECT_FALSE(app.keys().KeyUp(Qt::Key_Return)); // F8 is chosen
    EXPECT_TRUE(app.keys().KeyUp(Qt::Key_F8));
    ASSERT_TRUE(QTest::qWaitFor([&] { return state().djMix.MixState == 1; }, 2500));
    EXPECT_LT(state().djMix.MixStartPosition, 2000);
    ASSERT_TRUE(QTest::qWaitFor([&] { return state().djMix.NextVoice > 0; }, 3000));
    EXPECT_TRUE(app.djMix().fadeOutRunning());
    EXPECT_TRUE(app.djMix().fadeInRunning());
    const int a = state().djMix.CurrentVoice;
    const int b = state().djMix.NextVoice;

    player().StopAll();
    EXPECT_EQ(state().djMix.MixState, 0);
    EXPECT_EQ(state().djMix.CurrentVoice, 0);
    EXPECT_EQ(state().djMix.NextVoice, 0);
    EXPECT_EQ(app.dws().GetVolume(a), -1);
    EXPECT_EQ(app.dws().GetVolume(b), -1);
    EXPECT_FALSE(app.djMix().fadeOutRunning());
    EXPECT_FALSE(app.djMix().fadeInRunning());
    EXPECT_EQ(player().mixText(), QString());
    EXPECT_FALSE(state().player.IsPlaying);

    // On the last entry with no loop mode the key requests nothing.
    queue().setLoopMode(0);
    queue().select(1);
    play();
    EXPECT_TRUE(app.keys().KeyUp(Qt::Key_F8));
    EXPECT_FALSE(state().djMix.StartMixRequest);
    player().StopAll();
}

// With "Stop After Song" left on, the crossfade's end handling selects the next entry but
// starts nothing: the outgoing voice is closed and the mix ends instead of hanging at silence,
// whether the handling came from the ramp or from the song's own end.
TEST_F(DjMixTest, StopAfterSongEndsTheCrossfadeWithoutStartingTheNextSong) {
    struct Case {
        const char* name;
        const char* first;
        double seconds;
    } cases[] = {{"next song due before the end", "A", 4.0}, {"song ends before the next is due", "B", 3.0}};
    state().config.FadeOutPosition = 3;
    state().config.FadeOutTime = 1;
    state().config.OverlapTime = 0;
    makeSongs({{"A", 4.0}, {"B", 3.0}, {"C", 3.0}});
    queue().toggleStopAfterSong();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        samples.clear();
        queue().select(c.first == QLatin1String("A") ? 0 : 1);
        const int expectedIndex = state().QueueIndex + 1;
        if (c.first == QLatin1String("B"))
            state().config.FadeOutPosition = 2; // the mix starts with 1 s left, due at the end
        play();
        ASSERT_TRUE(waitPlaying(false, 6000));
        QTest::qWait(300);
        EXPECT_EQ(state().QueueIndex, expectedIndex);
        EXPECT_FALSE(state().player.IsPlaying);
        EXPECT_EQ(state().djMix.MixState, 0);
        EXPECT_EQ(state().djMix.CurrentVoice, 0);
        EXPECT_EQ(state().djMix.NextVoice, 0);
        EXPECT_FALSE(app.djMix().fadeOutRunning());
        EXPECT_EQ(player().mixText(), QString());
        ASSERT_NE(first([](const Sample& s) { return s.mixState == 1; }), nullptr);
        sampler.stop();
    }
}

// A click on a queue entry during a song asks for the crossfade into that entry.
TEST_F(DjMixTest, QueueClickCrossfadesIntoTheClickedEntry) {
    state().config.FadeOutTime = 1;
    state().config.OverlapTime = 1;
    state().config.FadeOutPosition = 2;
    makeSongs({{"A", 6.0}, {"B", 2.0}, {"C", 3.0}});
    queue().select(0);
    play();
    QTest::qWait(200);
    queue().select(2);
    EXPECT_TRUE(state().player.IsPlaying); // nothing stops
    EXPECT_EQ(state().QueueIndex, 1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return state().djMix.NextVoice > 0; }, 3000));
    EXPECT_EQ(state().QueueIndex, 2);
    EXPECT_LT(app.dws().GetPosition(state().djMix.CurrentVoice), 3000); // well before A's own mix point
    player().StopAll();
}

// A next song the second voice cannot open stops playback and says so.
TEST_F(DjMixTest, NextSongThatCannotOpenStopsTheCrossfadeWithAMessage) {
    state().config.FadeOutTime = 1;
    state().config.OverlapTime = 1;
    makeSongs({{"A", 4.0}});
    const QString broken = PlayerFixture::songs + QStringLiteral("/B.mp3");
    QFile file(broken);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(4096, 'x'));
    file.close();
    enqueue({QStringLiteral("B")});
    queue().select(0);
    play();
    ASSERT_TRUE(waitPlaying(false, 6000));
    ASSERT_NE(first([](const Sample& s) { return s.mixState == 1; }), nullptr);
    ASSERT_FALSE(prompter.boxes.isEmpty());
    EXPECT_EQ(prompter.last().text, QStringLiteral("Open failed on ") + broken +
                                        QStringLiteral("\n\nThe file holds no sound that can be played."));
    EXPECT_EQ(prompter.last().title, QStringLiteral("Play"));
    EXPECT_EQ(prompter.last().icon, MsgIcon::Critical);
    EXPECT_EQ(state().djMix.MixState, 0);
    EXPECT_EQ(state().djMix.CurrentVoice, 0);
    EXPECT_EQ(state().djMix.NextVoice, 0);
    EXPECT_FALSE(app.djMix().fadeOutRunning());
    EXPECT_FALSE(app.djMix().fadeInRunning());
    EXPECT_EQ(player().mixText(), QString());
}

// A volume of 0: the old voice is silent from the first tick, and the fade-in ends at once.
TEST_F(DjMixTest, ZeroVolumeRampsEndAtTheirFirstTick) {
    state().mixer.VolumeLevel = 0;
    state().player.RestoreVolume = 0;
    state().djMix.CurrentVoice = 0;
    state().config.FadeOutTime = 3;
    app.djMix().StartFadeOut();
    EXPECT_EQ(state().djMix.FadeOutStep, 1);
    app.djMix().StartFadeIn();
    EXPECT_EQ(state().djMix.FadeInStep, 1);
    app.djMix().tmrFadeIn_Timer();
    EXPECT_EQ(state().djMix.FadeInLevel, 0);
    EXPECT_FALSE(app.djMix().fadeInRunning());
    app.djMix().StopFadeTimers();
}

} // namespace
} // namespace sonarch::test
