#include "platform/WavInfo.h"

#include <QByteArray>
#include <QFile>
#include <QtEndian>

namespace sonarch {

namespace {

// The sub-format of an extensible WAV: the first two bytes of its GUID are the plain tag.
quint16 formatTag(const QByteArray& fmt) {
    const quint16 tag = qFromLittleEndian<quint16>(fmt.constData());
    if (tag == 0xFFFE && fmt.size() >= 26)
        return qFromLittleEndian<quint16>(fmt.constData() + 24);
    return tag;
}

bool acceptedLayout(const WavInfo& info) {
    const bool bits = info.isFloat ? (info.bitsPerSample == 32 || info.bitsPerSample == 64)
                                   : (info.bitsPerSample == 8 || info.bitsPerSample == 16 ||
                                      info.bitsPerSample == 24 || info.bitsPerSample == 32);
    return bits && (info.channels == 1 || info.channels == 2) && info.sampleRate >= 8000 &&
           info.sampleRate <= 96000;
}

} // namespace

bool readWavInfo(const QString& path, WavInfo& info) {
    info = {};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray head = file.read(12);
    if (head.size() < 12 || !head.startsWith("RIFF") || head.mid(8, 4) != "WAVE")
        return false;
    bool haveFormat = false;
    const qint64 fileSize = file.size();
    for (;;) {
        const QByteArray chunk = file.read(8);
        if (chunk.size() < 8)
            return false;
        const qint64 size = qFromLittleEndian<quint32>(chunk.constData() + 4);
        const qint64 body = file.pos();
        const qint64 remaining = fileSize - body;
        const QByteArray id = chunk.left(4);
        if (id == "data") {
            if (!haveFormat)
                return false;
            info.dataOffset = file.pos();
            // A header written before the length was known may claim more than the file has.
            const qint64 bytes = qMin(size, remaining);
            info.dataBytes = bytes - bytes % info.frameBytes();
            return info.dataBytes > 0;
        }
        // Any other chunk must lie inside the file; the format chunk is read only as far as it
        // is used (40 bytes cover the extensible form).
        if (size > remaining)
            return false;
        if (id == "fmt ") {
            const QByteArray fmt = file.read(qMin<qint64>(size, 40));
            if (fmt.size() < 16)
                return false;
            const quint16 tag = formatTag(fmt);
            info.channels = qFromLittleEndian<quint16>(fmt.constData() + 2);
            info.sampleRate = int(qFromLittleEndian<quint32>(fmt.constData() + 4));
            info.bitsPerSample = qFromLittleEndian<quint16>(fmt.constData() + 14);
            info.isFloat = tag == 3;
            if ((tag != 1 && tag != 3) || !acceptedLayout(info))
                return false;
            haveFormat = true;
        }
        // Chunks are padded to an even size; a missing pad byte at the end is no data.
        if (!file.seek(qMin(body + size + (size & 1), fileSize)))
            return false;
    }
}

} // namespace sonarch
