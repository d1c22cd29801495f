#include "PlayerFixture.h"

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
                                           VolumeCase{"*.WMA", "Sound", 0}, VolumeCase{"*.WMA", "Sound", 1}));

} // namespace
} // namespace sonarch::test
