/*
 * Tests the output and mix settings dialog against the real player state: what each control does
 * to the others, what OK and Cancel leave in the config, and which output engine is active
 * afterwards. The fixture class sets known timings, and its helpers put the state on one of the
 * two outputs before a song starts. Most tests build the dialog directly and click its widgets by
 * object name, while one goes through the menu and its modal loop. The last tests leave the dialog
 * out and check the start-mix key and the switch forced by a play type.
 */
#include "PlayerFixture.h"

#include "app/ui/Form1.h"
#include "jukebox/DjMix.h"
#include "jukebox/ui/frmDJMix.h"
#include "platform/Dws2x.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSlider>
#include <QTimer>

namespace sonarch::test {
namespace {

class DjMixDialogTest : public PlayerFixture {
protected:
    // These seven timings equal what the dialog's Set Defaults button fills in. A test that has to
    // see that button change something must therefore overwrite them first.
    DjMixDialogTest() {
        ConfigOptions& c = state().config;
        c.FadeOutPosition = 15;
        c.FadeInTime = 3;
        c.OverlapTime = 1;
        c.LowerVolumePercent = 20;
        c.FadeOutTime = 3;
        c.DirectSoundBufferSecs = 2;
        c.StartOffset = 3;
    }

    // The config value, the active engine and the output itself have to agree, so the output is
    // closed here as well. Call it before playSong, because the engine decides how the song is
    // played.
    void useStandardOutput() {
        state().config.DualVoiceOutput = 0;
        state().player.ActiveOutputEngine = 0;
        app.dws().CloseOutput();
    }
    // Sets only the two state values and opens nothing itself. A test that needs a voice gets one
    // by starting a song afterwards.
    void useDualVoice() {
        state().config.DualVoiceOutput = 1;
        state().player.ActiveOutputEngine = 1;
    }
    // Six seconds keep the song running while a test works through the dialog. A failed ASSERT
    // leaves only this helper, not the test that called it.
    void playSong() {
        mp3(QStringLiteral("Song"), 6.0);
        enqueue({QStringLiteral("Song")});
        pressPlay();
        ASSERT_TRUE(waitPlaying());
    }

    // Uses EXPECT because ASSERT cannot be used in a function that returns a value. The message
    // names the missing widget, which the bare null pointer would not.
    template <typename T> static T* control(QWidget& dialog, const char* name) {
        T* widget = dialog.findChild<T*>(QLatin1String(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
    static QString box(QWidget& dialog, const char* name) { return control<QLineEdit>(dialog, name)->text(); }
    // Looking up the common button base class lets one helper serve check boxes, radio buttons and
    // push buttons alike.
    static void click(QWidget& dialog, const char* name) {
        QTest::mouseClick(control<QAbstractButton>(dialog, name), Qt::LeftButton);
    }
};

// Options > "DJ Mix / Output Setup" on the standard output: "Use DJ Mix" opens unchecked even
// when it was on; checking it picks the dual-voice output, and OK stops the song, opens the
// two-voice output and takes "Stop After Song" away.
TEST_F(DjMixDialogTest, MenuShowsTheDialogAndUseDjMixSwitchesToTheDualVoiceOutput) {
    Form1 window(app);
    useStandardOutput();
    state().config.UseDjMix = 1;
    // Switched on before the dialog opens, so that the checks at the end can show OK taking it
    // away.
    queue().toggleStopAfterSong();
    QAction* stopAfterSong = window.menuItem(QStringLiteral("mnuStopAfterSong"));
    ASSERT_TRUE(stopAfterSong->isChecked());
    playSong();
    ASSERT_FALSE(state().djMix.CurrentVoice > 0); // on the MP3 player

    bool seen = false;
    // Triggering the menu action blocks in the dialog's own event loop, so the clicks must be
    // queued beforehand. The zero timer fires once that loop runs, when the dialog is the active
    // modal widget.
    QTimer::singleShot(0, &window, [&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        // Set only after the dialog was found. An ASSERT inside the lambda leaves just the lambda,
        // so the test itself has to check this flag after the trigger returns.
        seen = true;
        EXPECT_EQ(dialog->objectName(), QStringLiteral("frmDJMix"));
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("DJ Mix / Output Settings"));
        // Equal minimum and maximum sizes mean that the user cannot resize the dialog.
        EXPECT_EQ(dialog->minimumSize(), dialog->maximumSize());
        EXPECT_FALSE(control<QCheckBox>(*dialog, "chkAutoChangover")->isChecked());
        EXPECT_TRUE(control<QRadioButton>(*dialog, "optoutputdevice_0")->isChecked());
        EXPECT_TRUE(state().player.IsPlaying); // nothing changes before OK
        click(*dialog, "chkAutoChangover");
        EXPECT_TRUE(control<QRadioButton>(*dialog, "optoutputdevice_1")->isChecked());
        click(*dialog, "cmdOK");
    });
    window.menuItem(QStringLiteral("mnuAutoMix"))->trigger();
    ASSERT_TRUE(seen);

    EXPECT_FALSE(state().player.IsPlaying);
    EXPECT_EQ(state().config.UseDjMix, 1);
    EXPECT_EQ(state().config.DualVoiceOutput, 1);
    EXPECT_EQ(state().player.ActiveOutputEngine, 1);
    EXPECT_EQ(state().player.DirectSoundReady, 1);
    EXPECT_TRUE(app.dws().isOutputOpen());
    EXPECT_FALSE(stopAfterSong->isChecked());
    EXPECT_FALSE(stopAfterSong->isEnabled());
    EXPECT_EQ(state().config.StopAfterSong, 0);
}

// Choosing the standard output unchecks "Use DJ Mix", closes the two-voice output and gives
// "Stop After Song" back.
TEST_F(DjMixDialogTest, StandardOutputClearsTheMixAndClosesTheTwoVoiceOutput) {
    Form1 window(app);
    useDualVoice();
    state().config.UseDjMix = 1;
    // Applying the current values unchanged brings the menu in line with the state set by hand
    // above. The next ASSERT relies on this, since it expects the action to be disabled already.
    app.djMix().Apply(app.djMix().values());
    QAction* stopAfterSong = window.menuItem(QStringLiteral("mnuStopAfterSong"));
    ASSERT_FALSE(stopAfterSong->isEnabled());
    playSong();
    ASSERT_GT(state().djMix.CurrentVoice, 0);

    // The dialog is built directly and never run modally, so the clicks below are handled in line
    // and need no timer.
    frmDJMix dialog(app.djMix(), &window);
    EXPECT_TRUE(control<QCheckBox>(dialog, "chkAutoChangover")->isChecked());
    click(dialog, "optoutputdevice_0");
    EXPECT_FALSE(control<QCheckBox>(dialog, "chkAutoChangover")->isChecked());
    click(dialog, "cmdOK");

    EXPECT_FALSE(state().player.IsPlaying);
    EXPECT_EQ(state().djMix.CurrentVoice, 0);
    EXPECT_EQ(state().config.UseDjMix, 0);
    EXPECT_EQ(state().config.DualVoiceOutput, 0);
    EXPECT_EQ(state().player.ActiveOutputEngine, 0);
    EXPECT_FALSE(app.dws().isOutputOpen());
    EXPECT_TRUE(stopAfterSong->isEnabled());
}

// The fade-out time keeps overlap <= fade-out time < fade-out position.
TEST_F(DjMixDialogTest, FadeOutTimeHoldsTheOverlapAndThePosition) {
    state().config.FadeOutPosition = 5;
    state().config.OverlapTime = 2;
    frmDJMix dialog(app.djMix());
    EXPECT_EQ(box(dialog, "txtFadeOutPosn"), QStringLiteral("5"));
    QScrollBar* fadeTime = control<QScrollBar>(dialog, "UpDownFadeTime");
    // The steps run in order on one dialog, each starting from the boxes the last one left. From
    // position 5 and overlap 2, a fade-out of 10 pushes the position to 11. A fade-out of 1 then
    // pulls the overlap down to 1. Going back up to 3 restores neither, as both already satisfy
    // the rule.
    struct Step {
        int fadeOut;
        const char* position;
        const char* overlap;
    } steps[] = {{10, "11", "2"}, {1, "11", "1"}, {3, "11", "1"}};
    for (const Step& s : steps) {
        SCOPED_TRACE(s.fadeOut);
        fadeTime->setValue(s.fadeOut);
        EXPECT_EQ(box(dialog, "txtFadeTime"), QString::number(s.fadeOut));
        EXPECT_EQ(box(dialog, "txtFadeOutPosn"), QLatin1String(s.position));
        EXPECT_EQ(box(dialog, "txtOverlap"), QLatin1String(s.overlap));
    }
    // The overlap cannot go past the fade-out time, nor the position below it.
    control<QScrollBar>(dialog, "UpDownOverlap")->setValue(9);
    // With the fade-out time at 3, the requested overlap of 9 is cut to 3.
    EXPECT_EQ(box(dialog, "txtOverlap"), QStringLiteral("3"));
    control<QScrollBar>(dialog, "UpDownFadeOutPosn")->setValue(2);
    // The position must stay above the fade-out time of 3, so a request for 2 ends at 4.
    EXPECT_EQ(box(dialog, "txtFadeOutPosn"), QStringLiteral("4"));
    // The up arrow counts up, the down arrow down.
    QScrollBar* lower = control<QScrollBar>(dialog, "UpDownLowerVolume");
    // The clicks below aim at pixel positions, so the scroll bar needs its laid-out size first.
    dialog.show();
    // Three pixels from the top edge lands on the up arrow. The value starts at the fixture's 20,
    // so one click up gives 21 and the two clicks down give 19.
    QTest::mouseClick(lower, Qt::LeftButton, {}, QPoint(lower->width() / 2, 3));
    EXPECT_EQ(box(dialog, "txtLowerVolume"), QStringLiteral("21"));
    QTest::mouseClick(lower, Qt::LeftButton, {}, QPoint(lower->width() / 2, lower->height() - 3));
    QTest::mouseClick(lower, Qt::LeftButton, {}, QPoint(lower->width() / 2, lower->height() - 3));
    EXPECT_EQ(box(dialog, "txtLowerVolume"), QStringLiteral("19"));
}

// OK with nothing changed on the dual-voice output leaves the song playing on its voice; a
// new buffer size reaches the open output at once.
TEST_F(DjMixDialogTest, OkOnTheDualVoiceOutputKeepsPlayingAndAppliesTheBuffer) {
    useDualVoice();
    playSong();
    const int voice = state().djMix.CurrentVoice;
    ASSERT_GT(voice, 0);
    // The first pass keeps the fixture's buffer of 2 and so changes nothing; the second pass sets
    // a new value. Both must end with the same voice handle still playing.
    for (int buffer : {2, 5}) {
        SCOPED_TRACE(buffer);
        frmDJMix dialog(app.djMix());
        control<QSlider>(dialog, "SliderBuffer")->setValue(buffer);
        EXPECT_EQ(control<QLabel>(dialog, "lblBuffer")->text(), QString::number(buffer));
        click(dialog, "cmdOK");
        EXPECT_TRUE(state().player.IsPlaying);
        EXPECT_EQ(state().djMix.CurrentVoice, voice);
        // Polled for up to three seconds, because the position may not have moved past 0 right
        // after OK.
        EXPECT_TRUE(QTest::qWaitFor([&] { return app.dws().GetPosition(voice) > 0; }, 3000));
        EXPECT_EQ(app.dws().bufferSeconds(), buffer);
        EXPECT_EQ(state().config.DirectSoundBufferSecs, buffer);
    }
    // OK left the song playing, so the test has to stop it itself.
    player().StopAll();
}

// Set Defaults fills the timings only; Cancel stores nothing, OK stores every box and option.
TEST_F(DjMixDialogTest, SetDefaultsThenCancelOrOk) {
    ConfigOptions& c = state().config;
    // Each value differs from its default, so every box checked below proves that the button
    // filled it.
    c.FadeOutPosition = 20;
    c.FadeInTime = 7;
    c.OverlapTime = 4;
    c.LowerVolumePercent = 60;
    c.FadeOutTime = 8;
    c.StartOffset = 9;
    c.DirectSoundBufferSecs = 6;
    // A real copy, since c refers to the live config that OK writes to.
    const ConfigOptions before = c;
    // Cancel has to come first: OK overwrites the config, and after it the comparison with the
    // earlier values would fail.
    for (bool ok : {false, true}) {
        SCOPED_TRACE(ok ? "OK" : "Cancel");
        frmDJMix dialog(app.djMix());
        click(dialog, "cmdDefaults");
        EXPECT_EQ(box(dialog, "txtFadeOutPosn"), QStringLiteral("15"));
        EXPECT_EQ(box(dialog, "txtFadeInTime"), QStringLiteral("3"));
        EXPECT_EQ(box(dialog, "txtOverlap"), QStringLiteral("1"));
        EXPECT_EQ(box(dialog, "txtLowerVolume"), QStringLiteral("20"));
        EXPECT_EQ(box(dialog, "txtFadeTime"), QStringLiteral("3"));
        EXPECT_EQ(box(dialog, "txtStartOffset"), QStringLiteral("3"));
        EXPECT_EQ(control<QLabel>(dialog, "lblBuffer")->text(), QStringLiteral("2"));
        // These two options are not among the defaults, so they are clicked separately. Cancel
        // must leave both keys at 0, and OK must store 1 for each.
        click(dialog, "optStartMix_1");
        click(dialog, "optVolumeKey_1");
        click(dialog, ok ? "cmdOK" : "cmdCancel");
        if (!ok) {
            EXPECT_EQ(c.FadeOutPosition, before.FadeOutPosition);
            EXPECT_EQ(c.OverlapTime, before.OverlapTime);
            EXPECT_EQ(c.FadeOutTime, before.FadeOutTime);
            EXPECT_EQ(c.DirectSoundBufferSecs, before.DirectSoundBufferSecs);
            EXPECT_EQ(c.StartMixKey, 0);
            EXPECT_EQ(c.MuteKey, 0);
        } else {
            EXPECT_EQ((std::vector<int>{c.FadeOutPosition, c.FadeInTime, c.OverlapTime, c.LowerVolumePercent,
                                        c.FadeOutTime, c.StartOffset, c.DirectSoundBufferSecs, c.StartMixKey,
                                        c.MuteKey}),
                      (std::vector<int>{15, 3, 1, 20, 3, 3, 2, 1, 1}));
        }
    }
}

// The start-mix key works wherever the focus is in the main window, by the chosen key.
TEST_F(DjMixDialogTest, StartMixKeyOfTheMainWindowRequestsTheCrossfade) {
    Form1 window(app);
    window.show();
    useDualVoice();
    mp3(QStringLiteral("Next"), 1.0);
    playSong();
    // Queued behind the playing song, so that there is a next entry to crossfade into. On the last
    // entry without a loop mode the key requests nothing.
    enqueue({QStringLiteral("Next")});
    QWidget* focus = window.findChild<QWidget*>(QStringLiteral("lstSongs"));
    ASSERT_NE(focus, nullptr);
    // Setting 0 listens for Return and setting 1 for F8. Each setting is tried with both keys, so
    // the key that was not chosen is shown to do nothing.
    struct Case {
        int startMixKey;
        Qt::Key key;
        bool requested;
    } cases[] = {
        {0, Qt::Key_F8, false}, {0, Qt::Key_Return, true}, {1, Qt::Key_Return, false}, {1, Qt::Key_F8, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        state().config.StartMixKey = c.startMixKey;
        // Cleared for each case, or a request left by the case before would hide a key that did
        // nothing.
        state().djMix.StartMixRequest = false;
        // The key is sent to the song list rather than the window, which shows that the window
        // also gets keys meant for its children.
        QTest::keyRelease(focus, c.key);
        EXPECT_EQ(state().djMix.StartMixRequest, c.requested);
    }
    player().StopAll();
}

// A DWD or SA play type on the standard output switches to the two-voice output, stopping the
// song first, without showing the dialog.
TEST_F(DjMixDialogTest, DualVoiceOnlyTypesForceTheSwitchWithoutTheDialog) {
    useStandardOutput();
    playSong();
    state().config.PlayFileType = QStringLiteral("*.SA");
    // False means that the two-voice output is to be used. The call makes the switch itself, so
    // the state checks below need no further step.
    EXPECT_FALSE(player().UseMediaPlayer());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_FALSE(state().player.IsPlaying);
    EXPECT_EQ(state().config.DualVoiceOutput, 1);
    EXPECT_EQ(state().player.ActiveOutputEngine, 1);
    EXPECT_EQ(state().player.DirectSoundReady, 1);
    EXPECT_TRUE(app.dws().isOutputOpen());
}

// When the two-voice output cannot be opened for such a type, the standard output plays it and
// the user is told.
TEST_F(DjMixDialogTest, DualVoiceOnlyTypeFallsBackWhenTheOutputCannotOpen) {
    useStandardOutput();
    state().player.DirectSoundDevice = 9; // no such device
    state().config.PlayFileType = QStringLiteral("*.DWD");
    // True means that the standard output takes the song. The failed switch must also leave the
    // config and the active engine at 0.
    EXPECT_TRUE(player().UseMediaPlayer());
    EXPECT_EQ(state().config.DualVoiceOutput, 0);
    EXPECT_EQ(state().player.ActiveOutputEngine, 0);
    // An ASSERT, because the lines below read the last message box and need one to exist.
    ASSERT_EQ(prompter.boxes.size(), 1);
    EXPECT_EQ(prompter.last().text, PlayerControl::kOutputFailText);
    EXPECT_EQ(prompter.last().title, PlayerControl::kOutputFailTitle);
}

} // namespace
} // namespace sonarch::test
