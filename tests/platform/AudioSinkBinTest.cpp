#include "platform/AudioSinkBin.h"

#include "platform/GstSupport.h"

#include <QElapsedTimer>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using sonarch::AudioSinkBin;
using ToneBand = AudioSinkBin::ToneBand;

namespace {

double bandGain(GstElement* bin, const char* band) {
    GstElement* tone = gst_bin_get_by_name(GST_BIN(bin), "tone");
    double gain = -100.0;
    if (tone) {
        g_object_get(tone, band, &gain, nullptr);
        gst_object_unref(tone);
    }
    return gain;
}

GstElement* ownedBin() {
    return GST_ELEMENT(gst_object_ref_sink(AudioSinkBin::create()));
}

// The loudest peak seen while the event loop runs for ms.
double peakOver(int ms) {
    double loudest = 0.0;
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms) {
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
    bins.push_back(ownedBin());
    for (GstElement* bin : bins) {
        EXPECT_DOUBLE_EQ(bandGain(bin, "band0"), 12.0);
        EXPECT_DOUBLE_EQ(bandGain(bin, "band1"), 0.0);
        EXPECT_DOUBLE_EQ(bandGain(bin, "band2"), -6.0);
    }

    // A bin that has gone leaves the others reachable.
    sonarch::releaseElement(bins[0]);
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
    GstElement* sink = AudioSinkBin::create();
    ASSERT_TRUE(pipeline && source && sink);
    gst_bin_add_many(GST_BIN(pipeline), source, sink, nullptr);
    ASSERT_TRUE(gst_element_link(source, sink));

    EXPECT_EQ(AudioSinkBin::currentPeak(), 0.0);
    gst_element_set_state(pipeline, GST_STATE_PLAYING);
    EXPECT_NEAR(peakOver(400), 0.5, 0.02);

    // The meter's messages are consumed by the bin: the bus sees none of them.
    GstBus* bus = gst_element_get_bus(pipeline);
    while (GstMessage* message = gst_bus_pop(bus)) {
        const GstStructure* s = gst_message_get_structure(message);
        EXPECT_FALSE(s && gst_structure_has_name(s, "level"));
        gst_message_unref(message);
    }
    gst_object_unref(bus);

    // Paused, the bin stops counting soon after.
    gst_element_set_state(pipeline, GST_STATE_PAUSED);
    QTest::qWait(400);
    EXPECT_EQ(AudioSinkBin::currentPeak(), 0.0);
    sonarch::releaseElement(pipeline);
}
