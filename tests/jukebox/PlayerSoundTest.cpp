#include "PlayerFixture.h"

#include "encoding/Mp3enc2.h"
#include "jukebox/ToneControl.h"

#include <QProcess>

#include <cmath>

namespace sonarch::test {
namespace {

// What the program sends to its sound output, captured whole: the output setting writes a WAV.
class PlayerSoundTest : public PlayerFixture {
protected:
    QString heard = freshFolder(QStringLiteral("heard")) + QStringLiteral("/heard.wav");
    ScopedEnv output{
        "SONARCH_AUDIO_SINK",
        ("audioconvert ! audio/x-raw,format=S16LE ! wavenc ! filesink location=" + heard).toLocal8Bit()};

    // Plays the one queued entry to its end and returns what was heard.
    std::optional<Pcm> playToTheEnd() {
        bool played = false;
        QObject::connect(&player(), &PlayerControl::displayChanged,
                         [&] { played = played || state().player.IsPlaying; });
        pressPlay();
        if (!QTest::qWaitFor([&] { return played && !state().player.IsPlaying; }, 20000))
            return std::nullopt;
        // The output's file is whole once its pipeline is gone.
        player().MP().setFileName(QString());
        player().MP3().CloseFile();
        return readWav(heard);
    }
};

double rms(const Pcm& pcm, qint64 first, qint64 count) {
    double sum = 0;
    qint64 n = 0;
    for (qint64 f = first; f < first + count && f < pcm.frames(); ++f)
        for (int c = 0; c < pcm.channels; ++c, ++n)
            sum += std::pow(pcm.samples[size_t(f * pcm.channels + c)] / 32768.0, 2);
    return n ? std::sqrt(sum / double(n)) : 0.0;
}

// From the first sample with sound (a WMA begins with its encoder's priming, silent).
qint64 firstSound(const Pcm& pcm) {
    for (qint64 i = 0; i < qint64(pcm.samples.size()); ++i)
        if (std::abs(pcm.samples[size_t(i)]) > 300)
            return i / pcm.channels;
    return 0;
}

struct VolumeCase {
    const char* type;
    const char* title;
    int dualVoice;
};

class MediaPlayerVolume : public PlayerSoundTest, public ::testing::WithParamInterface<VolumeCase> {};

// The set volume holds from a song's first sample on the media player, whatever its type and the
// output setting: the first buffer the opening decodes is no louder than the rest of the song.
TEST_P(MediaPlayerVolume, TheSongStartsAtTheSetVolume) {
    const VolumeCase c = GetParam();
    const QString type = QLatin1String(c.type);
    const QString path = songs + QLatin1Char('/') + QLatin1String(c.title) + type.mid(1).toLower();
    if (type == QLatin1String("*.WAV"))
        ASSERT_TRUE(writeWav(path, tone(1.0)));
    else if (type == QLatin1String("*.OGG"))
        ASSERT_TRUE(
            encodeWithFfmpeg(path, 1.0, false, {QStringLiteral("-c:a"), QStringLiteral("libvorbis")}));
    else if (type == QLatin1String("*.AVI"))
        ASSERT_TRUE(encodeWithFfmpeg(path, 1.0, true,
                                     {QStringLiteral("-c:v"), QStringLiteral("mjpeg"), QStringLiteral("-c:a"),
                                      QStringLiteral("pcm_s16le")}));
    else
        ASSERT_TRUE(makeClip(path, {.seconds = 1.0, .video = false}));
    state().config.PlayFileType = type;
    state().config.DualVoiceOutput = c.dualVoice;
    enqueue({QLatin1String(c.title)});
    ASSERT_TRUE(player().UseMediaPlayer());

    const std::optional<Pcm> pcm = playToTheEnd();
    ASSERT_TRUE(pcm && pcm->seconds() > 0.8);
    const qint64 ms = pcm->rate / 1000;
    const qint64 first = firstSound(*pcm);
    const double start = rms(*pcm, first, 30 * ms);
    const double rest = rms(*pcm, first + 100 * ms, 600 * ms);
    ASSERT_GT(rest, 0.0);
    // Volume 35 is -10.14 dB: the start within 1.5 dB of the rest, not 10 dB above it.
    EXPECT_NEAR(20 * std::log10(start / rest), 0.0, 1.5) << start << " against " << rest;
    if (type == QLatin1String("*.WAV")) { // a tone of amplitude 0.5
        EXPECT_NEAR(20 * std::log10(rest / (0.5 / std::sqrt(2.0))), -10.14, 0.5);
    }
    EXPECT_TRUE(prompter.boxes.isEmpty()) << prompter.texts().join(QLatin1Char('|')).toStdString();
}

INSTANTIATE_TEST_SUITE_P(TypesAndOutputs, MediaPlayerVolume,
                         ::testing::Values(VolumeCase{"*.WAV", "Plain", 0}, VolumeCase{"*.OGG", "Vorbis", 0},
                                           VolumeCase{"*.OGG", "Vorbis", 1}, VolumeCase{"*.AVI", "Film", 0},
                                           VolumeCase{"*.WMA", "Sound", 0}, VolumeCase{"*.WMA", "Sound", 1}),
                         [](const ::testing::TestParamInfo<VolumeCase>& info) {
                             return std::string(info.param.type + 2) +
                                    (info.param.dualVoice ? "_TwoVoices" : "_Standard");
                         });

// A song shown by a click in the queue is opened, and its first sound decoded, at the volume of
// that moment: a volume set before Play still holds from the first sample.
TEST_F(PlayerSoundTest, AVolumeSetBetweenOpeningAndPlayHoldsFromTheFirstSample) {
    wav(QStringLiteral("Plain"), 1.0);
    state().config.PlayFileType = QStringLiteral("*.WAV");
    state().config.DualVoiceOutput = 0;
    enqueue({QStringLiteral("Plain")});
    queue().select(0);
    ASSERT_EQ(player().MP().ReadyState(), MediaPlayer::Complete);
    app.tone().KnobPressed();
    app.tone().KnobMouseMove(ToneControl::Knob::Volume,
                             ToneControl::topForLevel(ToneControl::Knob::Volume, 100));
    app.tone().KnobReleased();
    ASSERT_EQ(state().mixer.VolumeLevel, 100);

    const std::optional<Pcm> pcm = playToTheEnd();
    ASSERT_TRUE(pcm && pcm->seconds() > 0.8);
    const qint64 ms = pcm->rate / 1000;
    const double full = 0.5 / std::sqrt(2.0);
    EXPECT_NEAR(20 * std::log10(rms(*pcm, 0, 30 * ms) / full), 0.0, 0.5);
    EXPECT_NEAR(20 * std::log10(rms(*pcm, 100 * ms, 600 * ms) / full), 0.0, 0.5);
}

// The lag, in sample frames within +-limit, at which what was heard best matches the source's
// first samples (left channel).
int bestLag(const Pcm& source, const Pcm& heard, int limit) {
    int best = 0;
    double bestScore = -1e300;
    for (int lag = -limit; lag <= limit; ++lag) {
        double score = 0;
        for (qint64 f = limit; f < limit + 4000 && f + lag < heard.frames() && f < source.frames(); ++f)
            score += double(source.samples[size_t(f * source.channels)]) *
                     heard.samples[size_t((f + lag) * heard.channels)];
        if (score > bestScore) {
            bestScore = score;
            best = lag;
        }
    }
    return best;
}

// An MP3 made by an encoder that writes its delay and padding in the file's Info frame (the lame
// program, the program's own encoder) plays as exactly the sound that was encoded: no encoder
// delay before it, no padding after it.
TEST_F(PlayerSoundTest, AnMp3PlaysExactlyTheSoundThatWasEncoded) {
    Pcm source = tone(1.0, 441.0, 0.5);
    // A cosine, so the very first sample is loud: a song that starts late starts quiet.
    for (qint64 f = 0; f < source.frames(); ++f)
        for (int c = 0; c < source.channels; ++c)
            source.samples[size_t(f * source.channels + c)] =
                qint16(std::lround(16383 * std::cos(2 * M_PI * 441.0 * double(f) / source.rate)));
    const QString wav = freshFolder(QStringLiteral("source")) + QStringLiteral("/Source.wav");
    ASSERT_TRUE(writeWav(wav, source));

    QProcess lame;
    lame.start(QStringLiteral("lame"),
               {QStringLiteral("--quiet"), wav, songs + QStringLiteral("/ByLame.mp3")});
    ASSERT_TRUE(lame.waitForFinished(30000) && lame.exitCode() == 0);
    Mp3enc2 own;
    own.SetFiles(wav, songs + QStringLiteral("/ByOwn.MP3"));
    QSignalSpy finished(&own, &Mp3enc2::EncodeFinished);
    own.Encode();
    ASSERT_TRUE(finished.wait(30000));
    ASSERT_TRUE(own.lastSucceeded()) << own.lastError().toStdString();

    state().config.PlayFileType = QStringLiteral("*.MP3");
    state().config.DualVoiceOutput = 0;
    for (const char* title : {"ByLame", "ByOwn"}) {
        SCOPED_TRACE(title);
        queue().ClearQueue();
        enqueue({QLatin1String(title)});
        const std::optional<Pcm> heard = playToTheEnd();
        ASSERT_TRUE(heard);
        EXPECT_EQ(heard->frames(), source.frames());
        EXPECT_EQ(heard->rate, source.rate);
        EXPECT_EQ(bestLag(source, *heard, 50), 0);
        // Volume 35 (-10.14 dB) of a sample of half full scale.
        EXPECT_GT(std::abs(heard->samples[0]), 3000);
        EXPECT_EQ(state().player.SongDurationText, QStringLiteral("00:01"));
    }
    EXPECT_TRUE(prompter.boxes.isEmpty()) << prompter.texts().join(QLatin1Char('|')).toStdString();
}

} // namespace
} // namespace sonarch::test
