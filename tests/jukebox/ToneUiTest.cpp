/*
 * Drives the main window with synthetic mouse events and menu triggers, then compares its widgets
 * with the state, the mixer and the files on disk. Knob positions follow one rule: Top is (100 -
 * level) * 8.1 twips plus the knob's own offset, so a higher level sits higher. The fixture tests
 * use a window that has already been activated, while the last test builds its own application so
 * that saved files are in place before loading.
 */
#include "PlayerFixture.h"

#include "app/state/Twips.h"
#include "app/ui/Form1.h"
#include "jukebox/ToneControl.h"
#include "jukebox/VuMeter.h"

#include <QAction>
#include <QLabel>
#include <QToolButton>

namespace sonarch::test {
namespace {

// The main window's knob strip, speed controls and VU meter on a queue of one song.
class ToneUiTest : public PlayerFixture {
protected:
    ToneUiTest() {
        mp3(QStringLiteral("Song"), 1.0);
        enqueue({QStringLiteral("Song")});
        window.show();
        // The first activation reports the mixer's controls and enables "VU Meter".
        EXPECT_TRUE(QTest::qWaitFor([&] { return state().start.FirstActivationDone; }, 2000));
    }
    ~ToneUiTest() override {
        // This body runs before the window and the inherited app are destroyed, so the mixer can
        // still be reached. The knob test expects to find both levels at 50.
        const MixerControls& c = state().mixerControls;
        app.mixer().SetControlValue(c.TrebleControlIds[0], c.TrebleControlIds[1], 0, 50);
        app.mixer().SetControlValue(c.BassControlIds[0], c.BassControlIds[1], 0, 50);
    }
    // A widget of another class counts as missing too. The failure is recorded with the name, but
    // the test goes on and null is returned.
    template <typename T = QLabel> T* find(const char* name) {
        auto* widget = window.findChild<T*>(QLatin1String(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
    // A mouse move over widget to local point y, with or without the left button held.
    void moveTo(QWidget* widget, int y, bool held) {
        // Qt carries the held buttons of a move in the buttons argument, which is what tells a
        // drag from a hover. The handler has run when sendEvent returns.
        QMouseEvent move(QEvent::MouseMove, QPointF(5, y), widget->mapToGlobal(QPointF(5, y)), Qt::NoButton,
                         held ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(widget, &move);
    }
    // Drags a knob by dy pixels.
    void drag(QWidget* knob, int dy) {
        QTest::mousePress(knob, Qt::LeftButton, {}, QPoint(5, 5));
        // One move carries the whole distance. The release repeats this local point after the knob
        // has moved, so it must not move the knob a second time.
        moveTo(knob, 5 + dy, true);
        QTest::mouseRelease(knob, Qt::LeftButton, {}, QPoint(5, 5 + dy));
    }
    QString songFile(const char* name) { return songs + QLatin1Char('/') + QLatin1String(name); }

    Form1 window{app};
};

TEST_F(ToneUiTest, KnobsSitInTheTitlePanelAndDragWithinTheirTracks) {
    QLabel* volume = find("SliderVolume");
    QLabel* treble = find("SliderTreble");
    QLabel* bass = find("SliderBass");
    QWidget* titles = find<QWidget>("PanelTitles");
    // Positions are Tops inside the title-box panel: volume 35, treble and bass 50.
    EXPECT_EQ(volume->mapTo(titles, QPoint(0, 0)).y(), twipsToPixels(65 * 8.1 + 275));
    EXPECT_EQ(treble->mapTo(titles, QPoint(0, 0)).y(), twipsToPixels(50 * 8.1 + 1505));
    EXPECT_EQ(bass->mapTo(titles, QPoint(0, 0)).y(), twipsToPixels(50 * 8.1 + 2735));

    // At 15 twips a pixel the 810-twip track is 54 pixels long, so both drags overshoot and must
    // stop at the ends: 275 twips for level 100 and 275 + 810 = 1085 for level 0.
    drag(volume, -200);
    EXPECT_EQ(state().mixer.VolumeLevel, 100);
    EXPECT_EQ(volume->y(), twipsToPixels(275));
    drag(volume, 300);
    EXPECT_EQ(state().mixer.VolumeLevel, 0);
    EXPECT_EQ(volume->y(), twipsToPixels(1085));
    EXPECT_FALSE(state().player.KnobDragging);

    // 27 pixels up from level 50 is 405 twips: level 100 exactly.
    const MixerControls& ids = state().mixerControls;
    drag(treble, -27);
    EXPECT_EQ(app.mixer().GetControlValue(ids.TrebleControlIds[0], ids.TrebleControlIds[1], 0), 100);
    // A move without a held button changes nothing.
    moveTo(bass, 40, false);
    EXPECT_EQ(app.mixer().GetControlValue(ids.BassControlIds[0], ids.BassControlIds[1], 0), 50);
    EXPECT_EQ(bass->y(), twipsToPixels(50 * 8.1 + 2735));
}

TEST_F(ToneUiTest, SpeedButtonsShowTheSpeedAndTheSaveImagesWriteTheFiles) {
    auto* up = find<QToolButton>("cmdSpeedUp");
    auto* down = find<QToolButton>("cmdSpeedDown");
    EXPECT_EQ(up->toolTip(), ToneControl::kSpeedUpTip);
    EXPECT_EQ(find("cmdSaveTB")->toolTip(), QStringLiteral(" Save treble / bass for song "));
    for (int i = 0; i < 6; ++i)
        QTest::mouseClick(up, Qt::LeftButton);
    QTest::mouseClick(down, Qt::LeftButton);
    EXPECT_EQ(find("lblSpeed")->text(), QStringLiteral("105"));

    // A click on the label saves the speed alone. The file holds 95 where the label shows 105,
    // equally far from 100 on the other side.
    QTest::mouseClick(find("lblSpeed"), Qt::LeftButton);
    EXPECT_EQ(bytes(songFile("Song.SPD")), QByteArray(" 95 \r\n"));
    drag(find("SliderBass"), 27 / 3 * 2); // 18 px = 270 twips down: 50 - 33.3 -> 17
    QTest::mouseClick(find("cmdSaveTB"), Qt::LeftButton);
    // The lines are treble, bass and speed; treble was not touched and is still 50.
    EXPECT_EQ(bytes(songFile("Song.TB")), QByteArray(" 50 \r\n 17 \r\n 95 \r\n"));

    // "Set as defaults" writes the mixer file with the current levels.
    QTest::mouseClick(find("cmdSaveTBDefaults"), Qt::LeftButton);
    EXPECT_EQ(state().player.DefaultBass, 17);
    // Volume, treble and bass come first; the song folder and the queued title close the file.
    EXPECT_EQ(bytes(home + QStringLiteral("/Mixer.dat")),
              QByteArray(" 35 \r\n 50 \r\n 17 \r\n 0 \r\n 0 \r\n") +
                  (songs + QStringLiteral("/\r\nSong\r\n")).toUtf8());
}

TEST_F(ToneUiTest, FadeStopLowersTheVolumeKnobAndTheSongsEndPutsItBack) {
    QLabel* volume = find("SliderVolume");
    const int start = volume->y();
    // A knob's Top grows as its level falls, so the lowest point reached is the largest y.
    int lowest = start;
    QObject::connect(&app.tone(), &ToneControl::knobsChanged, &app,
                     [&] { lowest = std::max(lowest, volume->y()); });
    QTest::mouseClick(find("BtnPlay"), Qt::LeftButton);
    ASSERT_TRUE(state().player.IsPlaying);
    QTest::mouseClick(find("BtnFade"), Qt::LeftButton);
    // From 35, steps of 2 every 100 ms need 1.8 s, longer than the song, so playback ends partway
    // down and the knob need not reach the bottom.
    ASSERT_TRUE(waitPlaying(false, 10000));
    EXPECT_GT(lowest, start);
    EXPECT_EQ(volume->y(), start);
    EXPECT_EQ(state().mixer.VolumeLevel, 35);
}

TEST_F(ToneUiTest, VuMeterMenuSwapsTheSongTrackForTheLitMeter) {
    QAction* menu = window.menuItem(QStringLiteral("mnuVU"));
    ASSERT_TRUE(menu->isEnabled());
    auto* panel = find<QWidget>("PanelVU");
    EXPECT_FALSE(panel->isVisible());
    EXPECT_TRUE(find("imgSliderSong")->isVisible());

    menu->trigger();
    EXPECT_TRUE(menu->isChecked());
    EXPECT_TRUE(panel->isVisible());
    EXPECT_FALSE(find("imgSliderSong")->isVisible());
    EXPECT_FALSE(find("imgButtonSong")->isVisible());
    EXPECT_EQ(state().config.ShowVuMeter, 1);
    // LEDs stand 10 pixels apart, so LED 5 is 50 pixels right of LED 0.
    for (int i = 0; i < VuMeter::kLedCount; ++i) {
        auto* led = panel->findChild<QLabel*>(QStringLiteral("imgVU_%1").arg(i));
        ASSERT_NE(led, nullptr) << i;
        EXPECT_EQ(led->x(), find<QLabel>("imgVU_0")->x() + i * 10) << i;
    }

    state().mixer.VolumeLevel = 100;
    QTest::mouseClick(find("BtnPlay"), Qt::LeftButton);
    ASSERT_TRUE(state().player.IsPlaying);
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return find("imgVU_5")->property("led").toInt() == VuMeter::Green; }, 2000));
    // Purple is also what LED 0 shows once the song is over: the level does not reach LED 18.
    EXPECT_EQ(find("imgVU_18")->property("led").toInt(), VuMeter::Purple);
    ASSERT_TRUE(waitPlaying(false));
    EXPECT_EQ(find("imgVU_0")->property("led").toInt(), VuMeter::Purple);

    menu->trigger();
    EXPECT_FALSE(panel->isVisible());
    EXPECT_TRUE(find("imgSliderSong")->isVisible());
    EXPECT_EQ(state().config.ShowVuMeter, 0);
}

} // namespace
} // namespace sonarch::test

namespace sonarch::test {
namespace {

TEST(ToneUiStart, TheStartPlacesTheSavedLevelsAndShowsTheMeterAsConfigured) {
    RecordingPrompter prompter;
    const QString home = freshProgramFolder();
    {
        // This instance is gone before the second one starts, so the values have to come back from
        // disk. ProgramFolder is set before SaveConfig because the configuration belongs in that
        // folder.
        Sonarch before;
        before.state().ProgramFolder = home;
        before.state().config.ShowVuMeter = 1;
        before.state().config.VuPeakMax = 5000;
        ASSERT_TRUE(before.SaveConfig());
    }
    write(home + QStringLiteral("/Mixer.dat"), " 80 \r\n 20 \r\n 70 \r\n 0 \r\n 0 \r\n");

    Sonarch app;
    app.state().ProgramFolder = home;
    Form1 window(app);
    app.Load();
    window.Form1Init();
    ASSERT_TRUE(QTest::qWaitFor([&] { return app.state().start.FirstActivationDone; }, 2000));

    const auto top = [&](const char* name) { return window.findChild<QLabel*>(QLatin1String(name))->y(); };
    // The factors are 100 minus the saved levels. Volume 80, for example, gives 20 * 8.1 + 275 =
    // 437 twips.
    EXPECT_EQ(top("SliderVolume"), twipsToPixels(20 * 8.1 + 275));
    EXPECT_EQ(top("SliderTreble"), twipsToPixels(80 * 8.1 + 1505));
    EXPECT_EQ(top("SliderBass"), twipsToPixels(30 * 8.1 + 2735));
    EXPECT_EQ(window.findChild<QLabel*>(QStringLiteral("lblSpeed"))->text(), QStringLiteral("100"));
    EXPECT_EQ(app.state().player.DefaultTreble, 20);

    QAction* menu = window.menuItem(QStringLiteral("mnuVU"));
    EXPECT_TRUE(menu->isChecked());
    EXPECT_TRUE(menu->isEnabled());
    EXPECT_TRUE(window.findChild<QWidget*>(QStringLiteral("PanelVU"))->isVisible());
    EXPECT_FALSE(window.findChild<QWidget*>(QStringLiteral("imgSliderSong"))->isVisible());
    // The mixer's report sets the meter's full scale; the saved peak takes over after a song.
    EXPECT_EQ(app.state().mixerControls.VuControl[2], BWMixer::kPeakMaximum);
    // Called directly in place of playing a song; it puts the saved VuPeakMax over the mixer's own
    // maximum.
    app.vu().VuPeakToFullScale();
    EXPECT_EQ(app.state().mixerControls.VuControl[2], 5000);
    window.close();
}

} // namespace
} // namespace sonarch::test
