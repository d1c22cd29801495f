/*
 * Encodes short generated tones to MP3 and holds the frame index scanned from them against
 * independent counts. The reference is either a GStreamer decode, whose sample count must equal
 * frames times samples per frame, or the exact length of a WAV handed to an outside encoder. Other
 * tests alter the bytes of a good file and compare the new index with that of the untouched one.
 * The tag test starts the lame and ffmpeg programs, so both must be installed.
 */
#include "platform/Mp3FrameIndex.h"

#include "support/FileBytes.h"
#include "support/MediaFixtures.h"
#include "support/TestEnvironment.h"

#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

using namespace sonarch;
using namespace sonarch::test;

namespace {

// The counter gives each file of a run its own name. ASSERT macros cannot be used in a function
// that returns a value, so a failed encoding is recorded with EXPECT_TRUE and the path comes back
// even then.
QString encoded(const Pcm& pcm, const Mp3Options& options = {}) {
    static int counter = 0;
    const QString path = freshFolder(QStringLiteral("mp3")) + QStringLiteral("/song%1.mp3").arg(counter++);
    EXPECT_TRUE(encodeMp3(pcm, path, options));
    return path;
}

// Samples a GStreamer decoder produces for the file, for comparison with the index's own count.
qint64 decodedSampleFrames(const QString& mp3) {
    const QString wav = freshFolder(QStringLiteral("wav")) + QStringLiteral("/out.wav");
    EXPECT_TRUE(runPipeline("filesrc name=in ! mpegaudioparse ! mpg123audiodec ! audioconvert ! "
                            "audio/x-raw,format=S16LE ! wavenc ! filesink name=out",
                            [&](GstBin* bin) {
                                // gst_bin_get_by_name hands over a reference, which has to be
                                // released again. The encoded file name is a temporary that lives
                                // until g_object_set has returned.
                                for (auto [name, path] : {std::pair{"in", mp3}, std::pair{"out", wav}}) {
                                    GstElement* e = gst_bin_get_by_name(bin, name);
                                    g_object_set(e, "location", QFile::encodeName(path).constData(), nullptr);
                                    gst_object_unref(e);
                                }
                            }));
    const auto pcm = readWav(wav);
    // A WAV that cannot be read gives -1, which no frame count can equal, so the caller's
    // comparison fails.
    return pcm ? pcm->frames() : -1;
}

struct FormatCase {
    const char* name;
    int rate;
    int channels;
    Mp3Options options;
    int mpegVersion;
    int samplesPerFrame;
    int bitRate; // 0: variable, checked for being plausible only
};

class Mp3FrameIndexFormat : public ::testing::TestWithParam<FormatCase> {};

TEST_P(Mp3FrameIndexFormat, ReportsTheStreamAndCountsEveryAudioFrame) {
    const FormatCase& c = GetParam();
    const QString path = encoded(tone(1.5, 440, 0.5, c.rate, c.channels), c.options);
    const auto index = Mp3FrameIndex::scanFile(path);
    ASSERT_TRUE(index);
    EXPECT_EQ(index->mpegVersion(), c.mpegVersion);
    EXPECT_EQ(index->layer(), 3);
    EXPECT_EQ(index->sampleRate(), c.rate);
    EXPECT_EQ(index->channels(), c.channels);
    EXPECT_EQ(index->samplesPerFrame(), c.samplesPerFrame);
    EXPECT_TRUE(index->hasInfoFrame()); // LAME's Xing/Info frame is not audio
    if (c.bitRate)
        EXPECT_EQ(index->bitRate(), c.bitRate);
    else
        EXPECT_GT(index->bitRate(), 32000);
    // 1.5 s of sound plus the encoder's delay and padding.
    EXPECT_GE(index->durationSeconds(), 1.5);
    // Allows less than three extra frames: 3 * 1152 / 44100 is about 0.078 s, and 3 * 576 / 22050
    // is the same.
    EXPECT_LT(index->durationSeconds(), 1.5 + 3.0 * c.samplesPerFrame / c.rate);
    EXPECT_EQ(qint64(index->frameCount()) * index->samplesPerFrame(), decodedSampleFrames(path));
}

INSTANTIATE_TEST_SUITE_P(
    Formats, Mp3FrameIndexFormat,
    ::testing::Values(FormatCase{"Mpeg1Stereo128", 44100, 2, {128, false, false}, 1, 1152, 128000},
                      FormatCase{"Mpeg1StereoVariableWithId3v2", 44100, 2, {128, true, true}, 1, 1152, 0},
                      FormatCase{"Mpeg2Mono", 22050, 1, {64, false, false}, 2, 576, 64000}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Mp3FrameIndex, FrameTimesAndTimeLookupsAgree) {
    const auto index = Mp3FrameIndex::scanFile(encoded(tone(1.0)));
    ASSERT_TRUE(index);
    // A frame lasts 1152 / 44100 s, about 26122448.98 ns, so most frame starts are no whole number
    // of nanoseconds. Looking up a rounded start must still give that frame and not the one before
    // it.
    for (int frame : {0, 1, 7, 20, index->frameCount() - 1})
        EXPECT_EQ(index->frameAtTime(index->timeOfFrame(frame)), frame) << frame;
    EXPECT_EQ(index->frameAtTime(index->timeOfFrame(5) + index->timeOfFrame(1) / 2), 5);
    // The largest signed 64-bit value lies far past the end and is answered with the last frame.
    EXPECT_EQ(index->frameAtTime(~0ULL / 2), index->frameCount() - 1);
}

TEST(Mp3FrameIndex, SkipsTrailingTagsAndJunkBetweenFrames) {
    const QByteArray clean = test::readFile(encoded(tone(1.0)));
    const auto reference = Mp3FrameIndex::scan(clean);
    ASSERT_TRUE(reference);

    // An ID3v1 tag is a block of 128 bytes at the end of a file: these 3 letters and 125 bytes
    // more.
    QByteArray tagged = clean + "TAG" + QByteArray(125, ' ');
    EXPECT_EQ(Mp3FrameIndex::scan(tagged)->frameCount(), reference->frameCount());

    // Bytes that are no frame, inserted after frame 10: sync is found again behind them.
    QByteArray damaged = clean;
    damaged.insert(reference->frame(10).offset, QByteArray("\xFF\xFB junk \xFF\x00 more junk", 22));
    const auto resynced = Mp3FrameIndex::scan(damaged);
    ASSERT_TRUE(resynced);
    // The junk opens with FF FB, the first two bytes of a common MPEG-1 Layer III header. A scan
    // that trusted the sync bits alone would count a false frame here.
    EXPECT_EQ(resynced->frameCount(), reference->frameCount());
    EXPECT_EQ(resynced->frame(10).offset, reference->frame(10).offset + 22);
}

TEST(Mp3FrameIndex, FindsNothingInFilesWithoutMpegAudio) {
    const QString wav = freshFolder() + QStringLiteral("/tone.wav");
    ASSERT_TRUE(writeWav(wav, tone(0.5)));
    EXPECT_FALSE(Mp3FrameIndex::scanFile(wav));
    // Every position in this block has the sync bits set, but an all-ones header also carries a
    // bit rate index and a sample rate index that the MPEG audio format does not allow.
    EXPECT_FALSE(Mp3FrameIndex::scan(QByteArray(4096, '\xFF')));
    EXPECT_FALSE(Mp3FrameIndex::scan(QByteArray()));
    EXPECT_FALSE(Mp3FrameIndex::scanFile(freshFolder() + QStringLiteral("/missing.mp3")));
}

// The encoder's delay and padding come from its tag in the Info frame (the lame program's and
// ffmpeg's), so the length is that of the sound encoded; a file without the tag keeps every frame.
TEST(Mp3FrameIndex, ReadsTheEncodersDelayAndPaddingFromItsTag) {
    const QString wav = freshFolder() + QStringLiteral("/second.wav");
    ASSERT_TRUE(writeWav(wav, tone(1.0)));
    const QString folder = freshFolder();
    struct Case {
        const char* name;
        const char* program;
        QStringList arguments;
    } const cases[] = {
        {"lame", "lame", {"--quiet", wav, folder + "/lame.mp3"}},
        {"lame, variable rate", "lame", {"--quiet", "-V2", wav, folder + "/vbr.mp3"}},
        {"ffmpeg", "ffmpeg", {"-v", "error", "-i", wav, "-c:a", "libmp3lame", folder + "/ffmpeg.mp3"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QProcess encoder;
        encoder.start(QLatin1String(c.program), c.arguments);
        // waitForFinished also returns false when the program cannot be started, so an encoder
        // that is not installed fails here and not in the scan.
        ASSERT_TRUE(encoder.waitForFinished(30000) && encoder.exitCode() == 0);
        // The output path has to stay the last argument of each case.
        const auto index = Mp3FrameIndex::scanFile(c.arguments.last());
        ASSERT_TRUE(index);
        EXPECT_EQ(index->encoderDelay(), 576);
        // A Layer III decoder adds 529 samples of its own delay to the encoder's 576, so the sound
        // starts at sample 1105.
        EXPECT_EQ(index->soundStart(), 576 + 529);
        EXPECT_EQ(index->soundEnd() - index->soundStart(), 44100);
        EXPECT_DOUBLE_EQ(index->durationSeconds(), 1.0);
        EXPECT_EQ(index->soundEndTime() - index->soundStartTime(), 1000000000ULL);
    }
    // lamemp3enc and xingmux write no such tag: every decoded sample is sound.
    const auto untagged = Mp3FrameIndex::scanFile(encoded(tone(1.0)));
    ASSERT_TRUE(untagged);
    EXPECT_EQ(untagged->soundStart(), 0);
    EXPECT_EQ(untagged->soundEnd(), qint64(untagged->frameCount()) * 1152);
    // This decodes a second encoding of the same tone, so it relies on both encodings having the
    // same length.
    EXPECT_EQ(untagged->soundEnd(), decodedSampleFrames(encoded(tone(1.0))));
}

} // namespace
