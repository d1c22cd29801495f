/*
 * Checks that the described audio sink can be built and that releaseElement clears the caller's
 * pointer.
 */
#include "platform/GstSupport.h"

#include <gtest/gtest.h>

TEST(GstSupport, TestsSendAudioToFakeSink) {
    GstElement* sink = sonarch::makeElementFromDescription(sonarch::audioSinkDescription());
    ASSERT_NE(sink, nullptr);
    gst_object_ref_sink(sink);
    sonarch::releaseElement(sink);
    EXPECT_EQ(sink, nullptr);
}
