// Times the player components on generated media: indexing and opening a five-minute MP3,
// decoding it to WAV, and opening a local clip in the media player.
#include "platform/MediaPlayer.h"
#include "platform/Mp3FrameIndex.h"
#include "platform/Mp3Play.h"
#include "support/MediaFixtures.h"
#include "support/TestEnvironment.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QSignalSpy>

#include <cstdio>

using namespace sonarch;
using namespace sonarch::test;

namespace {
template <typename F> double millisecondsOf(F&& work, int repeats = 1) {
    QElapsedTimer clock;
    clock.start();
    for (int i = 0; i < repeats; ++i)
        work();
    return clock.nsecsElapsed() / 1e6 / repeats;
}
} // namespace

int main(int argc, char** argv) {
    prepareProcessEnvironment();
    QApplication app(argc, argv);
    initialiseAfterApplication();

    const QString folder = freshFolder(QStringLiteral("bench"));
    const QString mp3 = folder + QStringLiteral("/five-minutes.mp3");
    if (!encodeMp3(tone(300.0, 440, 0.5), mp3, {128, true, false}))
        return 1;
    const auto index = Mp3FrameIndex::scanFile(mp3);
    std::printf("five-minute VBR MP3: %d frames\n", index ? index->frameCount() : -1);
    std::printf("frame index scan:        %8.2f ms\n",
                millisecondsOf([&] { Mp3FrameIndex::scanFile(mp3); }, 20));

    Mp3Play player;
    std::printf("Mp3Play OpenFile:        %8.2f ms\n", millisecondsOf([&] { player.OpenFile(mp3, {}); }, 20));

    const QString wav = folder + QStringLiteral("/five-minutes.wav");
    player.OpenFile(mp3, wav);
    QSignalSpy ended(&player, &Mp3Play::PlayEnded);
    const double decodeMs = millisecondsOf([&] {
        player.Play();
        ended.wait(120000);
    });
    std::printf("decode to WAV:           %8.0f ms (%.0fx real time)\n", decodeMs, 300000.0 / decodeMs);

    const QString clip = folder + QStringLiteral("/clip.wmv");
    ClipOptions options;
    options.seconds = 30;
    makeClip(clip, options);
    MediaPlayer media;
    std::printf("MediaPlayer local open:  %8.2f ms\n", millisecondsOf([&] { media.setFileName(clip); }, 10));
    return 0;
}
