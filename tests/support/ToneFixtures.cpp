/*
 * Generates test tones through a GStreamer pipeline and keeps them for the life of the process.
 * toneFile builds a file name from the tone's fields, which doubles as the cache key, and calls
 * writeTone only when that name has not been made yet. writeTone turns the length into whole
 * buffers, assembles the pipeline text and runs it.
 */
#include "support/ToneFixtures.h"

#include "support/MediaFixtures.h"
#include "support/TestEnvironment.h"

#include "platform/GstSupport.h"

#include <QFile>
#include <QHash>

#include <gst/gst.h>

#include <algorithm>
#include <cmath>

namespace sonarch::test {

namespace {

bool writeTone(const Tone& tone, const QString& path) {
    // Buffers of about 10 ms that divide the length exactly, so the file is exact to the sample.
    const qint64 samples = std::llround(tone.seconds * tone.sampleRate);
    int samplesPerBuffer = std::max(tone.sampleRate / 100, 1);
    // Ends at 1 at the latest, which divides everything. At 44100 Hz, 2 s is 88200 samples, or 200
    // buffers of 441; 0.125 s rounds to 5513 samples, so the size drops from 441 to 149, giving 37
    // buffers.
    while (samples % samplesPerBuffer != 0)
        --samplesPerBuffer;
    const qint64 buffers = samples / samplesPerBuffer;
    const QByteArray encoder = tone.format == Tone::Format::Mp3
                                   ? QByteArrayLiteral("lamemp3enc target=bitrate bitrate=128 ! xingmux")
                                   : QByteArrayLiteral("wavenc");
    const QByteArray description =
        QStringLiteral("audiotestsrc wave=%1 freq=%2 volume=%3 num-buffers=%4 samplesperbuffer=%5 ! "
                       "audio/x-raw,format=S16LE,rate=%6,channels=%7 ! ")
            .arg(tone.amplitude > 0 ? QStringLiteral("sine") : QStringLiteral("silence"))
            .arg(tone.frequencyHz)
            .arg(tone.amplitude)
            .arg(buffers)
            .arg(samplesPerBuffer)
            .arg(tone.sampleRate)
            .arg(tone.channels)
            .toLatin1() +
        encoder + QByteArrayLiteral(" ! filesink name=out");

    ensureGstInitialised();
    const bool ok = runPipeline(description.constData(), [&path](GstBin* bin) {
        GstElement* out = gst_bin_get_by_name(bin, "out");
        // Setting the path as a property keeps spaces and quotes in it away from the pipeline
        // parser.
        g_object_set(out, "location", QFile::encodeName(path).constData(), nullptr);
        gst_object_unref(out);
    });
    return ok && QFile(path).size() > 0;
}

} // namespace

QString toneFile(const Tone& tone) {
    static QHash<QString, QString> made;
    static const QString folder = freshFolder(QStringLiteral("tones"));
    const QString name =
        QStringLiteral("tone-%1Hz-%2s-a%3-%4Hz-%5ch.%6")
            .arg(tone.frequencyHz)
            .arg(tone.seconds)
            .arg(tone.amplitude)
            .arg(tone.sampleRate)
            .arg(tone.channels)
            .arg(tone.format == Tone::Format::Mp3 ? QStringLiteral("mp3") : QStringLiteral("wav"));
    if (const auto it = made.constFind(name); it != made.constEnd())
        return *it;
    const QString path = folder + QLatin1Char('/') + name;
    // A failure is not remembered, so a later call for the same tone tries again.
    if (!writeTone(tone, path))
        return {};
    made.insert(name, path);
    return path;
}

} // namespace sonarch::test
