// Times the player components on generated media, pinned to one processor:
// - Mp3Play: opening an MP3 and its first PositionChanged after Play (median of 20; target < 150 ms),
// - the frame index of a ten-minute VBR MP3 (median of 20; target < 50 ms),
// - decoding that MP3 to WAV (target at least 50 times real time),
// - MediaPlayer: opening a local WMV clip to its first picture (median of 10).
// Run by hand: build/bench/players_bench
#include "BenchSupport.h"

#include "platform/MediaPlayer.h"
#include "platform/Mp3FrameIndex.h"
#include "platform/Mp3Play.h"
#include "support/MediaFixtures.h"
#include "support/TestEnvironment.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QSignalSpy>

#include <sched.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

using namespace sonarch;
using namespace sonarch::test;

using sonarch::bench::median;

namespace {

constexpr int kRuns = 20;

template <typename F> double millisecondsOf(F&& work) {
    QElapsedTimer clock;
    clock.start();
    work();
    return clock.nsecsElapsed() / 1e6;
}

double processCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec + t.tv_nsec / 1e9;
}

// Ten minutes that a VBR encoder treats unevenly, ten seconds a part: quiet passages, tones of
// changing pitch and loudness, and noise, which takes the largest frames.
Pcm tenMinutes() {
    Pcm pcm = silence(0.0);
    quint32 seed = 1;
    for (int part = 0; part < 60; ++part) {
        if (part % 3 == 0) {
            pcm.append(silence(10.0));
        } else if (part % 3 == 1) {
            pcm.append(tone(10.0, 220.0 * (1 + part % 7), 0.2 + 0.1 * (part % 6)));
        } else {
            Pcm noise = silence(10.0);
            for (qint16& sample : noise.samples) {
                seed = seed * 1664525u + 1013904223u;
                sample = qint16(int(seed >> 16) / 4 - 8192);
            }
            pcm.append(noise);
        }
    }
    return pcm;
}

void report(const char* what, double value, const char* unit, const char* target) {
    std::printf("%-44s %10.2f %-4s %s\n", what, value, unit, target);
}

} // namespace

int main(int argc, char** argv) {
    // One processor, as the targets are set for one core.
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(0, &one);
    sched_setaffinity(0, sizeof one, &one);

    prepareProcessEnvironment();
    QApplication app(argc, argv);
    initialiseAfterApplication();

    const QString folder = freshFolder(QStringLiteral("bench"));
    const QString mp3 = folder + QStringLiteral("/ten-minutes.mp3");
    std::printf("encoding a ten-minute VBR MP3 ...\n");
    if (!encodeMp3(tenMinutes(), mp3, {128, true, false})) {
        std::fprintf(stderr, "cannot encode the MP3\n");
        return 1;
    }
    const auto index = Mp3FrameIndex::scanFile(mp3);
    if (!index)
        return 1;
    std::printf("ten-minute VBR MP3: %d frames, %.0f s, %d bit/s average, %lld bytes\n\n",
                index->frameCount(), index->durationSeconds(), index->bitRate(), QFileInfo(mp3).size());

    std::vector<double> scans;
    for (int i = 0; i < kRuns; ++i)
        scans.push_back(millisecondsOf([&] { Mp3FrameIndex::scanFile(mp3); }));
    report("frame index, ten-minute VBR MP3 (median)", median(scans), "ms", "target < 50 ms");

    std::vector<double> opens, firstPositions;
    for (int i = 0; i < kRuns; ++i) {
        Mp3Play player;
        QSignalSpy positions(&player, &Mp3Play::PositionChanged);
        QElapsedTimer clock;
        clock.start();
        if (player.OpenFile(mp3, {}) != Mp3Play::Opened)
            return 1;
        opens.push_back(clock.nsecsElapsed() / 1e6);
        player.Play();
        if (!positions.wait(5000))
            return 1;
        firstPositions.push_back(clock.nsecsElapsed() / 1e6);
        player.Stop();
    }
    report("Mp3Play OpenFile (median)", median(opens), "ms", "");
    report("OpenFile + Play to first PositionChanged", median(firstPositions), "ms", "target < 150 ms");

    const QString wav = folder + QStringLiteral("/ten-minutes.wav");
    Mp3Play decoder;
    if (decoder.OpenFile(mp3, wav) != Mp3Play::Opened)
        return 1;
    QSignalSpy ended(&decoder, &Mp3Play::PlayEnded);
    const double cpuBefore = processCpuSeconds();
    const double decodeMs = millisecondsOf([&] {
        decoder.Play();
        ended.wait(300000);
    });
    const double cpuSeconds = processCpuSeconds() - cpuBefore;
    const qint64 expectedWavBytes =
        44 + qint64(index->frameCount()) * index->samplesPerFrame() * index->channels() * 2;
    if (QFileInfo(wav).size() != expectedWavBytes) {
        std::fprintf(stderr, "the WAV holds %lld bytes, not %lld\n", QFileInfo(wav).size(), expectedWavBytes);
        return 1;
    }
    const double audioSeconds = index->durationSeconds();
    report("decode to WAV, wall time", decodeMs, "ms", "");
    report("decode to WAV, speed (wall, one core)", audioSeconds * 1000.0 / decodeMs, "x", "target >= 50x");
    report("decode to WAV, speed (processor time)", audioSeconds / cpuSeconds, "x", "");

    const QString clip = folder + QStringLiteral("/clip.wmv");
    ClipOptions options;
    options.seconds = 30;
    if (!makeClip(clip, options))
        return 1;
    // Timed to the first picture the player hands out, which is what the user waits for; the
    // call's own return comes earlier. The clip is closed between runs, as a new clip opens.
    std::vector<double> clipReturns, clipFrames;
    MediaPlayer media;
    for (int i = 0; i < 10; ++i) {
        media.setFileName(QString());
        QSignalSpy frames(&media, &MediaPlayer::videoFrameChanged);
        QElapsedTimer clock;
        clock.start();
        media.setFileName(clip);
        clipReturns.push_back(clock.nsecsElapsed() / 1e6);
        if (frames.isEmpty() && !frames.wait(5000))
            return 1;
        clipFrames.push_back(clock.nsecsElapsed() / 1e6);
    }
    report("MediaPlayer local WMV open, call's return", median(clipReturns), "ms", "");
    report("MediaPlayer local WMV open to first frame", median(clipFrames), "ms", "");
    return 0;
}
