// The work files of the writers when a run is killed, and a second start on the same program
// folder. The writer runs in a real process of its own (this test program, running the real
// application object and main window as the user drives them), which is killed with SIGKILL in
// the middle of its write; the start that follows is the real program file.
#include "encoding/RealProgram.h"

#include "jukebox/PlayerControl.h"
#include "platform/OutputWorkFile.h"
#include "support/CdImage.h"
#include "support/FileBytes.h"
#include "support/MediaFixtures.h"
#include "support/ProgramProcess.h"
#include "support/SmallFilesystem.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <csignal>

using namespace sonarch;
using test::RealProgram;

namespace {

// What the parent tells the child process: the job, its folders, and where to report.
constexpr const char* kJob = "SONARCH_TEST_CHILD_JOB";
constexpr const char* kHome = "SONARCH_TEST_CHILD_HOME";
constexpr const char* kMusic = "SONARCH_TEST_CHILD_MUSIC";
constexpr const char* kWork = "SONARCH_TEST_CHILD_WORK";
constexpr const char* kReport = "SONARCH_TEST_CHILD_REPORT";

QStringList filesIn(const QString& folder) {
    return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

QString env(const char* name) {
    return qEnvironmentVariable(name);
}

// This test program started again to run only the child below, which stops itself once its
// writer has put bytes into the work file: the parent then kills it there, or lets it go on.
class Child {
public:
    Child(const QString& job, const QString& home, const QString& music, const QString& work)
        : report_(test::freshFolder("report") + "/report.txt") {
        QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
        e.insert(kJob, job);
        e.insert(kHome, home);
        e.insert(kMusic, music);
        e.insert(kWork, work);
        e.insert(kReport, report_);
        // Its private folders go under this test's, so a killed child leaves nothing behind.
        e.insert("TMPDIR", test::freshFolder("child-tmp"));
        process_.setProcessEnvironment(e);
        process_.setProcessChannelMode(QProcess::MergedChannels);
        process_.setStandardOutputFile(report_ + ".log");
        process_.start(
            QCoreApplication::applicationFilePath(),
            {"--gtest_filter=WorkFileCrash.DISABLED_ChildRunsAWriter", "--gtest_also_run_disabled_tests"});
    }
    ~Child() {
        if (process_.state() != QProcess::NotRunning) {
            process_.kill();
            process_.waitForFinished(5000);
        }
    }
    // True once the child has stopped itself in the middle of the write.
    bool waitUntilWriting(int ms = 60000) {
        QElapsedTimer timer;
        timer.start();
        while (!test::readFile(report_).startsWith("writing")) {
            if (timer.elapsed() > ms || process_.state() == QProcess::NotRunning)
                return false;
            QThread::msleep(20);
        }
        return true;
    }
    void killHard() {
        ::kill(pid_t(process_.processId()), SIGKILL);
        process_.waitForFinished(5000);
    }
    // The work file the child was writing when it stopped.
    QString work() const { return QString::fromUtf8(test::readFile(report_)).section('\n', 1, 1); }
    void resume() { ::kill(pid_t(process_.processId()), SIGCONT); }
    bool waitForEnd(int ms) { return process_.waitForFinished(ms); }
    // The boxes the child's program showed, one a line.
    QString boxes() const { return QString::fromUtf8(test::readFile(report_)); }
    // What the child's test run printed.
    QString log() const { return QString::fromUtf8(test::readFile(report_ + ".log")); }

private:
    QString report_;
    QProcess process_;
};

// The real program file started on the program folder, ended once `done` holds (or 20 s).
void startProgramUntil(const QString& home, const std::function<bool()>& done) {
    test::ProgramProcess program(home);
    ASSERT_TRUE(program.start());
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < 20000)
        QThread::msleep(50);
    // The clean-up comes early in the start, before the program answers SIGTERM with its orderly
    // shut-down; how it then ends is another test's.
    ASSERT_TRUE(program.signalAndWait(SIGTERM));
}

} // namespace

// Run only as the child of the tests below (hence disabled in a normal run).
TEST(WorkFileCrash, DISABLED_ChildRunsAWriter) {
    const QString job = env(kJob);
    ASSERT_FALSE(job.isEmpty());
    RealProgram p(-1, env(kHome));
    ASSERT_TRUE(p.outputSettled());
    p.music = env(kMusic);
    if (job == "lame") {
        p.modalActions.push_back([](QWidget* setup) {
            QTest::mouseClick(setup->findChild<QRadioButton*>("optEncoder_2"), Qt::LeftButton);
            QTest::mouseClick(setup->findChild<QPushButton*>("cmdOK"), Qt::LeftButton);
        });
        p.item("mnuMainSetup")->trigger();
    }
    QString work = env(kWork);
    // Once the writer has put bytes into its work file the child stops itself there: the parent
    // kills it, or lets it go on.
    const auto stopWhileWriting = [&] {
        if (!QTest::qWaitFor([&] { return QFileInfo(work).size() > 0; }, 60000))
            return false;
        test::writeFile(env(kReport), ("writing\n" + work + "\n").toUtf8());
        ::raise(SIGSTOP);
        return true;
    };
    if (job == "device") {
        test::ScopedEnv audio("SONARCH_AUDIO_SOURCE", "audiotestsrc is-live=true");
        p.modalActions.push_back([&](QWidget* window) {
            window->findChild<QLineEdit*>("Dir1")->setText(p.music);
            window->findChild<QLineEdit*>("txtFileName")->setText("Rec");
            auto* start = window->findChild<QPushButton*>("cmdStart");
            QTest::mouseClick(start, Qt::LeftButton); // Initialise Encoder
            QTest::mouseClick(start, Qt::LeftButton); // Start Encoding
            EXPECT_TRUE(stopWhileWriting()) << qPrintable(work);
            QTest::mouseClick(start, Qt::LeftButton); // Stop Encoding
        });
        p.item("mnuLineIn")->trigger();
        return;
    }
    if (job == "CDtoMP3") {
        // The track is extracted into the program's private work folder, then encoded.
        ProgramState& s = p.app.state();
        s.config.AutoCreateFolders = 0;
        s.config.UseCddbWhenRipping = 0;
        s.config.DefaultDirectory = QDir::cleanPath(p.music);
        p.goTo(p.music);
        p.modalActions.push_back([](QWidget* tagInfo) { RealProgram::clickIn(tagInfo, "cmdOK"); });
        p.item("mnuCDtoMP3")->trigger();
        p.modalActions.clear();
        QTest::mouseClick(p.control<QLabel>("Title_0"), Qt::LeftButton);
        p.click("BtnPlay");
        ASSERT_TRUE(QTest::qWaitFor([&] { return !p.app.player().workFiles().created().isEmpty(); }, 60000));
        work = p.app.player().workFiles().created().constFirst();
    } else {
        p.convert(job == "lame" ? QStringLiteral("WAVtoMP3") : job);
        for (const QString& file : QDir(p.music).entryList(QDir::Files, QDir::Name))
            ASSERT_TRUE(p.queueTitle(QFileInfo(file).completeBaseName())) << qPrintable(file);
        p.click("BtnPlay");
    }
    ASSERT_TRUE(stopWhileWriting()) << qPrintable(work);
    // Let go on: the batch ends with its box.
    const bool ended = p.waitForBox("Encoding", 120000) || p.waitForBox("Decoding", 1000);
    test::writeFile(env(kReport), (p.prompter.texts().join("\n") + "\n").toUtf8());
    EXPECT_TRUE(ended);
}

TEST(WorkFileCrash, AWriterKilledMidWriteLeavesNoWorkFileAfterTheNextStartAndNothingElseGoes) {
    struct Case {
        const char* job;
        const char* source;
        const char* work;
        bool needsLame;
    } cases[] = {
        {"WAVtoMP3", "Song.WAV", ".Song.MP3.part", false},
        {"lame", "Song.WAV", ".Song.MP3.part", true},
        {"WAVtoWMA", "Song.WAV", ".Song.WMA.part", false},
        {"MP3toWAV", "Huge.mp3", ".Huge.WAV.part", false},
        {"device", nullptr, ".Rec.WMA.part", false},
        // A CD track's extraction, in the program's private work folder.
        {"CDtoMP3", nullptr, nullptr, false},
    };
    QTemporaryDir disc;
    QByteArray pcm;
    test::ScopedEnv device("SONARCH_CD_DEVICE", test::writeCdImage(disc.path(), {13500}, pcm).toLocal8Bit());
    const bool haveLame = !QStandardPaths::findExecutable("lame").isEmpty();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.job);
        if (c.needsLame && !haveLame)
            continue;
        const QString home = test::freshFolder("home");
        const QString music = test::freshFolder("music") + "/";
        const QString source = c.source ? music + c.source : QString();
        if (source.endsWith(".mp3"))
            ASSERT_TRUE(test::encodeMp3(test::tone(600.0, 440.0, 0.5, 22050, 1), source, {32, false, false}));
        else if (!source.isEmpty())
            ASSERT_TRUE(test::writeWav(source, test::tone(240.0, 440.0, 0.5, 22050, 1)));
        const QByteArray sourceBytes = source.isEmpty() ? QByteArray() : test::readFile(source);
        // A file of a work file's name that this program did not make.
        test::writeFile(music + ".notes.part", "the user's notes");
        QString work = c.work ? music + c.work : QString();
        {
            Child child(c.job, home, music, work);
            ASSERT_TRUE(child.waitUntilWriting()) << qPrintable(child.log());
            work = child.work();
            child.killHard();
        }
        ASSERT_GT(QFileInfo(work).size(), 0) << "the kill left no work file to clean up";
        // A private work folder goes whole; a work file beside the output goes alone.
        const QString gone = c.work ? work : QFileInfo(work).path();
        // The clean-up is done once the file is gone and the journal emptied.
        startProgramUntil(
            home, [&] { return !QFileInfo::exists(gone) && QFileInfo(home + "/WorkFiles.dat").size() == 0; });
        EXPECT_FALSE(QFileInfo::exists(gone));
        const QStringList left = c.source ? QStringList{".notes.part", c.source} : QStringList{".notes.part"};
        EXPECT_EQ(filesIn(music), left);
        if (!source.isEmpty())
            EXPECT_EQ(test::readFile(source), sourceBytes);
        EXPECT_EQ(test::readFile(music + ".notes.part"), "the user's notes");
        EXPECT_EQ(test::readFile(home + "/WorkFiles.dat"), "");
    }
}

TEST(WorkFileCrash, ASecondStartOnTheSameProgramFolderLeavesTheRunningBatchItsWork) {
    const QString home = test::freshFolder("home");
    const QString music = test::freshFolder("music") + "/";
    for (const char* name : {"Track 1.WAV", "Track 2.WAV", "Track 3.WAV"})
        ASSERT_TRUE(test::writeWav(music + name, test::tone(60.0, 440.0, 0.5, 22050, 1)));
    const QString work = music + ".Track 1.MP3.part";
    Child first("WAVtoMP3", home, music, work);
    ASSERT_TRUE(first.waitUntilWriting()) << qPrintable(first.log());
    const QByteArray journal = test::readFile(home + "/WorkFiles.dat");
    ASSERT_TRUE(journal.contains(work.toUtf8())) << journal.constData();

    // The second copy, started while the first one writes its first MP3, waits at its box.
    test::ProgramProcess second(home);
    ASSERT_TRUE(second.start());
    QThread::msleep(3000);
    EXPECT_EQ(second.process().state(), QProcess::Running);
    EXPECT_GT(QFileInfo(work).size(), 0);
    EXPECT_EQ(test::readFile(home + "/WorkFiles.dat"), journal);

    first.resume();
    ASSERT_TRUE(first.waitForEnd(120000));
    EXPECT_TRUE(first.boxes().contains("Encoding complete")) << qPrintable(first.boxes());
    EXPECT_FALSE(first.boxes().contains("Encoding failed")) << qPrintable(first.boxes());
    EXPECT_EQ(filesIn(music), (QStringList{"Track 1.MP3", "Track 1.WAV", "Track 2.MP3", "Track 2.WAV",
                                           "Track 3.MP3", "Track 3.WAV"}));
    // The second copy never got past its box: it saved nothing of its own.
    EXPECT_EQ(second.process().state(), QProcess::Running);
    second.process().kill();
    second.process().waitForFinished(5000);
}

TEST(WorkFileCrash, ASecondStartSaysTheFolderIsInUseAndAKilledCopysClaimIsTakenOver) {
    const QString home = test::freshFolder("home");
    test::ProgramProcess running(home);
    ASSERT_TRUE(running.start());
    ASSERT_TRUE(running.waitUntilLoaded());
    QThread::msleep(300);
    // The running copy's work under way.
    const QString music = test::freshFolder("music");
    const QString work = OutputWorkFile::workNameFor(music + "/Song.MP3");
    test::writeFile(work, "");
    const OutputWorkFile::JournalEntry entry{work, OutputWorkFile::identityOf(work)};
    test::writeFile(home + "/WorkFiles.dat", (OutputWorkFile::journalLine(entry) + "\r\n").toUtf8());
    const QByteArray config = test::readFile(home + "/Config.dat");
    {
        test::RecordingPrompter prompter;
        Sonarch second;
        second.state().ProgramFolder = home;
        second.Load();
        EXPECT_TRUE(second.startRefused());
        ASSERT_EQ(prompter.boxes.size(), 1);
        EXPECT_EQ(prompter.last().text, "Sonarch is already running with the program folder " + home +
                                            ".\n\nUse the copy that is running, or close it first.");
        EXPECT_EQ(prompter.last().title, "Sonarch");
        second.QueryUnload();
        EXPECT_TRUE(QFileInfo::exists(work));
        EXPECT_EQ(test::readFile(home + "/Config.dat"), config);
    }

    // Killed, the first copy no longer holds the folder: the next start takes it and cleans up.
    ::kill(pid_t(running.process().processId()), SIGKILL);
    running.process().waitForFinished(5000);
    RealProgram next(-1, home);
    EXPECT_FALSE(next.app.startRefused());
    EXPECT_FALSE(next.prompter.texts().join("|").contains("already running"));
    EXPECT_FALSE(QFileInfo::exists(work));
}

TEST(WorkFileCrash, TheCleanUpRemovesOnlyTheFilesTheProgramMade) {
    const QString home = test::freshFolder("home");
    const QString user = test::freshFolder("user");
    struct Case {
        const char* name;
        bool ours;
        std::function<QString(const QString& path)> line;
    } cases[] = {
        // An older version's line names the file and nothing more: no proof it is still ours.
        {".notes.part", false, [](const QString& path) { return path; }},
        {".Song.MP3.part", false, [](const QString& path) { return path; }},
        // The program's file was replaced by another of the same name.
        {".Other.MP3.part", false,
         [](const QString& path) {
             auto made = *OutputWorkFile::identityOf(path);
             made.inode += 1;
             return OutputWorkFile::journalLine({path, made});
         }},
        {".Late.WAV.part", false,
         [](const QString& path) {
             auto made = *OutputWorkFile::identityOf(path);
             made.birthMs -= 1000;
             return OutputWorkFile::journalLine({path, made});
         }},
        // Still the very file the program made (a name with a tab and a non-ASCII letter).
        {".Señor\tTab.MP3.part", true,
         [](const QString& path) {
             return OutputWorkFile::journalLine({path, OutputWorkFile::identityOf(path)});
         }},
    };
    QString journal;
    for (const Case& c : cases) {
        test::writeFile(user + "/" + c.name, "some bytes");
        journal += c.line(user + "/" + c.name) + "\r\n";
    }
    test::writeFile(home + "/WorkFiles.dat", journal.toUtf8());
    RealProgram next(-1, home);
    for (const Case& c : cases)
        EXPECT_EQ(QFileInfo::exists(user + "/" + c.name), !c.ours) << c.name;
    EXPECT_EQ(test::readFile(home + "/WorkFiles.dat"), "");
}

TEST(WorkFileCrash, AConversionLeavesTheUsersOwnTempWavInTheOutputFolder) {
    // The program's work files are never named Temp.WAV in the output folder: a file of that name
    // there is the user's.
    RealProgram p;
    ASSERT_TRUE(p.outputSettled());
    ASSERT_TRUE(test::writeWav(p.music + "Song.WAV", test::tone(1.0)));
    ASSERT_TRUE(test::writeWav(p.music + "Temp.WAV", test::tone(0.5)));
    const QByteArray own = test::readFile(p.music + "Temp.WAV");
    p.goTo(p.music);
    p.convert("WAVtoWMA");
    ASSERT_TRUE(p.queueTitle("Song"));
    p.click("BtnPlay");
    ASSERT_TRUE(p.waitForBox("Encoding complete")) << qPrintable(p.prompter.texts().join(" | "));
    EXPECT_EQ(filesIn(p.music), (QStringList{"Song.WAV", "Song.WMA", "Temp.WAV"}));
    EXPECT_EQ(test::readFile(p.music + "Temp.WAV"), own);
}

TEST(WorkFileCrash, ACdTrackRippedToAnotherFileSystemComesThroughItsWorkFileOrNotAtAll) {
    QTemporaryDir disc;
    QByteArray pcm;
    const int sectors = 750; // 1.7 MB of sound
    test::ScopedEnv device("SONARCH_CD_DEVICE",
                           test::writeCdImage(disc.path(), {sectors}, pcm).toLocal8Bit());
    struct Case {
        const char* name;
        int kilobytes;
        bool fits;
    } cases[] = {{"room for the track", 4096, true}, {"no room for the track", 1024, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::SmallFilesystem other(c.kilobytes);
        if (!other.mounted())
            GTEST_SKIP() << qPrintable(other.why());
        const QString out = other.path() + "/";
        const QByteArray earlier = "the user's own track";
        test::writeFile(out + "Track01.WAV", earlier);
        RealProgram p;
        ASSERT_TRUE(p.outputSettled());
        ProgramState& s = p.app.state();
        s.config.AutoCreateFolders = 0;
        s.config.NormalizeAfterRip = 0;
        s.config.UseCddbWhenRipping = 0;
        s.config.DefaultDirectory = other.path();
        p.goTo(out);
        p.modalActions.push_back([](QWidget* tagInfo) { RealProgram::clickIn(tagInfo, "cmdOK"); });
        p.item("mnuCdToWav")->trigger();
        p.modalActions.clear();
        QTest::mouseClick(p.control<QLabel>("Title_0"), Qt::LeftButton);
        p.prompter.answers.push_back(MsgAnswer::Yes); // replace the user's file
        p.click("BtnPlay");
        ASSERT_TRUE(QTest::qWaitFor([&] { return p.prompter.boxes.size() >= 2; }, 30000))
            << qPrintable(p.prompter.texts().join(" | "));
        // Only the track's own name is left: no work file of the copy, whole or half.
        EXPECT_EQ(filesIn(out), QStringList{"Track01.WAV"});
        if (c.fits)
            EXPECT_EQ(test::readFile(out + "Track01.WAV").size(), 44 + sectors * test::kCdSector);
        else
            EXPECT_EQ(test::readFile(out + "Track01.WAV"), earlier);
        // The journal names only the run's private work folder, which stays for the next track.
        EXPECT_FALSE(test::readFile(s.ProgramFolder + "/WorkFiles.dat").contains(out.toUtf8()));
    }
}
