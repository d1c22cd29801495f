/*
 * Checks the bin that ends each player's audio chain: its bass and treble gain, the peak it
 * measures, and the outputs it can feed. Tone levels and the current peak are read and set through
 * static functions, so they belong to no single bin, and the tests need no handle on the bin
 * inside a player. The first test inspects bins directly, the second puts one into a pipeline of
 * its own, and the last plays files through three kinds of player on two kinds of output. The peak
 * is a fraction of full scale, so a tone at half volume should read about 0.5.
 */
#include "platform/AudioSinkBin.h"

#include "platform/Dws2x.h"
#include "platform/GstSupport.h"
#include "platform/MediaPlayer.h"
#include "platform/Mp3Play.h"

#include "support/MediaFixtures.h"
#include "support/TestEnvironment.h"
#include "support/ToneFixtures.h"

#include <QElapsedTimer>
#include <QFile>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using sonarch::AudioSinkBin;
using ToneBand = AudioSinkBin::ToneBand;

namespace {

// Reads one band's gain in dB from the element named "tone" inside the bin. Without such an
// element the result is -100, which matches no expected gain. The lookup returns a reference of
// its own, which has to be given back.
double bandGain(GstElement* bin, const char* band) {
    GstElement* tone = gst_bin_get_by_name(GST_BIN(bin), "tone");
    double gain = -100.0;
    if (tone) {
        g_object_get(tone, band, &gain, nullptr);
        gst_object_unref(tone);
    }
    return gain;
}

// These bins are put into no pipeline that would take over a floating reference, so the test takes
// ownership itself and must release each bin with releaseElement.
GstElement* ownedBin() {
    return GST_ELEMENT(gst_object_ref_sink(AudioSinkBin::create()));
}

// The loudest peak seen while the event loop runs for ms.
double peakOver(int ms) {
    double loudest = 0.0;
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms) {
        // The peak rises and falls between readings, so the largest is kept. The wait that follows
        // runs the event loop instead of blocking it.
        loudest = std::max(loudest, AudioSinkBin::currentPeak());
        QTest::qWait(10);
    }
    return loudest;
}

} // namespace

TEST(AudioSinkBin, ToneLevelReachesEveryLiveBinAndBinsMadeLater) {
    std::vector<GstElement*> bins{ownedBin(), ownedBin()};
    ASSERT_TRUE(bins[0] && bins[1]);

    AudioSinkBin::setToneLevel(ToneBand::Bass, 100);
    AudioSinkBin::setToneLevel(ToneBand::Treble, 25);
    // This bin is made after both levels were set, so it must start with them.
    bins.push_back(ownedBin());
    for (GstElement* bin : bins) {
        // Level 50 is flat and the gain is linear around it: 100 gives (100 - 50) * 12 / 50 = 12
        // dB, and 25 gives -6 dB. Bass is band0, treble is band2, and band1 stays at 0.
        EXPECT_DOUBLE_EQ(bandGain(bin, "band0"), 12.0);
        EXPECT_DOUBLE_EQ(bandGain(bin, "band1"), 0.0);
        EXPECT_DOUBLE_EQ(bandGain(bin, "band2"), -6.0);
    }

    // A bin that has gone leaves the others reachable.
    sonarch::releaseElement(bins[0]);
    // Levels above 100 are held at 100, as the next line reads back.
    AudioSinkBin::setToneLevel(ToneBand::Bass, 250);
    EXPECT_EQ(AudioSinkBin::toneLevel(ToneBand::Bass), 100);
    AudioSinkBin::setToneLevel(ToneBand::Bass, 50);
    EXPECT_DOUBLE_EQ(bandGain(bins[1], "band0"), 0.0);
    EXPECT_DOUBLE_EQ(bandGain(bins[2], "band0"), 0.0);
    sonarch::releaseElement(bins[1]);
    sonarch::releaseElement(bins[2]);
}

TEST(AudioSinkBin, PeakOfAnyPipelineIsReadWithoutItsBus) {
    // A pipeline built the way any player would: it only puts the bin at its end.
    GstElement* pipeline = gst_pipeline_new(nullptr);
    GstElement* source = sonarch::makeElementFromDescription("audiotestsrc volume=0.5 is-live=true");
    // The sink is not claimed with ownedBin here, because adding it to the pipeline hands it over.
    GstElement* sink = AudioSinkBin::create();
    ASSERT_TRUE(pipeline && source && sink);
    gst_bin_add_many(GST_BIN(pipeline), source, sink, nullptr);
    ASSERT_TRUE(gst_element_link(source, sink));

    EXPECT_EQ(AudioSinkBin::currentPeak(), 0.0);
    gst_element_set_state(pipeline, GST_STATE_PLAYING);
    EXPECT_NEAR(peakOver(400), 0.5, 0.02);

    // The meter's messages are consumed by the bin: the bus sees none of them.
    GstBus* bus = gst_element_get_bus(pipeline);
    // Each popped message belongs to the caller and must be released. Some messages carry no
    // structure, so that is tested before its name is read.
    while (GstMessage* message = gst_bus_pop(bus)) {
        const GstStructure* s = gst_message_get_structure(message);
        EXPECT_FALSE(s && gst_structure_has_name(s, "level"));
        gst_message_unref(message);
    }
    gst_object_unref(bus);

    // Paused, the bin stops counting soon after.
    gst_element_set_state(pipeline, GST_STATE_PAUSED);
    // The last reading is not dropped at the moment of pausing, so the test allows it some time.
    QTest::qWait(400);
    EXPECT_EQ(AudioSinkBin::currentPeak(), 0.0);
    sonarch::releaseElement(pipeline);
}

namespace {

// The output setting for one test, put back afterwards.
class OutputSetting {
public:
    explicit OutputSetting(const QByteArray& description) : saved_(qgetenv("SONARCH_AUDIO_SINK")) {
        qputenv("SONARCH_AUDIO_SINK", description);
    }
    ~OutputSetting() { qputenv("SONARCH_AUDIO_SINK", saved_); }

private:
    QByteArray saved_;
};

// A 24-bit mono WAV at 96 kHz: a format no element of the tone chain takes as it is.
QString unusualWav() {
    const QString path = sonarch::test::freshFolder() + QStringLiteral("/unusual.wav");
    // 48 buffers of 1000 samples make 48000 samples, which is 0.5 seconds at 96 kHz. The path is
    // set on the filesink itself, so it needs no quoting in the description. If the pipeline
    // fails, the result is an empty path, which the caller has to check.
    const bool written = sonarch::test::runPipeline(
        "audiotestsrc num-buffers=48 samplesperbuffer=1000 volume=0.5 ! "
        "audio/x-raw,format=S24LE,rate=96000,channels=1 ! wavenc ! filesink name=out",
        [&](GstBin* bin) {
            GstElement* out = gst_bin_get_by_name(bin, "out");
            g_object_set(out, "location", QFile::encodeName(path).constData(), nullptr);
            gst_object_unref(out);
        });
    return written ? path : QString();
}

// Plays `play` until `ended` says so; the loudest peak the meters read meanwhile, or -1 when the
// song did not end in time.
template <typename Play, typename Ended> double peakUntilEnd(Play play, Ended ended) {
    play();
    double loudest = 0.0;
    // The peak is read before the end is tested, so the last poll still counts. The limit of 5
    // seconds is ten times the length of the songs used here, and the -1 after a timeout falls
    // outside the range the callers accept.
    const bool done = QTest::qWaitFor(
        [&] {
            loudest = std::max(loudest, AudioSinkBin::currentPeak());
            return ended();
        },
        5000);
    return done ? loudest : -1.0;
}

} // namespace

TEST(AudioSinkBin, EveryPlayerReachesOutputsThatTakeAnyStreamAndOutputsThatTakeOneFormat) {
    using sonarch::test::Tone;
    using sonarch::test::toneFile;
    const QString wav = toneFile({.seconds = 0.5});
    const QString mp3 = toneFile({.seconds = 0.5, .format = Tone::Format::Mp3});
    const QString unusual = unusualWav();
    ASSERT_FALSE(unusual.isEmpty());

    // A fakesink does not keep time by default; sync=true makes it consume the sound at playing
    // speed, so there is time to read the peak while a song runs.
    const struct {
        const char* what;
        QByteArray output;
        bool takesToneStreams;
    } outputs[] = {
        {"an output that takes anything", "fakesink sync=true", true},
        {"an output that takes only 32-bit stereo at 48 kHz",
         "capsfilter caps=audio/x-raw,format=S32LE,layout=interleaved,rate=48000,channels=2 ! fakesink "
         "sync=true",
         false},
    };
    for (const auto& output : outputs) {
        SCOPED_TRACE(output.what);
        // Declared before the players of this round, so it is destroyed after them and they live
        // entirely under this output setting.
        OutputSetting setting(output.output);
        EXPECT_EQ(AudioSinkBin::outputTakesToneStreams(), output.takesToneStreams);

        sonarch::Dws2x voices;
        ASSERT_TRUE(voices.InitOutput(0, 2048, 4));
        for (const QString& file : {wav, mp3, unusual}) {
            SCOPED_TRACE(file.toStdString());
            // A new spy for each file starts its count at 0, and it exists before PlayFile so that
            // the end signal cannot be missed.
            QSignalSpy ended(&voices, &sonarch::Dws2x::StreamEnded);
            // A failed ASSERT inside the lambda leaves only the lambda. The end signal then does
            // not come, and the -1 from peakUntilEnd fails the check below as well.
            const double peak = peakUntilEnd([&] { ASSERT_GT(voices.PlayFile(file, 100, 100, 1000), 0); },
                                             [&] { return ended.count() == 1; });
            EXPECT_NEAR(peak, 0.5, 0.1) << "two voices";
            QTest::qWait(300); // the meter forgets the song
        }

        sonarch::MediaPlayer media;
        for (const QString& file : {wav, unusual}) {
            SCOPED_TRACE(file.toStdString());
            QSignalSpy ended(&media, &sonarch::MediaPlayer::EndOfStream);
            const double peak = peakUntilEnd(
                [&] {
                    media.OpenMedia(file);
                    media.Play();
                },
                [&] { return ended.count() == 1; });
            EXPECT_NEAR(peak, 0.5, 0.1) << "media player";
            QTest::qWait(300);
        }

        sonarch::Mp3Play mp3Player;
        QSignalSpy mp3Ended(&mp3Player, &sonarch::Mp3Play::PlayEnded);
        const double peak = peakUntilEnd(
            [&] {
                // Play is called only after the file has opened.
                ASSERT_EQ(mp3Player.OpenFile(mp3, {}), sonarch::Mp3Play::Opened);
                mp3Player.Play();
            },
            [&] { return mp3Ended.count() == 1; });
        EXPECT_NEAR(peak, 0.5, 0.1) << "MP3 player";
        QTest::qWait(300);
    }
    // This form asks about the description it is given and not about the environment setting,
    // which the loop has already put back.
    EXPECT_FALSE(AudioSinkBin::outputTakesToneStreams("nosuchsink")) << "an output that cannot be built";
}
