/*
 * Checks how sound levels become LED colours and how the meter follows a playing song. The first
 * two tests call static functions of VuMeter with plain values and need no player. The others play
 * a short song through the player fixture and watch the LEDs, the timer and the two LED signals
 * until the song ends or is stopped. Two of them set VuPeakMax to 0 before playing, so that what
 * it holds afterwards comes from that song.
 */
#include "PlayerFixture.h"

#include "jukebox/VuMeter.h"
#include "platform/BWMixer.h"

namespace sonarch::test {
namespace {

using Led = VuMeter::Led;

// Unlit LEDs are Purple; greens start at index 0, ambers at 10 and reds at 15. The arguments are
// counts, so lit(10, 5, 1) fills indexes 0 to 15. A count above its group's size would run into
// the next group.
QList<int> lit(int green, int amber, int red) {
    QList<int> leds(VuMeter::kLedCount, VuMeter::Purple);
    for (int i = 0; i < green; ++i)
        leds[i] = VuMeter::Green;
    for (int i = 0; i < amber; ++i)
        leds[10 + i] = VuMeter::Amber;
    for (int i = 0; i < red; ++i)
        leds[15 + i] = VuMeter::Red;
    return leds;
}

TEST(VuMeterLeds, LevelsLightLedsFromTheLeftInTheirColours) {
    // The expected rows fit a unit of fullScale / 18 in whole numbers, with LEDs 0 to level / unit
    // lit. For 180 the unit is 10: level 95 gives 9, so LEDs 0 to 9 light, and 150 gives 15, the
    // first red.
    const struct Case {
        const char* what;
        int level;
        int fullScale;
        QList<int> leds;
    } cases[] = {
        {"silence still lights LED 0", 0, 180, lit(1, 0, 0)},
        {"95 of 180: the greens", 95, 180, lit(10, 0, 0)},
        {"100 of 180: one amber", 100, 180, lit(10, 1, 0)},
        {"150 of 180: the first red", 150, 180, lit(10, 5, 1)},
        {"180 of 180: all", 180, 180, lit(10, 5, 4)},
        {"a level above full scale", 40000, BWMixer::kPeakMaximum, lit(10, 5, 4)},
        {"full scale 9: unit 0, all lit", 0, 9, lit(10, 5, 4)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(VuMeter::ledsForLevel(c.level, c.fullScale), c.leds) << c.what;
}

TEST(VuMeterControls, TrebleAndBassByExactNameAndTheMeterByItsKind) {
    MixerControls ids;
    VuMeter::ControlFound(ids, QStringLiteral("Treble"), QStringLiteral("treble"), 1, 1, 100);
    EXPECT_EQ(ids.TrebleControlIds[0], 0);
    VuMeter::ControlFound(ids, QStringLiteral("Tone"), QStringLiteral("Treble"), 4, 5, 100);
    EXPECT_EQ(ids.TrebleControlIds[0], 4);
    EXPECT_EQ(ids.TrebleControlIds[1], 5);
    EXPECT_FALSE(ids.VuFound);
    // One report can fill two places: its name sets the bass ids, its kind the meter's ids and
    // maximum.
    VuMeter::ControlFound(ids, QStringLiteral("Peak (Volume Unit Meter)"), QStringLiteral("Bass"), 7, 8, 900);
    EXPECT_EQ(ids.BassControlIds[0], 7);
    EXPECT_EQ(ids.BassControlIds[1], 8);
    EXPECT_TRUE(ids.VuFound);
    EXPECT_EQ(ids.VuControl[0], 7);
    EXPECT_EQ(ids.VuControl[1], 8);
    EXPECT_EQ(ids.VuControl[2], 900);
    // The kind must match in case too, so the meter keeps the ids it has.
    VuMeter::ControlFound(ids, QStringLiteral("Peak (volume unit meter)"), QStringLiteral("Peak"), 9, 9, 1);
    EXPECT_EQ(ids.VuControl[0], 7);
}

class VuMeterTest : public PlayerFixture {
protected:
    VuMeterTest() {
        app.mixer().InitMixer();
        mp3(QStringLiteral("Song"), 1.0);
        enqueue({QStringLiteral("Song")});
        state().mixer.VolumeLevel = 100;
        state().player.RestoreVolume = 100;
    }
    VuMeter& vu() { return app.vu(); }
};

TEST_F(VuMeterTest, PlayingSongLightsTheMeterAndItsEndPutsItOut) {
    QSignalSpy mini(&vu(), &VuMeter::miniLedsChanged);
    state().config.VuPeakMax = 0;
    pressPlay();
    ASSERT_TRUE(waitPlaying());
    EXPECT_TRUE(vu().timerMixRunning());
    // The song's tone at half of full scale lights about half the LEDs.
    ASSERT_TRUE(QTest::qWaitFor([&] { return vu().leds().at(7) == VuMeter::Green; }, 2000));
    // Half of full scale is about 9 of 18 units, which lies between LED 7 and LED 11.
    EXPECT_EQ(vu().leds().at(11), VuMeter::Purple);
    const int peak = state().config.VuPeakMax;
    EXPECT_GT(peak, BWMixer::kPeakMaximum / 3);
    EXPECT_LT(peak, BWMixer::kPeakMaximum * 2 / 3);
    EXPECT_TRUE(mini.isEmpty());

    ASSERT_TRUE(waitPlaying(false));
    EXPECT_FALSE(vu().timerMixRunning());
    EXPECT_EQ(vu().leds(), VuMeter::unlit());
}

TEST_F(VuMeterTest, TwoVoiceSongEndMakesTheLoudestLevelFullScale) {
    state().config.DualVoiceOutput = 1;
    ASSERT_EQ(state().player.DirectSoundReady, 1);
    state().config.VuPeakMax = 0;
    pressPlay();
    ASSERT_TRUE(waitPlaying());
    ASSERT_TRUE(waitPlaying(false));
    EXPECT_GT(state().config.VuPeakMax, 0);
    EXPECT_EQ(state().mixerControls.VuControl[2], state().config.VuPeakMax);

    // With the full scale at the song's own peak, the same song now reaches the top LED.
    pressPlay();
    ASSERT_TRUE(waitPlaying());
    EXPECT_TRUE(QTest::qWaitFor([&] { return vu().leds().at(17) == VuMeter::Red; }, 2000));
    ASSERT_TRUE(waitPlaying(false));
}

TEST_F(VuMeterTest, WithTheMainWindowHiddenOnlyTheMiniPlayersLedsChange) {
    app.jukebox().hooks().MainWindowVisible = [] { return false; };
    QSignalSpy main(&vu(), &VuMeter::ledsChanged);
    QSignalSpy mini(&vu(), &VuMeter::miniLedsChanged);
    pressPlay();
    ASSERT_TRUE(waitPlaying());
    ASSERT_TRUE(mini.wait(1000));
    // LED 0 is lit even at level 0, so this holds whatever the tone's level is when the signal
    // comes.
    EXPECT_EQ(mini.last().first().value<QList<int>>().at(0), VuMeter::Green);
    EXPECT_TRUE(main.isEmpty());
    player().StopAll();
}

} // namespace
} // namespace sonarch::test
