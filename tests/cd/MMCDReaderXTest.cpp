/*
 * Runs the CD reader against a disc image instead of a drive: the fixture writes an image and its
 * PCM to a temporary folder and names it in SONARCH_CD_DEVICE, which has to happen before a reader
 * is built. ExtractTrack only starts the work; its outcome arrives through the ExtractError and
 * TrackExtracted signals, so the tests attach spies first and then wait. The remaining tests cover
 * the reader's saved settings and NormalizeFile, which rewrites a WAV in place and is fed files
 * built here byte by byte.
 */
#include "platform/MMCDReaderX.h"

#include "support/CdImage.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <cmath>

using sonarch::MMCDReaderX;

namespace {

// Bytes of PCM in one sector; sector counts are multiplied by it to get file sizes and offsets
// into pcm.
constexpr int kSector = sonarch::test::kCdSector;

struct ImageDrive : ::testing::Test {
    QTemporaryDir dir;
    QByteArray pcm;
    // Three different lengths, so a mixed-up track shows as a wrong length or wrong bytes.
    std::vector<int> sectors{150, 160, 170};
    void SetUp() override {
        qputenv("SONARCH_CD_DEVICE", sonarch::test::writeCdImage(dir.path(), sectors, pcm).toLocal8Bit());
    }
    // The variable belongs to the whole process; left set, it would point later tests at a folder
    // that is deleted with the fixture.
    void TearDown() override { qunsetenv("SONARCH_CD_DEVICE"); }
};

} // namespace

TEST_F(ImageDrive, ImageReadsAsADriveWithItsTracksAndLengths) {
    MMCDReaderX reader;
    ASSERT_EQ(reader.Devices().size(), 1);
    EXPECT_EQ(reader.Devices()[0].DeviceName, "disc.cue");
    ASSERT_TRUE(reader.OpenDevice());
    ASSERT_TRUE(reader.DriveReady());
    ASSERT_EQ(reader.Tracks().size(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(reader.Tracks()[i].TrackId, i + 1);
        EXPECT_EQ(reader.TrackLength(i + 1), sectors[i]);
    }
    // Track 2 starts where track 1 ends, so the starts differ by track 1's 150 sectors.
    EXPECT_EQ(reader.Tracks()[1].ValueA - reader.Tracks()[0].ValueA, 150);
    EXPECT_TRUE(reader.SetReadSpeed(8));
}

TEST_F(ImageDrive, ExtractedWavHoldsTheTracksPcmExactly) {
    MMCDReaderX reader;
    ASSERT_TRUE(reader.DriveReady());
    for (int mode : {1, 2}) {
        reader.CopyMode = mode;
        const QString wav = dir.path() + QStringLiteral("/Temp%1.WAV").arg(mode);
        // Both spies exist before the start, so a signal sent at once is still counted.
        QSignalSpy done(&reader, &MMCDReaderX::TrackExtracted);
        QSignalSpy errors(&reader, &MMCDReaderX::ExtractError);
        // ExtractTrack counts from 0, unlike TrackId and TrackLength: 1 is the second track, with
        // 160 sectors.
        ASSERT_TRUE(reader.ExtractTrack(1, wav));
        ASSERT_TRUE(done.wait(15000));
        EXPECT_EQ(errors.count(), 0);
        EXPECT_EQ(reader.ExtractPosition() - reader.ExtractStartPosition(), sectors[1]);
        QFile f(wav);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        ASSERT_EQ(bytes.size(), 44 + sectors[1] * kSector) << "mode " << mode;
        EXPECT_TRUE(bytes.startsWith("RIFF"));
        // The second track's PCM begins after the 150 sectors of the first; the 44 bytes skipped
        // in the file are its header.
        EXPECT_TRUE(bytes.mid(44) == pcm.mid(150 * kSector, sectors[1] * kSector)) << "mode " << mode;
    }
}

TEST_F(ImageDrive, ExtractionFailuresReportAnErrorThenTheEnd) {
    MMCDReaderX reader;
    ASSERT_TRUE(reader.DriveReady());
    struct Case {
        const char* name;
        int track;
        QString path;
    } cases[] = {{"no such track", 7, dir.path() + "/a.wav"},
                 {"unwritable file", 0, dir.path() + "/missing/folder/a.wav"}};
    for (const Case& c : cases) {
        QSignalSpy done(&reader, &MMCDReaderX::TrackExtracted);
        QSignalSpy errors(&reader, &MMCDReaderX::ExtractError);
        // The start succeeds even for a track or path that cannot work; the failure comes by
        // signal, and TrackExtracted still follows so a waiting caller is released.
        ASSERT_TRUE(reader.ExtractTrack(c.track, c.path));
        ASSERT_TRUE(done.wait(5000)) << c.name;
        EXPECT_EQ(errors.count(), 1) << c.name;
        EXPECT_FALSE(QFile::exists(c.path)) << c.name;
    }
}

TEST_F(ImageDrive, AbortEndsTheExtractionAndRemovesThePartialFile) {
    MMCDReaderX reader;
    ASSERT_TRUE(reader.DriveReady());
    const QString wav = dir.path() + "/Temp.WAV";
    QSignalSpy done(&reader, &MMCDReaderX::TrackExtracted);
    ASSERT_TRUE(reader.ExtractTrack(0, wav));
    QElapsedTimer clock;
    clock.start();
    reader.AbortExtract();
    EXPECT_LT(clock.elapsed(), 50); // Stop never waits for the drive
    // No second extraction starts until the first has reported its end.
    EXPECT_FALSE(reader.ExtractTrack(1, dir.path() + "/Other.WAV"));
    // The end still comes, so a batch can finish; a stopped track leaves no partial file,
    // while one that ended before the abort is whole.
    ASSERT_TRUE(done.wait(5000));
    EXPECT_FALSE(reader.Extracting());
    if (QFile::exists(wav)) {
        EXPECT_EQ(QFileInfo(wav).size(), 44 + sectors[0] * kSector);
    }
}

TEST(MMCDReaderXSettings, SaveThenLoadRestoresDeviceTypeModeAndOutput) {
    {
        // The inner block destroys the saving reader, so the values below can come only from what
        // was stored.
        MMCDReaderX reader;
        reader.DeviceIndex = 2;
        reader.DeviceType = 5;
        reader.CopyMode = 2;
        reader.OutputType = 3;
        reader.SaveSettings();
    }
    MMCDReaderX reader;
    EXPECT_EQ(reader.CopyMode, 1); // burst copy before any load
    reader.LoadSettings();
    EXPECT_EQ(reader.DeviceIndex, 2);
    EXPECT_EQ(reader.DeviceType, 5);
    EXPECT_EQ(reader.CopyMode, 2);
    EXPECT_EQ(reader.OutputType, 3);
}

namespace {
// Builds a stereo 16-bit WAV with the plain 44-byte header. Samples go low byte first: -2000 is
// F830 in hex and is stored as 30 F8.
QByteArray wav16(const std::vector<qint16>& samples) {
    QByteArray data;
    for (qint16 s : samples) {
        data.append(char(s & 0xff));
        data.append(char((s >> 8) & 0xff));
    }
    QByteArray h("RIFF");
    auto u32 = [&h](quint32 v) {
        for (int i = 0; i < 4; ++i)
            h.append(char((v >> (8 * i)) & 0xff));
    };
    // The RIFF size leaves out its own first 8 bytes: four samples make 8 data bytes, so 44 is
    // written for a file of 52.
    u32(36 + data.size());
    h.append("WAVEfmt ");
    u32(16);
    h.append(QByteArray::fromHex("01000200"));
    u32(44100);
    u32(44100 * 4);
    h.append(QByteArray::fromHex("04001000"));
    h.append("data");
    u32(data.size());
    return h + data;
}
// Reads the sample at index i, counting both channels. The quint8 casts keep a low byte of 80 hex
// or more from spreading its sign over the high byte.
qint16 sampleAt(const QByteArray& wav, int i) {
    return qint16(quint8(wav[44 + 2 * i]) | quint8(wav[45 + 2 * i]) << 8);
}
} // namespace

TEST(NormalizeFile, ScalesThePeakToThePercentAndLeavesSilenceAlone) {
    QTemporaryDir dir;
    const QString path = dir.path() + "/n.wav";
    {
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(wav16({1000, -2000, 500, 0}));
    }
    std::vector<int> phases;
    ASSERT_TRUE(sonarch::NormalizeFile(path, 50, [&](int, int phase) { phases.push_back(phase); }));
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    const QByteArray out = f.readAll();
    // The peak is 2000, and 50 percent of 32768 is 16384, a factor of 8.192; so -2000 becomes
    // -16384 and 1000 becomes 8192.
    EXPECT_EQ(sampleAt(out, 1), -16384);
    EXPECT_EQ(sampleAt(out, 0), 8192);
    EXPECT_EQ(sampleAt(out, 3), 0);
    ASSERT_FALSE(phases.empty());
    EXPECT_EQ(phases.front(), 0);
    EXPECT_EQ(phases.back(), 1);

    const QString silent = dir.path() + "/s.wav";
    QFile s(silent);
    s.open(QIODevice::WriteOnly);
    // With a peak of 0 there is no factor to scale by; the call still succeeds and the file keeps
    // its 52 bytes.
    s.write(wav16({0, 0, 0, 0}));
    s.close();
    EXPECT_TRUE(sonarch::NormalizeFile(silent, 100));
    EXPECT_EQ(QFileInfo(silent).size(), 44 + 8);

    const QString junk = dir.path() + "/j.wav";
    QFile j(junk);
    j.open(QIODevice::WriteOnly);
    j.write("not a wave file at all");
    j.close();
    EXPECT_FALSE(sonarch::NormalizeFile(junk, 100));
}
