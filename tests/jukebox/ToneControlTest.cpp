#include "PlayerFixture.h"

#include "app/state/VolumeCurve.h"
#include "jukebox/ToneControl.h"
#include "platform/BWMixer.h"

#include <QElapsedTimer>

#include <algorithm>

namespace sonarch::test {
namespace {

using Knob = ToneControl::Knob;

// The application object with the mixer's controls reported, as after the first activation.
class ToneControlTest : public PlayerFixture {
protected:
    ToneControlTest() { app.mixer().InitMixer(); }
    ~ToneControlTest() override {
        // Tone levels are process-wide: leave them flat for the next test.
        setMixer(Knob::Treble, 50);
        setMixer(Knob::Bass, 50);
    }

    ToneControl& tone() { return app.tone(); }
    const int* ids(Knob knob) {
        const MixerControls& c = state().mixerControls;
        return knob == Knob::Treble ? c.TrebleControlIds : c.BassControlIds;
    }
    int mixerLevel(Knob knob) {
        return app.mixer().GetControlValue(ids(knob)[0], ids(knob)[1], 0).value_or(-1);
    }
    void setMixer(Knob knob, int level) { app.mixer().SetControlValue(ids(knob)[0], ids(knob)[1], 0, level); }
    int knobLevel(Knob knob) {
        const double top = knob == Knob::Volume   ? tone().volumeTop()
                           : knob == Knob::Treble ? tone().trebleTop()
                                                  : tone().bassTop();
        return ToneControl::levelForTop(knob, top);
    }
    void drag(Knob knob, int level) {
        tone().KnobPressed();
        tone().KnobMouseMove(knob, ToneControl::topForLevel(knob, level));
        tone().KnobReleased();
    }
    QString file(const QString& name) { return songs + QLatin1Char('/') + name; }
    // The loudest peak the meter reads while the event loop runs for ms.
    int peakOver(int ms) {
        const MixerControls& c = state().mixerControls;
        int loudest = 0;
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < ms) {
            loudest =
                std::max(loudest, app.mixer().GetControlValue(c.VuControl[0], c.VuControl[1], 0).value_or(0));
            QTest::qWait(10);
        }
        return loudest;
    }
};

TEST_F(ToneControlTest, DragHoldsTheKnobToItsTrackAndRoundsTheLevel) {
    const struct Case {
        const char* what;
        double top;
        double shownTop;
        int level;
    } cases[] = {
        {"above the track", 100, 275, 100},
        {"below the track", 2000, 1085, 0},
        {"at 401", 401, 401, 84},
        {"at 684 (49.506)", 684, 684, 50},
    };
    for (const Case& c : cases) {
        tone().KnobPressed();
        tone().KnobMouseMove(Knob::Volume, c.top);
        tone().KnobReleased();
        EXPECT_EQ(tone().volumeTop(), c.shownTop) << c.what;
        EXPECT_EQ(state().mixer.VolumeLevel, c.level) << c.what;
        EXPECT_EQ(state().player.RestoreVolume, c.level) << c.what;
    }
    EXPECT_FALSE(state().player.KnobDragging);

    // The tone knobs reach the mixer; a move without a press changes nothing.
    drag(Knob::Treble, 80);
    drag(Knob::Bass, 20);
    EXPECT_EQ(mixerLevel(Knob::Treble), 80);
    EXPECT_EQ(mixerLevel(Knob::Bass), 20);
    EXPECT_EQ(state().mixer.TrebleLevel, 80);
    tone().KnobMouseMove(Knob::Treble, ToneControl::topForLevel(Knob::Treble, 10));
    EXPECT_EQ(mixerLevel(Knob::Treble), 80);
    EXPECT_EQ(knobLevel(Knob::Treble), 80);

    // During a Fade Stop the volume to return to stays the one the fade started from.
    state().player.FadeStopActive = true;
    state().player.RestoreVolume = 35;
    drag(Knob::Volume, 90);
    EXPECT_EQ(state().player.RestoreVolume, 35);
}

TEST_F(ToneControlTest, LoadTBAppliesEachSongsOwnLevelsAndSpeedOrTheDefaults) {
    state().player.DefaultTreble = 50;
    state().player.DefaultBass = 40;
    const struct Case {
        const char* title;
        const char* tbName;
        QByteArray tb;
        const char* spdName;
        QByteArray spd;
        int treble, bass, speed;
        const char* shown;
    } cases[] = {
        {"Own", "Own.TB", " 80 \r\n 30 \r\n 0 \r\n", "Own.SPD", " 90 \r\n", 80, 30, 90, "110"},
        {"Plain", nullptr, {}, nullptr, {}, 50, 40, 100, "100"},
        {"Lower", "lower.tb", " 65 \n 55 \n", "lower.spd", " 120 \n", 65, 55, 120, "80"},
        {"OneLine", "OneLine.TB", " 70 \r\n", nullptr, {}, 70, 40, 100, "100"},
        {"ThirdLine", "ThirdLine.TB", " 60 \r\n 60 \r\n 95 \r\n", nullptr, {}, 60, 60, 100, "100"},
        {"ZeroSpeed", nullptr, {}, "ZeroSpeed.SPD", " 0 \r\n", 50, 40, 100, "100"},
        {"NegativeSpeed", nullptr, {}, "NegativeSpeed.SPD", "-5 \r\n", 50, 40, 100, "100"},
        {"EmptyFiles", "EmptyFiles.TB", "", "EmptyFiles.SPD", "", 50, 40, 100, "100"},
        {"OutOfRange", "OutOfRange.TB", " 150 \r\n-20 \r\n", nullptr, {}, 100, 0, 100, "100"},
    };
    for (const Case& c : cases) {
        queue().Append(songs + QLatin1Char('/'), QLatin1String(c.title));
        if (c.tbName)
            write(file(QLatin1String(c.tbName)), c.tb);
        if (c.spdName)
            write(file(QLatin1String(c.spdName)), c.spd);
    }
    QSignalSpy speedShown(&tone(), &ToneControl::speedTextChanged);
    for (int i = 0; i < int(std::size(cases)); ++i) {
        const Case& c = cases[i];
        state().QueueIndex = i;
        tone().LoadTB();
        EXPECT_EQ(knobLevel(Knob::Treble), c.treble) << c.title;
        EXPECT_EQ(knobLevel(Knob::Bass), c.bass) << c.title;
        EXPECT_EQ(mixerLevel(Knob::Treble), c.treble) << c.title;
        EXPECT_EQ(mixerLevel(Knob::Bass), c.bass) << c.title;
        // The user's levels stay the defaults, so saving the mixer never keeps one song's tone.
        EXPECT_EQ(state().mixer.TrebleLevel, 50) << c.title;
        EXPECT_EQ(state().mixer.BassLevel, 40) << c.title;
        EXPECT_EQ(state().player.PlaySpeed, c.speed) << c.title;
        EXPECT_EQ(tone().speedText(), QLatin1String(c.shown)) << c.title;
    }
    EXPECT_FALSE(speedShown.isEmpty());

    // Opening a song for playing runs the same load.
    state().QueueIndex = 0;
    mp3(QStringLiteral("Own"));
    setMixer(Knob::Treble, 50);
    ASSERT_TRUE(player().GetSong(0));
    EXPECT_EQ(mixerLevel(Knob::Treble), 80);
    EXPECT_EQ(state().player.PlaySpeed, 90);
}

TEST_F(ToneControlTest, SavedFilesHoldTheDraggedLevelsAndTheSongSpeedByteForByte) {
    write(file(QStringLiteral("song.tb")), " 80 \r\n 30 \r\n");
    enqueue({QStringLiteral("Song")});
    tone().LoadTB();
    ASSERT_EQ(knobLevel(Knob::Treble), 80);

    // Only the treble knob moves: the bass is saved at its default, where LoadTB put it back.
    drag(Knob::Treble, 70);
    for (int i = 0; i < 5; ++i)
        tone().SpeedUp();
    EXPECT_EQ(state().player.PlaySpeed, 95);
    EXPECT_EQ(tone().speedText(), QStringLiteral("105"));
    tone().SaveSpeedForSong();
    tone().SaveTB();
    EXPECT_EQ(bytes(file(QStringLiteral("Song.SPD"))), QByteArray(" 95 \r\n"));
    // The existing file is replaced whatever the case of its name, never doubled.
    EXPECT_EQ(bytes(file(QStringLiteral("song.tb"))), QByteArray(" 70 \r\n 50 \r\n 95 \r\n"));
    EXPECT_FALSE(QFile::exists(file(QStringLiteral("Song.TB"))));

    // Read back: the song's speed comes with it.
    tone().SpeedDown();
    tone().LoadTB();
    EXPECT_EQ(state().player.PlaySpeed, 95);
    EXPECT_EQ(knobLevel(Knob::Treble), 70);
}

TEST_F(ToneControlTest, WithoutAnEntryOrWithAForeignTitleNoFileIsReadOrWritten) {
    drag(Knob::Treble, 90);
    tone().SpeedUp();
    tone().LoadTB();
    tone().SaveTB();
    tone().SaveSpeedForSong();
    // No reset either: the knobs and the speed stay as they were.
    EXPECT_EQ(knobLevel(Knob::Treble), 90);
    EXPECT_EQ(state().player.PlaySpeed, 99);
    EXPECT_TRUE(QDir(songs).isEmpty());
    EXPECT_TRUE(QDir(home).entryList({QStringLiteral("*.TB"), QStringLiteral("*.SPD")}).isEmpty());

    // A title from an edited queue file that names another folder stays out of it.
    const QString inner = songs + QStringLiteral("/inner/");
    QDir().mkpath(inner);
    queue().Append(inner, QStringLiteral("../escape"));
    state().QueueIndex = 0;
    tone().SaveTB();
    tone().SaveSpeedForSong();
    EXPECT_FALSE(QFile::exists(songs + QStringLiteral("/escape.TB")));
    EXPECT_FALSE(QFile::exists(songs + QStringLiteral("/escape.SPD")));
}

TEST_F(ToneControlTest, ASaveThatCannotBeWrittenTellsTheUser) {
    queue().Append(songs + QStringLiteral("/gone/"), QStringLiteral("Song"));
    tone().SaveTB();
    tone().SaveSpeedForSong();
    ASSERT_EQ(prompter.boxes.size(), 2);
    EXPECT_TRUE(
        prompter.boxes.at(0).text.startsWith(QStringLiteral("The song's settings could not be saved to ") +
                                             songs + QStringLiteral("/gone/Song.TB\n")));
    EXPECT_TRUE(prompter.boxes.at(1).text.contains(QStringLiteral("/gone/Song.SPD\n")));
    EXPECT_EQ(prompter.last().title, QStringLiteral("Save"));
}

TEST_F(ToneControlTest, SpeedIsHeldToAUsableRange) {
    for (int i = 0; i < 200; ++i)
        tone().SpeedUp();
    EXPECT_EQ(state().player.PlaySpeed, ToneControl::kFastestSpeed);
    EXPECT_EQ(tone().speedText(), QStringLiteral("190"));
    for (int i = 0; i < 400; ++i)
        tone().SpeedDown();
    EXPECT_EQ(state().player.PlaySpeed, ToneControl::kSlowestSpeed);
    EXPECT_EQ(tone().speedText(), QStringLiteral("10"));
}

TEST_F(ToneControlTest, WithTheMiniPlayerShownLoadTBPlacesItsKnobsOnly) {
    player().hooks().MiniVisible = [] { return true; };
    write(file(QStringLiteral("Song.TB")), " 80 \r\n 30 \r\n");
    enqueue({QStringLiteral("Song")});
    const double trebleTop = tone().trebleTop();
    QSignalSpy mini(&tone(), &ToneControl::miniToneKnobsPlaced);
    tone().LoadTB();
    ASSERT_EQ(mini.count(), 1);
    const MiniPlayerLayout& m = state().mini;
    EXPECT_DOUBLE_EQ(mini.first().at(0).toDouble(), 20 * m.MiniSliderScale + m.MiniSliderTop);
    EXPECT_DOUBLE_EQ(mini.first().at(1).toDouble(), 70 * m.MiniSliderScale + m.MiniSliderTop);
    EXPECT_EQ(tone().trebleTop(), trebleTop);
    EXPECT_EQ(mixerLevel(Knob::Treble), 80);
}

// A drag of the volume knob changes what is heard on either output; the speed buttons change
// how fast the song plays.
class ToneOnOutput : public ToneControlTest, public ::testing::WithParamInterface<bool> {
protected:
    // Song milliseconds played per wall-clock millisecond over ms.
    double playRate(int ms) {
        const auto songMs = [this] {
            if (GetParam())
                return double(app.dws().GetPosition(state().djMix.CurrentVoice));
            return lastFrame * 1152 * 1000.0 / 44100;
        };
        const double before = songMs();
        QElapsedTimer wall;
        wall.start();
        QTest::qWait(ms);
        return (songMs() - before) / wall.elapsed();
    }
    double lastFrame = 0;
};

TEST_P(ToneOnOutput, VolumeDragIsHeardAndSpeedButtonsChangeThePace) {
    state().config.DualVoiceOutput = GetParam() ? 1 : 0;
    ASSERT_TRUE(!GetParam() || state().player.DirectSoundReady == 1);
    mp3(QStringLiteral("Loud"), 4.0);
    enqueue({QStringLiteral("Loud")});
    QObject::connect(&player().MP3(), &Mp3Play::PositionChanged, &app,
                     [this](int frame) { lastFrame = frame; });
    drag(Knob::Volume, 100);
    pressPlay();
    ASSERT_TRUE(waitPlaying());
    player().MP3().setNotifyInterval(1); // fine enough to measure the pace
    QTest::qWait(200);
    const int loud = peakOver(300);
    EXPECT_GT(loud, BWMixer::kPeakMaximum / 4);
    drag(Knob::Volume, 0);
    QTest::qWait(150);
    EXPECT_LT(peakOver(300), loud / 50);
    drag(Knob::Volume, 100);

    for (int i = 0; i < 50; ++i)
        tone().SpeedUp();
    EXPECT_EQ(tone().speedText(), QStringLiteral("150"));
    QTest::qWait(200);
    EXPECT_NEAR(playRate(800), 1.5, 0.2);
    player().StopAll();
}

TEST_F(ToneControlTest, VolumeDragSetsTheMediaPlayerWhenItPlaysTheType) {
    state().config.PlayFileType = QStringLiteral("*.WMV");
    drag(Knob::Volume, 75);
    EXPECT_EQ(player().MP().Volume(), hundredthsOfDecibelForLevel(75));
    EXPECT_EQ(player().MP().Volume(), -150);
}

INSTANTIATE_TEST_SUITE_P(Outputs, ToneOnOutput, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? std::string("DualVoice") : std::string("Standard");
                         });

} // namespace
} // namespace sonarch::test
