// Time to first sound after Play: from the Play button's release until the engine has played
// past its start (the MP3 player's first position event, the media player's or the two-voice
// output's position above 0), on a three-minute song, for each engine, beside a bare playbin
// on the same file and sink in the same run. Also the longest gap between ticks of a 1 ms
// timer on the window thread from Play until the sound starts (the window-thread stall).
// Medians of 51 starts.
#include "BenchSupport.h"

#include "app/Sonarch.h"
#include "jukebox/Jukebox.h"
#include "jukebox/PlayerControl.h"
#include "platform/Dws2x.h"
#include "platform/GstSupport.h"
#include "support/MediaFixtures.h"
#include "support/RecordingPrompter.h"
#include "support/TestEnvironment.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace sonarch;
using namespace sonarch::test;

using sonarch::bench::median;

namespace {
constexpr int kRuns = 51;

struct Engine {
    const char* name;
    const char* type;
    int dualVoice;
};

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

// A bare playbin on the same sink: the reference for the engines. It counts as sounding once its
// position is above 0 and has reached minimumMs: the engines report in their own units, so it is
// compared where they can first show sound (the MP3 player at its first frame's end, the two-voice
// output at its first whole millisecond).
double barePlaybinFirstSound(const QString& path, double minimumMs) {
    GstElement* playbin = gst_element_factory_make("playbin", nullptr);
    GstElement* sink = makeElementFromDescription(audioSinkDescription());
    g_object_set(playbin, "audio-sink", sink, "video-sink", gst_element_factory_make("fakesink", nullptr),
                 "uri", QUrl::fromLocalFile(path).toEncoded().constData(), nullptr);
    QElapsedTimer clock;
    clock.start();
    gst_element_set_state(playbin, GST_STATE_PLAYING);
    waitFor(
        [&] {
            gint64 position = 0;
            return gst_element_query_position(playbin, GST_FORMAT_TIME, &position) && position > 0 &&
                   position >= qint64(minimumMs * GST_MSECOND);
        },
        5000);
    const double elapsed = clock.nsecsElapsed() / 1e6;
    gst_element_set_state(playbin, GST_STATE_NULL);
    gst_object_unref(playbin);
    return elapsed;
}
} // namespace

int main(int argc, char** argv) {
    prepareProcessEnvironment();
    QApplication application(argc, argv);
    initialiseAfterApplication();
    RecordingPrompter prompter;

    const QString songs = freshFolder(QStringLiteral("songs"));
    const Pcm song = tone(180.0, 440, 0.5);
    if (!encodeMp3(song, songs + QStringLiteral("/Song.mp3")) ||
        !writeWav(songs + QStringLiteral("/Song.wav"), song))
        return 1;

    Sonarch app;
    ProgramState& s = app.state();
    s.ProgramFolder = freshProgramFolder();
    QDir(s.ProgramFolder).mkpath(QStringLiteral("Data"));
    s.start.MainWindowActivated = s.start.FolderEventsOn = true;
    s.CurrentFolder = songs + QLatin1Char('/');
    s.player.DirectSoundReady = app.dws().InitOutput(0, 2048, 4) ? 1 : 0;
    PlayerControl& player = app.player();
    int lastFrame = -1;
    QObject::connect(&player.MP3(), &Mp3Play::PositionChanged,
                     [&lastFrame](int frame) { lastFrame = frame; });

    const Engine engines[] = {{"MP3 player (MP3)", "*.MP3", 0},
                              {"media player (WAV)", "*.WAV", 0},
                              {"two voices (MP3)", "*.MP3", 1},
                              {"two voices (WAV)", "*.WAV", 1}};
    for (const Engine& engine : engines) {
        s.config.PlayFileType = QLatin1String(engine.type);
        s.config.DualVoiceOutput = engine.dualVoice;
        app.jukebox().queue().ClearQueue();
        app.jukebox().queue().Append(songs + QLatin1Char('/'), QStringLiteral("Song"));
        std::vector<double> accepted, sounding, stalls, bare;
        int failures = 0;
        const QString file =
            songs + (QLatin1String(engine.type) == QLatin1String("*.MP3") ? QStringLiteral("/Song.mp3")
                                                                          : QStringLiteral("/Song.wav"));
        sonarch::bench::StallMeter watch(1);
        for (int run = 0; run < kRuns; ++run) {
            const bool frames = !engine.dualVoice && QLatin1String(engine.type) == QLatin1String("*.MP3");
            bare.push_back(barePlaybinFirstSound(file, frames             ? 1152 * 1000.0 / 44100
                                                       : engine.dualVoice ? 1.0
                                                                          : 0));
            player.MP3().setNotifyInterval(1);
            lastFrame = -1;
            QElapsedTimer clock;
            clock.start();
            watch.start();
            player.PlayPressed();
            player.StartQueueItem();
            player.MP3().setNotifyInterval(1);
            // The play state and the first sound are timed each on its own: an engine may sound
            // before it shows that it plays.
            double playingAt = -1, soundingAt = -1;
            const bool done = waitFor(
                [&] {
                    const double now = clock.nsecsElapsed() / 1e6;
                    if (playingAt < 0 && s.player.IsPlaying)
                        playingAt = now;
                    if (soundingAt < 0) {
                        const bool sounding = engine.dualVoice
                                                  ? app.dws().GetPosition(s.djMix.CurrentVoice) > 0
                                              : QLatin1String(engine.type) == QLatin1String("*.WAV")
                                                  ? player.MP().CurrentPosition() > 0
                                                  : lastFrame > 0;
                        if (sounding)
                            soundingAt = now;
                    }
                    return playingAt >= 0 && soundingAt >= 0;
                },
                5000);
            if (!done)
                ++failures;
            accepted.push_back(playingAt);
            sounding.push_back(soundingAt);
            stalls.push_back(watch.stop());
            player.StopAll();
            // Each start opens the song afresh, as the first Play of a song does.
            player.MP().setFileName(QString());
        }
        std::printf(
            "%-20s playing after %6.1f ms, sounding after %6.1f ms, bare playbin %6.1f ms (ratio %.2f), "
            "longest window-thread stall %5.1f ms (medians of %d, %d failed)\n",
            engine.name, median(accepted), median(sounding), median(bare),
            median(sounding) / std::max(median(bare), 0.001), median(stalls), kRuns, failures);
    }
    return 0;
}
