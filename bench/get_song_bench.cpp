// Opening a queue entry (GetSong: the song, its tag, its picture, its pages and its tone file) in a
// folder of 20,000 files, beside the same opening in a folder that holds the song alone. The song
// is a short tagged MP3 named "Song 10000.mp3" (the queue asks for ".MP3", so every name is found
// without regard to case); the other files are empty MP3s, and the song has no companions, so
// every companion is looked for in the whole folder. Medians of 21, two-voice output.
//   get_song_bench [files]
#include "BenchSupport.h"

#include "app/Sonarch.h"
#include "jukebox/Jukebox.h"
#include "jukebox/PlayerControl.h"
#include "jukebox/SongQueue.h"
#include "platform/CaseInsensitivePath.h"
#include "support/MediaFixtures.h"
#include "support/Mp3Fixture.h"
#include "support/RecordingPrompter.h"
#include "support/TestEnvironment.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTest>

#include <cstdio>
#include <vector>

using namespace sonarch;
using namespace sonarch::test;

using sonarch::bench::median;

namespace {

QString songFolder(int files, const QByteArray& song) {
    const QString folder = freshFolder(QStringLiteral("songs"));
    for (int i = 0; i < files; ++i) {
        QFile f(folder +
                QStringLiteral("/Song %1.mp3").arg(i + (files == 1 ? 10000 : 0), 5, 10, QLatin1Char('0')));
        f.open(QIODevice::WriteOnly);
    }
    QFile f(folder + QStringLiteral("/Song 10000.mp3"));
    f.open(QIODevice::WriteOnly);
    f.write(song);
    return folder + QLatin1Char('/');
}

double openings(Sonarch& app, const QString& folder, int runs) {
    app.jukebox().queue().ClearQueue();
    app.jukebox().queue().Append(folder, QStringLiteral("Song 10000"));
    app.state().QueueIndex = 0;
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer clock;
        clock.start();
        if (!app.player().GetSong(0)) {
            std::fprintf(stderr, "GetSong failed\n");
            std::exit(1);
        }
        times.push_back(clock.nsecsElapsed() / 1e6);
        QTest::qWait(5);
    }
    return median(times);
}

} // namespace

int main(int argc, char** argv) {
    prepareProcessEnvironment();
    QApplication application(argc, argv);
    initialiseAfterApplication();
    RecordingPrompter prompter;
    const int files = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20000;

    QByteArray song = shortMp3Bytes();
    song += id3Block("Title", "Artist", "Album", "1999", "bench", 1);
    const QString big = songFolder(files, song);
    const QString alone = songFolder(1, song);

    Sonarch app;
    ProgramState& s = app.state();
    s.ProgramFolder = freshProgramFolder();
    QDir(s.ProgramFolder).mkpath(QStringLiteral("Data"));
    s.start.MainWindowActivated = s.start.FolderEventsOn = true;
    s.config.PlayFileType = QStringLiteral("*.MP3");
    s.config.DualVoiceOutput = 1;
    s.player.DirectSoundReady = app.dws().InitOutput(0, 2048, 4) ? 1 : 0;
    QTest::qWait(300);

    openings(app, alone, 3); // warms the file cache and the decoders
    openings(app, big, 3);
    const double bigMs = openings(app, big, 21);
    const double aloneMs = openings(app, alone, 21);
    const int before = CaseInsensitivePath::listingsMade();
    app.player().GetSong(0);
    const int listings = CaseInsensitivePath::listingsMade() - before;
    std::printf(
        "GetSong in a folder of %d files: %.2f ms; the song alone in its folder: %.2f ms (ratio %.2f); "
        "folder listings per opening: %d (medians of 21)\n",
        files, bigMs, aloneMs, bigMs / std::max(aloneMs, 0.001), listings);
    sonarch::bench::printResult("open a queue entry in a folder of " + std::to_string(files) + " files",
                                bigMs, "ms", "the song alone in its folder", aloneMs);
    return 0;
}
