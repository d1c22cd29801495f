#include "encoding/Mp3enc2.h"

#include <QFile>
#include <QMetaObject>
#include <QtEndian>

#include <lame/lame.h>

#include <cmath>
#include <functional>
#include <vector>

namespace sonarch {

bool readWavInfo(const QString& path, WavInfo& info) {
    info = {};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray head = file.read(12);
    if (head.size() < 12 || !head.startsWith("RIFF") || head.mid(8, 4) != "WAVE")
        return false;
    bool haveFormat = false;
    while (!file.atEnd()) {
        const QByteArray chunk = file.read(8);
        if (chunk.size() < 8)
            return false;
        const quint32 size = qFromLittleEndian<quint32>(chunk.constData() + 4);
        const QByteArray id = chunk.left(4);
        if (id == "fmt ") {
            const QByteArray fmt = file.read(size);
            if (fmt.size() < 16)
                return false;
            const quint16 tag = qFromLittleEndian<quint16>(fmt.constData());
            info.channels = qFromLittleEndian<quint16>(fmt.constData() + 2);
            info.sampleRate = int(qFromLittleEndian<quint32>(fmt.constData() + 4));
            info.bitsPerSample = qFromLittleEndian<quint16>(fmt.constData() + 14);
            // 0xFFFE is the extensible form; its sub-format is PCM for the files we accept.
            if (tag != 1 && tag != 0xFFFE)
                return false;
            haveFormat = true;
        } else if (id == "data") {
            if (!haveFormat)
                return false;
            info.dataOffset = file.pos();
            // A header written before the length was known may claim more than the file has.
            info.dataBytes = qMin<qint64>(size, file.size() - info.dataOffset);
            return (info.channels == 1 || info.channels == 2) && info.sampleRate >= 8000 &&
                   info.sampleRate <= 48000 && (info.bitsPerSample == 16 || info.bitsPerSample == 8);
        } else if (!file.seek(file.pos() + size + (size & 1))) {
            return false;
        }
        if (id == "fmt " && (size & 1))
            file.read(1);
    }
    return false;
}

Mp3enc2::Mp3enc2(QObject* parent) : QObject(parent) {}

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

void Mp3enc2::finish(bool ok, const QString& error) {
    join();
    running_ = false;
    lastOk_ = ok;
    lastError_ = error;
    Q_EMIT EncodeFinished();
}

namespace {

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

// Runs on the worker thread. Returns an empty text on success, else why it failed.
QString encodeFile(const EncodeSettings& settings, const std::atomic<bool>& abort,
                   const std::function<void(qint64)>& progress) {
    WavInfo wav;
    if (!readWavInfo(settings.input, wav))
        return QStringLiteral("not a PCM WAV file: %1").arg(settings.input);
    QFile in(settings.input);
    if (!in.open(QIODevice::ReadOnly) || !in.seek(wav.dataOffset))
        return QStringLiteral("cannot read %1").arg(settings.input);
    QFile out(settings.output);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return QStringLiteral("cannot write %1").arg(settings.output);

    LameHandle lame;
    if (!lame.flags)
        return QStringLiteral("the MP3 encoder could not start");
    lame_set_num_channels(lame.flags, wav.channels);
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
        lame_set_VBR(lame.flags, vbr_off);
        lame_set_brate(lame.flags, settings.kbps > 0 ? settings.kbps : 128);
    }
    if (lame_init_params(lame.flags) < 0)
        return QStringLiteral("the MP3 encoder does not accept these settings");

    const qint64 total = wav.frames();
    const int chunkFrames = 8192;
    const int bytesPerSample = wav.bitsPerSample / 8;
    std::vector<short> pcm(size_t(chunkFrames) * wav.channels);
    std::vector<unsigned char> mp3(size_t(1.25 * chunkFrames) + 7200);
    qint64 done = 0;
    qint64 reported = -1;
    while (done < total) {
        if (abort)
            return QStringLiteral("aborted");
        const qint64 frames = qMin<qint64>(chunkFrames, total - done);
        const QByteArray raw = in.read(frames * wav.channels * bytesPerSample);
        if (raw.size() != frames * wav.channels * bytesPerSample)
            return QStringLiteral("cannot read %1").arg(settings.input);
        const auto* bytes = reinterpret_cast<const unsigned char*>(raw.constData());
        for (qint64 i = 0; i < frames * wav.channels; ++i)
            pcm[size_t(i)] = bytesPerSample == 2 ? qFromLittleEndian<qint16>(bytes + 2 * i)
                                                 : short((int(bytes[i]) - 128) << 8);
        const int n = wav.channels == 2 ? lame_encode_buffer_interleaved(lame.flags, pcm.data(), int(frames),
                                                                         mp3.data(), int(mp3.size()))
                                        : lame_encode_buffer(lame.flags, pcm.data(), pcm.data(), int(frames),
                                                             mp3.data(), int(mp3.size()));
        if (n < 0 || out.write(reinterpret_cast<const char*>(mp3.data()), n) != n)
            return QStringLiteral("cannot write %1").arg(settings.output);
        done += frames;
        // Signals about every percent keep the window's event queue short.
        if (reported < 0 || done - reported >= qMax<qint64>(total / 100, 1) || done == total) {
            progress(done);
            reported = done;
        }
    }
    const int n = lame_encode_flush(lame.flags, mp3.data(), int(mp3.size()));
    if (n < 0 || out.write(reinterpret_cast<const char*>(mp3.data()), n) != n)
        return QStringLiteral("cannot write %1").arg(settings.output);
    unsigned char tag[2880];
    const size_t tagSize = lame_get_lametag_frame(lame.flags, tag, sizeof tag);
    if (tagSize > 0 && tagSize <= sizeof tag) {
        if (!out.seek(0) || out.write(reinterpret_cast<const char*>(tag), qint64(tagSize)) != qint64(tagSize))
            return QStringLiteral("cannot write %1").arg(settings.output);
    }
    if (!out.flush())
        return QStringLiteral("cannot write %1").arg(settings.output);
    return {};
}

} // namespace

void Mp3enc2::Encode() {
    if (running_)
        return;
    join();
    abort_ = false;
    running_ = true;
    const EncodeSettings settings{input_, output_, kbps_, vbr_};
    worker_ = std::thread([this, settings] {
        const QString error = encodeFile(settings, abort_, [this](qint64 done) {
            QMetaObject::invokeMethod(
                this, [this, done] { Q_EMIT EncodeProgress(done); }, Qt::QueuedConnection);
        });
        if (!error.isEmpty()) {
            // An incomplete MP3 made by this job is not a song; the input is never touched.
            QFile::remove(settings.output);
        }
        QMetaObject::invokeMethod(
            this, [this, error] { finish(error.isEmpty(), error); }, Qt::QueuedConnection);
    });
}

namespace Mp3Progress {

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

int wholePercent(qint64 done, qint64 total) {
    if (total <= 0)
        return -1;
    const double tenths = std::nearbyint(double(done) / double(total) * 1000.0);
    return int(tenths) / 10;
}

} // namespace Mp3Progress

} // namespace sonarch
