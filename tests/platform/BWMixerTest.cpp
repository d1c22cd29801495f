/*
 * Checks the mixer's three controls against sound that is really playing: treble, bass and the VU
 * meter. InitMixer reports each control through a signal, and the pair of ids in that report is
 * what later reads and writes use to name it. The fixture opens an output, collects the reports
 * and keeps the ids for each test. The tone tests then play a generated tone through that output
 * and compare the meter's peaks before and after a change.
 */
#include "platform/BWMixer.h"

#include "platform/Dws2x.h"

#include "support/ToneFixtures.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

using sonarch::BWMixer;
using sonarch::Dws2x;
using sonarch::test::toneFile;

namespace {

// The two ids together name a control, and both being 0 names none. A default Ids is therefore a
// control that was not reported.
struct Ids {
    int id0 = 0;
    int id1 = 0;
    int maximum = 0;
};

// What a caller keeps from InitMixer: controls by name, and the VU meter by kind.
struct Reported {
    std::map<QString, Ids> byName;
    Ids vu;
    int count = 0;
};

// The reports arrive while InitMixer runs, so the handler is connected before the call. It writes
// to a local variable by reference and must be disconnected before the function returns.
Reported initMixer(BWMixer& mixer) {
    Reported reported;
    QObject::connect(
        &mixer, &BWMixer::ControlFound,
        [&](const QString& kind, const QString&, const QString& name, int id0, int id1, int, int maximum) {
            ++reported.count;
            reported.byName[name] = {id0, id1, maximum};
            if (kind.contains(QStringLiteral("Volume Unit Meter")))
                reported.vu = {id0, id1, maximum};
        });
    mixer.InitMixer();
    QObject::disconnect(&mixer, &BWMixer::ControlFound, nullptr, nullptr);
    return reported;
}

// The loudest peak the meter control gives while the event loop runs for ms.
int peakOver(const BWMixer& mixer, const Ids& vu, int ms) {
    int loudest = 0;
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms) {
        // A refused read counts as -1, which cannot raise a maximum that starts at 0, so a meter
        // that cannot be read looks like silence.
        loudest = std::max(loudest, mixer.GetControlValue(vu.id0, vu.id1, 0).value_or(-1));
        QTest::qWait(10);
    }
    return loudest;
}

class BWMixerTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(out.InitOutput(0, 2048, 4));
        reported = initMixer(mixer);
        // Looking up a name that was not reported gives zero ids instead of failing here; the
        // first test rejects those.
        treble = reported.byName[QStringLiteral("Treble")];
        bass = reported.byName[QStringLiteral("Bass")];
    }
    void setTone(const Ids& control, int level) { mixer.SetControlValue(control.id0, control.id1, 0, level); }

    Dws2x out;
    BWMixer mixer;
    Reported reported;
    Ids treble;
    Ids bass;
};

} // namespace

TEST_F(BWMixerTest, InitMixerReportsTrebleBassAndTheVuMeterBeforeItReturns) {
    EXPECT_EQ(reported.count, 3);
    EXPECT_EQ(treble.maximum, 100);
    EXPECT_EQ(bass.maximum, 100);
    EXPECT_EQ(reported.vu.maximum, BWMixer::kPeakMaximum);
    for (const Ids& control : {treble, bass, reported.vu}) {
        // Callers hold zero ids until the report: those must name nothing.
        EXPECT_FALSE(control.id0 == 0 && control.id1 == 0);
        EXPECT_TRUE(mixer.GetControlValue(control.id0, control.id1, 0).has_value());
    }
    EXPECT_FALSE(mixer.SetControlValue(0, 0, 0, 80));
    EXPECT_FALSE(mixer.GetControlValue(0, 0, 0).has_value());
    // The meter can be read but not set.
    EXPECT_FALSE(mixer.SetControlValue(reported.vu.id0, reported.vu.id1, 0, 10));

    QSignalSpy changed(&mixer, &BWMixer::ValueChanged);
    // 130 is held at the control's maximum of 100. The write still succeeds, is signalled once,
    // and leaves the bass at its middle value of 50.
    EXPECT_TRUE(mixer.SetControlValue(treble.id0, treble.id1, 0, 130));
    EXPECT_EQ(mixer.GetControlValue(treble.id0, treble.id1, 0), 100);
    EXPECT_EQ(mixer.GetControlValue(bass.id0, bass.id1, 0), 50);
    EXPECT_EQ(changed.count(), 1);
}

TEST_F(BWMixerTest, ToneRaisesOnlyItsOwnBandOnPlayingAndLaterSongs) {
    const struct Case {
        const char* what;
        bool bassControl;
        double frequencyHz;
        bool setBeforeStart;
        bool louder;
    } cases[] = {
        {"bass on a 100 Hz tone", true, 100, false, true},
        {"bass on a 10 kHz tone", true, 10000, false, false},
        {"treble on a 10 kHz tone", false, 10000, false, true},
        {"treble on a 100 Hz tone", false, 100, false, false},
        {"bass set before the song starts", true, 100, true, true},
    };
    for (const Case& c : cases) {
        const Ids& control = c.bassControl ? bass : treble;
        // The low amplitude leaves room for the boost: +12 dB is a factor of about 4, which takes
        // 0.1 to about 0.4, still below full scale. Two seconds outlast the 950 ms or so of
        // measuring and waiting.
        const QString song = toneFile({.frequencyHz = c.frequencyHz, .seconds = 2.0, .amplitude = 0.1});
        // The case before may have left a control at 100, so both go back to the middle before the
        // flat peak is measured.
        setTone(bass, 50);
        setTone(treble, 50);
        const int voice = out.PlayFile(song, 100, 100, 1000);
        ASSERT_GT(voice, 0) << c.what;
        const int flat = peakOver(mixer, reported.vu, 400);

        if (c.setBeforeStart) {
            // The song is replaced by a new one after the level changes, which shows that the
            // level also reaches songs started later.
            out.CloseStream(voice);
            setTone(control, 100);
            ASSERT_GT(out.PlayFile(song, 100, 100, 1000), 0);
        } else {
            setTone(control, 100);
        }
        // Lets peaks measured at the old level pass before the new ones are collected.
        QTest::qWait(150);
        const int boosted = peakOver(mixer, reported.vu, 400);
        const double ratio = double(boosted) / flat;
        if (c.louder)
            // The bands are shelves: full gain lies beyond 100 Hz and 11 kHz, +12 dB at the ends.
            EXPECT_GT(ratio, 1.6) << c.what << ": " << flat << " -> " << boosted;
        else
            EXPECT_NEAR(ratio, 1.0, 0.15) << c.what << ": " << flat << " -> " << boosted;
        // Opening the output afresh ends the song, so it cannot add to the next case's peaks.
        out.CloseOutput();
        ASSERT_TRUE(out.InitOutput(0, 2048, 4));
    }
    setTone(bass, 50);
    setTone(treble, 50);
}

TEST_F(BWMixerTest, PeakReadsNearZeroInSilenceAndNearFullScaleOnAFullScaleTone) {
    const Ids& vu = reported.vu;
    EXPECT_EQ(mixer.GetControlValue(vu.id0, vu.id1, 0), 0);

    const int silent = out.PlayFile(toneFile({.seconds = 1.5, .amplitude = 0.0}), 100, 100, 1000);
    ASSERT_GT(silent, 0);
    EXPECT_LE(peakOver(mixer, vu, 500), vu.maximum / 1000);
    // Streams are mixed, so the silent one is closed before the full-scale tone is measured.
    out.CloseStream(silent);

    const int full = out.PlayFile(toneFile({.seconds = 1.5, .amplitude = 1.0}), 100, 100, 1000);
    ASSERT_GT(full, 0);
    EXPECT_GE(peakOver(mixer, vu, 500), vu.maximum * 97 / 100);

    // Once the song is paused nothing plays, and the meter falls back to 0.
    out.Pause();
    QTest::qWait(400);
    EXPECT_EQ(mixer.GetControlValue(vu.id0, vu.id1, 0), 0);
}
