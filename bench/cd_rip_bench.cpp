// CD to WAV on a generated 3 x 60 s disc image: the program's own path (CD to WAV mode, three
// queued tracks, Play until the completion message), beside the reader alone (three
// extractions back to back) and the outside cd-paranoia program (whole disc, with and without
// its overlap checks). Medians of 5 runs each, in seconds.
#include "BenchSupport.h"

#include "app/Sonarch.h"
#include "cd/CdAudio.h"
#include "cd/CdModes.h"
#include "jukebox/FolderBrowser.h"
#include "jukebox/Jukebox.h"
#include "jukebox/PlayerControl.h"
#include "platform/MMCDReaderX.h"
#include "support/CdImage.h"
#include "support/RecordingPrompter.h"
#include "support/TestEnvironment.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace sonarch;
using namespace sonarch::test;

using sonarch::bench::median;

namespace {

constexpr int kRuns = 5;
// CD audio plays 75 sectors a second, so 60 * 75 = 4500 sectors make one 60 s track.
constexpr int kTrackSectors = 60 * 75;

// Builds and loads a whole application object for each call, but the clock covers only the span
// from Play to the first message box. A run that times out or ends with another message still
// returns its elapsed time, with a note on stderr.
double programPath(RecordingPrompter& prompter, bool normalize) {
    Sonarch app;
    ProgramState& s = app.state();
    s.ProgramFolder = freshProgramFolder();
    // Set before Load, so an output start during loading already meets this stub, which does
    // nothing and reports success.
    app.hooks().InitOutput = [](int) { return true; };
    app.Load();
    s.start.MainWindowActivated = true;
    const QString out = s.ProgramFolder + QStringLiteral("/rips/");
    QDir().mkpath(out);
    s.CurrentFolder = out;
    s.config.AutoCreateFolders = 0;
    s.config.NormalizeAfterRip = normalize ? 1 : 0;
    s.config.NormalizePercent = 90;
    auto* cd = app.findChild<CdAudio*>();
    cd->modes().hooks().ShowTagInfo = [] {}; // no dialog in a timing run
    cd->modes().mnuCdToWav();
    for (int box = 0; box < 3; ++box)
        app.jukebox().browser().TitlePress(box);
    // The prompter outlives the runs: a box left from the previous run would end the wait below at
    // once.
    prompter.boxes.clear();
    QElapsedTimer clock;
    clock.start();
    app.player().PlayPressed();
    app.player().StartQueueItem();
    // qWait keeps the event loop running while the rip proceeds. Any box ends the wait, an error
    // too, which is why the text is checked afterwards.
    while (prompter.boxes.isEmpty() && clock.elapsed() < 120000)
        QTest::qWait(1);
    const double seconds = clock.nsecsElapsed() / 1e9;
    if (prompter.boxes.isEmpty() || !prompter.last().text.startsWith(QStringLiteral("Ripping complete")))
        std::fprintf(stderr, "program path did not complete\n");
    return seconds;
}

// Opening the device and reading the disc fall inside the timed span, along with the three
// extractions.
double readerAlone(const QString& folder) {
    MMCDReaderX reader;
    QElapsedTimer clock;
    clock.start();
    reader.OpenDevice();
    reader.RefreshDisc();
    for (int t = 0; t < 3; ++t) {
        // Connected before the extraction begins, and new for each track. The wait runs the event
        // loop, holding the next track back until this one's signal arrives or 60 s pass; the
        // files are r0.wav to r2.wav.
        QSignalSpy done(&reader, &MMCDReaderX::TrackExtracted);
        reader.ExtractTrack(t, folder + QStringLiteral("/r%1.wav").arg(t));
        done.wait(60000);
    }
    return clock.nsecsElapsed() / 1e9;
}

// The time includes starting the process. With -B each track goes to a file of its own in the
// working directory, hence the folder set first; -Z turns the checks off.
double cdParanoia(const QString& cue, const QString& folder, bool checks) {
    QProcess p;
    p.setWorkingDirectory(folder);
    QStringList args{QStringLiteral("-q"), QStringLiteral("-d"), cue, QStringLiteral("-B")};
    if (!checks)
        args << QStringLiteral("-Z");
    QElapsedTimer clock;
    clock.start();
    p.start(QStringLiteral("cd-paranoia"), args);
    p.waitForFinished(120000);
    return clock.nsecsElapsed() / 1e9;
}

} // namespace

int main(int argc, char** argv) {
    prepareProcessEnvironment();
    QApplication application(argc, argv);
    initialiseAfterApplication();
    RecordingPrompter prompter;

    const QString disc = freshFolder(QStringLiteral("disc"));
    QByteArray pcm;
    const QString cue = writeCdImage(disc, {kTrackSectors, kTrackSectors, kTrackSectors}, pcm);
    // Set before any application or reader object exists.
    qputenv("SONARCH_CD_DEVICE", cue.toLocal8Bit());

    std::vector<double> program, programNormalize, reader, paranoia, paranoiaNoChecks;
    // Each round measures every variant once, so a slow spell of the machine is spread over them
    // instead of falling on one.
    for (int i = 0; i < kRuns; ++i) {
        program.push_back(programPath(prompter, false));
        programNormalize.push_back(programPath(prompter, true));
        const QString folder = freshFolder(QStringLiteral("reader"));
        reader.push_back(readerAlone(folder));
        // Without the program both lists stay empty and its lines are left out below.
        if (!QStandardPaths::findExecutable(QStringLiteral("cd-paranoia")).isEmpty()) {
            paranoia.push_back(cdParanoia(cue, freshFolder(QStringLiteral("p")), true));
            paranoiaNoChecks.push_back(cdParanoia(cue, freshFolder(QStringLiteral("pz")), false));
        }
    }
    std::printf("CD to WAV, 3 x 60 s image, medians of %d runs (seconds)\n", kRuns);
    std::printf("  program path (Play to completion message)      %.3f\n", median(program));
    std::printf("  program path with normalising                   %.3f\n", median(programNormalize));
    std::printf("  reader alone (three extractions)                %.3f\n", median(reader));
    // The two lists fill together, so one test covers both. It also keeps the ratio from dividing
    // by the 0 that median gives for an empty list; 4 s against 8 s prints 0.50, below 1 meaning
    // the program path is faster.
    if (!paranoia.empty()) {
        std::printf("  cd-paranoia -B                                  %.3f\n", median(paranoia));
        std::printf("  cd-paranoia -B -Z (no overlap checks)           %.3f\n", median(paranoiaNoChecks));
        std::printf("  program / cd-paranoia                           %.2f\n",
                    median(program) / median(paranoia));
    }
    return 0;
}
