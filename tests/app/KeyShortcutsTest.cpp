/*
 * Sends key codes to KeyShortcuts and checks the player calls, state changes and return values
 * that follow. The Keys fixture replaces the player hooks with lambdas that add a line of text to
 * a list, so most tests need no window and compare whole lists of calls. What a key does depends
 * on the shared ProgramState, above all on whether something is playing. The return value tells
 * whether the key is used up or left to the focused control, and the last test shows this with
 * real key events on a window.
 */
#include "app/KeyShortcuts.h"
#include "app/Sonarch.h"
#include "app/state/VolumeCurve.h"
#include "app/ui/Form1.h"

#include "support/RecordingPrompter.h"
#include "support/TestEnvironment.h"

#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using namespace sonarch;

namespace {

// The keys of an application object whose player calls are recorded rather than made.
struct Keys {
    test::RecordingPrompter prompter;
    Sonarch app;
    QStringList calls;
    // The hooks read this flag and the button text below at the moment of the call, so a test can
    // change them between two key presses.
    bool mediaPlayer = false;
    QString lineInButton;

    // The lambdas capture this, so the object must stay where it was built. The starting state is
    // the first of three queue entries at volume 35, with nothing playing.
    Keys() {
        app.state().ProgramFolder = test::freshProgramFolder();
        KeyShortcuts::Hooks& h = app.keys().hooks();
        h.StartQueueItem = [this] { calls << "StartQueueItem"; };
        h.StopAll = [this] { calls << "StopAll"; };
        h.UseMediaPlayer = [this] { return mediaPlayer; };
        h.SetWMVolume = [this] { calls << "SetWMVolume"; };
        h.SetMediaVolume = [this](int v) { calls << QStringLiteral("media %1").arg(v); };
        h.SetVoiceVolume = [this](int voice, int level) {
            calls << QStringLiteral("voice %1 %2").arg(voice).arg(level);
        };
        h.SetMp3Volume = [this](int level) { calls << QStringLiteral("mp3 %1").arg(level); };
        h.LineInButtonText = [this] { return lineInButton; };
        h.LineInStartClick = [this] { calls << "StartCLick"; };
        ProgramState& s = app.state();
        s.queue = {{"/m/", "One"}, {"/m/", "Two"}, {"/m/", "Three"}};
        s.QueueIndex = 0;
        s.mixer.VolumeLevel = 35;
        // Used as the level itself and not as a share of the volume: with the volume at 35, muting
        // plays at 20, not at 7.
        s.config.LowerVolumePercent = 20;
    }
    ProgramState& state() { return app.state(); }
    bool up(int key) { return app.keys().KeyUp(key); }
};

} // namespace

TEST(KeyShortcuts, NothingPlaying_OnlyF4AndTheDeviceKeysAct) {
    Keys k;
    for (int key :
         {int(Qt::Key_Space), int(Qt::Key_F5), int(Qt::Key_Return), int(Qt::Key_Enter), int(Qt::Key_F8)}) {
        EXPECT_FALSE(k.up(key)) << key;
        EXPECT_FALSE(k.app.keys().consumes(key)) << key;
    }
    EXPECT_TRUE(k.calls.isEmpty());
    EXPECT_FALSE(k.state().djMix.StartMixRequest);
    EXPECT_FALSE(k.state().MuteOn);

    EXPECT_TRUE(k.up(Qt::Key_F4));
    EXPECT_EQ(k.calls, QStringList{"StartQueueItem"});
    k.state().player.IsPlaying = true;
    // F4 switches: it starts the queue entry while nothing plays and stops everything while
    // something does.
    EXPECT_TRUE(k.up(Qt::Key_F4));
    EXPECT_EQ(k.calls.last(), "StopAll");

    // F9 and F10 follow the device window's button only, and leave the key to the control.
    k.calls.clear();
    k.state().player.IsPlaying = false;
    k.lineInButton = "Start Encoding";
    // Both keys press the same button, F10 while it reads "Start Encoding" and F9 while it reads
    // "Stop Encoding". The four presses therefore give two calls, and KeyUp returns false even for
    // the two that act.
    EXPECT_FALSE(k.up(Qt::Key_F10));
    EXPECT_FALSE(k.up(Qt::Key_F9));
    k.lineInButton = "Stop Encoding";
    EXPECT_FALSE(k.up(Qt::Key_F9));
    EXPECT_FALSE(k.up(Qt::Key_F10));
    EXPECT_EQ(k.calls, (QStringList{"StartCLick", "StartCLick"}));
}

TEST(KeyShortcuts, MuteKeyLowersToTheLowerLevelAndRestoresTheVolume) {
    struct Case {
        const char* name;
        int muteKey;
        int key;
        bool acts;
    };
    const Case cases[] = {
        {"space is the mute key", 0, Qt::Key_Space, true},
        {"F5 is not while space is", 0, Qt::Key_F5, false},
        {"F5 is the mute key", 1, Qt::Key_F5, true},
        {"space is not while F5 is", 1, Qt::Key_Space, false},
    };
    for (const Case& c : cases) {
        Keys k;
        k.state().player.IsPlaying = true;
        k.state().config.MuteKey = c.muteKey;
        // The spy must be connected before the first key press, or it would miss the signal for
        // the lowered volume.
        QSignalSpy knob(&k.app.keys(), &KeyShortcuts::volumeKnobShown);
        EXPECT_EQ(k.up(c.key), c.acts) << c.name;
        if (!c.acts) {
            EXPECT_TRUE(k.calls.isEmpty()) << c.name;
            continue;
        }
        EXPECT_EQ(k.calls, QStringList{"mp3 20"}) << c.name;
        EXPECT_TRUE(k.state().MuteOn) << c.name;
        EXPECT_TRUE(k.up(c.key)) << c.name;
        EXPECT_EQ(k.calls, (QStringList{"mp3 20", "mp3 35"})) << c.name;
        EXPECT_FALSE(k.state().MuteOn) << c.name;
        // Muting changes what is heard but leaves the stored level alone; that level is what the
        // second press restores.
        EXPECT_EQ(k.state().mixer.VolumeLevel, 35) << c.name;
        ASSERT_EQ(knob.size(), 2) << c.name;
        // A louder sound has the smaller top: going from 20 back to 35 moves the knob from 923 to
        // 801.5.
        EXPECT_DOUBLE_EQ(KeyShortcuts::volumeKnobTop(knob.at(0).at(0).toInt()), 923) << c.name;
        EXPECT_DOUBLE_EQ(KeyShortcuts::volumeKnobTop(knob.at(1).at(0).toInt()), 801.5) << c.name;
    }
}

TEST(KeyShortcuts, MuteGoesToTheTwoVoiceOutputAndTheMediaPlayerWhenTheyPlay) {
    Keys k;
    k.state().player.IsPlaying = true;
    k.state().player.DirectSoundReady = 1;
    k.state().config.DualVoiceOutput = 1;
    k.state().djMix.CurrentVoice = 2;
    k.mediaPlayer = true;
    // Level 0 has no finite value in decibels, so the media player is given the constant for
    // silence while the voice gets a plain 0.
    k.state().config.LowerVolumePercent = 0;
    k.up(Qt::Key_Space);
    EXPECT_EQ(k.calls,
              (QStringList{"voice 2 0", QStringLiteral("media %1").arg(kSilentHundredthsOfDecibel)}));
    k.calls.clear();
    k.up(Qt::Key_Space);
    // Restoring takes another way to the media player than lowering did: SetWMVolume is called
    // without a level, in place of SetMediaVolume.
    EXPECT_EQ(k.calls, (QStringList{"voice 2 35", "SetWMVolume"}));

    // A lowered sound stays marked across songs: the next press restores.
    k.calls.clear();
    k.up(Qt::Key_Space);
    k.state().player.IsPlaying = false;
    k.state().player.IsPlaying = true;
    k.up(Qt::Key_Space);
    // The first two calls come from the lowering, one for the voice and one for the media player,
    // so index 2 is the first call of the restoring press.
    EXPECT_EQ(k.calls.at(2), "voice 2 35");
}

TEST(KeyShortcuts, StartMixKeyRequestsTheCrossfadeWhenAnotherEntryFollowsOrALoopIsOn) {
    struct Case {
        const char* name;
        int startMixKey;
        int key;
        int queueIndex;
        int loopMode;
        bool consumed;
        bool requested;
    };
    // The queue has three entries, so index 2 is the last. There, without a loop, the key is still
    // used up but no crossfade is requested, which is why the two results are listed apart.
    const Case cases[] = {
        {"Enter with an entry after", 0, Qt::Key_Return, 0, 0, true, true},
        {"keypad Enter", 0, Qt::Key_Enter, 1, 0, true, true},
        {"last entry, no loop", 0, Qt::Key_Return, 2, 0, true, false},
        {"last entry, loop song set", 0, Qt::Key_Return, 2, 1, true, true},
        {"F8 while Enter is the key", 0, Qt::Key_F8, 0, 0, false, false},
        {"F8 is the key", 1, Qt::Key_F8, 0, 0, true, true},
        {"Enter while F8 is the key", 1, Qt::Key_Return, 0, 0, false, false},
    };
    for (const Case& c : cases) {
        Keys k;
        k.state().player.IsPlaying = true;
        k.state().config.StartMixKey = c.startMixKey;
        k.state().QueueIndex = c.queueIndex;
        k.state().player.LoopMode = c.loopMode;
        EXPECT_EQ(k.up(c.key), c.consumed) << c.name;
        EXPECT_EQ(k.state().djMix.StartMixRequest, c.requested) << c.name;
    }
}

TEST(KeyShortcuts, InformationViewerUsesSpaceAndEnterUnderItsOwnCondition) {
    Keys k;
    k.state().player.IsPlaying = true;
    // With both options at 1 the main window listens to F5 and F8, so whatever Space and Enter do
    // below comes from the viewer's own rule.
    k.state().config.MuteKey = 1;
    k.state().config.StartMixKey = 1;
    k.state().QueueIndex = 2; // last entry, no loop: the main window would not request

    EXPECT_FALSE(k.app.keys().ViewerKeyUp(Qt::Key_Space, false));
    EXPECT_TRUE(k.calls.isEmpty());
    EXPECT_TRUE(k.app.keys().ViewerKeyUp(Qt::Key_Space, true));
    EXPECT_EQ(k.calls, QStringList{"mp3 20"});

    k.state().djMix.CurrentVoice = 1;
    k.state().djMix.NextVoice = 2; // a crossfade holds both voices
    k.app.keys().ViewerKeyUp(Qt::Key_Return, true);
    EXPECT_FALSE(k.state().djMix.StartMixRequest);
    k.state().djMix.NextVoice = 0;
    // With NextVoice back at 0 the same key makes the request, although the queue stands at its
    // last entry and no loop is on.
    k.app.keys().ViewerKeyUp(Qt::Key_Return, true);
    EXPECT_TRUE(k.state().djMix.StartMixRequest);
}

TEST(KeyShortcuts, MainWindowSeesKeysBeforeTheFocusedControl) {
    Keys k;
    // Reports success in place of setting up a sound output; it has to be in place before Load()
    // runs.
    k.app.hooks().InitOutput = [](int) { return true; };
    k.app.Load();
    k.app.state().queue = {{"/m/", "One"}, {"/m/", "Two"}};
    Form1 window(k.app);
    auto* edit = new QLineEdit(window.centralWidget());
    window.show();
    edit->setFocus();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    // Nothing plays: space reaches the text box; F4 plays and never reaches it.
    QTest::keyClick(edit, Qt::Key_Space);
    EXPECT_EQ(edit->text(), " ");
    QTest::keyClick(edit, Qt::Key_F4);
    EXPECT_EQ(k.calls, QStringList{"StartQueueItem"});

    // Playing: space lowers the sound and the text box does not get it.
    k.state().player.IsPlaying = true;
    // Sends the lowered level through the mp3 call checked below instead of to one of the two
    // voices.
    k.state().config.DualVoiceOutput = 0;
    QTest::keyClick(edit, Qt::Key_Space);
    EXPECT_EQ(edit->text(), " ");
    EXPECT_TRUE(k.state().MuteOn);
    EXPECT_EQ(k.calls.last(), "mp3 20");
    window.close();
}
