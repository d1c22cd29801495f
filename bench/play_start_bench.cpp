// Time to first sound after Play: from the Play button's press until the first sample that is not
// silence is rendered by the output, on a three-minute song, for each engine, beside a bare
// playbin on the same file and output in the same run. The output is a sink of this program that
// plays in real time, as a sound card does, and notes the moment it renders the first sample above
// 1 % of full scale. The bare playbin is warmed as the engines are: its pipeline and output are
// built before the clock starts, and one untimed start of each file runs before the first
// counted one, as the program opens its output at its start. Also the longest gap between ticks of
// a 1 ms timer on the window thread from Play until the sound starts (the window-thread stall).
// Medians of 51 starts, the first Play after the program's start reported on its own, and the
// worst ratio of one start to the bare playbin's median. With PLAY_START_EACH set, every start is
// listed too (its first sound, the bare playbin's beside it, its first buffer and its play state),
// to tell a slow opening (a late first buffer) from a start that renders silence first. The MP3
// song is made by the lame program, so it carries the encoder's delay and padding in its header.
#include "BenchSupport.h"

#include "app/Sonarch.h"
#include "jukebox/Jukebox.h"
#include "jukebox/PlayerControl.h"
#include "platform/Dws2x.h"
#include "platform/GstSupport.h"
#include "support/MediaFixtures.h"
#include "support/RecordingPrompter.h"
#include "support/TestEnvironment.h"

#include <gst/audio/audio.h>
#include <gst/base/gstbasesink.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <vector>

using namespace sonarch;
using namespace sonarch::test;

using sonarch::bench::median;

namespace {
constexpr int kRuns = 51;

using Clock = std::chrono::steady_clock;

struct Engine {
    const char* name;
    const char* type;
    int dualVoice;
};

// When the output first rendered a sample above the threshold since the last reset; 0 for none.
std::atomic<qint64> firstSoundNs{0};
std::atomic<qint64> firstBufferNs{0}; // the first buffer rendered, silent or not

qint64 nowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count();
}

// The output: renders in real time against the pipeline clock (a base sink that syncs), takes
// 16-bit and float samples as the engines hand them on, and notes when the first sample above 1 %
// of full scale is due, counting from the start of the buffer that holds it.
struct FirstSoundSink {
    GstBaseSink parent;
    GstAudioInfo info;
};
struct FirstSoundSinkClass {
    GstBaseSinkClass parent_class;
};
G_DEFINE_TYPE(FirstSoundSink, first_sound_sink, GST_TYPE_BASE_SINK)

gboolean firstSoundSetCaps(GstBaseSink* sink, GstCaps* caps) {
    return gst_audio_info_from_caps(&reinterpret_cast<FirstSoundSink*>(sink)->info, caps);
}

GstFlowReturn firstSoundRender(GstBaseSink* sink, GstBuffer* buffer) {
    const GstAudioInfo& info = reinterpret_cast<FirstSoundSink*>(sink)->info;
    qint64 none = 0;
    firstBufferNs.compare_exchange_strong(none, nowNs());
    if (firstSoundNs.load() != 0 || info.bpf == 0)
        return GST_FLOW_OK;
    GstMapInfo map;
    if (!gst_buffer_map(buffer, &map, GST_MAP_READ))
        return GST_FLOW_OK;
    const bool isFloat = GST_AUDIO_INFO_IS_FLOAT(&info);
    const gsize samples = map.size / (isFloat ? sizeof(float) : sizeof(qint16));
    gsize loud = samples;
    for (gsize i = 0; i < samples && loud == samples; ++i) {
        const double value = isFloat ? std::abs(reinterpret_cast<const float*>(map.data)[i])
                                     : std::abs(reinterpret_cast<const qint16*>(map.data)[i]) / 32768.0;
        if (value > 0.01)
            loud = i;
    }
    gst_buffer_unmap(buffer, &map);
    if (loud < samples) {
        const qint64 frame = qint64(loud / std::max(GST_AUDIO_INFO_CHANNELS(&info), 1));
        qint64 expected = 0;
        firstSoundNs.compare_exchange_strong(expected, nowNs() + frame * 1000000000 / std::max(info.rate, 1));
    }
    return GST_FLOW_OK;
}

void first_sound_sink_class_init(FirstSoundSinkClass* klass) {
    static GstStaticPadTemplate sinkTemplate = GST_STATIC_PAD_TEMPLATE(
        "sink", GST_PAD_SINK, GST_PAD_ALWAYS,
        GST_STATIC_CAPS("audio/x-raw, format=(string){ S16LE, F32LE }, layout=(string)interleaved, "
                        "rate=(int)[ 1, MAX ], channels=(int)[ 1, MAX ]"));
    auto* element = GST_ELEMENT_CLASS(klass);
    gst_element_class_add_static_pad_template(element, &sinkTemplate);
    gst_element_class_set_static_metadata(element, "First sound sink", "Sink/Audio",
                                          "Notes its first audible sample", "Sonarch");
    auto* base = GST_BASE_SINK_CLASS(klass);
    base->set_caps = firstSoundSetCaps;
    base->render = firstSoundRender;
}

void first_sound_sink_init(FirstSoundSink* sink) {
    gst_audio_info_init(&sink->info);
    gst_base_sink_set_sync(GST_BASE_SINK(sink), TRUE);
}

// Waits for a condition checked every millisecond; false after timeoutMs.
template <typename F> bool waitFor(F condition, int timeoutMs) {
    QElapsedTimer clock;
    clock.start();
    while (!condition()) {
        if (clock.elapsed() > timeoutMs)
            return false;
        QTest::qWait(1);
    }
    return true;
}

// Milliseconds from startNs to the first sound; -1 when none came within five seconds.
double waitForFirstSound(qint64 startNs) {
    if (!waitFor([] { return firstSoundNs.load() != 0; }, 5000))
        return -1;
    return (firstSoundNs.load() - startNs) / 1e6;
}

// A bare playbin on the same output: the reference for the engines, built before the clock starts.
struct BarePlaybin {
    GstElement* playbin = nullptr;
    BarePlaybin() {
        playbin = gst_element_factory_make("playbin", nullptr);
        gst_object_ref_sink(playbin);
        g_object_set(playbin, "audio-sink", makeElementFromDescription(audioSinkDescription()), "video-sink",
                     gst_element_factory_make("fakesink", nullptr), nullptr);
    }
    ~BarePlaybin() {
        gst_element_set_state(playbin, GST_STATE_NULL);
        gst_object_unref(playbin);
    }
    double firstSound(const QString& path) {
        gst_element_set_state(playbin, GST_STATE_NULL);
        g_object_set(playbin, "uri", QUrl::fromLocalFile(path).toEncoded().constData(), nullptr);
        firstSoundNs = 0;
        firstBufferNs = 0;
        const qint64 start = nowNs();
        gst_element_set_state(playbin, GST_STATE_PLAYING);
        const double ms = waitForFirstSound(start);
        gst_element_set_state(playbin, GST_STATE_NULL);
        return ms;
    }
};

struct Bench {
    Sonarch app;
    QString songs;
    int lastFrame = -1;

    explicit Bench(const QString& folder) : songs(folder) {
        ProgramState& s = app.state();
        s.ProgramFolder = freshProgramFolder();
        QDir(s.ProgramFolder).mkpath(QStringLiteral("Data"));
        s.start.MainWindowActivated = s.start.FolderEventsOn = true;
        s.CurrentFolder = songs + QLatin1Char('/');
        s.player.DirectSoundReady = app.dws().InitOutput(0, 2048, 4) ? 1 : 0;
        QObject::connect(&app.player().MP3(), &Mp3Play::PositionChanged,
                         [this](int frame) { lastFrame = frame; });
        // The program's start leaves the window thread idle before the user can press Play.
        QTest::qWait(300);
    }

    QString file(const Engine& engine) const {
        return songs + (QLatin1String(engine.type) == QLatin1String("*.MP3") ? QStringLiteral("/Song.mp3")
                                                                             : QStringLiteral("/Song.wav"));
    }

    void choose(const Engine& engine) {
        ProgramState& s = app.state();
        s.config.PlayFileType = QLatin1String(engine.type);
        s.config.DualVoiceOutput = engine.dualVoice;
        app.jukebox().queue().ClearQueue();
        app.jukebox().queue().Append(songs + QLatin1Char('/'), QStringLiteral("Song"));
    }

    struct Start {
        double playing = -1, sounding = -1, firstBuffer = -1, stall = 0;
    };

    Start play(const Engine& engine, sonarch::bench::StallMeter& watch) {
        ProgramState& s = app.state();
        PlayerControl& player = app.player();
        player.MP3().setNotifyInterval(1);
        lastFrame = -1;
        firstSoundNs = 0;
        firstBufferNs = 0;
        Start result;
        const qint64 start = nowNs();
        watch.start();
        player.PlayPressed();
        player.StartQueueItem();
        player.MP3().setNotifyInterval(1);
        // The play state and the first sound are timed each on its own: an engine may sound
        // before it shows that it plays.
        waitFor(
            [&] {
                if (result.playing < 0 && s.player.IsPlaying)
                    result.playing = (nowNs() - start) / 1e6;
                return result.playing >= 0 && firstSoundNs.load() != 0;
            },
            5000);
        if (firstSoundNs.load() != 0)
            result.sounding = (firstSoundNs.load() - start) / 1e6;
        if (firstBufferNs.load() != 0)
            result.firstBuffer = (firstBufferNs.load() - start) / 1e6;
        result.stall = watch.stop();
        player.StopAll();
        // Each start opens the song afresh, as the first Play of a song does.
        player.MP().setFileName(QString());
        (void)engine;
        return result;
    }
};

const Engine kEngines[] = {{"MP3 player (MP3)", "*.MP3", 0},
                           {"media player (WAV)", "*.WAV", 0},
                           {"two voices (MP3)", "*.MP3", 1},
                           {"two voices (WAV)", "*.WAV", 1}};

// One first start in a new process ("--first N FOLDER": engine N's first Play after the program's
// start; "--first-bare N FOLDER": the bare playbin's first start on engine N's file, built ahead).
double firstInChild(const QString& mode, int engine, const QString& folder) {
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(), {mode, QString::number(engine), folder});
    if (!child.waitForFinished(60000))
        return -1;
    return QString::fromLatin1(child.readAllStandardOutput()).trimmed().toDouble();
}

} // namespace

int main(int argc, char** argv) {
    // A sink that reports its first sound stands in for the sound card.
    qputenv("SONARCH_AUDIO_SINK", "firstsoundsink");
    prepareProcessEnvironment();
    qputenv("SONARCH_AUDIO_SINK", "firstsoundsink");
    QApplication application(argc, argv);
    initialiseAfterApplication();
    gst_element_register(nullptr, "firstsoundsink", GST_RANK_NONE, first_sound_sink_get_type());
    RecordingPrompter prompter;

    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() == 4 && arguments.at(1).startsWith(QStringLiteral("--first"))) {
        const Engine& engine = kEngines[std::clamp(arguments.at(2).toInt(), 0, 3)];
        double ms = -1;
        if (arguments.at(1) == QStringLiteral("--first")) {
            Bench bench(arguments.at(3));
            bench.choose(engine);
            sonarch::bench::StallMeter watch(1);
            ms = bench.play(engine, watch).sounding;
        } else {
            Bench bench(arguments.at(3)); // the same start, for the same warming
            BarePlaybin bare;
            ms = bare.firstSound(bench.file(engine));
        }
        std::printf("%.2f\n", ms);
        return 0;
    }

    const QString songs = freshFolder(QStringLiteral("songs"));
    const Pcm song = tone(180.0, 440, 0.5);
    if (!writeWav(songs + QStringLiteral("/Song.wav"), song))
        return 1;
    // The MP3 as real files are: made by the lame program, with the encoder's delay and padding
    // in its Info frame, which a playbin leaves out of what it plays.
    QProcess lame;
    lame.start(QStringLiteral("lame"), {QStringLiteral("--quiet"), songs + QStringLiteral("/Song.wav"),
                                        songs + QStringLiteral("/Song.mp3")});
    if (!lame.waitForFinished(120000) || lame.exitCode() != 0)
        return 1;

    // PLAY_START_ENGINE=N measures engine N alone (0 to 3, in the order of kEngines).
    bool one = false;
    const int only = qEnvironmentVariableIntValue("PLAY_START_ENGINE", &one);
    Bench bench(songs);
    for (int index = 0; index < 4; ++index) {
        if (one && index != only)
            continue;
        const Engine& engine = kEngines[index];
        // The first Play after the program's start, each in a process of its own, beside the
        // bare playbin's first start in a process started the same way.
        std::vector<double> firstPlays, firstBare;
        for (int i = 0; i < 5; ++i) {
            firstPlays.push_back(firstInChild(QStringLiteral("--first"), index, songs));
            firstBare.push_back(firstInChild(QStringLiteral("--first-bare"), index, songs));
        }

        bench.choose(engine);
        const QString file = bench.file(engine);
        BarePlaybin bare;
        bare.firstSound(file); // the untimed warming start
        std::vector<double> accepted, sounding, buffers, stalls, bares;
        int failures = 0;
        sonarch::bench::StallMeter watch(1);
        for (int run = 0; run < kRuns; ++run) {
            // In turn first, so that neither profits from the other's leftovers.
            const bool bareFirst = run % 2 == 0;
            if (bareFirst)
                bares.push_back(bare.firstSound(file));
            const Bench::Start start = bench.play(engine, watch);
            if (!bareFirst)
                bares.push_back(bare.firstSound(file));
            if (start.sounding < 0 || start.playing < 0)
                ++failures;
            accepted.push_back(start.playing);
            sounding.push_back(start.sounding);
            buffers.push_back(start.firstBuffer);
            stalls.push_back(start.stall);
            if (qEnvironmentVariableIsSet("PLAY_START_EACH"))
                std::printf("  run %d: %.1f ms (bare %.1f) buffer %.1f playing %.1f\n", run, start.sounding,
                            bares.back(), start.firstBuffer, start.playing);
        }
        const double bareMedian = std::max(median(bares), 0.001);
        const double worst = *std::max_element(sounding.begin(), sounding.end());
        // The bare playbin's own worst start, to tell a slow start of the engine from the machine's.
        const double bareWorst = *std::max_element(bares.begin(), bares.end());
        std::printf("%-20s playing after %6.1f ms, first buffer after %6.1f ms, first sound after %6.1f ms, "
                    "bare playbin %6.1f ms "
                    "(ratio %.2f, worst start %.1f ms = %.2fx; the bare playbin's worst %.2fx), first Play "
                    "after start %6.1f ms beside "
                    "a bare first start %6.1f ms (ratio %.2f), longest window-thread stall %5.1f ms "
                    "(medians of %d and 5, %d failed)\n",
                    engine.name, median(accepted), median(buffers), median(sounding), bareMedian,
                    median(sounding) / bareMedian, worst, worst / bareMedian, bareWorst / bareMedian,
                    median(firstPlays), median(firstBare),
                    median(firstPlays) / std::max(median(firstBare), 0.001), median(stalls), kRuns, failures);
        std::fflush(stdout);
    }
    return 0;
}
