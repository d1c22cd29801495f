// Time to first sound after Play: from the Play button's release until the engine has played
// past its start (the MP3 player's first position event, the media player's or the two-voice
// output's position above 0), on a three-minute song, for each engine. Medians of 15 starts.
#include "app/Sonarch.h"
#include "jukebox/Jukebox.h"
#include "jukebox/PlayerControl.h"
#include "platform/Dws2x.h"
#include "support/MediaFixtures.h"
#include "support/RecordingPrompter.h"
#include "support/TestEnvironment.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace sonarch;
using namespace sonarch::test;

namespace {
struct Engine {
    const char* name;
    const char* type;
    int dualVoice;
};

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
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
                              {"two voices (MP3)", "*.MP3", 1}};
    for (const Engine& engine : engines) {
        s.config.PlayFileType = QLatin1String(engine.type);
        s.config.DualVoiceOutput = engine.dualVoice;
        app.jukebox().queue().ClearQueue();
        app.jukebox().queue().Append(songs + QLatin1Char('/'), QStringLiteral("Song"));
        std::vector<double> accepted, sounding;
        int failures = 0;
        for (int run = 0; run < 15; ++run) {
            player.MP3().setNotifyInterval(1);
            lastFrame = -1;
            QElapsedTimer clock;
            clock.start();
            player.PlayPressed();
            player.StartQueueItem();
            player.MP3().setNotifyInterval(1);
            if (!QTest::qWaitFor([&] { return s.player.IsPlaying; }, 5000))
                ++failures;
            accepted.push_back(clock.nsecsElapsed() / 1e6);
            if (!QTest::qWaitFor(
                    [&] {
                        if (engine.dualVoice)
                            return app.dws().GetPosition(s.djMix.CurrentVoice) > 0;
                        if (QLatin1String(engine.type) == QLatin1String("*.WAV"))
                            return player.MP().CurrentPosition() > 0;
                        return lastFrame > 0;
                    },
                    5000))
                ++failures;
            sounding.push_back(clock.nsecsElapsed() / 1e6);
            player.StopAll();
        }
        std::printf("%-20s playing after %7.1f ms, sounding after %7.1f ms (medians of 15, %d failed)\n",
                    engine.name, median(accepted), median(sounding), failures);
    }
    return 0;
}
