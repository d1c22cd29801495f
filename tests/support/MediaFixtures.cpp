/*
 * Makes sound and video files for tests along separate routes. Samples from tone and silence are
 * held in Pcm, joined with append, written by writeWav and read back by readWav; encodeMp3 writes
 * such a WAV first and sends it through runPipeline. makeClip and encodeWithFfmpeg take no
 * samples: both get generated inputs from ffmpegSources and hand the finished argument list to
 * runFfmpeg. midiNote builds its bytes by hand. GStreamer must be initialised before runPipeline
 * or encodeMp3 is called, as neither does it here.
 */
#include "support/MediaFixtures.h"

#include "support/TestEnvironment.h"

#include <QDataStream>
#include <QFile>
#include <QProcess>
#include <QStringList>

#include <gst/tag/tag.h>

#include <utility>

#include <cmath>
#include <numbers>

namespace sonarch::test {

// Frames become sample indexes by multiplying with channels: stereo peak(10, 5) scans samples 20
// to 29. The range is cut to the existing frames, so peak(-5, 10) scans frames 0 to 4, and an
// empty range gives 0. The result is an int because a sample of -32768 gives 32768, one more than
// a qint16 holds.
int Pcm::peak(qint64 first, qint64 count) const {
    int best = 0;
    const qint64 end = std::min(frames(), first + count) * channels;
    for (qint64 i = std::max<qint64>(0, first) * channels; i < end; ++i)
        best = std::max(best, std::abs(int(samples[size_t(i)])));
    return best;
}

// Joins the samples alone and keeps this object's rate and channels, so both sides must have the
// same format.
Pcm& Pcm::append(const Pcm& more) {
    samples.insert(samples.end(), more.samples.begin(), more.samples.end());
    return *this;
}

// The amplitude is a fraction of full scale from 0 to 1; above 1 the value no longer fits a
// qint16. One second at the defaults gives 44100 frames, which is 88200 samples.
Pcm tone(double seconds, double frequency, double amplitude, int rate, int channels) {
    Pcm pcm{rate, channels, {}};
    const auto frames = qint64(std::llround(seconds * rate));
    pcm.samples.reserve(size_t(frames * channels));
    for (qint64 i = 0; i < frames; ++i) {
        // The phase is computed from the frame number instead of being added up, so rounding
        // errors do not grow with the length.
        const auto value =
            qint16(std::lround(32767 * amplitude * std::sin(2 * std::numbers::pi * frequency * i / rate)));
        for (int c = 0; c < channels; ++c)
            pcm.samples.push_back(value);
    }
    return pcm;
}

Pcm silence(double seconds, int rate, int channels) {
    // Rounds to whole frames before multiplying by the channels, so that no frame is left
    // incomplete.
    return Pcm{rate, channels, std::vector<qint16>(size_t(std::llround(seconds * rate) * channels), 0)};
}

bool writeWav(const QString& path, const Pcm& pcm) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QDataStream out(&file);
    // QDataStream writes big-endian by default, while RIFF fields are little-endian.
    out.setByteOrder(QDataStream::LittleEndian);
    const quint32 dataBytes = quint32(pcm.samples.size() * 2);
    // Raw writes, because streaming a C string with << would put a length in front of it.
    out.writeRawData("RIFF", 4);
    // The RIFF size counts what follows it: 4 bytes of WAVE, 24 of the format chunk and 8 of the
    // data header, then the samples. One second of 44.1 kHz stereo has 176400 data bytes, so
    // 176436 is written.
    out << quint32(36 + dataBytes);
    out.writeRawData("WAVEfmt ", 8);
    // Chunk size 16, then format 1 (PCM), channels, rate, bytes per second, bytes per frame and
    // bits per sample. The stream operator writes as many bytes as the type has, so the casts fix
    // the layout.
    out << quint32(16) << quint16(1) << quint16(pcm.channels) << quint32(pcm.rate)
        << quint32(pcm.rate * pcm.channels * 2) << quint16(pcm.channels * 2) << quint16(16);
    out.writeRawData("data", 4);
    out << dataBytes;
    for (qint16 s : pcm.samples)
        out << s;
    return out.status() == QDataStream::Ok;
}

std::optional<Pcm> readWav(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray bytes = file.readAll();
    if (bytes.size() < 12 || !bytes.startsWith("RIFF") || bytes.mid(8, 4) != "WAVE")
        return std::nullopt;
    // The uchar casts matter: where char is signed, a byte of 0x80 or more would otherwise extend
    // its sign over the high byte.
    auto u16 = [&](qsizetype at) { return quint16(uchar(bytes[at]) | uchar(bytes[at + 1]) << 8); };
    auto u32 = [&](qsizetype at) { return quint32(u16(at) | quint32(u16(at + 2)) << 16); };
    Pcm pcm;
    bool haveFormat = false;
    for (qsizetype at = 12; at + 8 <= bytes.size();) {
        const QByteArray id = bytes.mid(at, 4);
        const qsizetype size = u32(at + 4);
        const qsizetype body = at + 8;
        if (id == "fmt " && size >= 16) {
            // Format 1 with 16 bits is accepted; any other encoding is refused instead of being
            // misread as samples.
            if (u16(body) != 1 || u16(body + 14) != 16)
                return std::nullopt;
            pcm.channels = u16(body + 2);
            pcm.rate = int(u32(body + 4));
            haveFormat = true;
        } else if (id == "data" && haveFormat) {
            // A declared size beyond the end of the file is cut to the bytes present, and an odd
            // last byte is dropped.
            const qsizetype count = std::min(size, bytes.size() - body) / 2;
            pcm.samples.resize(size_t(count));
            for (qsizetype i = 0; i < count; ++i)
                pcm.samples[size_t(i)] = qint16(u16(body + 2 * i));
            return pcm;
        }
        // Chunks are padded to an even length that their size does not count: a body of 5 bytes
        // moves on by 6.
        at = body + size + (size & 1);
    }
    return std::nullopt;
}

// Blocks the calling thread until the pipeline ends. True means that end of stream arrived; an
// error message or 30 seconds without either gives false.
bool runPipeline(const char* description, const std::function<void(GstBin*)>& setup) {
    GError* error = nullptr;
    GstElement* pipeline = gst_parse_launch(description, &error);
    if (!pipeline) {
        g_clear_error(&error);
        return false;
    }
    // The parser can return a pipeline and still set an error, so it is freed on this path too.
    g_clear_error(&error);
    // Runs before the state change, because file elements need their location by the time they
    // open.
    if (setup)
        setup(GST_BIN(pipeline));
    gst_element_set_state(pipeline, GST_STATE_PLAYING);
    GstBus* bus = gst_element_get_bus(pipeline);
    GstMessage* message =
        gst_bus_timed_pop_filtered(bus, 30 * GST_SECOND, GstMessageType(GST_MESSAGE_EOS | GST_MESSAGE_ERROR));
    const bool ok = message && GST_MESSAGE_TYPE(message) == GST_MESSAGE_EOS;
    if (message)
        gst_message_unref(message);
    gst_object_unref(bus);
    // Elements have to be back in the NULL state before the last reference goes; this also closes
    // the output file.
    gst_element_set_state(pipeline, GST_STATE_NULL);
    gst_object_unref(pipeline);
    return ok;
}

namespace {
// Sets the path as a property, so spaces and quotes in it need no escaping in the pipeline
// description. The name must exist in the bin. The lookup returns a new reference, which is
// dropped here.
void setLocation(GstBin* bin, const char* name, const QString& path) {
    GstElement* element = gst_bin_get_by_name(bin, name);
    g_object_set(element, "location", QFile::encodeName(path).constData(), nullptr);
    gst_object_unref(element);
}
} // namespace

bool encodeMp3(const Pcm& pcm, const QString& mp3Path, const Mp3Options& options) {
    const QString wav = freshFolder(QStringLiteral("pcm")) + QStringLiteral("/in.wav");
    if (!writeWav(wav, pcm))
        return false;
    const QByteArray encoder = options.variable
                                   ? QByteArrayLiteral("lamemp3enc target=quality quality=2")
                                   : QByteArrayLiteral("lamemp3enc target=bitrate cbr=true bitrate=") +
                                         QByteArray::number(options.bitRate);
    // With the default options this ends in "bitrate=128 ! xingmux ! filesink name=out". The
    // element called tags is there with id3v2 alone, so the setup below asks for it under the same
    // condition.
    const QByteArray description = "filesrc name=in ! wavparse ! audioconvert ! " + encoder +
                                   " ! xingmux ! " + (options.id3v2 ? "id3v2mux name=tags ! " : "") +
                                   "filesink name=out";
    return runPipeline(description.constData(), [&](GstBin* bin) {
        setLocation(bin, "in", wav);
        setLocation(bin, "out", mp3Path);
        if (options.id3v2) {
            GstElement* tags = gst_bin_get_by_name(bin, "tags");
            gst_tag_setter_add_tags(GST_TAG_SETTER(tags), GST_TAG_MERGE_REPLACE, GST_TAG_TITLE, "Front tag",
                                    nullptr);
            gst_object_unref(tags);
        }
    });
}

namespace {
// The -y option overwrites an existing file instead of stopping to ask. A missing ffmpeg, a crash,
// a non-zero exit code and a run of over 30 seconds all give false.
bool runFfmpeg(const QStringList& arguments) {
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral("ffmpeg"),
                 QStringList{QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y")} +
                     arguments);
    return ffmpeg.waitForFinished(30000) && ffmpeg.exitStatus() == QProcess::NormalExit &&
           ffmpeg.exitCode() == 0;
}

// Options in front of -i belong to the next input, so each source repeats its own -f lavfi. The
// duration goes into every source, as the generators would otherwise run without end.
QStringList ffmpegSources(double seconds, bool video, int width = 160, int height = 120) {
    const QString length = QString::number(seconds);
    QStringList arguments;
    if (video)
        arguments << QStringLiteral("-f") << QStringLiteral("lavfi") << QStringLiteral("-i")
                  << QStringLiteral("color=red:s=%1x%2:r=25:d=%3").arg(width).arg(height).arg(length);
    arguments << QStringLiteral("-f") << QStringLiteral("lavfi") << QStringLiteral("-i")
              << QStringLiteral("sine=frequency=440:sample_rate=44100:d=%1").arg(length);
    return arguments;
}
} // namespace

bool makeClip(const QString& path, const ClipOptions& options) {
    // ffmpeg rather than GStreamer's asfmux, whose WMV2 video does not play back.
    QStringList arguments = ffmpegSources(options.seconds, options.video, options.width, options.height);
    if (options.video)
        arguments << QStringLiteral("-c:v") << QStringLiteral("wmv2");
    arguments << QStringLiteral("-c:a") << QStringLiteral("wmav2");
    // Empty tags are left out, so the file gets no blank entry for them.
    for (auto [key, value] : {std::pair{"title", options.title}, std::pair{"artist", options.author},
                              std::pair{"copyright", options.copyright}})
        if (!value.isEmpty())
            arguments << QStringLiteral("-metadata")
                      << QStringLiteral("%1=%2").arg(QLatin1String(key), value);
    // Names the container outright, so the extension of the path does not decide it.
    arguments << QStringLiteral("-f") << QStringLiteral("asf") << path;
    return runFfmpeg(arguments);
}

bool encodeWithFfmpeg(const QString& path, double seconds, bool video, const QStringList& codecArguments) {
    // The path comes last, after the options that apply to it; without an -f among them ffmpeg
    // picks the container from the extension.
    return runFfmpeg(ffmpegSources(seconds, video) + codecArguments + QStringList{path});
}

QByteArray midiNote(double seconds) {
    // 96 ticks per quarter note at the default 120 beats a minute: 192 ticks a second.
    const auto ticks = quint32(std::lround(seconds * 192));
    QByteArray delta; // variable-length quantity, most significant group first
    // Seven bits per byte, lowest group first, each put in front of the last. The final byte has a
    // clear top bit and the earlier ones have it set: 192 ticks give 0x40, then 0x81 before it, so
    // 81 40. Zero still gives one byte.
    for (quint32 rest = ticks, flag = 0;; flag = 0x80) {
        delta.prepend(char((rest & 0x7F) | flag));
        rest >>= 7;
        if (!rest)
            break;
    }
    QByteArray track = QByteArray::fromHex("00C000"     // piano
                                           "00903C64"); // note on, middle C
    track += delta + QByteArray::fromHex("803C40"       // note off
                                         "00FF2F00");   // end of track
    // Header chunk: six bytes of format 0, one track, 96 ticks per quarter note.
    QByteArray file = QByteArray::fromHex("4D546864"
                                          "00000006"
                                          "0000"
                                          "0001"
                                          "0060");
    file += QByteArray::fromHex("4D54726B"); // track chunk
    // The length counts the events alone, without the chunk name or itself, most significant byte
    // first. A one-second note has 16 bytes.
    const auto size = quint32(track.size());
    file += char(size >> 24);
    file += char(size >> 16);
    file += char(size >> 8);
    file += char(size);
    return file + track;
}

} // namespace sonarch::test
