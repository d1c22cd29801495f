/*
 * Generates the PCM of a disc track by track while composing the matching cue sheet, then writes
 * both files. The running sector count makes each track start where the one before it ends.
 */
#include "support/CdImage.h"

#include <QFile>

#include <cmath>

namespace sonarch::test {

QString writeCdImage(const QString& folder, const std::vector<int>& sectorsPerTrack, QByteArray& pcm) {
    pcm.clear();
    QString cue = QStringLiteral("FILE \"disc.bin\" BINARY\n");
    int sector = 0;
    for (size_t t = 0; t < sectorsPerTrack.size(); ++t) {
        // The start sector becomes minutes, seconds and frames at 75 frames a second: sector 4575
        // is 61 seconds, written 01:01:00.
        cue += QStringLiteral("  TRACK %1 AUDIO\n    INDEX 01 %2:%3:%4\n")
                   .arg(t + 1, 2, 10, QChar('0'))
                   .arg(sector / 75 / 60, 2, 10, QChar('0'))
                   .arg(sector / 75 % 60, 2, 10, QChar('0'))
                   .arg(sector % 75, 2, 10, QChar('0'));
        // A stereo frame of 16-bit samples takes 4 bytes, so a sector holds 588.
        const int frames = sectorsPerTrack[t] * kCdSector / 4;
        for (int i = 0; i < frames; ++i) {
            const qint16 left = qint16(8000 * std::sin(i * (t + 1) * 0.05));
            const qint16 right = qint16((i * 7 + int(t) * 1000) % 20000 - 10000);
            for (qint16 s : {left, right}) {
                // Samples are stored low byte first, whatever the host's byte order.
                pcm.append(char(s & 0xff));
                pcm.append(char((s >> 8) & 0xff));
            }
        }
        sector += sectorsPerTrack[t];
    }
    QFile bin(folder + QStringLiteral("/disc.bin"));
    if (bin.open(QIODevice::WriteOnly))
        bin.write(pcm);
    QFile cueFile(folder + QStringLiteral("/disc.cue"));
    if (cueFile.open(QIODevice::WriteOnly))
        cueFile.write(cue.toLatin1());
    return folder + QStringLiteral("/disc.cue");
}

} // namespace sonarch::test
