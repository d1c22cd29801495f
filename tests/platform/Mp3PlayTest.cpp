/*
 * Drives the player through its signals: a test opens a file, attaches its spies, starts playing
 * and then runs the event loop until PlayEnded arrives. The second argument of OpenFile chooses
 * the mode, a path for decoding to a WAV and an empty string for playing in real time. Decoding
 * tests compare samples, while playing tests compare reported frame positions and elapsed time.
 * Two encoded songs are shared by the tests, so a test that changes a file works on a copy or on a
 * file of its own.
 */
#include "platform/Mp3Play.h"

#include "support/MediaFixtures.h"
#include "support/Mp3Fixture.h"
#include "support/TestEnvironment.h"

#include <QElapsedTimer>
#include <QFile>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using namespace sonarch;
using namespace sonarch::test;

namespace {

// Holds for the 44100 Hz songs here, which are MPEG-1. The 22050 Hz mono file is MPEG-2 and has
// 576 samples in a frame.
constexpr int kSamplesPerFrame = 1152;

// 2 s of silence, then 2 s of a loud tone, as a variable bit rate file: the quiet half has tiny
// frames and the loud half large ones, so a position estimated from bytes would land wrong.
const QString& silenceThenToneMp3() {
    // The song is encoded at the first call and kept for the rest of the run, so callers must not
    // modify the file. The tone begins at sample 88200, which is 88200 / 1152 = 76.6 frames into
    // the sound.
    static const QString path = [] {
        const QString p = freshFolder(QStringLiteral("fixture")) + QStringLiteral("/split.mp3");
        EXPECT_TRUE(encodeMp3(silence(2.0).append(tone(2.0, 1000, 0.8)), p, {128, true, false}));
        return p;
    }();
    return path;
}

const QString& shortMp3() {
    static const QString path = [] {
        const QString p = freshFolder(QStringLiteral("fixture")) + QStringLiteral("/short.mp3");
        EXPECT_TRUE(encodeMp3(tone(1.0), p));
        return p;
    }();
    return path;
}

// The folder has to start out empty: the test of a stopped decode lists it and expects to find
// nothing.
QString wavTarget() {
    return freshFolder(QStringLiteral("decode")) + QStringLiteral("/Song.WAV");
}

// Decodes frames first..last of `mp3` with a fresh player; the WAV's samples.
std::optional<Pcm> decodeRange(const QString& mp3, int first, int last) {
    Mp3Play player;
    const QString wav = wavTarget();
    if (player.OpenFile(mp3, wav) != Mp3Play::Opened)
        return std::nullopt;
    // The spy is attached before playing starts so that an early end cannot slip past it.
    QSignalSpy ended(&player, &Mp3Play::PlayEnded);
    player.PlayFrames(first, last);
    if (!ended.wait(10000))
        return std::nullopt;
    // Read while the player still has the song open, so the WAV must be complete under its final
    // name by the time PlayEnded is sent.
    return readWav(wav);
}

TEST(Mp3Play, OpenFileReportsResultAndHeaderFacts) {
    const QString folder = freshFolder();
    const QString wav = folder + QStringLiteral("/tone.wav");
    ASSERT_TRUE(writeWav(wav, tone(0.5)));
    const QString mono = folder + QStringLiteral("/mono.mp3");
    ASSERT_TRUE(encodeMp3(tone(1.0, 440, 0.5, 22050, 1), mono, {64, false, false}));

    struct Case {
        const char* name;
        QString path;
        QString output;
        int result, bitRate, frequency, channels;
    } cases[] = {
        {"missing file", folder + QStringLiteral("/missing.mp3"), {}, Mp3Play::FileNotReadable, 0, 0, 0},
        {"not MPEG audio", wav, {}, Mp3Play::NotMpegAudio, -1, -1, -1},
        {"stereo MP3", shortMp3(), {}, Mp3Play::Opened, 128000, 44100, 2},
        {"mono MPEG-2", mono, {}, Mp3Play::Opened, 64000, 22050, 1},
        {"decode into a missing folder", shortMp3(), folder + QStringLiteral("/no/such/x.wav"),
         Mp3Play::OutputNotWritable, 128000, 44100, 2},
    };
    // One player goes through all the cases without CloseFile in between, so each OpenFile has to
    // replace what the one before left. A song that is fine but whose output cannot be written
    // still reports its header facts.
    Mp3Play player;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(player.OpenFile(c.path, c.output), c.result);
        EXPECT_EQ(player.FileBitRate(), c.bitRate);
        EXPECT_EQ(player.Frequency(), c.frequency);
        EXPECT_EQ(player.ChannelMode(), c.channels);
    }
    ASSERT_EQ(player.OpenFile(shortMp3(), {}), Mp3Play::Opened);
    EXPECT_NEAR(player.Duration(), player.FrameCount() * 1152.0 / 44100, 1e-9);
    // The encoder's delay and padding count as duration here, so the result is near one second but
    // not equal to it. The margin of 0.1 s is a little under four frames.
    EXPECT_NEAR(player.Duration(), 1.0, 0.1);
    player.CloseFile();
    EXPECT_GT(player.FrameCount(), 0) << "the last file's facts stay readable after CloseFile";
}

// A file opened again is read again when it has changed since: another song put in its place, or
// a tag written into it.
TEST(Mp3Play, AFileOpenedAgainIsTheFileAsItIsNow) {
    const QString song = freshFolder() + QStringLiteral("/song.mp3");
    ASSERT_TRUE(encodeMp3(tone(1.0), song));
    Mp3Play player;
    ASSERT_EQ(player.OpenFile(song, {}), Mp3Play::Opened);
    const int oneSecond = player.FrameCount();
    player.CloseFile();
    ASSERT_EQ(player.OpenFile(song, {}), Mp3Play::Opened);
    EXPECT_EQ(player.FrameCount(), oneSecond);
    player.CloseFile();

    ASSERT_TRUE(encodeMp3(tone(2.0), song));
    ASSERT_EQ(player.OpenFile(song, {}), Mp3Play::Opened);
    // Twice the sound does not give quite twice the frames, because each file also has its own
    // delay and padding. One second is 38.3 frames of sound and two seconds are 76.6, so half as
    // many again is a clear sign that the new song was read.
    EXPECT_GT(player.FrameCount(), oneSecond * 3 / 2);
    player.CloseFile();

    QFile::resize(song, 100); // cut to less than a frame
    EXPECT_EQ(player.OpenFile(song, {}), Mp3Play::NotMpegAudio);
}

TEST(Mp3Play, DecodeWritesEveryFrameOfTheFileAndReportsProgress) {
    Mp3Play player;
    const QString wav = wavTarget();
    ASSERT_EQ(player.OpenFile(silenceThenToneMp3(), wav), Mp3Play::Opened);
    QSignalSpy positions(&player, &Mp3Play::PositionChanged);
    QSignalSpy ended(&player, &Mp3Play::PlayEnded);
    QSignalSpy failed(&player, &Mp3Play::PlayFailed);
    player.Play();
    ASSERT_TRUE(ended.wait(10000));
    EXPECT_EQ(failed.count(), 0);
    // Runs the event loop a little longer, so that a second PlayEnded would be counted.
    QTest::qWait(50);
    EXPECT_EQ(ended.count(), 1);

    const auto pcm = readWav(wav);
    ASSERT_TRUE(pcm);
    EXPECT_EQ(pcm->rate, 44100);
    EXPECT_EQ(pcm->channels, 2);
    EXPECT_EQ(pcm->frames(), qint64(player.FrameCount()) * kSamplesPerFrame);
    // The tone starts near sample 88200, moved slightly by the encoder's delay. The quiet window
    // stops at 80000 and the loud one starts at 100000, so neither touches the change.
    EXPECT_LT(pcm->peak(0, 80000), 200);        // the silent half
    EXPECT_GT(pcm->peak(100000, 80000), 20000); // the loud half
    ASSERT_GT(positions.count(), 0);
    // Starts below frame 0 so that a first report of 0 passes. Each later position must be greater
    // than the last, so a repeated one fails too.
    int previous = -1;
    for (const auto& args : positions) {
        EXPECT_GT(args.at(0).toInt(), previous);
        previous = args.at(0).toInt();
    }
    EXPECT_EQ(previous, player.FrameCount() - 1) << "progress reaches the last frame";
    EXPECT_FALSE(QFile::exists(QFileInfo(wav).absolutePath() + QStringLiteral("/.Song.WAV.part")));
}

TEST(Mp3Play, DecodedRangeHoldsExactlyThoseFramesOfTheWholeDecode) {
    // The last frame asked for lies far past the end of the song, and the player has to stop at
    // the real one.
    const auto whole = decodeRange(silenceThenToneMp3(), 0, 1 << 30);
    ASSERT_TRUE(whole);
    // Ranges in the silence, across the change and in the tone.
    for (auto [first, last] : {std::pair{40, 49}, std::pair{70, 89}, std::pair{120, 140}}) {
        SCOPED_TRACE(first);
        const auto part = decodeRange(silenceThenToneMp3(), first, last);
        ASSERT_TRUE(part);
        // Both ends of a range are included: 40 to 49 is 10 frames, or 11520 samples in each
        // channel.
        ASSERT_EQ(part->frames(), qint64(last - first + 1) * kSamplesPerFrame);
        // The samples of the two channels alternate, so frame 40 begins at value 40 * 1152 * 2 =
        // 92160.
        const auto begin = whole->samples.begin() + qint64(first) * kSamplesPerFrame * 2;
        // A Layer III frame overlaps with the one before it and may take data from earlier frames.
        // An exact match therefore needs the decoder to be fed frames from before the range, whose
        // output is then dropped.
        int worst = 0;
        for (size_t i = 0; i < part->samples.size(); ++i)
            worst = std::max(worst, std::abs(part->samples[i] - begin[qint64(i)]));
        EXPECT_EQ(worst, 0) << "the range decodes to the same samples as the same frames of the whole file";
    }
}

TEST(Mp3Play, StoppedDecodeLeavesNoWavAndEndsOnce) {
    Mp3Play player;
    const QString wav = wavTarget();
    ASSERT_EQ(player.OpenFile(silenceThenToneMp3(), wav), Mp3Play::Opened);
    QSignalSpy ended(&player, &Mp3Play::PlayEnded);
    player.Play();
    player.Stop();
    // No event loop has run since Play, so the signal must come from inside Stop itself. The
    // second Stop has nothing left to end and must stay silent.
    EXPECT_EQ(ended.count(), 1) << "Stop reports the end before it returns";
    player.Stop();
    QTest::qWait(100);
    EXPECT_EQ(ended.count(), 1);
    EXPECT_FALSE(QFile::exists(wav));
    // Hidden files are listed as well, because the name of a partial WAV begins with a dot.
    EXPECT_TRUE(QDir(QFileInfo(wav).absolutePath()).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

TEST(Mp3Play, EmptyRangePlaysNothingAndStillEnds) {
    Mp3Play player;
    const QString wav = wavTarget();
    ASSERT_EQ(player.OpenFile(shortMp3(), wav), Mp3Play::Opened);
    QSignalSpy ended(&player, &Mp3Play::PlayEnded);
    // The first frame lies after the last. The end is still signalled, so a caller waiting for it
    // does not hang, and no WAV is created although an output was named.
    player.PlayFrames(20, 10);
    EXPECT_EQ(ended.count(), 0) << "reported later, not from inside the call";
    EXPECT_TRUE(ended.wait(1000));
    EXPECT_FALSE(QFile::exists(wav));
}

// Plays to the clock-paced test sink: how long the song takes and where the events fall.
struct PlaybackCase {
    const char* name;
    int speed;
    // Going by these times, a speed of 50 plays one and a half times as fast as 100: 1.02 / 1.5 =
    // 0.68.
    double expectedSeconds;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// PlaybackCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const PlaybackCase& c, std::ostream* out) {
    *out << c.name;
}

class Mp3PlaySpeed : public ::testing::TestWithParam<PlaybackCase> {};

TEST_P(Mp3PlaySpeed, PlaysInRealTimeScaledBySpeedWithFramePositions) {
    const PlaybackCase& c = GetParam();
    Mp3Play player;
    ASSERT_EQ(player.OpenFile(shortMp3(), {}), Mp3Play::Opened);
    player.SetSpeed(c.speed);
    player.setNotifyInterval(4);
    QSignalSpy positions(&player, &Mp3Play::PositionChanged);
    QSignalSpy ended(&player, &Mp3Play::PlayEnded);
    QElapsedTimer clock;
    clock.start();
    player.Play();
    ASSERT_TRUE(ended.wait(5000));
    const double seconds = clock.elapsed() / 1000.0;
    // The clock also covers starting the playback, which the margin has to absorb.
    EXPECT_NEAR(seconds, c.expectedSeconds, 0.25);
    ASSERT_GE(positions.count(), 5);
    for (const auto& args : positions)
        EXPECT_LT(args.at(0).toInt(), player.FrameCount());
    // With a notify interval of 4 the last report may come before the final frame, so a position
    // up to five frames short of it is accepted.
    EXPECT_GE(positions.last().at(0).toInt(), player.FrameCount() - 6);
}

INSTANTIATE_TEST_SUITE_P(Speeds, Mp3PlaySpeed,
                         ::testing::Values(PlaybackCase{"Normal", 100, 1.02},
                                           PlaybackCase{"Faster", 50, 0.68}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Mp3Play, PauseHoldsThePositionAndSeekMovesIt) {
    Mp3Play player;
    ASSERT_EQ(player.OpenFile(silenceThenToneMp3(), {}), Mp3Play::Opened);
    player.setNotifyInterval(1);
    QSignalSpy positions(&player, &Mp3Play::PositionChanged);
    QSignalSpy ended(&player, &Mp3Play::PlayEnded);
    player.Play();
    ASSERT_TRUE(positions.wait(2000));
    player.Pause();
    // Lets reports already on their way arrive before they are counted. The 300 ms that follow
    // would bring about 11 frames if the song were still running.
    QTest::qWait(50);
    const int atPause = positions.count();
    QTest::qWait(300);
    EXPECT_EQ(positions.count(), atPause) << "no events while paused";

    player.Seek(120);
    player.Play();
    ASSERT_TRUE(positions.wait(2000));
    EXPECT_GE(positions.last().at(0).toInt(), 120);
    // Frame 120 starts at about 3.13 s. The 15 frames allowed after it last 0.39 s, which ends
    // before the song does, so PlayEnded must not have come yet.
    EXPECT_LT(positions.last().at(0).toInt(), 135);
    EXPECT_EQ(ended.count(), 0);
    player.Stop();
    EXPECT_EQ(ended.count(), 1);
}

TEST(Mp3Play, PlayFramesEndsAfterTheLastFrameOfTheRange) {
    Mp3Play player;
    ASSERT_EQ(player.OpenFile(silenceThenToneMp3(), {}), Mp3Play::Opened);
    player.setNotifyInterval(1);
    QSignalSpy positions(&player, &Mp3Play::PositionChanged);
    QSignalSpy ended(&player, &Mp3Play::PlayEnded);
    QElapsedTimer clock;
    clock.start();
    player.PlayFrames(100, 119); // 20 frames, about 0.52 s
    ASSERT_TRUE(ended.wait(3000));
    EXPECT_NEAR(clock.elapsed() / 1000.0, 0.52, 0.2);
    ASSERT_FALSE(positions.isEmpty());
    // Any earlier frames the decoder needs for a correct start must not be reported as positions.
    EXPECT_GE(positions.first().at(0).toInt(), 100);
    EXPECT_LE(positions.last().at(0).toInt(), 119);
}

// Damaged files play what they hold and end; none crashes or hangs the player.
TEST(Mp3Play, DamagedFilesDecodeWhatTheyHoldAndEnd) {
    const QByteArray whole = readFile(silenceThenToneMp3());
    const QString folder = freshFolder();
    QByteArray scribbled = whole;
    // The remainders run from 0 to 250, so the junk holds no 0xFF byte and cannot be taken for the
    // start of a frame header.
    for (qsizetype i = whole.size() / 2; i < whole.size() / 2 + 3000; ++i)
        scribbled[i] = char(i * 7919 % 251); // headers and audio overwritten alike
    struct Case {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"cut in the middle of a frame", whole.left(whole.size() / 2 + 100)},
        {"junk in the middle", scribbled},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = writeFile(folder + QStringLiteral("/damaged.mp3"), c.bytes);
        Mp3Play player;
        const QString wav = wavTarget();
        ASSERT_EQ(player.OpenFile(path, wav), Mp3Play::Opened);
        EXPECT_GT(player.FrameCount(), 0);
        QSignalSpy ended(&player, &Mp3Play::PlayEnded);
        player.Play();
        ASSERT_TRUE(ended.wait(10000));
        const auto pcm = readWav(wav);
        ASSERT_TRUE(pcm);
        // Each frame the index counts must yield its full 1152 samples, even when part of the
        // audio data it refers to is gone.
        EXPECT_EQ(pcm->frames(), qint64(player.FrameCount()) * kSamplesPerFrame);
    }
}

TEST(Mp3Play, FileCutShortWhileOpenStillPlaysToItsEnd) {
    const QString path = freshFolder() + QStringLiteral("/shrinking.mp3");
    ASSERT_TRUE(QFile::copy(shortMp3(), path));
    Mp3Play player;
    ASSERT_EQ(player.OpenFile(path, {}), Mp3Play::Opened);
    QFile file(path);
    ASSERT_TRUE(file.resize(100)); // another program rewrites the song, or its disk goes away
    QSignalSpy ended(&player, &Mp3Play::PlayEnded);
    // The index made at opening still lists frames 20 to 30, but their bytes no longer exist.
    // Running out of data has to count as the end, or PlayEnded would never come.
    player.PlayFrames(20, 30);
    EXPECT_TRUE(ended.wait(3000));
}

TEST(Mp3Play, WriteTagSetsTheFieldsGivenAndKeepsTheRest) {
    const QString path = freshFolder() + QStringLiteral("/tagged.mp3");
    ASSERT_TRUE(QFile::copy(shortMp3(), path));
    const qint64 untaggedSize = QFileInfo(path).size();

    Mp3Play player;
    ASSERT_EQ(player.OpenFile(path, {}), Mp3Play::Opened);
    const int frames = player.FrameCount();
    player.CloseFile();
    player.SetTagTitle(QStringLiteral("First Title"));
    player.SetTagArtist(QStringLiteral("Artist"));
    player.SetTagYear(1999);
    player.SetTagGenre(17);
    // The file is already closed here: WriteTag works on the one opened last, and the block it
    // appends is the 128 bytes of an ID3v1 tag.
    ASSERT_TRUE(player.WriteTag());
    EXPECT_EQ(QFileInfo(path).size(), untaggedSize + 128);

    ASSERT_EQ(player.OpenFile(path, {}), Mp3Play::Opened);
    player.CloseFile();
    // Artist, year and genre are not set again, so the second write has to carry them over while
    // it changes the title and adds the comment.
    player.SetTagTitle(QStringLiteral("Second Title"));
    player.SetTagComment(QStringLiteral("Note"));
    ASSERT_TRUE(player.WriteTag());
    EXPECT_EQ(QFileInfo(path).size(), untaggedSize + 128) << "the block is replaced, not added again";

    // Reads the block straight from the file, so the check does not depend on what the player
    // remembers.
    const auto tag = Id3v1Tag::readFromFile(path);
    ASSERT_TRUE(tag);
    EXPECT_EQ(tag->title, QStringLiteral("Second Title"));
    EXPECT_EQ(tag->artist, QStringLiteral("Artist"));
    EXPECT_EQ(tag->year, QStringLiteral("1999"));
    EXPECT_EQ(tag->comment, QStringLiteral("Note"));
    EXPECT_EQ(tag->genre, 17);
    ASSERT_EQ(player.OpenFile(path, {}), Mp3Play::Opened);
    EXPECT_EQ(player.FrameCount(), frames) << "the audio is untouched";

    Mp3Play fresh;
    EXPECT_FALSE(fresh.WriteTag()) << "nothing was opened";
}

} // namespace
