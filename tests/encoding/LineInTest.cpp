/*
 * Runs device recording without a window, with GStreamer test sources standing in for the sound
 * card and camera. One button action, StartCLick, moves a session from initialise to start to
 * stop, and the caption tells which step comes next. The cases follow a whole session, refused
 * initialisations, the profile and crop limits, and the schedule with its close box. Results are
 * read from the session's texts, the recorded message boxes, the two hooks and the file on disk.
 */
#include "encoding/DeviceEncoding.h"

#include "encoding/WmEncodingJobs.h"
#include "support/RecordingPrompter.h"
#include "support/TestEnvironment.h"

#include <QFileInfo>
#include <QTest>

#include <gtest/gtest.h>

using namespace sonarch;

namespace {

// Holds one session with what it depends on. The members are declared in order of dependence: jobs
// takes state and encoder, and device takes all three, so device is also destroyed before them.
class LineInTest : public ::testing::Test {
protected:
    LineInTest() {
        // Set before a test body initialises the device, which is when the source is needed. A
        // live source delivers at clock speed, so the waits in the tests stand for real recording
        // time.
        qputenv("SONARCH_AUDIO_SOURCE", "audiotestsrc is-live=true");
        qputenv("SONARCH_VIDEO_SOURCE", "videotestsrc is-live=true");
        state.modes.LineInMode = true;
        // The check sits inside the hook because the order matters: a tag goes at the end of the
        // file, so the encoder must have stopped writing by then.
        device.hooks().SaveID3 = [this](const DeviceEncoding::TagTexts& tag, const QString& file) {
            tagged = file + QStringLiteral("|") + tag.title;
            EXPECT_EQ(encoder.ArchiveState(), int(WMEncoder::Stopped))
                << "tagged before the file was finished";
        };
        device.hooks().MoveToFolder = [this](const QString& f) { movedTo = f; };
        // folder is declared after device but is ready here, since members are initialised before
        // the constructor's body runs.
        device.Load(folder);
    }
    ~LineInTest() override {
        // The environment belongs to the whole process, so the sources would otherwise carry over
        // into later tests.
        qunsetenv("SONARCH_AUDIO_SOURCE");
        qunsetenv("SONARCH_VIDEO_SOURCE");
    }

    test::RecordingPrompter prompter;
    ProgramState state;
    WMEncoder encoder;
    WmEncodingJobs jobs{state, encoder};
    DeviceEncoding device{state, encoder, jobs};
    QString folder = test::freshFolder(QStringLiteral("linein"));
    QString tagged, movedTo;
};

TEST_F(LineInTest, Session_InitialiseStartStopRecordsTagsAndSwitchesToTheOutputType) {
    // Both passes use the same device, so the second also shows that a finished session leaves it
    // ready for another.
    for (const int option : {0, 1}) {
        SCOPED_TRACE(option);
        device.Load(folder);
        // Set again for the second pass, because completing a session clears it, as checked near
        // the end of the loop.
        state.modes.LineInMode = true;
        device.ChooseAudioVideo(option);
        device.FileName = option ? QStringLiteral("Film") : QStringLiteral("Night");
        // The first of three calls: it initialises, the next one starts the recording, and the
        // last one stops it.
        device.StartCLick();
        EXPECT_EQ(device.StartCaption(), DeviceEncoding::kStart);
        EXPECT_EQ(device.Status(), QStringLiteral("Encoder ready........"));
        device.StartCLick();
        EXPECT_EQ(device.StartCaption(), DeviceEncoding::kStop);
        EXPECT_TRUE(device.Timer1Running());
        // Runs the event loop while recording, so the file has a bit over a second of content when
        // its size is checked.
        QTest::qWait(1200);
        device.StartCLick();
        const QString out = folder + (option ? QStringLiteral("/Film.WMV") : QStringLiteral("/Night.WMA"));
        EXPECT_EQ(prompter.last().text, QStringLiteral("Encoding complete.... Files saved in ") + folder);
        EXPECT_EQ(tagged, out + (option ? QStringLiteral("|Film") : QStringLiteral("|Night")));
        EXPECT_GT(QFileInfo(out).size(), 5000);
        EXPECT_EQ(device.StartCaption(), DeviceEncoding::kInitialise);
        EXPECT_FALSE(state.modes.LineInMode);
        EXPECT_EQ(state.config.PlayFileType, option ? QStringLiteral("*.WMV") : QStringLiteral("*.WMA"));
        EXPECT_EQ(movedTo, folder);
        // The source group made for this session must be gone, or a second pass would add to it.
        EXPECT_EQ(encoder.SourceGroupCount(), 0);
    }
}

TEST_F(LineInTest, Initialise_RefusesAnEmptyNameAndAMissingDevice) {
    // No file name is set yet, so the call must refuse and leave the caption where it was.
    device.StartCLick();
    EXPECT_EQ(prompter.last().text,
              QStringLiteral("Select an output directory and enter a file name before initialising"));
    EXPECT_EQ(prompter.last().title, QStringLiteral("Device Encoding"));
    EXPECT_EQ(device.StartCaption(), DeviceEncoding::kInitialise);

    // An element name GStreamer does not know makes the initialisation fail, now that a file name
    // is given. The destructor removes the variable.
    qputenv("SONARCH_AUDIO_SOURCE", "nosuchsourceelement");
    device.FileName = QStringLiteral("x");
    device.StartCLick();
    // The box names the reason after the message.
    EXPECT_TRUE(prompter.last().text.startsWith(
        QStringLiteral("Could not initialse default windows audio device.\n\n")))
        << qPrintable(prompter.last().text);
    EXPECT_EQ(device.Status(), QStringLiteral("Encoder Stopped........"));
    EXPECT_EQ(device.StartCaption(), DeviceEncoding::kInitialise);
    // The failure has been dealt with by the time the call returns, and the flag does not stay set
    // to affect the next attempt.
    EXPECT_FALSE(device.DeviceInitFailed);
}

TEST_F(LineInTest, Profiles_VideoListsShortenedNamesAndLimitsTheCrop) {
    device.ChooseAudioVideo(1);
    device.ChooseProfile(1); // 320 * 240
    // 100 is accepted at 320 * 240 and then becomes too large for the smaller picture chosen next.
    device.SetCrop(100);
    EXPECT_EQ(device.CropPixels, 100);
    device.ChooseProfile(0); // 176 * 132
    ASSERT_EQ(device.ProfileRows().size(), 16);
    EXPECT_EQ(device.ProfileRows().at(0),
              QStringLiteral("Video for dial-up modems or single channel ISDN  "));
    EXPECT_EQ(device.ProfileRows().at(5), QStringLiteral("Video for Web servers (28.8 Kbps)"));
    // The limit is half the picture height, 132 / 2 = 66, and the crop of 100 set before is pulled
    // down to it.
    EXPECT_EQ(device.CropMaximum(), 66);
    EXPECT_EQ(device.CropPixels, 66);
    EXPECT_EQ(device.VidInfo(), QStringLiteral("28.8 - 56 Kbps  176 * 132 Pixels 8KHz Mono"));
    // Going back to sound must clear what belongs to video and select a row of the audio list.
    device.ChooseAudioVideo(0);
    EXPECT_FALSE(device.CropEnabled());
    EXPECT_TRUE(device.CropText().isEmpty());
    EXPECT_TRUE(device.VidInfo().isEmpty());
    EXPECT_EQ(device.ProfileRows().at(device.ProfileRow()), QStringLiteral("64 Kbps 44 Khz Stereo"));
}

TEST_F(LineInTest, Schedule_AutoStopAfterZeroNeverStopsAndTheCloseBoxHidesTheReadySession) {
    device.FileName = QStringLiteral("Sched");
    // Automatic stop is switched on with a time of 0 minutes 0 seconds. The recording further down
    // must still be running after 1.2 seconds.
    device.SetAutoStop(true, 0, 0);
    device.StartCLick();
    // While a start time is set, the button is disabled and the timer waits for the hour. The
    // values 3 and 7 show up as 03:07 in the box below.
    device.SetStartSchedule(true, 3, 7);
    EXPECT_FALSE(device.StartEnabled());
    EXPECT_TRUE(device.Timer1Running());
    // Answers are queued before the call that asks. Ok gives false, which keeps the session;
    // Cancel, further down, gives true, which lets it close.
    prompter.answers.push_back(MsgAnswer::Ok);
    EXPECT_FALSE(device.cmdQuit_Click());
    EXPECT_EQ(prompter.last().text,
              QStringLiteral(
                  "Encoding will begin at 03:07 and stop after 00 Mins 00 Secs - Press F10 to stop before "
                  "preset time. Press Cancel to abort"));
    // Turning the schedule off must undo its effects but leave the session initialised, so that
    // the next StartCLick starts recording.
    device.SetStartSchedule(false, 3, 7);
    EXPECT_TRUE(device.StartEnabled());
    EXPECT_FALSE(device.Timer1Running());
    EXPECT_EQ(device.WindowCaption(), QStringLiteral("Line-In Encoding"));
    device.StartCLick(); // start
    QTest::qWait(1200);
    EXPECT_EQ(device.StartCaption(), DeviceEncoding::kStop);
    EXPECT_EQ(device.TimeText(), QStringLiteral("00:01"));
    prompter.answers.push_back(MsgAnswer::Cancel);
    EXPECT_TRUE(device.cmdQuit_Click()); // a close while recording: no completion box, no tag
    EXPECT_TRUE(tagged.isEmpty());
    EXPECT_EQ(prompter.last().text,
              QStringLiteral("Encoder running - Press F10 to stop. Press Cancel to abort"));
}

} // namespace
