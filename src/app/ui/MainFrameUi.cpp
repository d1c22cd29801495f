/*
 * Connects the main window to the application's display modes, video placement, key shortcuts and
 * help, which work through callbacks and signals instead of touching widgets. Requests arrive in
 * twips and are turned into pixels here; mouse and key events travel the other way, through
 * eventFilter() and keyEvent(). The constructor looks up the play bar and the photo by name, so
 * the panels that hold them must already be on the surface for their mouse events to be caught.
 * Other controls are looked up when a signal needs them, and a missing one is skipped.
 */
#include "app/ui/MainFrameUi.h"

#include "app/DisplayModes.h"
#include "app/HelpMenus.h"
#include "app/KeyShortcuts.h"
#include "app/Sonarch.h"
#include "app/TipOfTheDay.h"
#include "app/VideoPlacement.h"
#include "app/state/Twips.h"
#include "app/ui/FrmGeneral.h"
#include "app/ui/MainMenus.h"
#include "app/ui/frmTip.h"
#include "jukebox/ui/PlayBar.h"
#include "platform/BrowserLauncher.h"
#include "platform/DefaultFiles.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>

namespace sonarch {

namespace {

// Places on the main window's surface, in twips.
const QRect kStick(0, 0, 9480, 405);
const QRect kSize(9255, 120, 165, 165); // the skin's 11-pixel pictures

// Converts position and size separately instead of the corners, since QRect's right and bottom lie
// one unit inside the edge. kSize becomes 617, 8 with 11 by 11 pixels, and kStick becomes 632 by
// 27.
QRect pixels(const QRect& twips) {
    return QRect(twipsToPixels(twips.left()), twipsToPixels(twips.top()), twipsToPixels(twips.width()),
                 twipsToPixels(twips.height()));
}

// The size toggle's two pictures, images 15 and 16 of the skin's button pictures; before any
// skin: shrink to the bar (full window) and grow to the window, drawn at the same 11 pixels.
QPixmap sizePicture(int index) {
    // The skin's list may yield a null pixmap; showSize() in wireModes() checks for that.
    if (PlayBar::hasSkinPictures())
        return PlayBar::ImageListB(index);
    QPixmap pixmap(11, 11);
    pixmap.fill(QColor(90, 90, 104));
    QPainter painter(&pixmap);
    painter.setPen(QPen(QColor(230, 230, 240), 1));
    if (index == DisplayModes::kSizePictureFull) {
        painter.drawLine(2, 8, 8, 8);
    } else {
        painter.drawRect(2, 2, 6, 6);
    }
    return pixmap;
}

// The application-wide filter that gives the main window its keys first. Kept apart from the
// frame's own filter on its controls, which would otherwise see their mouse events twice.
class KeyPreview : public QObject {
public:
    KeyPreview(std::function<bool(QObject*, QKeyEvent*)> handle, QObject* parent)
        : QObject(parent), handle_(std::move(handle)) {}

protected:
    // A true result stops the key before its receiver sees it; false lets it go on as usual.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease)
            return handle_(watched, static_cast<QKeyEvent*>(event));
        return false;
    }

private:
    std::function<bool(QObject*, QKeyEvent*)> handle_;
};

} // namespace

MainFrameUi::MainFrameUi(Sonarch& app, QMainWindow& window, QWidget* surface)
    : QObject(&window), app_(app), window_(window), surface_(surface) {
    setObjectName(QStringLiteral("MainFrameUi"));
    // Both heights are set before the wiring, because callbacks installed there read them through
    // heightTwips(). The 480 pixels set by Form1 give 7200 twips.
    heightTwips_ = pixelsToTwips(window_.height());
    appliedPixels_ = window_.height();
    wireModes();
    wireVideo();
    wireKeys();
    wireHelp();
    // The size Form1 asked for counts the window frame, whereas resize() sets only the inside, so
    // the frame's share comes off. The height follows the same rule in setHeightTwips(), which
    // must run after wireModes() has created imgStick_.
    window_.resize(twipsToPixels(pixelsToTwips(window_.width()) - kFrameWidth), window_.height());
    setHeightTwips(heightTwips_);
}

// Asks isHidden() rather than isVisible(), because before the window is first shown nothing is
// visible although the bar will take its room. The size hint is used since the layout may not have
// run yet.
int MainFrameUi::menuBarPixels() const {
    const QMenuBar* menus = window_.menuBar();
    return menus && !menus->isHidden() ? menus->sizeHint().height() : 0;
}

QWidget* MainFrameUi::control(const char* name) const {
    return surface_->findChild<QWidget*>(QLatin1String(name));
}

// A name without a menu item is passed over silently. The connection ends with this object, so an
// action may use its members.
void MainFrameUi::connectMenu(const char* name, std::function<void()> action) {
    if (QAction* item = window_.findChild<QAction*>(QLatin1String(name)))
        connect(item, &QAction::triggered, this, std::move(action));
}

int MainFrameUi::heightTwips() const {
    // Twips are finer than pixels: while the window keeps the height last asked for, that is its
    // height (8200 twips stays 8200 rather than 8205).
    if (appliedPixels_ == window_.height())
        return heightTwips_;
    // The window was resized by other means, so the height is worked out backwards from
    // setHeightTwips(): menu bar off, frame added.
    return pixelsToTwips(window_.height() - menuBarPixels()) + kFrameHeight;
}

// heightTwips_ and appliedPixels_ belong together: the remembered twips hold only while the window
// still has those pixels. Change one only along with the other.
void MainFrameUi::setHeightTwips(int twips) {
    heightTwips_ = twips;
    // The play-bar-only height counts the title bar and borders as well: the window then shows
    // just the bar, whatever the window manager's frame (none at all without one).
    int pixels = twipsToPixels(std::max(0, twips - kFrameHeight)) + menuBarPixels();
    // The bar's bottom is pixel 26, so adding 1 gives its full 27 pixels, plus the menu bar if
    // that is shown. imgStick_ is null until wireModes() has made it.
    if (twips <= DisplayModes::kStickHeight && imgStick_)
        pixels = imgStick_->geometry().bottom() + 1 + menuBarPixels();
    // Recorded before the resize, so that if the window ends up with another height, heightTwips()
    // notices the difference and measures instead.
    appliedPixels_ = pixels;
    window_.resize(window_.width(), pixels);
    // A taller window that would run past the bottom of the screen moves up just enough.
    if (const QScreen* screen = window_.screen(); screen && window_.isVisible()) {
        // The frame counts towards the overhang. If the usable area ends at 1079 and the frame at
        // 1100, the window moves up 21 pixels, but not above the top of that area, which keeps the
        // title bar in reach of a window taller than the screen.
        const QRect room = screen->availableGeometry();
        const int overhang = window_.frameGeometry().bottom() - room.bottom();
        if (overhang > 0)
            window_.move(window_.x(), std::max(room.top(), window_.y() - overhang));
    }
}

void MainFrameUi::wireModes() {
    DisplayModes& modes = app_.displayModes();
    DisplayModes::Frame& frame = modes.frame();
    frame.height = [this] { return heightTwips(); };
    frame.setHeight = [this](int twips) { setHeightTwips(twips); };
    frame.setTop = [this](int twips) { window_.move(window_.x(), twipsToPixels(twips)); };
    // Measures the whole screen, including any task bar, unlike the available area used in
    // setHeightTwips(). Without a screen it answers 0.
    frame.screenHeight = [this] {
        const QScreen* screen = window_.screen();
        return screen ? pixelsToTwips(screen->geometry().height()) : 0;
    };
    frame.vuMenuChecked = [this] {
        const QAction* vu = window_.findChild<QAction*>(QStringLiteral("mnuVU"));
        return vu && vu->isChecked();
    };

    connect(&modes, &DisplayModes::menusVisibleChanged, this, [this](bool visible) {
        // Once the bar is hidden, menuBarPixels() gives 0, so a height set afterwards no longer
        // includes it.
        for (const char* name : {"mnuFile", "mnuView", "mnuConvert", "mnuSetup", "mnuHelp"}) {
            if (QAction* menu = window_.findChild<QAction*>(QLatin1String(name)))
                menu->setVisible(visible);
        }
        // An empty bar would still take its height from the play bar.
        window_.menuBar()->setVisible(visible);
    });
    connect(&modes, &DisplayModes::vuPanelHidden, this, [this] {
        if (QWidget* vu = control("PanelVU"))
            vu->hide();
    });
    connect(&modes, &DisplayModes::songSliderShown, this, [this] {
        for (const char* name : {"imgSliderSong", "imgButtonSong"}) {
            if (QWidget* widget = control(name))
                widget->show();
        }
    });

    imgStick_ = new QLabel(surface_);
    imgStick_->setObjectName(QStringLiteral("imgStick"));
    imgStick_->setGeometry(pixels(kStick));
    imgStick_->setAutoFillBackground(true);
    QPalette bar = imgStick_->palette();
    bar.setColor(QPalette::Window, QColor(58, 58, 70));
    imgStick_->setPalette(bar);
    // A new child lies on top of its earlier siblings; without this the background would cover the
    // panels already on the surface.
    imgStick_->lower();
    imgStick_->installEventFilter(this);
    // The bar's own panel lies over the background: its empty places drag the same way.
    playBar_ = control("PanelPlayBar");
    if (playBar_)
        playBar_->installEventFilter(this);

    imgSize_ = new QLabel(surface_);
    imgSize_->setObjectName(QStringLiteral("imgSize"));
    imgSize_->setGeometry(pixels(kSize));
    imgSize_->setToolTip(QStringLiteral(" Toggle Play Bar / Full Screen "));
    imgSize_->installEventFilter(this);
    auto showSize = [this](int picture) {
        // A skin list without the picture leaves the one shown.
        if (const QPixmap shown = sizePicture(picture); !shown.isNull())
            imgSize_->setPixmap(shown);
        // Holds the index last asked for, even when the skin had no such picture and the old one
        // stays.
        imgSize_->setProperty("picture", picture);
    };
    // The signal tells only of later changes, so the current picture is set once by hand.
    showSize(modes.sizePicture());
    connect(&modes, &DisplayModes::sizePictureChanged, this, showSize);
    // The toggle lies within the bar's area and must be above whatever overlaps it there to get
    // its clicks.
    imgSize_->raise();

    connect(&modes, &DisplayModes::stickMenuRequested, this, [this] {
        if (QMenu* menu = MainMenus::popup(window_, QStringLiteral("mnuStick")))
            menu->popup(QCursor::pos());
    });

    // The photo and its size popup.
    photo_ = control("Photo");
    if (photo_)
        photo_->installEventFilter(this);
    // modes is itself a reference, so the capture refers to the application's object and stays
    // valid after this method returns.
    connectMenu("mnuPhotoSquare", [&modes] { modes.PhotoSquare(); });
    connectMenu("mnuPhotoRectangle", [&modes] { modes.PhotoRectangle(); });
}

void MainFrameUi::wireVideo() {
    VideoPlacement& video = app_.video();
    // Reports the outer size, adding the frame's width back because heightTwips() counts the frame
    // as well.
    video.windowSize = [this] { return QSize(pixelsToTwips(window_.width()) + kFrameWidth, heightTwips()); };
    auto place = [this](const QRect& twips) {
        if (QWidget* panel = control("PanelVideo"))
            panel->setGeometry(pixels(twips));
    };
    // Places the panel once now; later moves come by the signal. The panel is looked up at each
    // call.
    place(video.panelRect());
    connect(&video, &VideoPlacement::panelRectChanged, this, place);
    connect(&video, &VideoPlacement::cornerMenusEnabledChanged, this, [this](bool enabled) {
        for (const char* name : {"mnuSongInfo", "mnuPhoto", "mnuSongSets"}) {
            if (QAction* item = window_.findChild<QAction*>(QLatin1String(name)))
                item->setEnabled(enabled);
        }
    });
    // "&Photo" shows the photo panel first (the jukebox's handler), then the video is placed.
    connectMenu("mnuPhoto", [&video] { video.SelectVideoPosn(); });
}

void MainFrameUi::wireKeys() {
    // A filter on the application object sees events for all widgets before they do, so shortcuts
    // work whichever control has the focus.
    qApp->installEventFilter(
        new KeyPreview([this](QObject* watched, QKeyEvent* key) { return keyEvent(watched, key); }, this));
    connect(&app_.keys(), &KeyShortcuts::volumeKnobShown, this, [this](int level) {
        // Only the vertical place follows the volume level; the knob keeps its x.
        if (QWidget* knob = control("SliderVolume"))
            knob->move(knob->x(), twipsToPixels(KeyShortcuts::volumeKnobTop(level)));
    });
}

void MainFrameUi::wireHelp() {
    HelpMenus& help = app_.help();
    help.WebConnect = [](const QString& address) { FrmGeneral::WebConnect(address); };
    help.OpenHelpPage = [](const QString& path) { FrmGeneral::OpenHelpPage(path); };
    connectMenu("mnuContents", [&help] { help.Contents(); });
    connectMenu("mnuAbout", [this] { showAbout(); });
    connectMenu("mnuTips", [this] { showTipOfTheDay(); });
    connectMenu("mnuUpdates", [&help] { help.Updates(); });
    connectMenu("mnuFreeSoftware", [&help] { help.FreeSoftware(); });
    connectMenu("mnuSetTimer", [&help] { help.SetInfoTimer(); });
    // The hook lets the application show the same dialog as the menu item does.
    app_.hooks().ShowTipOfTheDay = [this] { showTipOfTheDay(); };
}

void MainFrameUi::showTipOfTheDay() {
    const QString file = DefaultFiles::path(app_.state().ProgramFolder, DefaultFiles::kTips);
    auto* dialog = new frmTip(new TipOfTheDay(app_.state().config, file), &window_);
    // open() returns at once, so the dialog must outlive this method. It deletes itself on
    // closing, and each call builds a new one.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
}

void MainFrameUi::showAbout() {
    // Made at first use and kept, since its OK button only hides it.
    if (!about_)
        about_ = new FrmGeneral(&window_);
    about_->showAbout();
}

bool MainFrameUi::keyEvent(QObject* watched, QKeyEvent* key) {
    auto* widget = qobject_cast<QWidget*>(watched);
    // Dialogs and popups are windows of their own and keep their keys. Receivers that are not
    // widgets, such as the QWindow behind the main window, are passed over too.
    if (!widget || widget->window() != &window_)
        return false;
    // The same event is offered to each parent in turn while it is not accepted: act on its
    // first receiver only.
    const bool propagated = lastKey_ == key && lastKeyType_ == key->type() && lastKeyCode_ == key->key() &&
                            lastKeyTime_ == key->timestamp() && lastReceiver_ && lastReceiver_ != widget &&
                            widget->isAncestorOf(lastReceiver_);
    // Remembered even for a passed-on event, so the check can follow it upwards: a key handled at
    // a control is then let through at its parent and again at the grandparent. The pointer alone
    // would not do, since a later event may have the same address; it is only compared, never
    // followed.
    lastKey_ = key;
    lastKeyType_ = key->type();
    lastKeyCode_ = key->key();
    lastKeyTime_ = key->timestamp();
    lastReceiver_ = widget;
    if (propagated)
        return false;
    KeyShortcuts& keys = app_.keys();
    // Presses and auto-repeats only ask whether the key is to be kept from the control. A held key
    // can send repeated releases too, so KeyUp() is called just for the real one at the end, once
    // per key stroke.
    if (key->type() == QEvent::KeyPress || key->isAutoRepeat())
        return keys.consumes(key->key());
    return keys.KeyUp(key->key());
}

bool MainFrameUi::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        // Returning true ends the click here. Clicks with other buttons go on to the label.
        if (watched == imgSize_ && mouse->button() == Qt::LeftButton) {
            app_.displayModes().imgSizeClick();
            return true;
        }
        if (watched == photo_ && mouse->button() == Qt::LeftButton) {
            if (QMenu* menu = MainMenus::popup(window_, QStringLiteral("mnuPhotosize")))
                menu->popup(mouse->globalPosition().toPoint());
            return true;
        }
        // Not swallowed: the bar's widgets still get the event after the drag has been told of it.
        if (watched == imgStick_ || watched == playBar_)
            app_.displayModes().stickMouseDown(mouse->button());
        break;
    }
    case QEvent::MouseMove:
        if (watched == imgStick_ || watched == playBar_) {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            // The x is relative to the watched widget, not the screen; 20 pixels are passed on as
            // 300 twips.
            app_.displayModes().stickMouseMove(pixelsToTwips(qRound(mouse->position().x())));
        }
        break;
    case QEvent::MouseButtonRelease:
        if (watched == imgStick_ || watched == playBar_)
            app_.displayModes().stickMouseUp();
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace sonarch
