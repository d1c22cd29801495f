// The encoders as a user reaches them: the real application object and main window, the menus,
// the modal dialogs answered by clicking, the play bar's buttons, and the files checked with
// ffprobe.
#include "app/SetupDialogModel.h"
#include "app/Sonarch.h"
#include "app/state/Id3v1Tag.h"
#include "app/ui/Form1.h"
#include "encoding/ConvertFromFile.h"
#include "encoding/EncoderModes.h"
#include "encoding/Mp3Batch.h"
#include "encoding/RealProgram.h"
#include "encoding/WmEncoding.h"
#include "encoding/ui/PanelCdToMP3.h"
#include "jukebox/FolderBrowser.h"
#include "jukebox/Jukebox.h"
#include "jukebox/SongQueue.h"
#include "support/FfProbe.h"
#include "support/MediaFixtures.h"
#include "support/QtPrinters.h"
#include "support/RecordingPrompter.h"
#include "support/TestEnvironment.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <deque>
#include <functional>

using namespace sonarch;
using test::RealProgram;

namespace {

// A file that can't be opened gives an empty array, the same as an empty file. The comparisons
// below use non-empty texts, so a missing file still fails them.
QByteArray bytesOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// ASSERT_TRUE returns from this function only, which must therefore return void; the calling test
// goes on after a failure here.
void writeBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

} // namespace

// Takes each conversion through the same round: make the source, open its folder, choose the
// conversion, press play, wait for the closing message, probe the output, then see that the mode
// is left. A fresh program per case keeps queue, settings and recorded boxes from carrying over.
TEST(EncoderWindow, EveryConversionOfConvertFromFileMakesItsFileFromTheMenus) {
    if (QStandardPaths::findExecutable("ffprobe").isEmpty() ||
        QStandardPaths::findExecutable("ffmpeg").isEmpty())
        GTEST_SKIP() << "ffmpeg/ffprobe are not installed";
    struct Case {
        const char* key;
        const char* source; // file made in the music folder
        // Where source and output have the same type the name gains Copy, as in Song.WMA to
        // SongCopy.WMA, so the source is not written over.
        const char* output;
        const char* audioCodec;
        const char* videoCodec;
        const char* complete; // the completion message's start
    } cases[] = {
        {"WAVtoMP3", "Song.WAV", "Song.MP3", "mp3", "", "Encoding complete.... Files saved in "},
        {"MP3toWAV", "Song.MP3", "Song.WAV", "pcm_s16le", "", "Decoding complete...."},
        {"WAVtoWMA", "Song.WAV", "Song.WMA", "wmav2", "", "Encoding complete.... Files saved in "},
        {"MP3toWMA", "Song.MP3", "Song.WMA", "wmav2", "", "Encoding complete.... Files saved in "},
        {"WMAtoWMA", "Song.WMA", "SongCopy.WMA", "wmav2", "", "Encoding complete.... Files saved in "},
        {"AVItoWMV", "Clip.AVI", "Clip.WMV", "wmav2", "wmv2", "Encoding complete.... Files saved in "},
        {"MOVtoWMV", "Clip.MOV", "Clip.WMV", "wmav2", "wmv2", "Encoding complete.... Files saved in "},
        {"MPGtoWMV", "Clip.MPG", "Clip.WMV", "wmav2", "wmv2", "Encoding complete.... Files saved in "},
        {"Option1", "Clip.MPEG", "Clip.WMV", "wmav2", "wmv2", "Encoding complete.... Files saved in "},
        {"WMVtoWMV", "Clip.WMV", "ClipCopy.WMV", "wmav2", "wmv2", "Encoding complete.... Files saved in "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        RealProgram p;
        const QString source = p.music + c.source;
        // The upper-case suffix picks how the source is made. MPG and MPEG have no branch of their
        // own and both end in the last one, which makes an MPEG-1 clip.
        const QString ext = QFileInfo(source).suffix().toUpper();
        if (ext == "WAV")
            ASSERT_TRUE(test::writeWav(source, test::tone(2.0)));
        else if (ext == "MP3")
            ASSERT_TRUE(test::encodeMp3(test::tone(2.0), source));
        else if (ext == "WMA")
            ASSERT_TRUE(test::makeClip(source, {2.0, false}));
        else if (ext == "WMV")
            ASSERT_TRUE(test::makeClip(source, {2.0, true}));
        else if (ext == "AVI")
            ASSERT_TRUE(test::encodeWithFfmpeg(source, 2.0, true,
                                               {"-c:v", "mjpeg", "-c:a", "pcm_s16le", "-f", "avi"}));
        else if (ext == "MOV")
            ASSERT_TRUE(test::encodeWithFfmpeg(source, 2.0, true,
                                               {"-c:v", "mjpeg", "-c:a", "pcm_s16le", "-f", "mov"}));
        else
            ASSERT_TRUE(test::encodeWithFfmpeg(source, 2.0, true,
                                               {"-c:v", "mpeg1video", "-c:a", "mp2", "-f", "mpeg"}));
        // The source has to be on disk before its folder is opened and the conversion is chosen,
        // because its title is looked up in the program afterwards.
        p.goTo(p.music);
        // What the queue held before the batch is not shown as part of it (MP3 to WAV keeps the
        // MP3 queue as its batch).
        const bool keepsQueue = QByteArray(c.key) == "MP3toWAV";
        if (QByteArray(c.key) == "WAVtoWMA") // its set-up brings back the WAV type's saved queue
            p.app.state().config.PlayFileType = "*.WAV";
        // Without this entry the count of 0 checked after the conversion is chosen would prove
        // nothing, as the queue would have been empty anyway.
        if (!keepsQueue)
            p.app.jukebox().queue().Append(p.music, "Earlier");
        p.convert(c.key, "Rock");
        if (!keepsQueue) {
            EXPECT_EQ(p.control<QListWidget>("lstSongs")->count(), 0);
        }
        EXPECT_TRUE(p.panel()->isVisible());
        EXPECT_TRUE(p.item("mnuConvertFromFile")->isChecked());
        // The title is the file name without its last suffix, so Clip.AVI is looked up as Clip.
        ASSERT_TRUE(p.queueTitle(QFileInfo(source).completeBaseName())) << "no title box shows the source";
        p.click("BtnPlay");
        ASSERT_TRUE(p.waitForBox(c.complete)) << qPrintable(p.prompter.texts().join(" | "));
        // Looks through all the recorded boxes, not just the one waited for, so a stop message
        // shown before the completion is caught as well.
        EXPECT_FALSE(p.prompter.texts().join("|").contains("stopped"))
            << qPrintable(p.prompter.texts().join(" | "));
        const auto probe = test::ffprobe(p.music + c.output);
        ASSERT_TRUE(probe.has_value()) << c.output;
        EXPECT_EQ(probe->audioCodec, c.audioCodec);
        EXPECT_EQ(probe->videoCodec, c.videoCodec);
        // Lossy encoders work in whole frames and may pad the ends, so anything from 1.8 to 2.2
        // seconds is accepted for the two-second source.
        EXPECT_NEAR(probe->duration, 2.0, 0.2);
        if (QByteArray(c.key) == "WAVtoMP3") {
            // The genre chosen in the TAG Info dialog is in the new file's tag.
            const auto tag = Id3v1Tag::readFromFile(p.music + c.output);
            ASSERT_TRUE(tag.has_value());
            EXPECT_EQ(tag->title, "Song");
            // The title is read with the program's own ID3v1 reader and the genre with ffprobe, so
            // the tag is checked from inside and outside.
            EXPECT_EQ(probe->tags.value("genre"), "Rock");
        }
        // The batch is over: the mode is left and Convert From File opens its dialog again.
        EXPECT_FALSE(p.app.state().modes.anyActive());
        EXPECT_FALSE(p.item("mnuConvertFromFile")->isChecked());
        EXPECT_FALSE(p.panel()->isVisible());
        // The answer is queued before the menu is triggered, because a modal dialog holds
        // trigger() until it is closed. The action leaves the list when a dialog takes it, so a
        // list that is still full means that no dialog opened.
        p.modalActions.push_back([](QWidget* dialog) {
            QTest::mouseClick(dialog->findChild<QPushButton*>("cmdCancel"), Qt::LeftButton);
        });
        p.item("mnuConvertFromFile")->trigger();
        EXPECT_TRUE(p.modalActions.empty()) << "Convert From File did not open its dialog again";
        p.modalActions.clear();
    }
}

// Two parts: a short batch that has to end as complete, then long jobs that are stopped halfway
// over a file that already exists. The first guards the wording of a normal end, the second the
// user's old file.
TEST(EncoderWindow, F4StartsABatchThatEndsCompleteAndStopEndsARunningJobLeavingAnEarlierFileAsItWas) {
    {
        // MP3 to WAV started with F4: two files decoded, the batch "complete" (it said "stopped").
        RealProgram p;
        for (const char* name : {"One", "Two"})
            ASSERT_TRUE(test::encodeMp3(test::tone(1.0), p.music + name + ".MP3"));
        p.goTo(p.music);
        p.convert("MP3toWAV");
        ASSERT_TRUE(p.queueTitle("One"));
        ASSERT_TRUE(p.queueTitle("Two"));
        QTest::keyClick(p.window.get(), Qt::Key_F4);
        // The prefix fits both the complete and the stopped message, so a wrong ending is reported
        // by the next check instead of running into a timeout.
        ASSERT_TRUE(p.waitForBox("Decoding")) << qPrintable(p.prompter.texts().join(" | "));
        EXPECT_TRUE(p.prompter.last().text.startsWith("Decoding complete...."))
            << qPrintable(p.prompter.last().text);
        // Two.WAV is the second output, so its presence shows that the batch moved on after the
        // first file.
        EXPECT_TRUE(QFile::exists(p.music + "Two.WAV"));
        // The panel showed the decode's status.
        EXPECT_EQ(p.panel()->findChild<QLabel*>("lblTrackProgress")->text(), "Decoding to WAV");
    }
    struct Case {
        const char* key;
        const char* source;
        const char* output;
        const char* running; // the status text while the job runs
        const char* stopped; // the message's start after Stop
    } cases[] = {
        {"WAVtoMP3", "Long.WAV", "Long.MP3", "Encoding to MP3", "Encoding stopped"},
        {"WAVtoWMA", "Long.WAV", "Long.WMA", "Encoding to WMA", "Encoding stopped"},
        {"MP3toWAV", "Long.MP3", "Long.WAV", "Decoding to WAV", "Decoding stopped"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        RealProgram p;
        // Ten minutes of sound leave time to see the status, the light and the bar before the job
        // is stopped.
        const test::Pcm long_ = test::tone(600.0, 440.0, 0.5, 22050, 1);
        if (QByteArray(c.key) == "MP3toWAV")
            ASSERT_TRUE(test::encodeMp3(long_, p.music + c.source));
        else
            ASSERT_TRUE(test::writeWav(p.music + c.source, long_));
        const QByteArray earlier = "a file the user already had";
        // This file already has the output's name, which brings up the overwrite question and
        // gives the stopped job something to spare.
        writeBytes(p.music + c.output, earlier);
        p.goTo(p.music);
        p.convert(c.key);
        ASSERT_TRUE(p.queueTitle("Long"));
        // Has to be queued before F4, since the question comes up while the job is being started.
        p.prompter.answers.push_back(MsgAnswer::Yes); // overwrite
        QTest::keyClick(p.window.get(), Qt::Key_F4);
        auto* status = p.panel()->findChild<QLabel*>("lblTrackProgress");
        // Waits for the job's own status text, so that the stop below hits a running job and not
        // one that is still starting.
        ASSERT_TRUE(QTest::qWaitFor([&] { return status->text() == c.running; }, 10000))
            << qPrintable(status->text());
        // The play bar's status light is green while the file is encoded.
        EXPECT_TRUE(p.control<QLabel>("Ball")->property("green").toBool());
        // The bar moves while the file is encoded.
        auto* bar = p.panel()->findChild<QProgressBar*>("Shape1");
        EXPECT_TRUE(QTest::qWaitFor([&] { return bar->value() > 0; }, 10000));
        if (QByteArray(c.key) == "MP3toWAV") {
            // A decode plays its song: F4 stops it as it stops a song.
            QTest::keyClick(p.window.get(), Qt::Key_F4);
        } else {
            // F4 again while the file is encoded starts nothing more; Stop ends it.
            QTest::keyClick(p.window.get(), Qt::Key_F4);
            // The one box is the overwrite question. A second start would have met the same
            // existing file and asked again.
            EXPECT_EQ(p.prompter.boxes.size(), 1);
            p.click("BtnStop");
        }
        ASSERT_TRUE(p.waitForBox(c.stopped)) << qPrintable(p.prompter.texts().join(" | "));
        EXPECT_TRUE(p.prompter.boxes.first().text.endsWith("already exists - overwrite?"));
        // The answer was Yes, yet the old bytes are still there: the output is replaced only by a
        // job that finishes, not when it starts.
        EXPECT_EQ(bytesOf(p.music + c.output), earlier);
        EXPECT_FALSE(p.control<QLabel>("Ball")->property("green").toBool());
        // Nothing of the job is left beside it.
        EXPECT_EQ(QDir(p.music).entryList(QDir::Files | QDir::Hidden).size(), 2)
            << qPrintable(QDir(p.music).entryList(QDir::Files | QDir::Hidden).join(","));
    }
}

// Picks lame in the set-up dialog and then plays the same song twice: first with No to the
// overwrite question, which must start nothing, then with the old file gone, which must run lame
// with the rate chosen in the panel.
TEST(EncoderWindow, TheLameChoiceOfSetupRunsTheOutsideProgramAndNoToTheOverwriteQuestionKeepsTheFile) {
    if (QStandardPaths::findExecutable("lame").isEmpty())
        GTEST_SKIP() << "lame is not installed";
    RealProgram p;
    // Queued before the menu is triggered, as the dialog blocks until OK is clicked. The choice
    // takes effect through OK, so both clicks are needed, in this order.
    p.modalActions.push_back([](QWidget* setup) {
        QTest::mouseClick(setup->findChild<QRadioButton*>("optEncoder_2"), Qt::LeftButton);
        QTest::mouseClick(setup->findChild<QPushButton*>("cmdOK"), Qt::LeftButton);
    });
    p.item("mnuMainSetup")->trigger();
    ASSERT_TRUE(p.modalActions.empty());
    // Button optEncoder_2 stores the choice 2, and the menu checks follow it: lame on, the
    // built-in encoder off.
    EXPECT_EQ(p.app.state().config.EncoderChoice, 2);
    EXPECT_TRUE(p.item("mnuUseLameEncoder")->isChecked());
    EXPECT_FALSE(p.item("mnuInternal")->isChecked());

    ASSERT_TRUE(test::writeWav(p.music + "Song.WAV", test::tone(2.0)));
    const QByteArray earlier = "keep me";
    writeBytes(p.music + "Song.MP3", earlier);
    p.goTo(p.music);
    p.convert("WAVtoMP3");
    // Only the built-in encoder has the VBR list.
    EXPECT_FALSE(p.panel()->findChild<QComboBox*>("cboSampleRate")->isVisible());
    ASSERT_TRUE(p.queueTitle("Song"));
    // Watches the batch before the first play, so the first text it holds is the first one given
    // out in either attempt.
    QSignalSpy elapsed(&p.app.mp3Batch(), &Mp3Batch::elapsedText);
    p.prompter.answers.push_back(MsgAnswer::No);
    p.click("BtnPlay");
    // There is no waiting here: the question is asked and answered within the click, so the box is
    // already recorded when the click returns.
    ASSERT_EQ(p.prompter.boxes.size(), 1);
    EXPECT_EQ(p.prompter.last().text, "File already exists - overwrite?");
    EXPECT_FALSE(p.app.mp3Batch().isRunning());
    EXPECT_EQ(bytesOf(p.music + "Song.MP3"), earlier);

    // With the file gone there is nothing to ask about, so no answer is queued for the second
    // play.
    QFile::remove(p.music + "Song.MP3");
    // The bit rate chosen in the panel is the one the program is given.
    auto* rates = p.panel()->findChild<QComboBox*>("cboBitRate");
    // Setting the text from code does not emit activated, which Qt keeps for choices made by the
    // user, so the signal is sent by hand to let the panel take up the new rate.
    rates->setCurrentText("192 Kbps");
    Q_EMIT rates->activated(rates->currentIndex());
    p.click("BtnPlay");
    ASSERT_TRUE(p.waitForBox("Encoding complete")) << qPrintable(p.prompter.texts().join(" | "));
    const QStringList args = p.app.mp3Batch().process().lastArguments();
    // Guards the access to item 5 below; at() must not be called beyond the end of the list.
    ASSERT_GE(args.size(), 6);
    // The list entry "192 Kbps" reaches lame as the bare number 192. The source path follows these
    // five items as item 5.
    EXPECT_EQ(args.mid(0, 5), (QStringList{"-b", "192", "-m", "j", "-S"}));
    EXPECT_EQ(args.at(5), p.music + "Song.WAV");
    ASSERT_FALSE(elapsed.isEmpty());
    // The text stops before the last digit of the seconds, so any first report from 00:00 to 00:09
    // matches and a slow start does not fail the test.
    EXPECT_TRUE(elapsed.first().at(0).toString().startsWith(" Using Lame ......Time  00:0"))
        << qPrintable(elapsed.first().at(0).toString());
    const auto probe = test::ffprobe(p.music + "Song.MP3");
    ASSERT_TRUE(probe.has_value());
    EXPECT_EQ(probe->audioCodec, "mp3");
    EXPECT_NEAR(probe->duration, 2.0, 0.2);
}

// Checks the layout of the encoder panel in each look: its place on the surface, that it lies on
// top, and that its visible controls neither stick out nor overlap. All cases run on one program,
// so each has to end in the player's look before the next begins.
TEST(EncoderWindow, ThePanelCoversTheCornerPanelInEveryModeAndNeverThePlayBarOrTheFolderLists) {
    RealProgram p;
    ASSERT_TRUE(test::writeWav(p.music + "Song.WAV", test::tone(0.5)));
    p.goTo(p.music);
    PanelCdToMP3* panel = p.panel();
    QWidget* surface = p.control<QWidget>("Surface");
    // geometry() is relative to the direct parent, which may differ between panels, so positions
    // are mapped to the common surface before they are compared.
    const auto onSurface = [surface](const char* name) {
        QWidget* w = surface->findChild<QWidget*>(name);
        return QRect(w->mapTo(surface, QPoint(0, 0)), w->size());
    };
    using Look = EncoderModes::Look;
    struct Case {
        const char* name;
        // Enters the mode. The functions refer to the program above, so they can be used only
        // while it lives.
        std::function<void()> enter;
        QStringList shown;
    } cases[] = {
        {"WAV to MP3",
         [&] { p.convert("WAVtoMP3"); },
         {"cboBitRate", "cboSampleRate", "Shape1", "imgQuitEncoder"}},
        {"MP3 to WAV", [&] { p.convert("MP3toWAV"); }, {"cmdSetPunchInOut", "chkUseInOut", "Shape1"}},
        {"WAV to WMA", [&] { p.convert("WAVtoWMA"); }, {"cboBitRate", "Shape1", "imgQuitEncoder"}},
        {"AVI to WMV", [&] { p.convert("AVItoWMV"); }, {"cboBitRate", "lblVidInfo", "Shape1"}},
        // The CD modes' menus belong to the CD side, which switches the look the same way.
        {"CD to WAV", [&] { p.app.encoderModes().EncoderLook(Look::CdToWav); }, {"txtTrackTitle", "Shape1"}},
        {"CD to MP3",
         [&] { p.app.encoderModes().EncoderLook(Look::CdToMp3); },
         {"txtTrackTitle", "cboBitRate", "cboSampleRate"}},
        {"CD to WMA",
         [&] { p.app.encoderModes().EncoderLook(Look::CdToWma); },
         {"txtTrackTitle", "cboBitRate"}},
    };
    // When the variable names a folder, a picture of the window is saved there for each case, such
    // as WAV_to_MP3.png. The folder must exist, as saving does not create it; with the variable
    // unset no picture is taken.
    const QString shots = qEnvironmentVariable("SONARCH_SCREENSHOTS");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.enter();
        ASSERT_TRUE(panel->isVisible());
        EXPECT_EQ(panel->geometry(), PanelCdToMP3::place());
        EXPECT_EQ(onSurface("PanelCdToMP3"), onSurface("PanelPhoto")); // the corner panel's place
        for (const char* other : {"PanelPlayBar", "PanelFolders"})
            EXPECT_FALSE(onSurface("PanelCdToMP3").intersects(onSurface(other))) << other;
        // On top of the corner panel, and the Quit Encoder button reachable.
        EXPECT_EQ(surface->childAt(panel->geometry().center()) == panel ||
                      panel->isAncestorOf(surface->childAt(panel->geometry().center())),
                  true);
        // Every control shown lies inside the panel and on no other one.
        QList<QWidget*> shown;
        // Only direct children are compared. The inner parts of a composed control, such as a
        // combo box, lie within it by design and would be reported as overlaps.
        for (QWidget* child : panel->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
            if (child->isVisible())
                shown << child;
        for (const QString& name : c.shown) {
            auto* w = panel->findChild<QWidget*>(name);
            ASSERT_NE(w, nullptr) << qPrintable(name);
            EXPECT_TRUE(w->isVisible()) << qPrintable(name);
        }
        for (QWidget* a : shown) {
            // The children's geometry is relative to the panel, so it is held against rect(),
            // which starts at 0,0, and not against the panel's own geometry.
            EXPECT_TRUE(panel->rect().contains(a->geometry()))
                << qPrintable(a->objectName()) << " " << a->metaObject()->className() << " "
                << a->geometry().x() << "," << a->geometry().y() << " " << a->width() << "x" << a->height();
            for (QWidget* b : shown)
                if (a != b) {
                    // Controls may touch: rectangles covering x from 0 to 9 and from 10 to 19 do
                    // not intersect, while one shared pixel column would fail.
                    EXPECT_FALSE(a->geometry().intersects(b->geometry()))
                        << qPrintable(a->objectName() + " on " + b->objectName());
                }
        }
        if (!shots.isEmpty())
            p.window->grab().save(shots + "/" + QString(c.name).replace(' ', '_') + ".png");
        // The player's own controls give way to the encoder look and come back after it.
        for (const char* name : {"BtnFade", "BtnPause", "imgSize"})
            EXPECT_FALSE(p.control<QWidget>(name)->isVisible()) << name;
        QTest::mouseClick(panel->findChild<QWidget*>("imgQuitEncoder"), Qt::LeftButton);
        // The quit click can leave the file-to-WM mode on; FileEnc(true) then ends it, so that the
        // checks below find the player's look.
        if (p.app.state().modes.FileToWmMode)
            p.app.wmEncoding().convert().FileEnc(true);
        // The CD cases switched only the look and entered no mode, so the look is set back
        // directly.
        if (QByteArray(c.name).startsWith("CD"))
            p.app.encoderModes().EncoderLook(Look::Player);
        EXPECT_FALSE(panel->isVisible());
        for (const char* name : {"BtnFade", "BtnPause", "imgSize"})
            EXPECT_TRUE(p.control<QWidget>(name)->isVisible()) << name;
    }
}

// Runs two WAVs through lame, once to the end and once stopped in the first file, and compares the
// closing message in full. In both cases the encoder mode has to outlast the batch until Quit
// Encoder is clicked.
TEST(EncoderWindow, ALameBatchEndsCompleteOrStoppedWithItsOwnWordsAndKeepsTheEncoderModeOn) {
    if (QStandardPaths::findExecutable("lame").isEmpty())
        GTEST_SKIP() << "lame is not installed";
    struct Case {
        const char* name;
        // One second each lets the batch finish quickly; two minutes each make sure that the first
        // file is still being encoded when Stop is clicked.
        double seconds; // of each of the two WAVs
        bool stop;      // Stop pressed while the first one is encoded
        const char* message;
        QStringList mp3s; // in the output folder afterwards
    } cases[] = {
        {"two files complete", 1.0, false, "Encoding complete....Files saved in ", {"One.MP3", "Two.MP3"}},
        {"stopped in the first", 120.0, true, "Encoding stopped....Files saved in ", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RealProgram p;
        p.modalActions.push_back([](QWidget* setup) {
            QTest::mouseClick(setup->findChild<QRadioButton*>("optEncoder_2"), Qt::LeftButton);
            QTest::mouseClick(setup->findChild<QPushButton*>("cmdOK"), Qt::LeftButton);
        });
        p.item("mnuMainSetup")->trigger();
        ASSERT_TRUE(test::writeWav(p.music + "One.WAV", test::tone(c.seconds)));
        ASSERT_TRUE(test::writeWav(p.music + "Two.WAV", test::tone(c.seconds)));
        p.goTo(p.music);
        p.convert("WAVtoMP3");
        // The closing message ends with the output folder and the results are listed from the
        // music folder, so both are made the same before play is pressed.
        p.app.state().OutputFolder = p.music;
        ASSERT_TRUE(p.queueTitle("One"));
        ASSERT_TRUE(p.queueTitle("Two"));
        p.click("BtnPlay");
        // Checked right after the click without waiting: the batch counts as running as soon as
        // play returns, so the Stop below has something to end.
        ASSERT_TRUE(p.app.mp3Batch().isRunning());
        if (c.stop)
            p.click("BtnStop");
        ASSERT_TRUE(p.waitForBox("Encoding ")) << qPrintable(p.prompter.texts().join(" | "));
        // Compares the whole text, so a completed batch that used the stopped wording, or the
        // other way round, fails here.
        EXPECT_EQ(p.prompter.last().text, QString(c.message) + p.music);
        EXPECT_EQ(p.prompter.last().title, "Encoding");
        // entryList() sorts by name unless told otherwise, so One.MP3 comes before Two.MP3 as in
        // the expected list. After a stop the list must be empty: the first file leaves no partial
        // MP3 and the second is never encoded.
        QStringList mp3s = QDir(p.music).entryList({"*.MP3"}, QDir::Files);
        EXPECT_EQ(mp3s, c.mp3s);
        // Back at the MP3 queue, with the encoder mode still on until the user quits it.
        EXPECT_EQ(p.app.state().config.PlayFileType, "*.MP3");
        EXPECT_TRUE(p.app.state().modes.WavToMp3Mode);
        EXPECT_TRUE(p.panel()->findChild<QWidget*>("imgQuitEncoder")->isVisible());
        // Only this click ends the mode, and the button then disappears along with the encoder's
        // look.
        QTest::mouseClick(p.panel()->findChild<QWidget*>("imgQuitEncoder"), Qt::LeftButton);
        EXPECT_FALSE(p.app.state().modes.WavToMp3Mode);
        EXPECT_FALSE(p.panel()->findChild<QWidget*>("imgQuitEncoder")->isVisible());
    }
}
