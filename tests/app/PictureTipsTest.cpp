// The main window's controls that show only a picture say what they are when the pointer rests
// on them; the tone knobs tell their level as well.
#include "RunningProgram.h"

#include "jukebox/ToneControl.h"

#include <QAbstractButton>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

namespace sonarch::test {
namespace {

using Knob = ToneControl::Knob;

TEST(PictureTips, EveryPictureOnlyControlOfTheMainWindowHasATip) {
    RunningProgram program;
    program.window->show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return program.app.state().start.FirstActivationDone; }, 3000));
    // Pictures that are only the skin's background, not controls, and why.
    const QStringList backgrounds = {
        "PicTopPanel",   // behind the folder lists, the queue and the corner
        "imgStick",      // behind the play bar (its drag and popup only in play-bar-only mode)
        "PicRightPanel", // beside the title boxes
        "PicTitleBoxes", // behind the title boxes
        "PicMixer",      // behind the three knobs, which carry the tips
        "imgSliderSong", // the position knob's track; the knob carries the tip
        "lblSpd",        // the "SPEED" caption above the speed number, which carries the tip
    };
    QStringList untold;
    for (QWidget* w : program.window->findChildren<QWidget*>()) {
        if (!w->isVisible() || w->objectName().isEmpty() || w->objectName().startsWith("qt_") ||
            backgrounds.contains(w->objectName()))
            continue;
        auto* label = qobject_cast<QLabel*>(w);
        auto* button = qobject_cast<QAbstractButton*>(w);
        const bool pictureOnly = (label && !label->pixmap().isNull() && label->text().isEmpty()) ||
                                 (button && button->text().isEmpty());
        if (pictureOnly && w->toolTip().trimmed().isEmpty())
            untold << w->objectName();
    }
    EXPECT_EQ(untold.join(' '), QString());

    // The knobs' tips follow their levels.
    ToneControl& tone = program.app.tone();
    const struct {
        const char* name;
        Knob knob;
        int level;
        const char* tip;
    } knobs[] = {{"SliderVolume", Knob::Volume, 30, " Volume 30 "},
                 {"SliderTreble", Knob::Treble, 70, " Treble 70 "},
                 {"SliderBass", Knob::Bass, 20, " Bass 20 "}};
    for (const auto& k : knobs) {
        tone.KnobPressed();
        tone.KnobMouseMove(k.knob, ToneControl::topForLevel(k.knob, k.level));
        tone.KnobReleased();
        EXPECT_EQ(program.window->findChild<QLabel*>(QLatin1String(k.name))->toolTip(), QLatin1String(k.tip))
            << k.name;
    }
}

} // namespace
} // namespace sonarch::test
