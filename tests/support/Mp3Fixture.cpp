/*
 * Makes MP3 audio with a GStreamer pipeline and lays out ID3v1 tags by hand. shortMp3Bytes runs
 * encodeShortMp3 on its first call, which encodes to a file in a fresh folder and reads that back.
 * id3Block does not depend on it.
 */
#include "support/Mp3Fixture.h"

#include "platform/GstSupport.h"
#include "support/TestEnvironment.h"

#include <QFile>

#include <gtest/gtest.h>

namespace sonarch::test {

namespace {
QByteArray encodeShortMp3() {
    ensureGstInitialised();
    const QString path = freshFolder(QStringLiteral("mp3fixture")) + QStringLiteral("/tone.mp3");
    // 12 buffers of 1152 samples at 44.1 kHz: about 300 ms.
    const QByteArray description = "audiotestsrc wave=sine num-buffers=12 samplesperbuffer=1152 ! "
                                   "audio/x-raw,rate=44100,channels=1 ! audioconvert ! "
                                   "lamemp3enc target=bitrate bitrate=64 ! filesink location=\"" +
                                   path.toUtf8() + "\"";
    GError* error = nullptr;
    GstElement* pipeline = gst_parse_launch(description.constData(), &error);
    // Any error ends the attempt, even when a partly built pipeline came back, which then still
    // has to be released.
    if (error) {
        ADD_FAILURE() << "fixture pipeline: " << gErrorText(error).toStdString();
        g_error_free(error);
        if (pipeline)
            gst_object_unref(pipeline);
        return {};
    }
    gst_element_set_state(pipeline, GST_STATE_PLAYING);
    GstBus* bus = gst_element_get_bus(pipeline);
    GstMessage* message = gst_bus_timed_pop_filtered(
        bus, 10 * GST_SECOND, static_cast<GstMessageType>(GST_MESSAGE_EOS | GST_MESSAGE_ERROR));
    const bool finished = message && GST_MESSAGE_TYPE(message) == GST_MESSAGE_EOS;
    if (message)
        gst_message_unref(message);
    gst_object_unref(bus);
    // Stopping closes the file, so it is complete before readFile opens it below.
    gst_element_set_state(pipeline, GST_STATE_NULL);
    gst_object_unref(pipeline);
    if (!finished) {
        ADD_FAILURE() << "fixture MP3 was not encoded";
        return {};
    }
    return readFile(path);
}
} // namespace

const QByteArray& shortMp3Bytes() {
    // Runs once, and an empty result after a failure is kept as well, so later callers get no
    // second attempt.
    static const QByteArray bytes = encodeShortMp3();
    return bytes;
}

QByteArray id3Block(const QByteArray& title, const QByteArray& artist, const QByteArray& album,
                    const QByteArray& year, const QByteArray& comment, unsigned char genre) {
    // Pads short texts and cuts long ones, so the block has 128 bytes for any input: 3 + 30 + 30 +
    // 30 + 4 + 30 + 1. A title of 35 bytes loses its last 5.
    const auto pad = [](const QByteArray& bytes, int width) { return bytes.leftJustified(width, ' ', true); };
    return "TAG" + pad(title, 30) + pad(artist, 30) + pad(album, 30) + pad(year, 4) + pad(comment, 30) +
           QByteArray(1, static_cast<char>(genre));
}

} // namespace sonarch::test
