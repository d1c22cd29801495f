#include "platform/Mp3FrameIndex.h"

#include <QFile>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace sonarch {

namespace {

struct Header {
    int version = 0; // 1, 2, 25
    int layer = 0;
    int bitRate = 0;
    int sampleRate = 0;
    int channels = 0;
    int size = 0;
    int samplesPerFrame = 0;

    bool sameStream(const Header& other) const {
        return version == other.version && layer == other.layer && sampleRate == other.sampleRate;
    }
};

// kbit/s by [MPEG-1 or not][layer - 1][index]
constexpr int kBitRates[2][3][16] = {
    {{0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448, -1},
     {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384, -1},
     {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, -1}},
    {{0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256, -1},
     {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, -1},
     {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, -1}}};

constexpr int kSampleRates[3] = {44100, 48000, 32000}; // MPEG-1; halved for 2, quartered for 2.5

std::optional<Header> parseHeader(const uchar* p, qint64 available) {
    if (available < 4 || p[0] != 0xFF || (p[1] & 0xE0) != 0xE0)
        return std::nullopt;
    const int versionBits = (p[1] >> 3) & 3;
    const int layerBits = (p[1] >> 1) & 3;
    const int bitRateIndex = p[2] >> 4;
    const int rateIndex = (p[2] >> 2) & 3;
    if (versionBits == 1 || layerBits == 0 || rateIndex == 3)
        return std::nullopt;
    Header h;
    h.version = versionBits == 3 ? 1 : versionBits == 2 ? 2 : 25;
    h.layer = 4 - layerBits;
    const int kbps = kBitRates[h.version == 1 ? 0 : 1][h.layer - 1][bitRateIndex];
    if (kbps <= 0) // free format and the forbidden index are not indexed
        return std::nullopt;
    h.bitRate = kbps * 1000;
    h.sampleRate = kSampleRates[rateIndex] / (h.version == 1 ? 1 : h.version == 2 ? 2 : 4);
    h.channels = (p[3] >> 6) == 3 ? 1 : 2;
    const int padding = (p[2] >> 1) & 1;
    if (h.layer == 1) {
        h.samplesPerFrame = 384;
        h.size = (12 * h.bitRate / h.sampleRate + padding) * 4;
    } else if (h.layer == 2 || h.version == 1) {
        h.samplesPerFrame = 1152;
        h.size = 144 * h.bitRate / h.sampleRate + padding;
    } else {
        h.samplesPerFrame = 576;
        h.size = 72 * h.bitRate / h.sampleRate + padding;
    }
    return h;
}

// A header counts only when the frame after it starts with a header of the same stream (or the
// data ends right there), so that stray 0xFF bytes inside audio data are not taken for frames.
std::optional<Header> confirmedHeader(const uchar* data, qint64 pos, qint64 end, const Header* stream) {
    const auto h = parseHeader(data + pos, end - pos);
    if (!h || (stream && !h->sameStream(*stream)) || pos + h->size > end)
        return std::nullopt;
    const qint64 next = pos + h->size;
    if (next == end)
        return h;
    const auto following = parseHeader(data + next, end - next);
    if (!following || !following->sameStream(*h))
        return std::nullopt;
    return h;
}

// Layer III decoders put out this many samples ahead of the first one encoded, on top of the
// encoder's own delay that its tag gives.
constexpr int kDecoderDelay = 529;

int sideInfoSize(const Header& h) {
    return h.version == 1 ? (h.channels == 1 ? 17 : 32) : (h.channels == 1 ? 9 : 17);
}

bool isInfoFrame(const uchar* p, const Header& h) {
    if (h.layer != 3)
        return false;
    const int sideInfo = sideInfoSize(h);
    auto tagAt = [&](int offset, const char* tag) {
        return offset + 4 <= h.size && memcmp(p + offset, tag, 4) == 0;
    };
    return tagAt(4 + sideInfo, "Xing") || tagAt(4 + sideInfo, "Info") || tagAt(36, "VBRI");
}

struct Gapless {
    int delay = 0;
    int padding = 0;
};

// The encoder's tag that follows the Xing/Info fields: a 9-character version ("LAME3.100",
// "Lavf58.76", "Lavc60.3"), then 12 bytes of other facts, then the delay and the padding as two
// 12-bit numbers.
std::optional<Gapless> encoderTag(const uchar* p, const Header& h) {
    qint64 at = 4 + sideInfoSize(h);
    if (at + 8 > h.size || (memcmp(p + at, "Xing", 4) != 0 && memcmp(p + at, "Info", 4) != 0))
        return std::nullopt;
    const quint32 flags = (quint32(p[at + 4]) << 24) | (quint32(p[at + 5]) << 16) |
                          (quint32(p[at + 6]) << 8) | quint32(p[at + 7]);
    at += 8;
    at += (flags & 1 ? 4 : 0) + (flags & 2 ? 4 : 0) + (flags & 4 ? 100 : 0) + (flags & 8 ? 4 : 0);
    if (at + 24 > h.size)
        return std::nullopt;
    const uchar* tag = p + at;
    if (memcmp(tag, "LAME", 4) != 0 && memcmp(tag, "Lavf", 4) != 0 && memcmp(tag, "Lavc", 4) != 0)
        return std::nullopt;
    const uchar* d = tag + 21;
    return Gapless{(int(d[0]) << 4) | (d[1] >> 4), ((int(d[1]) & 0x0F) << 8) | d[2]};
}

qint64 skipId3v2(const uchar* data, qint64 size) {
    qint64 pos = 0;
    while (pos + 10 <= size && memcmp(data + pos, "ID3", 3) == 0) {
        const uchar* h = data + pos;
        const qint64 body = (qint64(h[6] & 0x7F) << 21) | (qint64(h[7] & 0x7F) << 14) |
                            (qint64(h[8] & 0x7F) << 7) | qint64(h[9] & 0x7F);
        pos += 10 + body + ((h[5] & 0x10) ? 10 : 0);
    }
    return std::min(pos, size);
}

qint64 endOfAudio(const uchar* data, qint64 size) {
    qint64 end = size;
    if (end >= 128 && memcmp(data + end - 128, "TAG", 3) == 0)
        end -= 128;
    if (end >= 32 && memcmp(data + end - 32, "APETAGEX", 8) == 0) {
        const uchar* f = data + end - 32;
        const qint64 tagSize =
            qint64(f[12]) | (qint64(f[13]) << 8) | (qint64(f[14]) << 16) | (qint64(f[15]) << 24);
        const bool hasHeader = f[23] & 0x80;
        end -= std::min(end, tagSize + (hasHeader ? 32 : 0));
    }
    return end;
}

quint64 scaleToNanoseconds(quint64 samples, int rate) {
    return samples / rate * 1000000000ULL + (samples % rate) * 1000000000ULL / rate;
}

} // namespace

std::optional<Mp3FrameIndex> Mp3FrameIndex::scan(QByteArrayView bytes) {
    const auto* data = reinterpret_cast<const uchar*>(bytes.data());
    const qint64 end = endOfAudio(data, bytes.size());
    qint64 pos = skipId3v2(data, end);

    std::optional<Header> stream;
    while (pos + 4 <= end && !(stream = confirmedHeader(data, pos, end, nullptr)))
        ++pos;
    if (!stream)
        return std::nullopt;

    Mp3FrameIndex index;
    index.mpegVersion_ = stream->version;
    index.layer_ = stream->layer;
    index.sampleRate_ = stream->sampleRate;
    index.channels_ = stream->channels;
    index.samplesPerFrame_ = stream->samplesPerFrame;
    index.frames_.reserve(static_cast<size_t>((end - pos) / std::max(stream->size, 24)) + 1);

    if (isInfoFrame(data + pos, *stream)) {
        index.hasInfoFrame_ = true;
        if (const std::optional<Gapless> gapless = encoderTag(data + pos, *stream)) {
            index.encoderDelay_ = gapless->delay;
            index.encoderPadding_ = gapless->padding;
        }
        pos += stream->size;
    }
    while (pos + 4 <= end) {
        // Each frame is confirmed by the one after it: junk that happens to start like a header
        // (0xFF 0xFB ...) must not pass for a frame. A real frame right before junk is lost
        // with it; damaged files are rare and one frame is 26 ms.
        if (const auto h = confirmedHeader(data, pos, end, &*stream)) {
            index.frames_.push_back({pos, h->size, h->bitRate});
            pos += h->size;
            continue;
        }
        ++pos; // lost sync: look for the next confirmed frame
    }
    if (index.frames_.empty())
        return std::nullopt;
    return index;
}

std::optional<Mp3FrameIndex> Mp3FrameIndex::scanFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() == 0)
        return std::nullopt;
    const uchar* mapped = file.map(0, file.size());
    if (mapped)
        return scan(QByteArrayView(mapped, file.size()));
    return scan(file.readAll());
}

qint64 Mp3FrameIndex::soundStart() const {
    const qint64 samples = qint64(frames_.size()) * samplesPerFrame_;
    if (encoderDelay_ == 0 && encoderPadding_ == 0)
        return 0;
    return std::min(samples, qint64(encoderDelay_) + kDecoderDelay);
}

qint64 Mp3FrameIndex::soundEnd() const {
    const qint64 samples = qint64(frames_.size()) * samplesPerFrame_;
    // The decoder's delay carries the sound past the padding's start; the frames end it all the same.
    const qint64 end = samples - std::max(0, encoderPadding_ - kDecoderDelay);
    return std::max(soundStart(), end);
}

quint64 Mp3FrameIndex::soundStartTime() const {
    return sampleRate_ > 0 ? scaleToNanoseconds(quint64(soundStart()), sampleRate_) : 0;
}

quint64 Mp3FrameIndex::soundEndTime() const {
    return sampleRate_ > 0 ? scaleToNanoseconds(quint64(soundEnd()), sampleRate_) : 0;
}

double Mp3FrameIndex::durationSeconds() const {
    return sampleRate_ > 0 ? double(soundEnd() - soundStart()) / sampleRate_ : 0.0;
}

int Mp3FrameIndex::bitRate() const {
    if (frames_.empty())
        return 0;
    qint64 bytes = 0;
    bool constant = true;
    for (const Frame& f : frames_) {
        bytes += f.size;
        constant = constant && f.bitRate == frames_.front().bitRate;
    }
    if (constant)
        return frames_.front().bitRate;
    const double seconds = double(frames_.size()) * samplesPerFrame_ / sampleRate_;
    return static_cast<int>(std::lround(double(bytes) * 8.0 / seconds));
}

quint64 Mp3FrameIndex::timeOfFrame(qint64 index) const {
    if (sampleRate_ <= 0 || index <= 0)
        return 0;
    return scaleToNanoseconds(quint64(index) * quint64(samplesPerFrame_), sampleRate_);
}

int Mp3FrameIndex::frameAtTime(quint64 nanoseconds) const {
    if (frames_.empty() || sampleRate_ <= 0)
        return 0;
    // Samples from nanoseconds without overflow, whole seconds and the remainder apart; rounded,
    // because timeOfFrame() truncates and must map back to the same frame.
    const quint64 samples =
        nanoseconds / 1000000000ULL * quint64(sampleRate_) +
        ((nanoseconds % 1000000000ULL) * quint64(sampleRate_) + 500000000ULL) / 1000000000ULL;
    const quint64 frame = samples / quint64(samplesPerFrame_);
    return static_cast<int>(std::min<quint64>(frame, frames_.size() - 1));
}

} // namespace sonarch
