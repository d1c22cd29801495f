/*
 * Runs WMEncoder on real media and reads the resulting files back with GStreamer's discoverer,
 * comparing length, stream counts and title. The tests set up an encoder in the same order: source
 * group, sources, inputs, output name, then StartEncoding, with a profile set just before the
 * start where the output is checked. Encoding goes on while the Qt event loop runs, so the tests
 * wait on recorded signals or on the archive state before they look at a result. The output is
 * decoded only after the stopped event.
 */
#include "platform/WMEncoder.h"

#include "support/FfProbe.h"
#include "support/MediaFixtures.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QSignalSpy>
#include <QTest>
#include <QUrl>

#include <gst/pbutils/pbutils.h>
#include <gtest/gtest.h>

using namespace sonarch;

namespace {

// What decode() found. The defaults describe a file that could not be read, so ok must be checked
// before the other fields mean anything.
struct Decoded {
    bool ok = false;
    double seconds = 0;
    int audioStreams = 0;
    int videoStreams = 0;
    QString title;
};

// Decodes a file back with GStreamer's discoverer: its length, streams and title.
Decoded decode(const QString& path) {
    Decoded result;
    // The timeout is in nanoseconds, so this allows ten seconds for the file.
    GstDiscoverer* discoverer = gst_discoverer_new(10 * GST_SECOND, nullptr);
    GstDiscovererInfo* info =
        gst_discoverer_discover_uri(discoverer, QUrl::fromLocalFile(path).toEncoded().constData(), nullptr);
    // A failed discovery can still return an info object, so its result code is checked as well as
    // the pointer.
    if (info && gst_discoverer_info_get_result(info) == GST_DISCOVERER_OK) {
        result.ok = true;
        // The duration comes in nanoseconds. The cast keeps the fraction: 1500000000 / GST_SECOND
        // gives 1.5, where integer division would give 1.
        result.seconds = double(gst_discoverer_info_get_duration(info)) / GST_SECOND;
        GList* audio = gst_discoverer_info_get_audio_streams(info);
        GList* video = gst_discoverer_info_get_video_streams(info);
        result.audioStreams = int(g_list_length(audio));
        result.videoStreams = int(g_list_length(video));
        // The lists hold references to their stream infos, which this call drops together with the
        // list; g_list_free alone would leak them.
        gst_discoverer_stream_info_list_free(audio);
        gst_discoverer_stream_info_list_free(video);
        // The tag list still belongs to info, so it is not freed here. The title is a copy and
        // needs g_free.
        if (const GstTagList* tags = gst_discoverer_info_get_tags(info)) {
            gchar* title = nullptr;
            if (gst_tag_list_get_string(tags, GST_TAG_TITLE, &title)) {
                result.title = QString::fromUtf8(title);
                g_free(title);
            }
        }
    }
    // Outside the success branch, because an info that reports an error has to be released too.
    if (info)
        g_object_unref(info);
    g_object_unref(discoverer);
    return result;
}

// The trailing picture fields are left out and keep their defaults, so this profile describes
// sound alone.
WmEncoderProfile wmaProfile() {
    return {QStringLiteral("64 Kbps 44 Khz Stereo"), 64000, 44100, 2};
}
WmEncoderProfile wmvProfile() {
    return {QStringLiteral("Video for Web servers  (56 Kbps)"), 32000, 11025, 1, 176, 132, 56000};
}

// Waits for the stopped event; the running event must have come first.
bool runToEnd(QSignalSpy& states, int timeoutMs = 15000) {
    // The spy also keeps events that came before this wait, so a job that has already ended is
    // still seen. Just the last event is looked at here; a caller that cares about the order
    // checks it itself.
    return QTest::qWaitFor(
        [&] { return !states.isEmpty() && states.last().at(1).toInt() == WMEncoder::Stopped; }, timeoutMs);
}

class WmEncoderTest : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture for each test, so tests do not see each other's files.
    QString folder = test::freshFolder(QStringLiteral("wm"));
};

TEST_F(WmEncoderTest, FileJobs_EncodeTheWholeSourceWithTheRightStreams) {
    const QString wav = folder + QStringLiteral("/tone.wav");
    ASSERT_TRUE(test::writeWav(wav, test::tone(1.5)));
    const QString clip = folder + QStringLiteral("/clip.wmv");
    test::ClipOptions clipOptions;
    clipOptions.seconds = 1.5;
    ASSERT_TRUE(test::makeClip(clip, clipOptions));

    // video says whether a video source and the WMV profile are requested, videoStreams what the
    // output must then contain. The two differ in the last row, where a video source is requested
    // from a file that has sound alone.
    struct Case {
        const char* name;
        QString source;
        bool video;
        int videoStreams;
    } cases[] = {
        {"wav to wma", wav, false, 0},
        {"wmv to wmv", clip, true, 1},
        {"wmv to wma keeps only sound", clip, false, 0},
        {"wav to wmv without a picture still ends", wav, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new encoder and spy for each case, so the two events counted below belong to this job.
        WMEncoder encoder;
        QSignalSpy states(&encoder, &WMEncoder::OnArchiveStateChange);
        encoder.AddSourceGroup(QStringLiteral("SG_1"));
        encoder.AddSource(WMEncoder::Audio);
        if (c.video)
            encoder.AddSource(WMEncoder::Video);
        encoder.Title = QStringLiteral("My Title");
        encoder.SetInput(WMEncoder::Audio, c.source);
        // The video input is set even when no video source was added. The third case relies on
        // this having no effect: its clip has a picture, yet the output must have no video stream.
        encoder.SetInput(WMEncoder::Video, c.source);
        // c is a reference into the array, so the pointer difference is the row number: the second
        // case writes out_1.WMV. A copy of the row would break this.
        const QString out =
            folder + QStringLiteral("/out_%1.%2").arg(&c - cases).arg(c.video ? "WMV" : "WMA");
        encoder.SetLocalFileName(out);
        encoder.SetProfile(c.video ? wmvProfile() : wmaProfile());
        encoder.StartEncoding();
        ASSERT_TRUE(runToEnd(states));
        ASSERT_EQ(states.size(), 2);
        // The first signal argument is the archive number, the second the new state.
        EXPECT_EQ(states.at(0).at(0).toInt(), 1);
        EXPECT_EQ(states.at(0).at(1).toInt(), int(WMEncoder::Running));
        EXPECT_FALSE(encoder.LastArchiveFailed());
        const Decoded d = decode(out);
        ASSERT_TRUE(d.ok);
        EXPECT_NEAR(d.seconds, 1.5, 0.3);
        EXPECT_EQ(d.audioStreams, 1);
        EXPECT_EQ(d.videoStreams, c.videoStreams);
        EXPECT_EQ(d.title, QStringLiteral("My Title"));
        // The header's own length, as another program reads it (it once read 1000 hours). A
        // video stream without any picture is beyond ffprobe.
        if (c.video && !c.videoStreams)
            continue;
        if (const auto probe = test::ffprobe(out)) {
            EXPECT_NEAR(probe->duration, 1.5, 0.2);
            EXPECT_EQ(probe->audioCodec, "wmav2");
            EXPECT_EQ(probe->videoCodec, c.videoStreams ? "wmv2" : "");
        } else {
            ADD_FAILURE() << "ffprobe could not read " << qPrintable(out);
        }
    }
}

TEST_F(WmEncoderTest, DeviceSession_RecordsUntilStoppedAndFinishesTheFile) {
    // Live test sources replace the sound and video devices. With is-live=true they deliver data
    // at clock speed, so the wait of 1200 ms below records about 1.2 seconds.
    qputenv("SONARCH_AUDIO_SOURCE", "audiotestsrc is-live=true");
    qputenv("SONARCH_VIDEO_SOURCE", "videotestsrc is-live=true");
    WMEncoder encoder;
    QSignalSpy states(&encoder, &WMEncoder::OnArchiveStateChange);
    encoder.AddSourceGroup(QStringLiteral("SG_1"));
    encoder.AddSource(WMEncoder::Audio);
    encoder.AddSource(WMEncoder::Video);
    encoder.SetInput(WMEncoder::Audio, QStringLiteral("DEVICE://Default_Audio_Device"));
    encoder.SetInput(WMEncoder::Video, QStringLiteral("DEVICE://Default_Video_Device"));
    encoder.SetCropMargins(4, 4, 5, 5);
    const QString out = folder + QStringLiteral("/live.WMV");
    encoder.SetLocalFileName(out);
    encoder.SetProfile(wmvProfile());
    encoder.StartEncoding();
    // A device has no end of its own, so the test waits for the running state and later stops the
    // session itself.
    ASSERT_TRUE(QTest::qWaitFor([&] { return encoder.ArchiveState() == WMEncoder::Running; }, 10000));
    QTest::qWait(1200);
    EXPECT_GT(encoder.FileDuration() * 10, 0.5);
    encoder.StopEncoding();
    // The file is complete once the stopped event arrives, so decoding must not start right after
    // StopEncoding.
    ASSERT_TRUE(runToEnd(states));
    const Decoded d = decode(out);
    ASSERT_TRUE(d.ok);
    EXPECT_NEAR(d.seconds, 1.2, 0.5);
    EXPECT_EQ(d.audioStreams, 1);
    EXPECT_EQ(d.videoStreams, 1);
    qunsetenv("SONARCH_AUDIO_SOURCE");
    qunsetenv("SONARCH_VIDEO_SOURCE");
}

TEST_F(WmEncoderTest, UnreadableSource_EndsAsAFailureNotAsAFinishedFile) {
    const QString bogus = folder + QStringLiteral("/bogus.wav");
    QFile f(bogus);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("not a sound file at all");
    // Closing writes the buffered text to disk before the encoder opens the file.
    f.close();
    WMEncoder encoder;
    QSignalSpy errors(&encoder, &WMEncoder::OnError);
    encoder.AddSourceGroup(QStringLiteral("SG_1"));
    encoder.AddSource(WMEncoder::Audio);
    encoder.SetInput(WMEncoder::Audio, bogus);
    encoder.SetLocalFileName(folder + QStringLiteral("/bogus.WMA"));
    encoder.StartEncoding();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !errors.isEmpty(); }, 10000));
    // The stopped state alone would look like a normal end; this flag is what tells the failure
    // apart.
    EXPECT_TRUE(encoder.LastArchiveFailed());
    EXPECT_EQ(encoder.ArchiveState(), int(WMEncoder::Stopped));
}

} // namespace
