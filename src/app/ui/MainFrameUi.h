#pragma once

#include <QEvent>
#include <QObject>
#include <QPointer>

class QKeyEvent;
class QLabel;
class QMainWindow;
class QWidget;

namespace sonarch {

class FrmGeneral;
class Sonarch;

// Wires the main window's frame to its logic: the display modes (menus, height, the size toggle
// imgSize and the draggable play-bar background imgStick with its popup), the photo size popup,
// the video panel's place and the corner menus, the keys (the window sees every key before the
// focused control does), and the Help menu (help page, About box, tip of the day, web pages,
// "Set Info Timer"). Create it after the panels.
class MainFrameUi : public QObject {
    Q_OBJECT
public:
    MainFrameUi(Sonarch& app, QMainWindow& window, QWidget* surface);

    // The tip-of-the-day dialog, shown modally without holding the caller.
    void showTipOfTheDay();
    // The About box.
    void showAbout();

    // The window's height in twips: the height last asked for while the window has it.
    int heightTwips() const;
    void setHeightTwips(int twips);

    // The form's sizes are outer sizes: its borders, title bar and menu bar take this much of
    // them, and the rest is the client area the skin covers (9480 x 6555 twips in the full window).
    static constexpr int kFrameWidth = 120;  // twips
    static constexpr int kFrameHeight = 645; // twips

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void wireModes();
    void wireVideo();
    void wireKeys();
    void wireHelp();
    bool keyEvent(QObject* watched, QKeyEvent* key);
    QWidget* control(const char* name) const;
    void connectMenu(const char* name, std::function<void()> action);
    int menuBarPixels() const;

    Sonarch& app_;
    QMainWindow& window_;
    QWidget* surface_;
    QLabel* imgSize_ = nullptr;
    QLabel* imgStick_ = nullptr;
    QWidget* playBar_ = nullptr;
    QWidget* photo_ = nullptr;
    QPointer<FrmGeneral> about_;
    int heightTwips_ = 7200;
    int appliedPixels_ = -1;             // the window's height in pixels as last set for heightTwips_
    const QKeyEvent* lastKey_ = nullptr; // a key event travels up the parents: handle it once
    QEvent::Type lastKeyType_ = QEvent::None;
    int lastKeyCode_ = 0;
    quint64 lastKeyTime_ = 0;
    QPointer<QWidget> lastReceiver_;
};

} // namespace sonarch
