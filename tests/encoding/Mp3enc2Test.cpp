/*
 * Encodes generated WAV files with the built-in MP3 encoder and checks the results by decoding
 * them or asking ffprobe. A job gets its files through SetFiles, starts with Encode and reports
 * its end by a signal, with success read afterwards from lastSucceeded. Bad input and an aborted
 * job must also reach that signal, and must leave no output of their own. makeWav builds WAV files
 * byte by byte, so that unusual layouts and false headers can be tested too.
 */
#include "encoding/Mp3enc2.h"
#include "support/FfProbe.h"
#include "support/MediaFixtures.h"

#include <QDir>
#include <QStandardPaths>
#include <cmath>

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace sonarch;
using namespace sonarch::test;

namespace {

// Decodes an MP3 back to PCM with GStreamer.
std::optional<Pcm> decode(const QString& mp3, const QString& wav) {
    // The samples are fixed to 16 bits, so the peak checked later is on a scale up to 32767.
    const QByteArray pipeline = "filesrc name=src ! decodebin ! audioconvert ! audioresample ! "
                                "audio/x-raw,format=S16LE ! wavenc ! filesink name=sink";
    const bool ok = runPipeline(pipeline.constData(), [&](GstBin* bin) {
        // gst_bin_get_by_name hands out a new reference, so both elements are released again
        // below.
        GstElement* src = gst_bin_get_by_name(bin, "src");
        GstElement* sink = gst_bin_get_by_name(bin, "sink");
        g_object_set(src, "location", mp3.toLocal8Bit().constData(), nullptr);
        g_object_set(sink, "location", wav.toLocal8Bit().constData(), nullptr);
        gst_object_unref(src);
        gst_object_unref(sink);
    });
    return ok ? readWav(wav) : std::nullopt;
}

QByteArray firstFrame(const QString& path) {
    // 600 bytes are enough to reach the length header near the start of the first frame. A file
    // that does not open gives an empty array.
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.read(600) : QByteArray();
}

// Runs one job to its end and returns true if it finished exactly once, whether or not it
// succeeded; the caller checks that with lastSucceeded.
bool runJob(Mp3enc2& enc, QList<qint64>* progress = nullptr) {
    // Both spies are connected before the job starts, so no signal is missed. The wait below
    // counts just signals that come after it begins, so the end must be reported from the event
    // loop and not from within Encode.
    QSignalSpy finished(&enc, &Mp3enc2::EncodeFinished);
    QSignalSpy steps(&enc, &Mp3enc2::EncodeProgress);
    enc.Encode();
    if (!finished.wait(15000))
        return false;
    if (progress)
        for (const auto& args : steps)
            progress->append(args.at(0).toLongLong());
    return finished.size() == 1;
}

} // namespace

TEST(Mp3enc2, EncodesConstantAndVariableRateFilesWhoseLengthDecodesBack) {
    QTemporaryDir dir;
    const QString wav = dir.filePath("Song.WAV");
    ASSERT_TRUE(writeWav(wav, tone(2.0)));
    // "Info" marks a constant rate and "Xing" a variable one; the first number is the value handed
    // to setVbr.
    struct Case {
        int vbr;
        const char* header;
    } cases[] = {{0, "Info"}, {1, "Xing"}, {3, "Xing"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.vbr);
        Mp3enc2 enc;
        enc.setBitRate(128000);
        enc.setBitRate(192);
        enc.setVbr(c.vbr);
        const QString mp3 = dir.filePath(QStringLiteral("Song%1.MP3").arg(c.vbr));
        enc.SetFiles(wav, mp3);
        // The total counts sample frames, not bytes: 2.0 s * 44100 = 88200. It is known as soon as
        // the files are set.
        EXPECT_EQ(enc.ProgressTotal(), 88200);
        QList<qint64> progress;
        ASSERT_TRUE(runJob(enc, &progress));
        EXPECT_TRUE(enc.lastSucceeded()) << enc.lastError().toStdString();
        ASSERT_FALSE(progress.isEmpty());
        // The last step must reach the total exactly, and the values may not go backwards.
        EXPECT_EQ(progress.last(), 88200);
        EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
        // The length header sits in the first frame, at the very start of the file.
        const QByteArray head = firstFrame(mp3);
        // An MPEG frame starts with a byte of set bits. A tag placed in front of the audio would
        // fail here.
        EXPECT_EQ(quint8(head[0]), 0xFF);
        EXPECT_TRUE(head.contains(c.header));
        const auto back = decode(mp3, dir.filePath("back.wav"));
        ASSERT_TRUE(back.has_value());
        // An MP3 frame holds 1152 samples, about 26 ms at 44100 Hz, so the tolerance allows for a
        // little more than two frames of padding.
        EXPECT_NEAR(back->seconds(), 2.0, 0.06);
        // Looks from a quarter of the way in, so a file of the right length that holds silence
        // does not pass.
        EXPECT_GT(back->peak(back->frames() / 4, back->frames() / 2), 8000);
    }
}

TEST(Mp3enc2, AFileThatIsNotAWavFailsWithoutOutputAndStillFinishes) {
    QTemporaryDir dir;
    const QString fake = dir.filePath("Fake.WAV");
    QFile f(fake);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(50000, 'x'));
    f.close();
    Mp3enc2 enc;
    enc.SetFiles(fake, dir.filePath("Fake.MP3"));
    // The total is 0 when the source can't be read as a WAV, and encoding may still be started.
    EXPECT_EQ(enc.ProgressTotal(), 0);
    ASSERT_TRUE(runJob(enc));
    EXPECT_FALSE(enc.lastSucceeded());
    EXPECT_FALSE(QFile::exists(dir.filePath("Fake.MP3")));
    // The source must be left untouched by the failure.
    EXPECT_EQ(QFile(fake).size(), 50000);
}

TEST(Mp3enc2, AbortEndsTheJobAndRemovesOnlyItsOwnWorkLeavingAnEarlierMp3AsItWas) {
    QTemporaryDir dir;
    const QString wav = dir.filePath("Long.WAV");
    // Two minutes of sound keep the job busy long enough for the abort to meet it at work.
    ASSERT_TRUE(writeWav(wav, tone(120.0)));
    const QByteArray earlier = "an MP3 the user already had";
    {
        QFile old(dir.filePath("Long.MP3"));
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write(earlier);
    }
    Mp3enc2 enc;
    enc.SetFiles(wav, dir.filePath("Long.MP3"));
    QSignalSpy finished(&enc, &Mp3enc2::EncodeFinished);
    enc.Encode();
    EXPECT_TRUE(enc.isEncoding());
    // This asks for the end and the finished signal confirms it, so the state is checked after the
    // wait.
    enc.AbortEncode();
    ASSERT_TRUE(finished.wait(15000));
    EXPECT_FALSE(enc.isEncoding());
    EXPECT_FALSE(enc.lastSucceeded());
    QFile old(dir.filePath("Long.MP3"));
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), earlier);
    // The two files are Long.WAV and Long.MP3. Hidden files are counted as well, so a work file
    // whose name starts with a dot would show up.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 2); // no work file left
    EXPECT_TRUE(QFile::exists(wav));
}

namespace {

// A WAV of `seconds` of a 440 Hz tone in any layout, with optional extra chunks before and
// after the data and a data chunk that claims more than the file holds.
struct WavLayout {
    // The cases below fill these fields by position, so a new field belongs at the end; in the
    // middle it would shift their values.
    int bits = 16;
    bool isFloat = false;
    bool extensible = false;
    int rate = 44100;
    int channels = 2;
    bool extraChunks = false;
    // The data chunk claims three times its real length, while the RIFF length stays true.
    bool truncated = false;
};

// Writes the lowest byte first, as WAV files need: 44100 is 0xAC44, so four bytes give 44 AC 00
// 00. A negative sample converted to quint64 keeps its two's complement bytes, so -2 in three
// bytes is FE FF FF.
QByteArray le(quint64 value, int bytes) {
    QByteArray out;
    for (int i = 0; i < bytes; ++i)
        out.append(char((value >> (8 * i)) & 0xFF));
    return out;
}

QByteArray makeWav(const WavLayout& w, double seconds) {
    // Counted per channel: 1.5 s at 44100 Hz gives 66150 frames, whatever the number of channels.
    const int frames = int(seconds * w.rate);
    const int bytesPerSample = w.bits / 8;
    QByteArray data;
    for (int f = 0; f < frames; ++f) {
        // Half of full scale, and the same value goes to every channel.
        const double v = 0.5 * std::sin(2 * M_PI * 440.0 * f / w.rate);
        for (int c = 0; c < w.channels; ++c) {
            if (w.isFloat && w.bits == 32) {
                const float x = float(v);
                // The bytes are copied as they lie in memory, which is the file's order on a
                // little-endian machine.
                data.append(reinterpret_cast<const char*>(&x), 4);
            } else if (w.isFloat) {
                data.append(reinterpret_cast<const char*>(&v), 8);
            } else if (w.bits == 8) {
                // 8-bit samples are unsigned with silence at 128, so the tone swings between 65
                // and 191.
                data.append(char(128 + int(v * 127)));
            } else {
                // Worked out in 64 bits, because a shift by 31 for 32-bit samples does not fit an
                // int. For 24 bits the maximum is 8388607.
                const qint64 max = (qint64(1) << (w.bits - 1)) - 1;
                data.append(le(quint64(qint64(v * max)), bytesPerSample));
            }
        }
    }
    // 3 stands for floating point and 1 for PCM. The extensible form puts 0xFFFE in its place and
    // carries this number in the sub-format instead.
    const int tag = w.isFloat ? 3 : 1;
    // For 16-bit stereo at 44100 Hz this gives 176400 bytes a second and 4 bytes a frame. The
    // chunk is 16 bytes long, or 40 with the extension.
    QByteArray fmt = le(w.extensible ? 0xFFFE : tag, 2) + le(w.channels, 2) + le(w.rate, 4) +
                     le(w.rate * w.channels * bytesPerSample, 4) + le(w.channels * bytesPerSample, 2) +
                     le(w.bits, 2);
    if (w.extensible) {
        // cbSize, valid bits, channel mask, then the sub-format GUID whose first two bytes are the tag.
        fmt += le(22, 2) + le(w.bits, 2) + le(w.channels == 1 ? 4 : 3, 4) + le(tag, 2) +
               QByteArray::fromHex("000000001000800000aa00389b71");
    }
    // The length is taken from the finished chunk, so it is right with and without the extension.
    QByteArray body = "WAVE" + QByteArray("fmt ") + le(fmt.size(), 4) + fmt;
    // The chunk's length is odd, so a zero byte follows that the length does not count. A reader
    // that skips 5 bytes instead of 6 misses the start of the data chunk.
    if (w.extraChunks)
        body += QByteArray("LIST") + le(5, 4) + QByteArray("INFOx") + QByteArray(1, '\0');
    body += QByteArray("data") + le(w.truncated ? data.size() * 3 : data.size(), 4) + data;
    // Left out for a truncated file, where a chunk after the data would fall inside the length
    // claimed and be taken for sound.
    if (w.extraChunks && !w.truncated)
        body += QByteArray("id3 ") + le(4, 4) + QByteArray("TAG!");
    return "RIFF" + le(body.size(), 4) + body;
}

} // namespace

TEST(Mp3enc2, EveryPcmAndFloatLayoutEncodesAtItsLengthAndHostileHeadersAreRefused) {
    if (QStandardPaths::findExecutable("ffprobe").isEmpty())
        GTEST_SKIP() << "ffprobe is not installed";
    QTemporaryDir dir;
    struct Case {
        const char* name;
        WavLayout layout;
    } cases[] = {
        {"8-bit mono 8 kHz", {8, false, false, 8000, 1}},
        {"16-bit stereo 44.1 kHz", {16, false, false, 44100, 2}},
        {"24-bit stereo 96 kHz", {24, false, false, 96000, 2}},
        {"24-bit extensible 48 kHz", {24, false, true, 48000, 2}},
        {"32-bit integer mono 22.05 kHz", {32, false, false, 22050, 1}},
        {"32-bit float stereo 48 kHz", {32, true, false, 48000, 2}},
        {"64-bit float extensible 32 kHz", {64, true, true, 32000, 2}},
        {"16-bit with extra chunks", {16, false, false, 44100, 2, true}},
        {"16-bit data chunk longer than the file", {16, false, false, 44100, 2, false, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString wav = dir.filePath("In.WAV");
        const QString mp3 = dir.filePath("Out.MP3");
        // The name is used again for each case, so an output left by the one before must not be
        // mistaken for this one's.
        QFile::remove(mp3);
        QFile file(wav);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(makeWav(c.layout, 1.5));
        file.close();
        Mp3enc2 enc;
        enc.setBitRate(128);
        enc.SetFiles(wav, mp3);
        // Holds for the data chunk with the false length too: it is encoded as far as the file
        // goes, and the duration below must still be 1.5 s.
        EXPECT_GT(enc.ProgressTotal(), 0);
        ASSERT_TRUE(runJob(enc));
        ASSERT_TRUE(enc.lastSucceeded()) << qPrintable(enc.lastError());
        const auto probe = ffprobe(mp3);
        ASSERT_TRUE(probe.has_value());
        EXPECT_EQ(probe->audioCodec, "mp3");
        EXPECT_NEAR(probe->duration, 1.5, 0.2);
    }

    // Headers that lie: a 44-byte file whose format chunk claims 4 GiB, a data chunk before any
    // format, 12-bit samples, 192 kHz, six channels. Each is refused without reading further.
    const QByteArray good = makeWav({}, 0.1);
    // The header of a plain file is 44 bytes: RIFF and WAVE in the first 12, the format chunk up
    // to 36, then 8 for the head of the data chunk. Offset 16 is the length of the format chunk.
    QByteArray hugeFmt = good.left(44);
    hugeFmt.replace(16, 4, le(0xFFFFFFF0u, 4));
    // The length 16 is true: 4 bytes for "WAVE", 8 for the chunk's head and 4 of data. The missing
    // format is what must be refused.
    QByteArray dataFirst = "RIFF" + le(16, 4) + "WAVE" + "data" + le(4, 4) + "abcd";
    QByteArray twelveBits = good;
    // Offset 34 is the bits per sample, 14 bytes into the format chunk's content, which starts at
    // 20.
    twelveBits.replace(34, 2, le(12, 2));
    QByteArray tooFast = makeWav({16, false, false, 192000, 2}, 0.1);
    QByteArray sixChannels = makeWav({16, false, false, 44100, 6}, 0.1);
    for (const QByteArray& bytes : {hugeFmt, dataFirst, twelveBits, tooFast, sixChannels}) {
        const QString wav = dir.filePath("Bad.WAV");
        QFile file(wav);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
        file.close();
        WavInfo info;
        // The header reader and the encoder are both asked, so a refusal by the first must also
        // end the job as a failure without a file.
        EXPECT_FALSE(readWavInfo(wav, info)) << bytes.left(48).toHex().constData();
        Mp3enc2 enc;
        enc.SetFiles(wav, dir.filePath("Bad.MP3"));
        ASSERT_TRUE(runJob(enc));
        EXPECT_FALSE(enc.lastSucceeded());
        EXPECT_FALSE(QFile::exists(dir.filePath("Bad.MP3")));
    }
}

// The seconds are rounded by themselves after the minutes are taken off, so 62.5 leaves 2.5, which
// becomes 02. Percentages are cut, not rounded: 999 of 1000 is 99, so 100 appears when the work is
// complete. A total of zero or less has no percentage and gives -1.
TEST(Mp3enc2, ProgressTextsAndPercents) {
    EXPECT_EQ(Mp3Progress::elapsedText(7.0), " Time.....  00:07");
    EXPECT_EQ(Mp3Progress::elapsedText(119.6), " Time.....  01:00"); // 59.6 s rounds to 60, shown as 00
    EXPECT_EQ(Mp3Progress::elapsedText(62.5), " Time.....  01:02");  // half to even
    EXPECT_EQ(Mp3Progress::elapsedText(600.0), " Time.....  10:00");
    struct {
        qint64 done, total;
        int percent;
    } cases[] = {{5, 1000, 0}, {999, 1000, 99}, {1000, 1000, 100}, {500, 1000, 50}, {0, 0, -1}, {10, -1, -1}};
    for (const auto& c : cases)
        EXPECT_EQ(Mp3Progress::wholePercent(c.done, c.total), c.percent) << c.done << "/" << c.total;
}
