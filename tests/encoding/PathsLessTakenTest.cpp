// The encoders, the device recorder, the punch editor, CD ripping and the start of playback on the
// roads a user takes one step off the usual ones: a file name in another case, the other sound
// output, an output that already exists, a second batch in the same run. All through the real
// application object and main window.
#include "encoding/RealProgram.h"

#include "jukebox/PlayerControl.h"
#include "platform/WavInfo.h"
#include "support/CdImage.h"
#include "support/FfProbe.h"
#include "support/FileBytes.h"
#include "support/MediaFixtures.h"
#include "support/QtPrinters.h"

#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace sonarch;
using test::RealProgram;

namespace {

QStringList filesIn(const QString& folder) {
    return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

} // namespace

TEST(PathsLessTaken, EncodeFromDeviceAsksBeforeAnExistingFileIsTouchedAndReplacesItOnlyWithAWholeRecording) {
    test::ScopedEnv audio("SONARCH_AUDIO_SOURCE", "audiotestsrc is-live=true");
    test::ScopedEnv video("SONARCH_VIDEO_SOURCE", "videotestsrc is-live=true");
    struct Case {
        const char* name;
        const char* option;   // AudioVideo_0 or AudioVideo_1
        const char* existing; // the user's file of the typed name
        const char* videoCodec;
    } cases[] = {
        {"audio over Rec.WMA", "AudioVideo_0", "Rec.WMA", ""},
        {"video over Rec.WMV", "AudioVideo_1", "Rec.WMV", "wmv2"},
        {"audio over a lower-case rec.wma", "AudioVideo_0", "rec.wma", ""},
        {"video over a mixed-case Rec.Wmv", "AudioVideo_1", "Rec.Wmv", "wmv2"},
    };
    const QByteArray earlier = "the user's own recording";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RealProgram p;
        const QString existing = p.music + c.existing;
        test::writeFile(existing, earlier);
        bool ran = false;
        p.modalActions.push_back([&](QWidget* window) {
            ran = true;
            window->findChild<QRadioButton*>(c.option)->click();
            window->findChild<QLineEdit*>("Dir1")->setText(p.music);
            window->findChild<QLineEdit*>("txtFileName")->setText("Rec");
            auto* start = window->findChild<QPushButton*>("cmdStart");
            p.prompter.answers.push_back(MsgAnswer::No);
            QTest::mouseClick(start, Qt::LeftButton);
            if (p.prompter.boxes.size() != 1) {
                ADD_FAILURE() << "no question: " << qPrintable(p.prompter.texts().join(" | "));
                window->close();
                return;
            }
            EXPECT_EQ(p.prompter.last().text, "File already exists - overwrite?");
            EXPECT_EQ(p.prompter.last().title, "Device Encoding");
            EXPECT_EQ(p.prompter.last().buttons, MsgButtons::YesNo);
            EXPECT_EQ(start->text(), "Initialise Encoder");
            EXPECT_EQ(filesIn(p.music), QStringList{c.existing});
            EXPECT_EQ(test::readFile(existing), earlier);

            p.prompter.answers.push_back(MsgAnswer::Yes);
            QTest::mouseClick(start, Qt::LeftButton);
            EXPECT_EQ(start->text(), "Start Encoding");
            QTest::mouseClick(start, Qt::LeftButton);
            EXPECT_EQ(start->text(), "Stop Encoding");
            QTest::qWait(1500);
            // While it records the user's file is as it was.
            EXPECT_EQ(test::readFile(existing), earlier);
            QTest::mouseClick(start, Qt::LeftButton);
        });
        p.item("mnuLineIn")->trigger();
        EXPECT_TRUE(ran);
        EXPECT_TRUE(p.prompter.texts().contains("Encoding complete.... Files saved in " + p.music))
            << qPrintable(p.prompter.texts().join(" | "));
        // The file the question named is the one replaced; nothing of the recording is left beside it.
        EXPECT_EQ(filesIn(p.music), QStringList{c.existing});
        const auto probe = test::ffprobe(existing);
        ASSERT_TRUE(probe.has_value());
        EXPECT_EQ(probe->audioCodec, "wmav2");
        EXPECT_EQ(probe->videoCodec, c.videoCodec);
        EXPECT_GT(probe->duration, 0.5);
    }
}

namespace {

// The files of the music folder that name title, whatever the case of name or extension.
QStringList filesOf(const QString& folder, const QString& title, const QString& extension) {
    QStringList found;
    for (const QString& name : filesIn(folder))
        if (name.compare(title + extension, Qt::CaseInsensitive) == 0)
            found << name;
    return found;
}

} // namespace

TEST(PathsLessTaken, ConversionsOnEveryNameCaseBothOutputsExistingOutputsAndRepeatedBatches) {
    struct Mode {
        const char* key;
        const char* entryText; // the panel's status as the mode is entered
        const char* sourceExtension;
        const char* outputExtension;
        const char* codec;
        const char* complete;
    } modes[] = {
        {"MP3toWAV", "Decode MP3 to WAV", ".MP3", ".WAV", "pcm_s16le", "Decoding complete...."},
        {"WAVtoMP3", "Convert WAV to MP3", ".WAV", ".MP3", "mp3", "Encoding complete.... Files saved in "},
        {"WAVtoWMA", "Convert WAV to WMA", ".WAV", ".WMA", "wmav2", "Encoding complete.... Files saved in "},
        {"MP3toWMA", "Convert MP3 to WMA", ".MP3", ".WMA", "wmav2", "Encoding complete.... Files saved in "},
    };
    const QByteArray earlier = "a file the user already had";
    for (const Mode& mode : modes) {
        const bool decode = QByteArray(mode.key) == "MP3toWAV";
        const bool fromMp3 = QByteArray(mode.sourceExtension) == ".MP3";
        // Each title's source in one case, and an output the user already has in another.
        const auto named = [](const char* title, const char* extension, bool lower, bool mixed) {
            QString e = extension;
            if (lower)
                e = e.toLower();
            else if (mixed)
                e = e.left(2) + e.mid(2).toLower();
            return title + e;
        };
        struct Named {
            QString source, existing;
        };
        const std::vector<Named> batches{
            {named("Upper", mode.sourceExtension, false, false), ""},
            {named("lower", mode.sourceExtension, true, false),
             named("lower", mode.outputExtension, true, false)},
            {named("Mixed", mode.sourceExtension, false, true),
             named("Mixed", mode.outputExtension, false, true)},
        };
        for (int dual : {0, 1}) {
            SCOPED_TRACE(std::string(mode.key) + " DualVoiceOutput " + std::to_string(dual));
            RealProgram p(dual);
            ASSERT_TRUE(p.outputSettled());
            EXPECT_EQ(p.app.state().config.DualVoiceOutput, dual);
            for (const Named& b : batches) {
                if (fromMp3)
                    ASSERT_TRUE(test::encodeMp3(test::tone(1.0), p.music + b.source));
                else
                    ASSERT_TRUE(test::writeWav(p.music + b.source, test::tone(1.0)));
                if (!b.existing.isEmpty())
                    test::writeFile(p.music + b.existing, earlier);
            }
            p.goTo(p.music);
            int batch = 0;
            for (const Named& b : batches) {
                SCOPED_TRACE("batch " + std::to_string(++batch) + " " + b.source.toStdString());
                const QString title = QFileInfo(b.source).completeBaseName();
                p.convert(mode.key);
                // Every entry starts from the mode's own texts and an empty bar.
                EXPECT_EQ(p.panel()->findChild<QLabel*>("lblTrackProgress")->text(), mode.entryText);
                EXPECT_EQ(p.panel()->findChild<QProgressBar*>("Shape1")->value(), 0);
                ASSERT_TRUE(p.queueTitle(title)) << "no title box shows " << qPrintable(title);
                // The queued source is stereo: the play bar never calls it mono.
                EXPECT_NE(p.control<QLabel>("imgMS")->property("picture").toInt(), int(PlayerControl::Mono));
                if (decode) {
                    // The punch editor previews the queued MP3 whatever the case of its name.
                    bool opened = false;
                    p.modalActions.push_back([&opened](QWidget* editor) {
                        opened = editor->findChild<QLabel*>("lblTotalFrames")->text().toInt() > 0;
                        RealProgram::clickIn(editor, "cmdPunchInOutCancel");
                    });
                    p.click("cmdSetPunchInOut");
                    EXPECT_TRUE(opened);
                    EXPECT_FALSE(p.prompter.texts().contains("Song Open Error"));
                    p.modalActions.clear();
                }
                const qsizetype boxesBefore = p.prompter.boxes.size();
                if (!b.existing.isEmpty()) {
                    p.prompter.answers.push_back(MsgAnswer::No);
                    p.click("BtnPlay");
                    ASSERT_EQ(p.prompter.boxes.size(), boxesBefore + 1);
                    EXPECT_TRUE(p.prompter.last().text.endsWith("already exists - overwrite?"));
                    QTest::qWait(200);
                    EXPECT_EQ(test::readFile(p.music + b.existing), earlier);
                    EXPECT_EQ(filesOf(p.music, title, mode.outputExtension), QStringList{b.existing});
                    p.prompter.answers.push_back(MsgAnswer::Yes);
                }
                p.click("BtnPlay");
                ASSERT_TRUE(p.waitForBox(mode.complete)) << qPrintable(p.prompter.texts().join(" | "));
                p.prompter.boxes.clear();
                // The play bar keeps no time of the converted song.
                EXPECT_EQ(p.control<QLabel>("lblTime")->text(), "");
                // One file for the title: the one the question named, or a new one of the
                // program's own case.
                const QString output = b.existing.isEmpty() ? title + mode.outputExtension : b.existing;
                EXPECT_EQ(filesOf(p.music, title, mode.outputExtension), QStringList{output});
                const auto probe = test::ffprobe(p.music + output);
                ASSERT_TRUE(probe.has_value()) << qPrintable(output);
                EXPECT_EQ(probe->audioCodec, mode.codec);
                EXPECT_NEAR(probe->duration, 1.0, 0.2);
                // No work file is left beside it.
                EXPECT_TRUE(filesIn(p.music).filter(QRegularExpression("^\\.")).isEmpty())
                    << qPrintable(filesIn(p.music).join(","));
            }
        }
    }
}

TEST(PathsLessTaken, CdToWavRipsOnEitherOutputAndReplacesTheFileTheQuestionNamed) {
    QTemporaryDir disc;
    QByteArray pcm;
    const std::vector<int> sectors{150, 150};
    test::ScopedEnv device("SONARCH_CD_DEVICE", test::writeCdImage(disc.path(), sectors, pcm).toLocal8Bit());
    for (int dual : {0, 1}) {
        SCOPED_TRACE("DualVoiceOutput " + std::to_string(dual));
        RealProgram p(dual);
        ASSERT_TRUE(p.outputSettled());
        ProgramState& s = p.app.state();
        s.config.AutoCreateFolders = 0;
        s.config.NormalizeAfterRip = 0; // the bytes must be the disc's own
        s.config.UseCddbWhenRipping = 0;
        s.config.DefaultDirectory = p.music.chopped(1); // where a CD mode goes
        p.goTo(p.music);
        test::writeFile(p.music + "track02.wav", "the user's own");
        struct Rip {
            int box;          // the title box of the track
            const char* file; // the file the track ends in
            bool existed;
        } rips[] = {{0, "Track01.WAV", false}, {1, "track02.wav", true}};
        for (const Rip& r : rips) {
            SCOPED_TRACE(r.file);
            p.modalActions.push_back([](QWidget* tagInfo) { RealProgram::clickIn(tagInfo, "cmdOK"); });
            p.item("mnuCdToWav")->trigger();
            p.modalActions.clear();
            ASSERT_TRUE(s.modes.CdToWavChecked);
            EXPECT_EQ(p.panel()->findChild<QProgressBar*>("Shape1")->value(), 0);
            QTest::mouseClick(p.control<QLabel>(QStringLiteral("Title_%1").arg(r.box).toLatin1()),
                              Qt::LeftButton);
            if (r.existed)
                p.prompter.answers.push_back(MsgAnswer::Yes);
            p.click("BtnPlay");
            // A CD track is stereo: the play bar never calls it mono.
            int picture = 0;
            QTest::qWaitFor(
                [&] {
                    picture = std::max(picture, p.control<QLabel>("imgMS")->property("picture").toInt());
                    return !p.prompter.boxes.isEmpty();
                },
                30000);
            EXPECT_NE(picture, int(PlayerControl::Mono));
            ASSERT_TRUE(p.waitForBox("Ripping complete")) << qPrintable(p.prompter.texts().join(" | "));
            EXPECT_FALSE(p.prompter.texts().contains("Cannot open file"));
            if (r.existed)
                EXPECT_EQ(p.prompter.boxes.first().text, p.music + r.file + " already exists. Replace it?");
            p.prompter.boxes.clear();
            EXPECT_EQ(filesOf(p.music, QFileInfo(r.file).completeBaseName(), ".WAV"), QStringList{r.file});
            EXPECT_EQ(test::readFile(p.music + r.file).size(), 44 + sectors[r.box] * test::kCdSector);
        }
    }
}

TEST(PathsLessTaken, PlayOfAWavNoDecoderCanReadSaysSoOnEitherOutput) {
    // A RIFF WAVE header and a data chunk, with no format chunk: 40 bytes.
    QByteArray noFormat = "RIFF";
    noFormat += QByteArray::fromHex("20000000") + "WAVE" + "data" + QByteArray::fromHex("14000000");
    noFormat += QByteArray(20, '\0');
    ASSERT_EQ(noFormat.size(), 40);
    for (int dual : {0, 1}) {
        for (const char* name : {"Bad.WAV", "bad.wav", "Bad.Wav"}) {
            SCOPED_TRACE(std::string(name) + " DualVoiceOutput " + std::to_string(dual));
            RealProgram p(dual);
            ASSERT_TRUE(p.outputSettled());
            test::writeFile(p.music + name, noFormat);
            p.app.state().config.PlayFileType = "*.WAV";
            // As after the window's first activation: the title boxes follow the folder list.
            p.app.state().start.MainWindowActivated = p.app.state().start.FolderEventsOn = true;
            p.goTo(p.music);
            ASSERT_TRUE(p.queueTitle(QFileInfo(name).completeBaseName()));
            p.click("BtnPlay");
            ASSERT_TRUE(QTest::qWaitFor([&] { return !p.prompter.boxes.isEmpty(); }, 10000)) << "no message";
            if (dual == 1) {
                EXPECT_EQ(p.prompter.last().text,
                          "Open failed on " + p.music + name + "\n\nThe file holds no sound that can be played.");
                EXPECT_EQ(p.prompter.last().title, "Play");
            } else {
                EXPECT_EQ(p.prompter.last().title, "Media Error"); // the media player's own report
            }
            EXPECT_FALSE(p.app.state().player.IsPlaying);
        }
    }
}

TEST(PathsLessTaken, TheDeviceWindowDrawsItsStateAndAReopenedWindowStartsAfresh) {
    test::ScopedEnv audio("SONARCH_AUDIO_SOURCE", "audiotestsrc is-live=true");
    test::ScopedEnv video("SONARCH_VIDEO_SOURCE", "videotestsrc is-live=true");
    RealProgram p;
    const auto lit = [](QWidget* window) {
        QStringList shown;
        for (const char* name : {"imgStopped", "imgReady", "imgRecording"})
            if (window->findChild<QWidget*>(name)->isVisible())
                shown << name;
        return shown;
    };
    const QString shots = qEnvironmentVariable("SONARCH_SCREENSHOTS");
    bool first = false;
    p.modalActions.push_back([&](QWidget* window) {
        first = true;
        EXPECT_EQ(lit(window), QStringList{"imgStopped"});
        window->findChild<QRadioButton*>("AudioVideo_1")->click();
        window->findChild<QSpinBox*>("VScrCrop")->setValue(30);
        window->findChild<QLineEdit*>("Dir1")->setText(p.music);
        window->findChild<QLineEdit*>("txtFileName")->setText("Night");
        auto* start = window->findChild<QPushButton*>("cmdStart");
        QTest::mouseClick(start, Qt::LeftButton);
        EXPECT_EQ(lit(window), QStringList{"imgReady"});
        if (!shots.isEmpty())
            window->grab().save(shots + "/frmLineIn_ready.png");
        QTest::mouseClick(start, Qt::LeftButton);
        EXPECT_EQ(lit(window), QStringList{"imgRecording"});
        // A scheduled stop shows its time in the caption while it is awaited.
        auto* stopAt = window->findChild<QCheckBox*>("chkStopTime");
        window->findChild<QComboBox*>("cboStopHour")->setCurrentIndex(23);
        stopAt->click();
        EXPECT_TRUE(
            QTest::qWaitFor([window] { return window->windowTitle().contains("Stop Time 23:00"); }, 3000))
            << qPrintable(window->windowTitle());
        if (!shots.isEmpty())
            window->grab().save(shots + "/frmLineIn_recording.png");
        QTest::mouseClick(start, Qt::LeftButton);
    });
    p.item("mnuLineIn")->trigger();
    ASSERT_TRUE(first);
    ASSERT_TRUE(QFile::exists(p.music + "Night.WMV"));
    QTest::qWait(100); // back in the event loop: the closed window is gone before the next menu click

    bool second = false;
    p.modalActions.push_back([&](QWidget* window) {
        second = true;
        EXPECT_EQ(window->windowTitle(), "Encode From Device");
        EXPECT_EQ(lit(window), QStringList{"imgStopped"});
        // Audio has no crop border to show (the video one is kept for the next video session).
        EXPECT_FALSE(window->findChild<QSpinBox*>("VScrCrop")->isEnabled());
        EXPECT_EQ(window->findChild<QSpinBox*>("VScrCrop")->value(), 0);
        window->findChild<QRadioButton*>("AudioVideo_1")->click();
        EXPECT_EQ(window->findChild<QSpinBox*>("VScrCrop")->value(), 30);
        RealProgram::clickIn(window, "cmdQuit");
    });
    p.item("mnuLineIn")->trigger();
    EXPECT_TRUE(second);
}


TEST(PathsLessTaken, TheTwoVoiceOutputShowsAWavsOwnChannels) {
    struct Case {
        const char* name;
        int channels;
        int picture;
    } cases[] = {{"Two.WAV", 2, PlayerControl::Stereo}, {"one.wav", 1, PlayerControl::Mono}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RealProgram p(1);
        ASSERT_TRUE(p.outputSettled());
        ASSERT_TRUE(test::writeWav(p.music + c.name, test::tone(3.0, 440.0, 0.5, 44100, c.channels)));
        p.app.state().config.PlayFileType = "*.WAV";
        // As after the window's first activation: the title boxes follow the folder list.
        p.app.state().start.MainWindowActivated = p.app.state().start.FolderEventsOn = true;
        p.goTo(p.music);
        ASSERT_TRUE(p.queueTitle(QFileInfo(c.name).completeBaseName()));
        p.click("BtnPlay");
        ASSERT_TRUE(QTest::qWaitFor([&] { return p.app.state().player.IsPlaying; }, 10000));
        EXPECT_EQ(p.control<QLabel>("imgMS")->property("picture").toInt(), c.picture);
        p.click("BtnStop");
    }
}

TEST(PathsLessTaken, EveryEngineWritesTheSongToAnOutputThatWritesAFile) {
    struct Case {
        const char* engine;
        const char* file;
        int dual;
    } cases[] = {
        {"media player", "Song.WMA", 1}, {"MP3 player", "Song.mp3", 0}, {"two-voice output", "Song.Wav", 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.engine);
        const QString out = test::freshFolder("sink") + "/out.wav";
        test::ScopedEnv sink("SONARCH_AUDIO_SINK", ("wavenc ! filesink location=" + out).toLocal8Bit());
        {
            RealProgram p(c.dual);
            ASSERT_TRUE(p.outputSettled());
            const QString song = p.music + c.file;
            const QString ext = QFileInfo(song).suffix().toUpper();
            if (ext == "WMA")
                ASSERT_TRUE(test::makeClip(song, {1.0, false}));
            else if (ext == "MP3")
                ASSERT_TRUE(test::encodeMp3(test::tone(1.0), song));
            else
                ASSERT_TRUE(test::writeWav(song, test::tone(1.0)));
            p.app.state().config.PlayFileType = "*." + ext;
            // As after the window's first activation: the title boxes follow the folder list.
            p.app.state().start.MainWindowActivated = p.app.state().start.FolderEventsOn = true;
            p.goTo(p.music);
            ASSERT_TRUE(p.queueTitle("Song"));
            // An output without a clock takes the song at once: every change of the play state
            // is watched, not sampled.
            bool played = false;
            QObject::connect(&p.app.player(), &PlayerControl::displayChanged,
                             [&] { played = played || p.app.state().player.IsPlaying; });
            p.click("BtnPlay");
            ASSERT_TRUE(QTest::qWaitFor([&] { return played && !p.app.state().player.IsPlaying; }, 20000));
            EXPECT_TRUE(p.prompter.boxes.isEmpty()) << qPrintable(p.prompter.texts().join(" | "));
        } // the program ends: every output's file is closed
        WavInfo written;
        ASSERT_TRUE(readWavInfo(out, written)) << QFileInfo(out).size();
        ASSERT_GT(written.sampleRate, 0);
        EXPECT_NEAR(double(written.frames()) / written.sampleRate, 1.0, 0.15);
    }
}
