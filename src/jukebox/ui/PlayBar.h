#pragma once

#include <QLabel>
#include <QList>
#include <QPixmap>

class QToolButton;

namespace sonarch {

class PlayerControl;
struct ProgramState;

// The play bar at the top of the main window: Play, Stop, Fade Stop and Pause (image buttons
// that act on press and release), the play lamp Ball, the mono/stereo indicator imgMS, the speed
// label lblSpeed, the song position track imgSliderSong with its knob imgButtonSong, the time
// label lblTime and the mix indicator lblTest. It shows PlayerControl's display state and
// forwards presses, releases and knob drags to it.
class PlayBar : public QWidget {
    Q_OBJECT
public:
    PlayBar(PlayerControl& player, const ProgramState& state, QWidget* parent = nullptr);

    // The button pictures by ImageListB index, drawn plainly until a skin provides its own.
    static QPixmap ImageListB(int index);
    // The play lamp's pictures (imgGreenBall, imgRedBall).
    static QPixmap ball(bool green);
    // A skin's button pictures (entry n at n - 1) and lamps; once set, an index the list does
    // not hold leaves the control's picture as it was.
    static void setSkinPictures(const QList<QPixmap>& images, const QPixmap& green, const QPixmap& red);
    // Whether a skin has given the button pictures.
    static bool hasSkinPictures();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showState();

    PlayerControl& player_;
    const ProgramState& state_;
    QLabel* BtnPlay_;
    QLabel* BtnStop_;
    QLabel* BtnFade_;
    QLabel* BtnPause_;
    QLabel* Ball_;
    QLabel* imgMS_;
    QLabel* lblSpeed_;
    QToolButton* cmdSpeedUp_;
    QToolButton* cmdSpeedDown_;
    QLabel* imgSliderSong_;
    QLabel* imgButtonSong_;
    QLabel* lblTime_;
    QLabel* lblTest_;
    int dragOffset_ = 0; // pixels between the knob's left edge and the grip point
};

} // namespace sonarch
