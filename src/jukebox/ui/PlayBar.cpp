/*
 * Draws the bar with the transport buttons, lamps, speed, song position and time, and turns mouse
 * actions on it into calls to PlayerControl. The bar holds no playing state of its own:
 * eventFilter passes presses, releases and knob drags to the player, and when the player emits
 * displayChanged, showState reads everything back and redraws. The pictures come from one set
 * shared by all bars, filled by setSkinPictures, and are drawn in code until a skin has been set.
 * A new set repaints nothing by itself; a bar takes it up at its next showState.
 */
#include "jukebox/ui/PlayBar.h"

#include "app/state/ProgramState.h"
#include "app/state/Twips.h"
#include "jukebox/PlayerControl.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>

#include <cmath>

namespace sonarch {

namespace {
// Takes its place in twips and converts to pixels; at 15 twips a pixel, 630 by 300 becomes 42 by
// 20. The parent owns the label.
QLabel* named(QWidget* parent, const char* name, int left, int top, int width, int height) {
    auto* label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    label->setGeometry(twipsToPixels(left), twipsToPixels(top), twipsToPixels(width), twipsToPixels(height));
    return label;
}

// The transport buttons take the size of the skin's pictures (42 by 20 pixels).
constexpr int kButtonWidth = 630;
constexpr int kButtonHeight = 300;
constexpr int kButtonTop = 45;
// One button's width plus a pixel: the buttons start at 30, 675, 1320 and 1965, and the last ends
// at 2595, short of the lamp at 2640.
constexpr int kButtonStep = 645;
constexpr int kKnobTop = 135;
constexpr int kSpeedLeft = 6690; // just past the song track's end
constexpr int kTimeLeft = 7470;
constexpr int kKnobSize = 300;
} // namespace

namespace {
// The flag tells a skin that lacks a picture from no skin at all, which the pixmaps alone could
// not.
struct SkinPictures {
    bool set = false;
    QList<QPixmap> images;
    QPixmap green, red;
};
SkinPictures& skinPictures() {
    // Made at the first call, not at program start, because a QPixmap needs the application object
    // to exist.
    static SkinPictures pictures;
    return pictures;
}
void showPicture(QLabel* label, const QPixmap& picture) {
    // A null picture leaves the label's last one in place.
    if (!picture.isNull())
        label->setPixmap(picture);
}
} // namespace

void PlayBar::setSkinPictures(const QList<QPixmap>& images, const QPixmap& green, const QPixmap& red) {
    skinPictures() = {true, images, green, red};
}

bool PlayBar::hasSkinPictures() {
    return skinPictures().set;
}

QPixmap PlayBar::ImageListB(int index) {
    using P = PlayerControl;
    // Picture numbers start at 1: with three images, number 3 reads at(2), while 0 and 4 give a
    // null pixmap. Once a skin is set, its gaps are not filled with drawn pictures.
    if (skinPictures().set)
        return index >= 1 && index <= skinPictures().images.size() ? skinPictures().images.at(index - 1)
                                                                   : QPixmap();
    // Drawn at the size the skin's pictures have, so that they are shown unscaled too.
    QPixmap pixmap(twipsToPixels(kButtonWidth), twipsToPixels(kButtonHeight));
    // The channel indicator has a size of its own and no button frame, so it is finished and
    // returned before the button drawing starts.
    if (index == P::Mono || index == P::Stereo) {
        pixmap = QPixmap(48, 11);
        pixmap.fill(Qt::transparent);
        QPainter text(&pixmap);
        text.setPen(QColor(0, 150, 0));
        QFont font = text.font();
        font.setPixelSize(9);
        font.setBold(true);
        text.setFont(font);
        text.drawText(pixmap.rect(), Qt::AlignCenter,
                      index == P::Stereo ? QStringLiteral("STEREO") : QStringLiteral("MONO"));
        return pixmap;
    }
    const bool pressed = index == P::PlayDown || index == P::StopDown || index == P::FadeDown ||
                         index == P::PauseDown || index == P::PauseLitDown;
    const bool lit = index == P::PlayPlaying || index == P::PauseLit || index == P::PauseLitDown;
    // A new QPixmap has undefined contents, so the whole area is filled before anything is drawn
    // on it.
    pixmap.fill(pressed ? QColor(60, 60, 70) : QColor(90, 90, 104));
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // The signs are laid out on a 32 by 25 grid, drawn to the button's size.
    painter.scale(pixmap.width() / 32.0, pixmap.height() / 25.0);
    painter.setPen(QPen(pressed ? QColor(30, 30, 36) : QColor(150, 150, 170), 1));
    // The half-unit inset keeps the one-unit pen inside the grid, from 0 to 32 across and 0 to 25
    // down.
    painter.drawRect(QRectF(0.5, 0.5, 31, 24));
    const QColor sign = lit ? QColor(80, 230, 80) : QColor(230, 230, 240);
    painter.setPen(Qt::NoPen);
    painter.setBrush(sign);
    // A pressed button's sign moves one grid unit right and down, so it looks pushed in.
    const QPointF shift = pressed ? QPointF(1, 1) : QPointF(0, 0);
    switch (index) {
    case P::PlayUp:
    case P::PlayDown:
    case P::PlayPlaying: {
        QPainterPath path;
        path.moveTo(QPointF(11, 6) + shift);
        path.lineTo(QPointF(23, 12.5) + shift);
        path.lineTo(QPointF(11, 19) + shift);
        path.closeSubpath();
        painter.drawPath(path);
        break;
    }
    case P::StopUp:
    case P::StopDown:
        painter.drawRect(QRectF(QPointF(10, 7) + shift, QSizeF(12, 11)));
        break;
    case P::FadeUp:
    case P::FadeDown: {
        // A falling ramp: the volume going down to silence.
        QPainterPath path;
        path.moveTo(QPointF(7, 7) + shift);
        path.lineTo(QPointF(25, 17) + shift);
        path.lineTo(QPointF(7, 17) + shift);
        path.closeSubpath();
        painter.drawPath(path);
        break;
    }
    case P::PauseUp:
    case P::PauseDown:
    case P::PauseLit:
    case P::PauseLitDown:
        painter.drawRect(QRectF(QPointF(10, 7) + shift, QSizeF(4, 11)));
        painter.drawRect(QRectF(QPointF(18, 7) + shift, QSizeF(4, 11)));
        break;
    // An unknown number still gives an empty button frame, not a null picture.
    default:
        break;
    }
    return pixmap;
}

QPixmap PlayBar::ball(bool green) {
    // Unlike ImageListB, a skin without this lamp falls back to the drawn one, separately for each
    // colour.
    if (skinPictures().set && !(green ? skinPictures().green : skinPictures().red).isNull())
        return green ? skinPictures().green : skinPictures().red;
    // The size of the skin's lamp pictures (12 by 7 pixels).
    QPixmap pixmap(12, 7);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor colour = green ? QColor(0, 190, 0) : QColor(200, 0, 0);
    // The light's centre lies a pixel left of and above the ellipse's centre (6, 3.5), which makes
    // the lamp look round.
    QRadialGradient light(QPointF(5, 2.5), 6);
    light.setColorAt(0, colour.lighter(170));
    light.setColorAt(1, colour.darker(130));
    painter.setBrush(light);
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(QRectF(0.5, 0.5, 11, 6));
    return pixmap;
}

PlayBar::PlayBar(PlayerControl& player, const ProgramState& state, QWidget* parent)
    : QWidget(parent), player_(player), state_(state) {
    setObjectName(QStringLiteral("PanelPlayBar"));
    BtnPlay_ = named(this, "BtnPlay", 30, kButtonTop, kButtonWidth, kButtonHeight);
    BtnStop_ = named(this, "BtnStop", 30 + kButtonStep, kButtonTop, kButtonWidth, kButtonHeight);
    BtnFade_ = named(this, "BtnFade", 30 + 2 * kButtonStep, kButtonTop, kButtonWidth, kButtonHeight);
    BtnPause_ = named(this, "BtnPause", 30 + 3 * kButtonStep, kButtonTop, kButtonWidth, kButtonHeight);
    BtnPlay_->setToolTip(QStringLiteral(" Play "));
    BtnStop_->setToolTip(QStringLiteral(" Stop "));
    BtnFade_->setToolTip(QStringLiteral(" Fade Stop "));
    BtnPause_->setToolTip(QStringLiteral(" Pause "));
    // QLabel has no clicked signal, so the four buttons get their mouse events through
    // eventFilter.
    for (QLabel* button : {BtnPlay_, BtnStop_, BtnFade_, BtnPause_})
        button->installEventFilter(this);
    // The lamp and the channel indicator, each at its picture's size (12 by 7, 48 by 11).
    Ball_ = named(this, "Ball", 2640, 150, 180, 105);
    Ball_->setToolTip(QStringLiteral(" Play lamp: green while a song or job runs "));
    imgMS_ = named(this, "imgMS", 2880, 120, 720, 165);
    imgMS_->setToolTip(QStringLiteral(" Stereo / Mono "));
    // The speed column right of the song track: the caption picture lblSpd on top, the number
    // under it, the two speed buttons beside both, all within the bar's 405 twips.
    lblSpeed_ = named(this, "lblSpeed", kSpeedLeft, 180, 345, 225);
    lblSpeed_->setAlignment(Qt::AlignCenter);
    QFont speedFont = lblSpeed_->font();
    speedFont.setPixelSize(10);
    lblSpeed_->setFont(speedFont);
    lblSpeed_->setToolTip(QStringLiteral(" Click to save speed for current song "));
    // The speed buttons are wired by the tone and speed panel; the play bar only places them.
    const auto speedButton = [this](const char* name, Qt::ArrowType arrow, int top, const char* tip) {
        auto* button = new QToolButton(this);
        button->setObjectName(QLatin1String(name));
        button->setArrowType(arrow);
        button->setAutoRaise(true);
        button->setToolTip(QLatin1String(tip));
        // The buttons span 7215 to 7440, just before the time at 7470. The upper one ends at 180
        // and the lower one starts at 195, a pixel apart.
        button->setGeometry(twipsToPixels(kSpeedLeft + 525), twipsToPixels(top), twipsToPixels(225),
                            twipsToPixels(120));
        return button;
    };
    cmdSpeedUp_ = speedButton("cmdSpeedUp", Qt::UpArrow, 60, " Increase Speed ");
    cmdSpeedDown_ = speedButton("cmdSpeedDown", Qt::DownArrow, 195, " Decrease Speed ");

    // The track's middle is 240 + 45 = 285, the same as the knob's at 135 + 150, so the knob rides
    // centred on it.
    imgSliderSong_ = named(this, "imgSliderSong", int(PlayerControl::kKnobStart), kKnobTop + 105, 2940, 90);
    // Without a picture the label would be see-through; the fill makes the palette's Window colour
    // show.
    imgSliderSong_->setAutoFillBackground(true);
    QPalette track = imgSliderSong_->palette();
    track.setColor(QPalette::Window, QColor(40, 40, 48));
    imgSliderSong_->setPalette(track);
    // Made after the track, so it is stacked above it and receives the mouse where the two
    // overlap.
    imgButtonSong_ =
        named(this, "imgButtonSong", int(PlayerControl::kKnobStart), kKnobTop, kKnobSize, kKnobSize);
    imgButtonSong_->setAutoFillBackground(true);
    QPalette knob = imgButtonSong_->palette();
    knob.setColor(QPalette::Window, QColor(190, 190, 205));
    imgButtonSong_->setPalette(knob);
    imgButtonSong_->installEventFilter(this);
    imgButtonSong_->setToolTip(QStringLiteral(" Song position: drag to move "));

    // The speed caption, and the picture that stands in the song track's place in the encoder
    // modes; both take their pictures from the main skin.
    auto* lblSpd = named(this, "lblSpd", kSpeedLeft, 0, 495, 180);
    lblSpd->setAlignment(Qt::AlignCenter);
    named(this, "imgEncoder", int(PlayerControl::kKnobStart), kKnobTop, 2385, 240)->hide();

    // The time and the mixing indicator share the place at the bar's right end, one above the
    // other, inside the bar's 405 twips.
    lblTime_ = named(this, "lblTime", kTimeLeft, 15, 1140, 195);
    QFont timeFont = lblTime_->font();
    // Asks for another fixed-width font where the named family is not installed.
    timeFont.setStyleHint(QFont::Monospace);
    timeFont.setFamily(QStringLiteral("DejaVu Sans Mono"));
    timeFont.setPixelSize(9);
    lblTime_->setFont(timeFont);
    lblTime_->setAlignment(Qt::AlignCenter);
    lblTest_ = named(this, "lblTest", kTimeLeft, 210, 1140, 180);
    lblTest_->setAlignment(Qt::AlignCenter);
    QFont testFont = lblTest_->font();
    testFont.setPixelSize(9);
    lblTest_->setFont(testFont);
    QPalette light = lblTest_->palette();
    light.setColor(QPalette::WindowText, QColor(120, 255, 140));
    lblTest_->setPalette(light);

    connect(&player_, &PlayerControl::displayChanged, this, &PlayBar::showState);
    // Must come last, since showState uses every widget made above.
    showState();
}

void PlayBar::showState() {
    showPicture(BtnPlay_, ImageListB(player_.playPicture()));
    // The properties repeat the picture numbers because a pixmap on a label does not tell which
    // one it is.
    BtnPlay_->setProperty("picture", player_.playPicture());
    showPicture(BtnStop_, ImageListB(player_.stopPicture()));
    BtnStop_->setProperty("picture", player_.stopPicture());
    showPicture(BtnFade_, ImageListB(player_.fadePicture()));
    BtnFade_->setProperty("picture", player_.fadePicture());
    showPicture(BtnPause_, ImageListB(player_.pausePicture()));
    BtnPause_->setProperty("picture", player_.pausePicture());
    Ball_->setPixmap(ball(player_.lampGreen()));
    Ball_->setProperty("green", player_.lampGreen());
    // 0 means no indicator. It needs clear(), because showPicture ignores a null picture and would
    // leave the last one standing.
    if (player_.stereoPicture() == 0)
        imgMS_->clear();
    else
        showPicture(imgMS_, ImageListB(player_.stereoPicture()));
    imgMS_->setProperty("picture", player_.stereoPicture());
    // The shown number runs against the stored one: PlaySpeed 100 shows 100, and 90 shows 110.
    lblSpeed_->setText(QString::number(200 - state_.player.PlaySpeed));
    cmdSpeedUp_->setVisible(player_.speedButtonsShown());
    cmdSpeedDown_->setVisible(player_.speedButtonsShown());
    // The knob moves only sideways; its height stays as the constructor placed it.
    imgButtonSong_->move(twipsToPixels(player_.knobLeft()), imgButtonSong_->y());
    imgButtonSong_->setEnabled(player_.knobEnabled());
    lblTime_->setText(player_.timeText());
    lblTest_->setText(player_.mixText());
}

bool PlayBar::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease && type != QEvent::MouseMove)
        return QWidget::eventFilter(watched, event);
    auto* mouse = static_cast<QMouseEvent*>(event);
    const bool press = type == QEvent::MouseButtonPress;
    const bool release = type == QEvent::MouseButtonRelease;
    if (watched == imgButtonSong_) {
        // Event filters still see the mouse events of a disabled widget, so the knob's state is
        // checked here and the event swallowed.
        if (!imgButtonSong_->isEnabled())
            return true;
        if (press) {
            // Remembers where inside the knob it was grabbed, so it does not jump to put its left
            // edge under the pointer.
            dragOffset_ = int(mouse->position().x());
            player_.KnobPressed();
        } else if (type == QEvent::MouseMove) {
            // The mouse position is relative to the knob, which itself moves during the drag, so
            // its present x is added. A knob at 100 grabbed at 8, with the pointer now at 13, asks
            // for 105. The player gets this wish in twips, and showState places the knob where
            // knobLeft() says.
            const int left = imgButtonSong_->x() + int(mouse->position().x()) - dragOffset_;
            player_.KnobMoved(pixelsToTwips(left));
        } else if (release) {
            player_.KnobReleased();
        }
        return true;
    }
    // Moves mean nothing to the four buttons and go on to the label.
    if (type == QEvent::MouseMove)
        return false;
    // Each button reports the press and the release separately, and starting, stopping, fading or
    // pausing is asked for at the release. Qt sends the release to the widget that was pressed,
    // even when the pointer has left it.
    if (watched == BtnPlay_) {
        if (press)
            player_.PlayPressed();
        else if (release)
            player_.StartQueueItem();
    } else if (watched == BtnStop_) {
        if (press)
            player_.ShowStopPressed();
        else if (release)
            player_.StopAll();
    } else if (watched == BtnFade_) {
        if (press)
            player_.FadePressed();
        else if (release)
            player_.FadeStop();
    } else if (watched == BtnPause_) {
        if (press)
            player_.PausePressed();
        else if (release)
            player_.TogglePause();
    }
    // Handled presses and releases end here and do not reach the label.
    return true;
}

} // namespace sonarch
