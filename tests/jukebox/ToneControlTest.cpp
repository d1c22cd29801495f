#include "PlayerFixture.h"

#include "app/state/VolumeCurve.h"
#include "jukebox/ToneControl.h"
#include "platform/BWMixer.h"

#include <QElapsedTimer>

#include <gst/audio/audio.h>
#include <gst/base/gstbasesink.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <mutex>
#include <optional>

namespace sonarch::test {
namespace {

using Knob = ToneControl::Knob;

// The application object with the mixer's controls reported, as after the first activation.
class ToneControlTest : public PlayerFixture {
protected:
    ToneControlTest() { app.mixer().InitMixer(); }
    ~ToneControlTest() override {
        // Tone levels are process-wide: leave them flat for the next test.
        setMixer(Knob::Treble, 50);
        setMixer(Knob::Bass, 50);
    }

    ToneControl& tone() { return app.tone(); }
    const int* ids(Knob knob) {
        const MixerControls& c = state().mixerControls;
        return knob == Knob::Treble ? c.TrebleControlIds : c.BassControlIds;
    }
    int mixerLevel(Knob knob) {
        return app.mixer().GetControlValue(ids(knob)[0], ids(knob)[1], 0).value_or(-1);
    }
    void setMixer(Knob knob, int level) { app.mixer().SetControlValue(ids(knob)[0], ids(knob)[1], 0, level); }
    int knobLevel(Knob knob) {
        const double top = knob == Knob::Volume   ? tone().volumeTop()
                           : knob == Knob::Treble ? tone().trebleTop()
                                                  : tone().bassTop();
        return ToneControl::levelForTop(knob, top);
    }
    void drag(Knob knob, int level) {
        tone().KnobPressed();
        tone().KnobMouseMove(knob, ToneControl::topForLevel(knob, level));
        tone().KnobReleased();
    }
    QString file(const QString& name) { return songs + QLatin1Char('/') + name; }
    // The loudest peak the meter reads while the event loop runs for ms.
    int peakOver(int ms) {
        const MixerControls& c = state().mixerControls;
        int loudest = 0;
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < ms) {
            loudest =
                std::max(loudest, app.mixer().GetControlValue(c.VuControl[0], c.VuControl[1], 0).value_or(0));
            QTest::qWait(10);
        }
        return loudest;
    }
};

TEST_F(ToneControlTest, DragHoldsTheKnobToItsTrackAndRoundsTheLevel) {
    const struct Case {
        const char* what;
        double top;
        double shownTop;
        int level;
    } cases[] = {
        {"above the track", 100, 275, 100},
        {"below the track", 2000, 1085, 0},
        {"at 401", 401, 401, 84},
        {"at 684 (49.506)", 684, 684, 50},
    };
    for (const Case& c : cases) {
        tone().KnobPressed();
        tone().KnobMouseMove(Knob::Volume, c.top);
        tone().KnobReleased();
        EXPECT_EQ(tone().volumeTop(), c.shownTop) << c.what;
        EXPECT_EQ(state().mixer.VolumeLevel, c.level) << c.what;
        EXPECT_EQ(state().player.RestoreVolume, c.level) << c.what;
    }
    EXPECT_FALSE(state().player.KnobDragging);

    // The tone knobs reach the mixer; a move without a press changes nothing.
    drag(Knob::Treble, 80);
    drag(Knob::Bass, 20);
    EXPECT_EQ(mixerLevel(Knob::Treble), 80);
    EXPECT_EQ(mixerLevel(Knob::Bass), 20);
    EXPECT_EQ(state().mixer.TrebleLevel, 80);
    tone().KnobMouseMove(Knob::Treble, ToneControl::topForLevel(Knob::Treble, 10));
    EXPECT_EQ(mixerLevel(Knob::Treble), 80);
    EXPECT_EQ(knobLevel(Knob::Treble), 80);

    // During a Fade Stop the volume to return to stays the one the fade started from.
    state().player.FadeStopActive = true;
    state().player.RestoreVolume = 35;
    drag(Knob::Volume, 90);
    EXPECT_EQ(state().player.RestoreVolume, 35);
}

TEST_F(ToneControlTest, LoadTBAppliesEachSongsOwnLevelsAndSpeedOrTheDefaults) {
    state().player.DefaultTreble = 50;
    state().player.DefaultBass = 40;
    const struct Case {
        const char* title;
        const char* tbName;
        QByteArray tb;
        const char* spdName;
        QByteArray spd;
        int treble, bass, speed;
        const char* shown;
    } cases[] = {
        {"Own", "Own.TB", " 80 \r\n 30 \r\n 0 \r\n", "Own.SPD", " 90 \r\n", 80, 30, 90, "110"},
        {"Plain", nullptr, {}, nullptr, {}, 50, 40, 100, "100"},
        {"Lower", "lower.tb", " 65 \n 55 \n", "lower.spd", " 120 \n", 65, 55, 120, "80"},
        {"OneLine", "OneLine.TB", " 70 \r\n", nullptr, {}, 70, 40, 100, "100"},
        {"ThirdLine", "ThirdLine.TB", " 60 \r\n 60 \r\n 95 \r\n", nullptr, {}, 60, 60, 100, "100"},
        {"ZeroSpeed", nullptr, {}, "ZeroSpeed.SPD", " 0 \r\n", 50, 40, 100, "100"},
        {"NegativeSpeed", nullptr, {}, "NegativeSpeed.SPD", "-5 \r\n", 50, 40, 100, "100"},
        {"EmptyFiles", "EmptyFiles.TB", "", "EmptyFiles.SPD", "", 50, 40, 100, "100"},
        {"OutOfRange", "OutOfRange.TB", " 150 \r\n-20 \r\n", nullptr, {}, 100, 0, 100, "100"},
    };
    for (const Case& c : cases) {
        queue().Append(songs + QLatin1Char('/'), QLatin1String(c.title));
        if (c.tbName)
            write(file(QLatin1String(c.tbName)), c.tb);
        if (c.spdName)
            write(file(QLatin1String(c.spdName)), c.spd);
    }
    QSignalSpy speedShown(&tone(), &ToneControl::speedTextChanged);
    for (int i = 0; i < int(std::size(cases)); ++i) {
        const Case& c = cases[i];
        state().QueueIndex = i;
        tone().LoadTB();
        EXPECT_EQ(knobLevel(Knob::Treble), c.treble) << c.title;
        EXPECT_EQ(knobLevel(Knob::Bass), c.bass) << c.title;
        EXPECT_EQ(mixerLevel(Knob::Treble), c.treble) << c.title;
        EXPECT_EQ(mixerLevel(Knob::Bass), c.bass) << c.title;
        // The user's levels stay the defaults, so saving the mixer never keeps one song's tone.
        EXPECT_EQ(state().mixer.TrebleLevel, 50) << c.title;
        EXPECT_EQ(state().mixer.BassLevel, 40) << c.title;
        EXPECT_EQ(state().player.PlaySpeed, c.speed) << c.title;
        EXPECT_EQ(tone().speedText(), QLatin1String(c.shown)) << c.title;
    }
    EXPECT_FALSE(speedShown.isEmpty());

    // Opening a song for playing runs the same load.
    state().QueueIndex = 0;
    mp3(QStringLiteral("Own"));
    setMixer(Knob::Treble, 50);
    ASSERT_TRUE(player().GetSong(0));
    EXPECT_EQ(mixerLevel(Knob::Treble), 80);
    EXPECT_EQ(state().player.PlaySpeed, 90);
}

TEST_F(ToneControlTest, SavedFilesHoldTheDraggedLevelsAndTheSongSpeedByteForByte) {
    write(file(QStringLiteral("song.tb")), " 80 \r\n 30 \r\n");
    enqueue({QStringLiteral("Song")});
    tone().LoadTB();
    ASSERT_EQ(knobLevel(Knob::Treble), 80);

    // Only the treble knob moves: the bass is saved at its default, where LoadTB put it back.
    drag(Knob::Treble, 70);
    for (int i = 0; i < 5; ++i)
        tone().SpeedUp();
    EXPECT_EQ(state().player.PlaySpeed, 95);
    EXPECT_EQ(tone().speedText(), QStringLiteral("105"));
    tone().SaveSpeedForSong();
    tone().SaveTB();
    EXPECT_EQ(bytes(file(QStringLiteral("Song.SPD"))), QByteArray(" 95 \r\n"));
    // The existing file is replaced whatever the case of its name, never doubled.
    EXPECT_EQ(bytes(file(QStringLiteral("song.tb"))), QByteArray(" 70 \r\n 50 \r\n 95 \r\n"));
    EXPECT_FALSE(QFile::exists(file(QStringLiteral("Song.TB"))));

    // Read back: the song's speed comes with it.
    tone().SpeedDown();
    tone().LoadTB();
    EXPECT_EQ(state().player.PlaySpeed, 95);
    EXPECT_EQ(knobLevel(Knob::Treble), 70);
}

TEST_F(ToneControlTest, WithoutAnEntryOrWithAForeignTitleNoFileIsReadOrWritten) {
    drag(Knob::Treble, 90);
    tone().SpeedUp();
    tone().LoadTB();
    tone().SaveTB();
    tone().SaveSpeedForSong();
    // No reset either: the knobs and the speed stay as they were.
    EXPECT_EQ(knobLevel(Knob::Treble), 90);
    EXPECT_EQ(state().player.PlaySpeed, 99);
    EXPECT_TRUE(QDir(songs).isEmpty());
    EXPECT_TRUE(QDir(home).entryList({QStringLiteral("*.TB"), QStringLiteral("*.SPD")}).isEmpty());

    // A title from an edited queue file that names another folder stays out of it.
    const QString inner = songs + QStringLiteral("/inner/");
    QDir().mkpath(inner);
    queue().Append(inner, QStringLiteral("../escape"));
    state().QueueIndex = 0;
    tone().SaveTB();
    tone().SaveSpeedForSong();
    EXPECT_FALSE(QFile::exists(songs + QStringLiteral("/escape.TB")));
    EXPECT_FALSE(QFile::exists(songs + QStringLiteral("/escape.SPD")));
}

TEST_F(ToneControlTest, ASaveThatCannotBeWrittenTellsTheUser) {
    queue().Append(songs + QStringLiteral("/gone/"), QStringLiteral("Song"));
    tone().SaveTB();
    tone().SaveSpeedForSong();
    ASSERT_EQ(prompter.boxes.size(), 2);
    EXPECT_TRUE(
        prompter.boxes.at(0).text.startsWith(QStringLiteral("The song's settings could not be saved to ") +
                                             songs + QStringLiteral("/gone/Song.TB\n")));
    EXPECT_TRUE(prompter.boxes.at(1).text.contains(QStringLiteral("/gone/Song.SPD\n")));
    EXPECT_EQ(prompter.last().title, QStringLiteral("Save"));
}

TEST_F(ToneControlTest, SpeedIsHeldToAUsableRange) {
    for (int i = 0; i < 200; ++i)
        tone().SpeedUp();
    EXPECT_EQ(state().player.PlaySpeed, ToneControl::kFastestSpeed);
    EXPECT_EQ(tone().speedText(), QStringLiteral("190"));
    for (int i = 0; i < 400; ++i)
        tone().SpeedDown();
    EXPECT_EQ(state().player.PlaySpeed, ToneControl::kSlowestSpeed);
    EXPECT_EQ(tone().speedText(), QStringLiteral("10"));
}

TEST_F(ToneControlTest, WithTheMiniPlayerShownLoadTBPlacesItsKnobsOnly) {
    player().hooks().MiniVisible = [] { return true; };
    write(file(QStringLiteral("Song.TB")), " 80 \r\n 30 \r\n");
    enqueue({QStringLiteral("Song")});
    const double trebleTop = tone().trebleTop();
    QSignalSpy mini(&tone(), &ToneControl::miniToneKnobsPlaced);
    tone().LoadTB();
    ASSERT_EQ(mini.count(), 1);
    const MiniPlayerLayout& m = state().mini;
    EXPECT_DOUBLE_EQ(mini.first().at(0).toDouble(), 20 * m.MiniSliderScale + m.MiniSliderTop);
    EXPECT_DOUBLE_EQ(mini.first().at(1).toDouble(), 70 * m.MiniSliderScale + m.MiniSliderTop);
    EXPECT_EQ(tone().trebleTop(), trebleTop);
    EXPECT_EQ(mixerLevel(Knob::Treble), 80);
}

// A drag of the volume knob changes what is heard on either output; the speed buttons change
// how fast the song plays.
class ToneOnOutput : public ToneControlTest, public ::testing::WithParamInterface<bool> {
protected:
    // Song milliseconds played per wall-clock millisecond over ms.
    double playRate(int ms) {
        const auto songMs = [this] {
            if (GetParam())
                return double(app.dws().GetPosition(state().djMix.CurrentVoice));
            return lastFrame * 1152 * 1000.0 / 44100;
        };
        const double before = songMs();
        QElapsedTimer wall;
        wall.start();
        QTest::qWait(ms);
        return (songMs() - before) / wall.elapsed();
    }
    double lastFrame = 0;
};

TEST_P(ToneOnOutput, VolumeDragIsHeardAndSpeedButtonsChangeThePace) {
    state().config.DualVoiceOutput = GetParam() ? 1 : 0;
    ASSERT_TRUE(!GetParam() || state().player.DirectSoundReady == 1);
    mp3(QStringLiteral("Loud"), 4.0);
    enqueue({QStringLiteral("Loud")});
    QObject::connect(&player().MP3(), &Mp3Play::PositionChanged, &app,
                     [this](int frame) { lastFrame = frame; });
    drag(Knob::Volume, 100);
    pressPlay();
    ASSERT_TRUE(waitPlaying());
    player().MP3().setNotifyInterval(1); // fine enough to measure the pace
    QTest::qWait(200);
    const int loud = peakOver(300);
    EXPECT_GT(loud, BWMixer::kPeakMaximum / 4);
    drag(Knob::Volume, 0);
    QTest::qWait(150);
    EXPECT_LT(peakOver(300), loud / 50);
    drag(Knob::Volume, 100);

    for (int i = 0; i < 50; ++i)
        tone().SpeedUp();
    EXPECT_EQ(tone().speedText(), QStringLiteral("150"));
    QTest::qWait(200);
    EXPECT_NEAR(playRate(800), 1.5, 0.2);
    player().StopAll();
}

namespace {

// The loudest sample of one channel over sample frames [first, first + count), as a fraction of full scale.
double channelPeak(const Pcm& pcm, int channel, qint64 first, qint64 count) {
    int loudest = 0;
    for (qint64 f = std::max<qint64>(first, 0); f < std::min(first + count, pcm.frames()); ++f)
        loudest = std::max(loudest, std::abs(int(pcm.samples[size_t(f * pcm.channels + channel)])));
    return loudest / 32768.0;
}

// A tone's frequency in Hz over sample frames [first, first + count), from its rising zero crossings.
double frequencyOver(const Pcm& pcm, qint64 first, qint64 count) {
    qint64 firstRise = -1, lastRise = -1;
    int rises = 0;
    for (qint64 f = first + 1; f < std::min(first + count, pcm.frames()); ++f) {
        if (pcm.samples[size_t((f - 1) * pcm.channels)] < 0 && pcm.samples[size_t(f * pcm.channels)] >= 0) {
            if (firstRise < 0)
                firstRise = f;
            lastRise = f;
            ++rises;
        }
    }
    return rises > 1 ? (rises - 1) * double(pcm.rate) / double(lastRise - firstRise) : 0.0;
}

} // namespace

// What the two-voice output plays, as its output hears it: the volume and bass knobs and the speed
// buttons, set before Play and changed during play, act on the sound and on the meter, for a WAV
// (whose samples reach the voice as they are) and an MP3 (whose decoded samples are converted).
// An output that keeps what it renders, in the order rendered, paced by the clock as a sound card
// is. It takes 16-bit and float samples, as a sound server does.
struct HeardSink {
    GstBaseSink parent;
    GstAudioInfo info;
};
struct HeardSinkClass {
    GstBaseSinkClass parentClass;
};
G_DEFINE_TYPE(HeardSink, heard_sink, GST_TYPE_BASE_SINK)

struct Heard {
    std::mutex mutex;
    Pcm pcm;
};
Heard& heard() {
    static Heard h;
    return h;
}

gboolean heardSetCaps(GstBaseSink* sink, GstCaps* caps) {
    return gst_audio_info_from_caps(&reinterpret_cast<HeardSink*>(sink)->info, caps);
}

GstFlowReturn heardRender(GstBaseSink* sink, GstBuffer* buffer) {
    const GstAudioInfo& info = reinterpret_cast<HeardSink*>(sink)->info;
    GstMapInfo map;
    if (!gst_buffer_map(buffer, &map, GST_MAP_READ))
        return GST_FLOW_ERROR;
    std::lock_guard lock(heard().mutex);
    Pcm& pcm = heard().pcm;
    pcm.rate = GST_AUDIO_INFO_RATE(&info);
    pcm.channels = GST_AUDIO_INFO_CHANNELS(&info);
    if (GST_AUDIO_INFO_IS_FLOAT(&info)) {
        for (gsize i = 0; i < map.size / sizeof(float); ++i) {
            const float value = reinterpret_cast<const float*>(map.data)[i];
            pcm.samples.push_back(qint16(std::lround(std::clamp(value, -1.0f, 1.0f) * 32767)));
        }
    } else {
        const auto* samples = reinterpret_cast<const qint16*>(map.data);
        pcm.samples.insert(pcm.samples.end(), samples, samples + map.size / sizeof(qint16));
    }
    gst_buffer_unmap(buffer, &map);
    return GST_FLOW_OK;
}

void heard_sink_class_init(HeardSinkClass* klass) {
    static GstStaticPadTemplate sinkTemplate = GST_STATIC_PAD_TEMPLATE(
        "sink", GST_PAD_SINK, GST_PAD_ALWAYS,
        GST_STATIC_CAPS("audio/x-raw, format=(string){ " GST_AUDIO_NE(S16) ", " GST_AUDIO_NE(
            F32) " }, "
                 "layout=(string)interleaved, rate=(int)[ 1, MAX ], channels=(int)[ 1, 2 ]"));
    auto* element = GST_ELEMENT_CLASS(klass);
    gst_element_class_add_static_pad_template(element, &sinkTemplate);
    gst_element_class_set_static_metadata(element, "Heard sink", "Sink/Audio", "Keeps what it renders",
                                          "Sonarch");
    GST_BASE_SINK_CLASS(klass)->set_caps = heardSetCaps;
    GST_BASE_SINK_CLASS(klass)->render = heardRender;
}

void heard_sink_init(HeardSink* sink) {
    gst_audio_info_init(&sink->info);
    gst_base_sink_set_sync(GST_BASE_SINK(sink), TRUE);
}

// The output of one test's program, chosen before the program starts.
struct HeardOutput {
    HeardOutput() {
        gst_element_register(nullptr, "sonarchheardsink", GST_RANK_NONE, heard_sink_get_type());
        std::lock_guard lock(heard().mutex);
        heard().pcm = Pcm{};
    }
    ScopedEnv setting{"SONARCH_AUDIO_SINK", "sonarchheardsink"};
};

class ToneHeard : protected HeardOutput,
                  public ToneControlTest,
                  public ::testing::WithParamInterface<bool> {};

TEST_P(ToneHeard, KnobsAndSpeedSetBeforeAndDuringPlayActOnTheSoundAndTheMeter) {
    const bool mp3 = GetParam();
    ASSERT_EQ(state().player.DirectSoundReady, 1);
    state().config.DualVoiceOutput = 1;
    state().config.PlayFileType = mp3 ? QStringLiteral("*.MP3") : QStringLiteral("*.WAV");
    const QString path = file(mp3 ? QStringLiteral("Low.mp3") : QStringLiteral("Low.wav"));
    const Pcm low = sonarch::test::tone(3.0, 100, 0.1);
    ASSERT_TRUE(mp3 ? encodeMp3(low, path) : writeWav(path, low));
    enqueue({QStringLiteral("Low")});

    // Before Play: full volume; the song's own saved levels put the bass at its top (+12 dB at
    // 100 Hz) and its own speed is half again as fast.
    drag(Knob::Volume, 100);
    write(file(QStringLiteral("Low.TB")), " 50 \r\n 100 \r\n");
    write(file(QStringLiteral("Low.SPD")), " 50 \r\n");
    pressPlay();
    ASSERT_TRUE(waitPlaying());
    EXPECT_EQ(tone().speedText(), QStringLiteral("150"));
    QTest::qWait(600);
    const int meteredBefore = peakOver(400);
    // During play: half volume, the bass flat, normal speed.
    drag(Knob::Volume, 50);
    drag(Knob::Bass, 50);
    for (int i = 0; i < 50; ++i)
        tone().SpeedDown();
    QTest::qWait(200);
    const int meteredDuring = peakOver(300);
    ASSERT_TRUE(waitPlaying(false, 10000));
    EXPECT_GT(meteredDuring, 0);
    EXPECT_GT(meteredBefore, 3 * meteredDuring) << "the meter shows the louder start";

    const std::optional<Pcm> pcm = [] {
        std::lock_guard lock(heard().mutex);
        return std::optional<Pcm>(heard().pcm);
    }();
    ASSERT_GT(pcm->frames(), 0);
    // Three seconds of song: a part at 1.5 times the speed is heard shorter, a part at normal speed
    // as long as it is.
    EXPECT_LT(pcm->seconds(), 2.8);
    EXPECT_GT(pcm->seconds(), 2.05);
    const qint64 window = pcm->rate / 5;
    const qint64 start = pcm->rate / 10; // past an MP3 encoder's lead-in
    const qint64 end = pcm->frames() - pcm->rate / 10 - window;
    for (int channel : {0, 1}) {
        // The bass band's top lifts this tone about twice (the flat tone at full volume is 0.1).
        EXPECT_NEAR(channelPeak(*pcm, channel, start, window), 0.21, 0.04) << "volume 100, bass at its top";
        EXPECT_NEAR(channelPeak(*pcm, channel, end, window), 0.1 * 0.5, 0.01) << "volume 50, bass flat";
    }
    // The speed changes keep the pitch.
    EXPECT_NEAR(frequencyOver(*pcm, start, window), 100, 3);
    EXPECT_NEAR(frequencyOver(*pcm, end, window), 100, 3);
}

INSTANTIATE_TEST_SUITE_P(Songs, ToneHeard, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? std::string("Mp3") : std::string("Wav");
                         });

TEST_F(ToneControlTest, VolumeDragSetsTheMediaPlayerWhenItPlaysTheType) {
    state().config.PlayFileType = QStringLiteral("*.WMV");
    drag(Knob::Volume, 75);
    EXPECT_EQ(player().MP().Volume(), hundredthsOfDecibelForLevel(75));
    EXPECT_EQ(player().MP().Volume(), -150);
}

INSTANTIATE_TEST_SUITE_P(Outputs, ToneOnOutput, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? std::string("DualVoice") : std::string("Standard");
                         });

} // namespace
} // namespace sonarch::test
