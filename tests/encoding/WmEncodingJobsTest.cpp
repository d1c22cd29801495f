/*
 * Checks how WmEncodingJobs turns a selected list row into an encoder profile and how it carries a
 * job to its completion hook. GetKBPS fills the list for a kind of output, EncodeWM sets up the
 * shared encoder from the selected row, and the encoder's archive events then drive the timer, the
 * progress text and the hooks. The mode flags in the program state decide which completion is
 * called. The last test encodes a real file; the others examine the list, the encoder's settings
 * and single events.
 */
#include "encoding/WmEncodingJobs.h"

#include "encoding/EncoderProfiles.h"
#include "support/MediaFixtures.h"
#include "support/TestEnvironment.h"

#include <QFileInfo>
#include <QTest>

#include <gtest/gtest.h>

using namespace sonarch;

namespace {

class WmEncodingJobsTest : public ::testing::Test {
protected:
    ProgramState state;
    WMEncoder encoder;
    // Declared last because it is built from the two members above, which must exist before it and
    // outlive it.
    WmEncodingJobs jobs{state, encoder};
};

TEST_F(WmEncodingJobsTest, GetKBPS_FillsTheListForEachKind) {
    jobs.GetKBPS(0);
    EXPECT_EQ(jobs.bitRateList().Rows.size(), 14);
    EXPECT_EQ(jobs.bitRateList().Rows.at(jobs.bitRateList().Selected), QStringLiteral("128 Kbps"));
    EXPECT_EQ(jobs.bitRateList().Label, QStringLiteral("Bitrate"));

    jobs.GetKBPS(1);
    EXPECT_EQ(jobs.bitRateList().Rows.size(), 12);
    EXPECT_EQ(jobs.bitRateList().Rows.at(jobs.bitRateList().Selected),
              QStringLiteral("64 Kbps 44 Khz Stereo"));
    EXPECT_EQ(jobs.bitRateList().Label, QStringLiteral("Profile"));
    EXPECT_FALSE(jobs.bitRateList().VidInfoVisible);

    jobs.GetKBPS(2);
    const BitRateList& wmv = jobs.bitRateList();
    // The size is asserted, since the row accesses below would be out of range on a shorter list.
    ASSERT_EQ(wmv.Rows.size(), 16);
    int cut = 0;
    // Counts the rows whose shown text differs from the full name in the profile table, which is
    // the case for half of them.
    for (int row = 0; row < 16; ++row)
        cut += wmv.Rows.at(row) != EncoderProfiles::WmvProfileNames().at(row);
    EXPECT_EQ(cut, 8);
    EXPECT_EQ(wmv.Rows.at(14), QStringLiteral("Video for broadband film content "));
    // Two different profiles show the same text, so the text of a row is not enough to find its
    // profile.
    EXPECT_EQ(wmv.Rows.at(15), wmv.Rows.at(14));
    EXPECT_EQ(wmv.Selected, 0);
    EXPECT_EQ(wmv.ToolTip, QStringLiteral("Video for dial-up modems or single channel ISDN  "));
    EXPECT_EQ(wmv.VidInfo, QStringLiteral("28.8 - 56 Kbps  176 * 132 Pixels 8KHz Mono"));
    EXPECT_TRUE(wmv.VidInfoVisible);
    EXPECT_EQ(wmv.LabelTop, 315);

    // A kind without a list empties the rows instead of keeping those of the previous call.
    jobs.GetKBPS(7);
    EXPECT_TRUE(jobs.bitRateList().Rows.isEmpty());
}

TEST_F(WmEncodingJobsTest, EncodeWM_ChoosesTheProfileByExactNameOfTheSelectedRow) {
    // Every table name is offered, so a job can use each row.
    EXPECT_EQ(WmEncodingJobs::OfferedProfiles().size(), 12 + 16);

    jobs.GetKBPS(2);
    jobs.SelectBitRateRow(15); // shows the same text as row 14
    jobs.EncodeWM(QStringLiteral("/nowhere.avi"), QString(), QStringLiteral("WMV"));
    ASSERT_TRUE(encoder.HasProfile());
    // The row number decides, not the shown text: row 15 must give the table's name 15 although
    // row 14 looks the same.
    EXPECT_EQ(encoder.Profile().Name, EncoderProfiles::WmvProfileNames().at(15));
    EXPECT_EQ(encoder.Profile().Width, 640);
    EXPECT_TRUE(encoder.HasSource(WMEncoder::Video));
    jobs.ReleaseEncInpFile();

    // A name that differs only in blanks or case is no match.
    encoder.SetOfferedProfiles(
        {{QStringLiteral("64 kbps 44 Khz Stereo")}, {QStringLiteral("64 Kbps 44 Khz  Stereo")}});
    // This list selects "64 Kbps 44 Khz Stereo". The first offered name has a small k in "kbps",
    // the second an extra blank before "Stereo", so neither may be taken.
    jobs.GetKBPS(1);
    jobs.EncodeWM(QStringLiteral("/nowhere.wav"), QString(), QStringLiteral("WMA"));
    // The profile of the earlier video job must not remain when the new name finds no match.
    EXPECT_FALSE(encoder.HasProfile());
    EXPECT_FALSE(encoder.HasSource(WMEncoder::Video));
    // One group after two jobs: the first job's group has not piled up.
    EXPECT_EQ(encoder.SourceGroupCount(), 1);
    jobs.RemoveEncSrc();
    EXPECT_EQ(encoder.SourceGroupCount(), 0);
    jobs.RemoveEncSrc(); // none left: nothing happens
    EXPECT_EQ(encoder.SourceGroupCount(), 0);
}

TEST_F(WmEncodingJobsTest, ArchiveEvents_OtherArchivesAndStatesChangeNothing) {
    int completions = 0;
    jobs.hooks().CompleteFileEnc = [&] { ++completions; };
    // With this mode on, a finished job would call CompleteFileEnc, so a wrongly handled event
    // would show in the counter.
    state.modes.FileToWmMode = true;
    // Pairs of archive number and state: two events of archive 2, then two states of archive 1
    // that must be ignored.
    for (auto [archive, st] : {std::pair{2, 1}, {2, 3}, {1, 2}, {1, 4}}) {
        jobs.Encoder_OnArchiveStateChange(archive, st);
        EXPECT_FALSE(jobs.WmJobRunning());
        EXPECT_FALSE(jobs.TimerEncEnabled());
        EXPECT_TRUE(jobs.TrackProgress().isEmpty());
    }
    EXPECT_EQ(completions, 0);
}

TEST_F(WmEncodingJobsTest, FileJob_RunsToTheEndAndHandsOverToTheModesCompletion) {
    const QString folder = test::freshFolder(QStringLiteral("jobs"));
    const QString wav = folder + QStringLiteral("/Song.wav");
    ASSERT_TRUE(test::writeWav(wav, test::tone(1.0)));

    // fileMode selects the ending: true must call CompleteFileEnc, false must call WMEncComplete
    // and point the player at the finished track.
    struct Case {
        const char* name;
        bool fileMode;
    } cases[] = {{"convert from file", true}, {"cd to wma", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        state.modes.FileToWmMode = c.fileMode;
        state.modes.WmOutputKind = QStringLiteral("WMA");
        const QString out = folder + QStringLiteral("/%1.WMA").arg(c.fileMode ? "Song" : "Track01");
        int fileDone = 0, trackDone = 0;
        QString pointed;
        bool timerRanAtOneSecond = false;
        // Clears the hooks of the previous round, whose lambdas refer to locals that no longer
        // exist.
        jobs.hooks() = {};
        jobs.hooks().SourceSeconds = [](const QString&) { return 1.0; };
        jobs.hooks().CompleteFileEnc = [&] { ++fileDone; };
        jobs.hooks().WMEncComplete = [&] { ++trackDone; };
        jobs.hooks().FinishedCdTrackFile = [&] { return out; };
        jobs.hooks().PointPlayerAt = [&](const QString& p) { pointed = p; };
        // The interval of 1000 holds just while the job runs and is back at 100 afterwards, so it
        // has to be caught from the change signal during the run.
        QObject::connect(&jobs, &WmEncodingJobs::changed, [&] {
            if (jobs.TimerEncEnabled() && jobs.TimerEncInterval() == 1000 && jobs.WmJobRunning())
                timerRanAtOneSecond = true;
        });
        jobs.GetKBPS(1);
        // Starting from zero shows that the full bar at the end comes from this job.
        jobs.SetProgressWidth(0);
        jobs.EncodeWM(wav, out, QStringLiteral("WMA"));
        EXPECT_EQ(jobs.WmSourceSeconds(), 1);
        // Accepts either completion, so that a call of the wrong one fails at the checks below
        // rather than by running out of time.
        ASSERT_TRUE(QTest::qWaitFor([&] { return fileDone + trackDone == 1; }, 15000));
        EXPECT_TRUE(timerRanAtOneSecond);
        EXPECT_EQ(fileDone, c.fileMode ? 1 : 0);
        EXPECT_EQ(pointed, c.fileMode ? QString() : out);
        EXPECT_FALSE(jobs.WmJobRunning());
        EXPECT_FALSE(jobs.TimerEncEnabled());
        EXPECT_EQ(jobs.TimerEncInterval(), 100);
        EXPECT_EQ(jobs.ProgressWidth(), jobs.ProgressBarWidth);
        EXPECT_EQ(jobs.TrackProgress(), QStringLiteral("Encoding to WMA"));
        EXPECT_EQ(encoder.SourceGroupCount(), 0);
        // One second at 64000 bits per second is about 8000 bytes, so this limit rules out a file
        // with little more than a header.
        EXPECT_GT(QFileInfo(out).size(), 1000);
        // The connected lambda writes to a local of this round, while jobs lives on; left
        // connected, it would write to a dead variable in the next round.
        jobs.disconnect();
    }
}

} // namespace
