/*
 * Checks the batch logic of ConvertFromFile, from the menu choice to the closing message, and then
 * the small dialog that supplies the choice. Hooks stand in for the dialogs and for tag writing
 * and note what was called, while the jobs and the encoder do real work, so the batch tests turn
 * the event loop until the menu's check mark goes. The menu click sets the mode and file type;
 * StartFileJob() then works through the queue.
 */
#include "encoding/ConvertFromFile.h"

#include "encoding/WmEncodingJobs.h"
#include "encoding/ui/frmConvert.h"
#include "support/MediaFixtures.h"
#include "support/RecordingPrompter.h"
#include "support/TestEnvironment.h"

#include <QFile>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using namespace sonarch;

namespace {

class ConvertFromFileTest : public ::testing::Test {
protected:
    ConvertFromFileTest() {
        state.config.PlayFileType = QStringLiteral("*.MP3");
        state.CurrentFolder = folder;
        auto& h = convert.hooks();
        h.ShowConvertDialog = [this] { return choice; };
        h.ShowTagInfo = [this] { calls << QStringLiteral("TagInfo"); };
        h.StartMp3Conversion = [this](const QString& key) { calls << QStringLiteral("Mp3:") + key; };
        h.ChangeTag = [this] { calls << QStringLiteral("ChangeTag:") + state.config.PlayFileType; };
        h.SelectedEntry = [this] { return selected; };
        h.SelectEntry = [this](int row) { selected = row; };
        h.SaveID3 = [this](const ConvertFromFile::TagTexts& tag, const QString& file) {
            tagged << file + QStringLiteral("|") + tag.title + QStringLiteral("|") + tag.artist;
        };
        h.FolderListPath = [this] { return folder; };
        // Closes the loop between the two objects: a finished job reports here, and the batch
        // moves on or ends. Without it the wait for the check mark would time out.
        jobs.hooks().CompleteFileEnc = [this] { convert.CompleteFileEnc(); };
    }

    test::RecordingPrompter prompter;
    ProgramState state;
    WMEncoder encoder;
    // jobs is built on state and encoder, and convert on state and jobs, so they are declared in
    // that order and destroyed in the reverse.
    WmEncodingJobs jobs{state, encoder};
    ConvertFromFile convert{state, jobs};
    QString folder = test::freshFolder(QStringLiteral("conv")) + QStringLiteral("/");
    QString choice;
    int selected = -1;
    QStringList calls, tagged;
};

TEST_F(ConvertFromFileTest, Menu_CancelOrNoChoiceChangesNothingAndMp3ConversionsGoToTheirMode) {
    // Cancel gives an empty string; a key that fits no option must count as no choice too.
    for (const QString& none : {QString(), QStringLiteral("bogus")}) {
        choice = none;
        convert.mnuConvertFromFile_Click();
        EXPECT_FALSE(convert.menuChecked());
        EXPECT_FALSE(state.modes.FileToWmMode);
        EXPECT_EQ(state.config.PlayFileType, QStringLiteral("*.MP3"));
    }
    choice = QStringLiteral("WAVtoMP3");
    convert.mnuConvertFromFile_Click();
    EXPECT_FALSE(state.modes.FileToWmMode);
    // The order is part of the check: ChangeTag notes PlayFileType as it stands when called, so
    // *.WAV shows that the source type was set before the call.
    EXPECT_EQ(calls, (QStringList{"ChangeTag:*.WAV", "TagInfo", "Mp3:WAVtoMP3"}));
    EXPECT_EQ(jobs.TrackProgress(), QStringLiteral("Convert WAV to MP3"));
}

TEST_F(ConvertFromFileTest, Menu_NoToTheDeviceQuestionKeepsTheCheckMarkAndSetsNothingUp) {
    choice = QStringLiteral("AVItoWMV");
    bool aborted = false;
    convert.hooks().DeviceSessionActive = [] { return true; };
    convert.hooks().AbortDeviceSession = [&] { aborted = true; };
    prompter.answers.push_back(MsgAnswer::No);
    convert.mnuConvertFromFile_Click();
    ASSERT_EQ(prompter.boxes.size(), 1);
    EXPECT_EQ(prompter.last().text, ConvertFromFile::kDeviceQuestion);
    EXPECT_EQ(prompter.last().title, QStringLiteral("Line-In"));
    // Unlike a cancelled choice, a No leaves the mark on, though mode and file type are untouched.
    EXPECT_TRUE(convert.menuChecked());
    EXPECT_FALSE(aborted);
    EXPECT_FALSE(state.modes.FileToWmMode);
    EXPECT_EQ(state.config.PlayFileType, QStringLiteral("*.MP3"));
}

TEST_F(ConvertFromFileTest, Batch_ConvertsEachEntryTagsItAndReturnsToTheOutputType) {
    for (const char* title : {"One", "Two"})
        ASSERT_TRUE(test::writeWav(folder + title + QStringLiteral(".wav"), test::tone(1.0)));
    choice = QStringLiteral("WAVtoWMA");
    state.cd.TagArtist = QStringLiteral("Band");
    convert.mnuConvertFromFile_Click();
    ASSERT_TRUE(state.modes.FileToWmMode);
    EXPECT_EQ(state.SavedPlayFileType, QStringLiteral("*.MP3"));
    EXPECT_EQ(jobs.bitRateList().Rows.size(), 12);
    EXPECT_TRUE(calls.contains(QStringLiteral("TagInfo")));

    // With an empty queue this tells the user so and the mode stays set up: the batch starts below
    // without another menu click.
    convert.StartFileJob();
    ASSERT_EQ(prompter.last().text, ConvertFromFile::kNothingToEncode);

    state.queue = {{folder, QStringLiteral("One")}, {folder, QStringLiteral("Two")}};
    convert.StartFileJob();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !convert.menuChecked(); }, 20000));
    EXPECT_EQ(tagged, (QStringList{folder + "One.WMA|One|Band", folder + "Two.WMA|Two|Band"}));
    EXPECT_TRUE(QFile::exists(folder + QStringLiteral("Two.WMA")));
    EXPECT_EQ(prompter.last().text, ConvertFromFile::kComplete + folder);
    EXPECT_EQ(prompter.last().title, QStringLiteral("Encoding"));
    // The saved *.MP3 is not brought back: the program ends on the type just produced, and the
    // saved value is cleared.
    EXPECT_EQ(state.config.PlayFileType, QStringLiteral("*.WMA"));
    EXPECT_FALSE(state.modes.FileToWmMode);
    EXPECT_TRUE(state.SavedPlayFileType.isEmpty());
}

TEST_F(ConvertFromFileTest, Batch_StoppedAtTheFirstOfTwoSaysStoppedAndKeepsTheSourceOfASameTypeCopy) {
    ASSERT_TRUE(test::writeWav(folder + QStringLiteral("a.wav"), test::tone(1.0)));
    ASSERT_TRUE(test::makeClip(folder + QStringLiteral("Song.WMA"), {1.0, false}));
    // Read inside a lambda so that the file is closed again before the conversion opens it.
    const QByteArray original = [&] {
        QFile f(folder + QStringLiteral("Song.WMA"));
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    choice = QStringLiteral("WMAtoWMA");
    convert.mnuConvertFromFile_Click();
    // The same song twice, so that a stop has a second entry to leave out. Source and output share
    // a type, and the Copy suffix keeps the output from overwriting the source.
    state.queue = {{folder, QStringLiteral("Song")}, {folder, QStringLiteral("Song")}};
    EXPECT_EQ(convert.OutputFor(0), folder + QStringLiteral("SongCopy.WMA"));
    convert.StartFileJob();
    // Set while the first entry is under way: that one is still finished and tagged, hence the
    // single entry in tagged.
    state.StopRequested = true;
    ASSERT_TRUE(QTest::qWaitFor([&] { return !convert.menuChecked(); }, 20000));
    EXPECT_EQ(prompter.last().text, ConvertFromFile::kStopped + folder);
    EXPECT_EQ(tagged.size(), 1);
    QFile source(folder + QStringLiteral("Song.WMA"));
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    EXPECT_EQ(source.readAll(), original);
    EXPECT_EQ(state.config.PlayFileType, QStringLiteral("*.WMA"));
}

TEST_F(ConvertFromFileTest, Dialog_OkGivesTheClickedOptionAndCancelGivesNothing) {
    frmConvert dialog;
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Convert From File"));
    EXPECT_EQ(dialog.findChildren<QRadioButton*>().size(), 10);
    // show() instead of exec(), so the clicks can follow in the test body without a nested event
    // loop.
    dialog.show();
    auto* mpeg = dialog.findChild<QRadioButton*>(QStringLiteral("Option1"));
    ASSERT_NE(mpeg, nullptr);
    EXPECT_EQ(mpeg->text(), QStringLiteral("MPEG to WMV"));
    QTest::mouseClick(mpeg, Qt::LeftButton);
    QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("cmdOK")), Qt::LeftButton);
    EXPECT_EQ(dialog.ConvertMode, QStringLiteral("Option1"));

    // An option is chosen before Cancel, to show that the choice is dropped and not merely absent.
    frmConvert second;
    second.show();
    QTest::mouseClick(second.findChild<QRadioButton*>(QStringLiteral("WAVtoWMA")), Qt::LeftButton);
    QTest::mouseClick(second.findChild<QPushButton*>(QStringLiteral("cmdCancel")), Qt::LeftButton);
    EXPECT_TRUE(second.ConvertMode.isEmpty());
}

} // namespace
