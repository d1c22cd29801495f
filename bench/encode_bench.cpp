// WAV to MP3 as a user runs it: the program's own path (WAV to MP3 mode, three queued 60-second
// WAVs, Play until the completion message, the built-in encoder at the default 128 kbit/s)
// beside the outside lame program encoding the same three files one after the other at the same
// rate. Medians of 3 runs each, in seconds.
//   encode_bench [runs]
#include "BenchSupport.h"

#include "app/Sonarch.h"
#include "encoding/EncoderModes.h"
#include "jukebox/Jukebox.h"
#include "jukebox/PlayerControl.h"
#include "jukebox/SongQueue.h"
#include "support/LoadedProgram.h"
#include "support/MediaFixtures.h"
#include "support/RecordingPrompter.h"
#include "support/TestEnvironment.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

#include <cstdio>
#include <vector>

using namespace sonarch;
using namespace sonarch::test;

using sonarch::bench::median;

namespace {

// Each title is both a queue label and a file stem: main writes One.WAV and so on, programPath
// queues the same stems without an extension, and lame adds .WAV and .MP3 to them.
const QStringList kTitles{QStringLiteral("One"), QStringLiteral("Two"), QStringLiteral("Three")};

// Builds a new Sonarch for each run, so loading and queue setup stay outside the timed span. The
// elapsed time is returned even when the run did not complete; that case shows up only as a line
// on stderr.
double programPath(RecordingPrompter& prompter, const QString& songs) {
    Sonarch app;
    loadProgram(app);
    const QString out = freshFolder(QStringLiteral("mp3s"));
    app.state().config.PlayFileType = QStringLiteral("*.WAV");
    app.encoderModes().ToggleWavToMp3Mode();
    QList<QueueEntry> entries;
    for (const QString& title : kTitles)
        entries.append({songs + QLatin1Char('/'), title});
    app.jukebox().queue().replaceEntries(entries);
    app.state().QueueIndex = 0;
    app.state().OutputFolder = out + QLatin1Char('/');
    // The prompter is shared by all runs, so a message left from the previous one would end the
    // wait loop below at once.
    prompter.boxes.clear();
    QElapsedTimer clock;
    clock.start();
    app.player().PlayPressed();
    app.player().StartQueueItem();
    // The first message of any kind ends the wait, with a limit of 300000 ms (5 minutes). qWait
    // keeps the event loop running between checks, which a plain sleep would not.
    while (prompter.boxes.isEmpty() && clock.elapsed() < 300000)
        QTest::qWait(1);
    const double seconds = clock.nsecsElapsed() / 1e9;
    if (prompter.boxes.isEmpty() || !prompter.last().text.startsWith(QStringLiteral("Encoding complete")))
        std::fprintf(stderr, "program path did not complete: %s\n",
                     prompter.boxes.isEmpty() ? "no message" : qPrintable(prompter.last().text));
    return seconds;
}

double lame(const QString& songs) {
    const QString out = freshFolder(QStringLiteral("lame"));
    QElapsedTimer clock;
    clock.start();
    for (const QString& title : kTitles) {
        QProcess p;
        p.start(QStringLiteral("lame"), {QStringLiteral("-b"), QStringLiteral("128"), QStringLiteral("-S"),
                                         songs + QLatin1Char('/') + title + QStringLiteral(".WAV"),
                                         out + QLatin1Char('/') + title + QStringLiteral(".MP3")});
        // Blocking here keeps the three encodes strictly one after another, and the total includes
        // starting the process three times.
        p.waitForFinished(300000);
    }
    return clock.nsecsElapsed() / 1e9;
}

} // namespace

int main(int argc, char** argv) {
    prepareProcessEnvironment();
    QApplication application(argc, argv);
    initialiseAfterApplication();
    RecordingPrompter prompter;
    // atoi gives 0 for text that is not a number, so "abc", "0" and "-2" all become 1 run and the
    // medians always have a sample.
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    if (QStandardPaths::findExecutable(QStringLiteral("lame")).isEmpty()) {
        std::fprintf(stderr, "no lame program\n");
        return 1;
    }
    const QString songs = freshFolder(QStringLiteral("wavs"));
    for (const QString& title : kTitles)
        if (!writeWav(songs + QLatin1Char('/') + title + QStringLiteral(".WAV"), tone(60.0)))
            return 1;
    std::vector<double> program, reference;
    // The two paths alternate within each pass, so a slow change in machine load falls on both
    // sets of samples.
    for (int i = 0; i < runs; ++i) {
        program.push_back(programPath(prompter, songs));
        reference.push_back(lame(songs));
    }
    // A ratio above 1 means the program path was slower: 3.0 s against 2.0 s prints 1.50. The 1e-6
    // floor keeps the divisor above zero.
    std::printf("WAV to MP3, 3 x 60 s at 128 kbit/s, medians of %d runs: program path %.3f s, lame %.3f s "
                "(ratio %.2f)\n",
                runs, median(program), median(reference),
                median(program) / std::max(median(reference), 1e-6));
    sonarch::bench::printResult("WAV to MP3, 3 x 60 s (Play to completion message)", median(program), "s",
                                "lame", median(reference));
    return 0;
}
