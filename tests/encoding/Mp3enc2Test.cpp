#include "encoding/Mp3enc2.h"
#include "support/MediaFixtures.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace sonarch;
using namespace sonarch::test;

namespace {

// Decodes an MP3 back to PCM with GStreamer.
std::optional<Pcm> decode(const QString& mp3, const QString& wav) {
    const QByteArray pipeline = "filesrc name=src ! decodebin ! audioconvert ! audioresample ! "
                                "audio/x-raw,format=S16LE ! wavenc ! filesink name=sink";
    const bool ok = runPipeline(pipeline.constData(), [&](GstBin* bin) {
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
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.read(600) : QByteArray();
}

bool runJob(Mp3enc2& enc, QList<qint64>* progress = nullptr) {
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
        EXPECT_EQ(enc.ProgressTotal(), 88200);
        QList<qint64> progress;
        ASSERT_TRUE(runJob(enc, &progress));
        EXPECT_TRUE(enc.lastSucceeded()) << enc.lastError().toStdString();
        ASSERT_FALSE(progress.isEmpty());
        EXPECT_EQ(progress.last(), 88200);
        EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
        // The length header sits in the first frame, at the very start of the file.
        const QByteArray head = firstFrame(mp3);
        EXPECT_EQ(quint8(head[0]), 0xFF);
        EXPECT_TRUE(head.contains(c.header));
        const auto back = decode(mp3, dir.filePath("back.wav"));
        ASSERT_TRUE(back.has_value());
        EXPECT_NEAR(back->seconds(), 2.0, 0.06);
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
    EXPECT_EQ(enc.ProgressTotal(), 0);
    ASSERT_TRUE(runJob(enc));
    EXPECT_FALSE(enc.lastSucceeded());
    EXPECT_FALSE(QFile::exists(dir.filePath("Fake.MP3")));
    EXPECT_EQ(QFile(fake).size(), 50000);
}

TEST(Mp3enc2, AbortEndsTheJobAndRemovesItsIncompleteOutput) {
    QTemporaryDir dir;
    const QString wav = dir.filePath("Long.WAV");
    ASSERT_TRUE(writeWav(wav, tone(120.0)));
    Mp3enc2 enc;
    enc.SetFiles(wav, dir.filePath("Long.MP3"));
    QSignalSpy finished(&enc, &Mp3enc2::EncodeFinished);
    enc.Encode();
    EXPECT_TRUE(enc.isEncoding());
    enc.AbortEncode();
    ASSERT_TRUE(finished.wait(15000));
    EXPECT_FALSE(enc.isEncoding());
    EXPECT_FALSE(enc.lastSucceeded());
    EXPECT_FALSE(QFile::exists(dir.filePath("Long.MP3")));
    EXPECT_TRUE(QFile::exists(wav));
}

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
