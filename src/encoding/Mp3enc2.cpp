/*
 * Converts a WAV file to MP3 through libmp3lame on a worker thread and formats the progress texts.
 * Encode() copies the settings; the thread then gets a work name, lets encodeFile fill that file
 * chunk by chunk, and commits or discards it. Progress and the result come back as queued calls,
 * so the signals are emitted on the object's own thread. abort_ is the one member the worker reads
 * while it runs, hence the atomic. Files and rates set during a job count only for the next one.
 */
#include "encoding/Mp3enc2.h"

#include "platform/OutputWorkFile.h"

#include <QFile>
#include <QMetaObject>
#include <QtEndian>

#include <lame/lame.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

namespace sonarch {

void wavSamplesToFloat(const WavInfo& info, const char* raw, qint64 frames, float* out) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(raw);
    const qint64 count = frames * info.channels;
    // Float formats take the negated bit count as their case, which keeps 32-bit integers (32) and
    // 32-bit floats (-32) apart.
    switch (info.isFloat ? -info.bitsPerSample : info.bitsPerSample) {
    case 8:
        // 8-bit WAV samples are unsigned with silence at 128: 0 gives -1.0 and 128 gives 0.0.
        for (qint64 i = 0; i < count; ++i)
            out[i] = float(int(bytes[i]) - 128) / 128.0f;
        break;
    case 16:
        for (qint64 i = 0; i < count; ++i)
            out[i] = float(qFromLittleEndian<qint16>(bytes + 2 * i)) / 32768.0f;
        break;
    case 24:
        for (qint64 i = 0; i < count; ++i) {
            // The bytes 00 00 80 become 0x80000000, shifted back -8388608, which gives -1.0.
            const unsigned char* b = bytes + 3 * i;
            // Shift the three bytes into the top of a 32-bit word to keep the sign.
            const qint32 v = qint32(quint32(b[0]) << 8 | quint32(b[1]) << 16 | quint32(b[2]) << 24) >> 8;
            out[i] = float(v) / 8388608.0f;
        }
        break;
    case 32:
        // Dividing as double rounds only once, in the final cast; a float cannot hold every 32-bit
        // integer.
        for (qint64 i = 0; i < count; ++i)
            out[i] = float(double(qFromLittleEndian<qint32>(bytes + 4 * i)) / 2147483648.0);
        break;
    case -32:
        for (qint64 i = 0; i < count; ++i)
            out[i] = std::clamp(qFromLittleEndian<float>(bytes + 4 * i), -1.0f, 1.0f);
        break;
    case -64:
        for (qint64 i = 0; i < count; ++i)
            out[i] = float(std::clamp(qFromLittleEndian<double>(bytes + 8 * i), -1.0, 1.0));
        break;
    default:
        std::fill(out, out + count, 0.0f);
    }
}

Mp3enc2::Mp3enc2(QObject* parent) : QObject(parent) {}

// Destroying a joinable std::thread ends the program, and the worker still uses `this`, so it is
// joined first. encodeFile looks at abort_ before each chunk, which keeps the wait short.
Mp3enc2::~Mp3enc2() {
    abort_ = true;
    join();
}

void Mp3enc2::setBitRate(int rate) {
    kbps_ = rate >= 1000 ? rate / 1000 : rate;
}

int Mp3enc2::SetFiles(const QString& input, const QString& output) {
    input_ = input;
    output_ = output;
    return 0;
}

qint64 Mp3enc2::ProgressTotal() const {
    WavInfo info;
    return readWavInfo(input_, info) ? info.frames() : 0;
}

void Mp3enc2::join() {
    if (worker_.joinable())
        worker_.join();
}

void Mp3enc2::AbortEncode() {
    abort_ = true;
}

// Runs as the worker's last queued call, so join() waits only for the thread to return. running_
// is cleared and the result stored before the signal, so a slot can read lastError() and call
// Encode() for the next job.
void Mp3enc2::finish(bool ok, const QString& error) {
    join();
    running_ = false;
    lastOk_ = ok;
    lastError_ = error;
    Q_EMIT EncodeFinished();
}

namespace {

// Closes the encoder on each return path of encodeFile. lame_init() gives null when it fails,
// hence the test.
struct LameHandle {
    lame_global_flags* flags = lame_init();
    ~LameHandle() {
        if (flags)
            lame_close(flags);
    }
};

struct EncodeSettings {
    QString input, output;
    int kbps = 128;
    int vbr = 0;
};

// Runs on the worker thread; writes `work`. Returns an empty text on success, else why it failed.
QString encodeFile(const EncodeSettings& settings, const QString& work, const std::atomic<bool>& abort,
                   const std::function<void(qint64)>& progress) {
    WavInfo wav;
    if (!readWavInfo(settings.input, wav))
        return QStringLiteral("not a WAV file this encoder can read: %1").arg(settings.input);
    QFile in(settings.input);
    if (!in.open(QIODevice::ReadOnly) || !in.seek(wav.dataOffset))
        return QStringLiteral("cannot read %1").arg(settings.input);
    QFile out(work);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return QStringLiteral("cannot write %1").arg(settings.output);

    LameHandle lame;
    if (!lame.flags)
        return QStringLiteral("the MP3 encoder could not start");
    lame_set_num_channels(lame.flags, wav.channels);
    // libmp3lame resamples a rate MP3 has no frame for (96 kHz) or that the bit rate cannot carry.
    lame_set_in_samplerate(lame.flags, wav.sampleRate);
    lame_set_mode(lame.flags, wav.channels == 1 ? MONO : JOINT_STEREO);
    // The first frame is kept free for the Xing/Info header written at the end, so players
    // can read the length of a VBR file at its start. No ID3v2 tag in front of it.
    lame_set_bWriteVbrTag(lame.flags, 1);
    lame_set_write_id3tag_automatic(lame.flags, 0);
    if (settings.vbr >= 1 && settings.vbr <= 3) {
        lame_set_VBR(lame.flags, vbr_default);
        lame_set_VBR_quality(lame.flags, float(settings.vbr * 2)); // V2, V4, V6
    } else {
        // Any other index means a constant bit rate, and a rate of zero or less becomes 128.
        lame_set_VBR(lame.flags, vbr_off);
        lame_set_brate(lame.flags, settings.kbps > 0 ? settings.kbps : 128);
    }
    if (lame_init_params(lame.flags) < 0)
        return QStringLiteral("the MP3 encoder does not accept these settings");

    const qint64 total = wav.frames();
    const int chunkFrames = 8192;
    std::vector<float> pcm(size_t(chunkFrames) * wav.channels);
    // LAME's worst case for one call is 1.25 times the samples per channel plus 7200 bytes: 17440
    // for 8192 frames.
    std::vector<unsigned char> mp3(size_t(1.25 * chunkFrames) + 7200);
    qint64 done = 0;
    // -1 makes the first chunk report. With 1000000 frames the step is 10000, so the chunks ending
    // at 8192 and 24576 report, but 16384 does not.
    qint64 reported = -1;
    while (done < total) {
        if (abort)
            return QStringLiteral("aborted");
        const qint64 frames = qMin<qint64>(chunkFrames, total - done);
        const QByteArray raw = in.read(frames * wav.frameBytes());
        if (raw.size() != frames * wav.frameBytes())
            return QStringLiteral("cannot read %1").arg(settings.input);
        wavSamplesToFloat(wav, raw.constData(), frames, pcm.data());
        const int n = wav.channels == 2
                          ? lame_encode_buffer_interleaved_ieee_float(lame.flags, pcm.data(), int(frames),
                                                                      mp3.data(), int(mp3.size()))
                          : lame_encode_buffer_ieee_float(lame.flags, pcm.data(), pcm.data(), int(frames),
                                                          mp3.data(), int(mp3.size()));
        // LAME may return 0 bytes while it gathers samples for a frame; only a negative n is an
        // encoding error.
        if (n < 0 || out.write(reinterpret_cast<const char*>(mp3.data()), n) != n)
            return QStringLiteral("cannot write %1").arg(settings.output);
        done += frames;
        // Signals about every percent keep the window's event queue short.
        if (reported < 0 || done - reported >= qMax<qint64>(total / 100, 1) || done == total) {
            progress(done);
            reported = done;
        }
    }
    // Writes out the samples LAME still holds; without it the song's end would be missing.
    const int n = lame_encode_flush(lame.flags, mp3.data(), int(mp3.size()));
    if (n < 0 || out.write(reinterpret_cast<const char*>(mp3.data()), n) != n)
        return QStringLiteral("cannot write %1").arg(settings.output);
    unsigned char tag[2880];
    // The header needs the final counts, so it is fetched after the flush. The call returns 0 when
    // there is no header and the needed size when the buffer is too small, hence both bounds.
    const size_t tagSize = lame_get_lametag_frame(lame.flags, tag, sizeof tag);
    if (tagSize > 0 && tagSize <= sizeof tag) {
        if (!out.seek(0) || out.write(reinterpret_cast<const char*>(tag), qint64(tagSize)) != qint64(tagSize))
            return QStringLiteral("cannot write %1").arg(settings.output);
    }
    // A full disk may show only when the buffer is written out, so flush and close are both
    // checked before the caller commits.
    if (!out.flush())
        return QStringLiteral("cannot write %1").arg(settings.output);
    out.close();
    if (out.error() != QFileDevice::NoError)
        return QStringLiteral("cannot write %1").arg(settings.output);
    return {};
}

} // namespace

void Mp3enc2::Encode() {
    if (running_)
        return;
    join();
    // Cleared before the thread starts, or an abort left from earlier would stop this job at its
    // first chunk.
    abort_ = false;
    running_ = true;
    const EncodeSettings settings{input_, output_, kbps_, vbr_};
    worker_ = std::thread([this, settings] {
        const QString work = OutputWorkFile::begin(settings.output);
        QString error = encodeFile(settings, work, abort_, [this](qint64 done) {
            QMetaObject::invokeMethod(
                this, [this, done] { Q_EMIT EncodeProgress(done); }, Qt::QueuedConnection);
        });
        if (!error.isEmpty()) {
            // An incomplete MP3 is no song: only this job's work file goes, the input and any
            // file of the output's name are never touched.
            OutputWorkFile::discard(work);
        } else if (!OutputWorkFile::commit(work, settings.output)) {
            error = QStringLiteral("cannot write %1").arg(settings.output);
        }
        // Posted after the commit or discard, so the output file is settled when EncodeFinished is
        // emitted.
        QMetaObject::invokeMethod(
            this, [this, error] { finish(error.isEmpty(), error); }, Qt::QueuedConnection);
    });
}

namespace Mp3Progress {

// 125.5 is 2 minutes and 5.5 seconds, shown as 02:06; 59.6 rounds to 60 and shows 00:00. Negative
// times count as 0.
QString elapsedText(double seconds) {
    if (seconds < 0)
        seconds = 0;
    const int minutes = int(std::floor(seconds / 60.0));
    int secs = int(std::nearbyint(seconds - 60.0 * minutes)); // default rounding: half to even
    if (secs >= 60)
        secs = 0;
    return QStringLiteral(" Time.....  %1:%2")
        .arg(minutes, 2, 10, QLatin1Char('0'))
        .arg(secs, 2, 10, QLatin1Char('0'));
}

// 1996 of 10000 is 199.6 tenths, rounded to 200, so 20; 1994 gives 199 and so 19.
int wholePercent(qint64 done, qint64 total) {
    if (total <= 0)
        return -1;
    const double tenths = std::nearbyint(double(done) / double(total) * 1000.0);
    return int(tenths) / 10;
}

} // namespace Mp3Progress

} // namespace sonarch
