/*
 * Clicks the main window's labels as a user would and checks that player state, button pictures,
 * lamp, time text and knob follow. Each test begins with two short MP3s queued and the window
 * already shown, then goes through real mouse events to the player and reads the result back from
 * the shared program state and from label properties. A song has to be playing before a pause or a
 * drag has anything to act on, so both tests start with a click on Play.
 */
#include "PlayerFixture.h"

#include "app/ui/Form1.h"

#include <QLabel>

namespace sonarch::test {
namespace {

// The main window's play bar on a queue of two songs.
class PlayBarTest : public PlayerFixture {
protected:
    // The songs last 2 and 1 seconds, so the duration shown tells which of them is loaded.
    PlayBarTest() {
        mp3(QStringLiteral("First"), 2.0);
        mp3(QStringLiteral("Second"), 1.0);
        enqueue({QStringLiteral("First"), QStringLiteral("Second")});
        window.show();
    }
    QLabel* find(const char* name) {
        auto* widget = window.findChild<QLabel*>(QLatin1String(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
    int picture(const char* name) { return find(name)->property("picture").toInt(); }

    // Built after the fixture's app and destroyed before it, since base class members outlive
    // those of the derived class.
    Form1 window{app};
};

TEST_F(PlayBarTest, PlayPauseAndStopButtonsDriveThePlayerAndShowItsState) {
    QTest::mouseClick(find("BtnPlay"), Qt::LeftButton);
    ASSERT_TRUE(state().player.IsPlaying);
    EXPECT_EQ(window.windowTitle(), QStringLiteral("MP3   First"));
    EXPECT_EQ(picture("BtnPlay"), PlayerControl::PlayPlaying);
    EXPECT_TRUE(find("Ball")->property("green").toBool());
    EXPECT_EQ(picture("imgMS"), PlayerControl::Stereo);
    // The total comes first and the elapsed time second: the 2 second song reads 00:02 / 00:01
    // after one second of play.
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return find("lblTime")->text() == QStringLiteral("00:02 / 00:01"); }, 3000))
        << find("lblTime")->text().toStdString();
    EXPECT_GT(find("imgButtonSong")->x(), find("imgSliderSong")->x());

    QTest::mouseClick(find("BtnPause"), Qt::LeftButton);
    EXPECT_TRUE(state().player.IsPaused);
    EXPECT_EQ(picture("BtnPause"), PlayerControl::PauseLit);
    // Stop is inert while paused; Pause resumes.
    QTest::mouseClick(find("BtnStop"), Qt::LeftButton);
    // Pausing leaves IsPlaying set, so it still being true here shows that the click on Stop did
    // nothing.
    EXPECT_TRUE(state().player.IsPlaying);
    QTest::mouseClick(find("BtnPause"), Qt::LeftButton);
    EXPECT_FALSE(state().player.IsPaused);

    QTest::mouseClick(find("BtnStop"), Qt::LeftButton);
    EXPECT_FALSE(state().player.IsPlaying);
    EXPECT_EQ(picture("BtnPlay"), PlayerControl::PlayUp);
    EXPECT_FALSE(find("Ball")->property("green").toBool());
    EXPECT_EQ(state().QueueIndex, 0);
}

TEST_F(PlayBarTest, DraggingTheKnobSeeksAndStaysOnTheTrack) {
    QTest::mouseClick(find("BtnPlay"), Qt::LeftButton);
    ASSERT_TRUE(state().player.IsPlaying);
    QLabel* knob = find("imgButtonSong");
    QSignalSpy positions(&player().MP3(), &Mp3Play::PositionChanged);
    QTest::mousePress(knob, Qt::LeftButton, {}, QPoint(5, 5));
    // Built by hand so that the move carries the held left button. Its 1000 pixels overshoot the
    // track, and the knob has to stop at its end.
    QMouseEvent far(QEvent::MouseMove, QPointF(5 + 1000, 5), knob->mapToGlobal(QPointF(1005, 5)),
                    Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(knob, &far);
    EXPECT_EQ(player().knobLeft(), PlayerControl::kKnobEnd);
    // Coordinates are relative to the knob, which now sits at the end, so x = 5 - 88 asks for 88
    // pixels left of there. The track is 176 pixels long, which puts the knob in its middle.
    QMouseEvent middle(QEvent::MouseMove, QPointF(5 - 88, 5), knob->mapToGlobal(QPointF(-83, 5)),
                       Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(knob, &middle);
    QTest::mouseRelease(knob, Qt::LeftButton, {}, QPoint(5 - 88, 5));
    // Half the track: half the song's frames.
    const qint64 target = std::llround(88.0 * state().player.SongTotalUnits / 176.0);
    EXPECT_NEAR(player().knobLeft(), PlayerControl::kKnobStart + 88 * 15, 0.5);
    // Drops positions reported before or during the drag, so the first one left was sent after the
    // seek.
    positions.clear();
    ASSERT_TRUE(positions.wait(2000));
    const int frame = positions.first().first().toInt();
    EXPECT_GE(frame, target - 1);
    EXPECT_LE(frame, target + 32 + 1); // within one notification interval of the seek
}

} // namespace
} // namespace sonarch::test
