// The encoders, the device recorder, the punch editor, CD ripping and the start of playback on the
// roads a user takes one step off the usual ones: a file name in another case, the other sound
// output, an output that already exists, a second batch in the same run. All through the real
// application object and main window.
#include "encoding/RealProgram.h"

#include "support/FfProbe.h"
#include "support/FileBytes.h"
#include "support/MediaFixtures.h"

#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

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
