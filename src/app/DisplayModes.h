#pragma once

#include "app/state/HookTable.h"

#include <QObject>

#include <functional>

namespace sonarch {

class Sonarch;

// The main window's two display modes and the photo sizes. In the full window the menus show
// and the window is 7200 twips high (8200 while the information viewer or editor is open); in
// play-bar-only mode the menus hide and the window shrinks to 780 twips, and the bar can be
// dragged up and down the screen, with a right-button popup to go back. The mode is not stored:
// it follows from the window's height.
class DisplayModes : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool menusVisible READ menusVisible NOTIFY menusVisibleChanged)
    Q_PROPERTY(int sizePicture READ sizePicture NOTIFY sizePictureChanged)
public:
    static constexpr int kFullHeight = 7200; // twips
    static constexpr int kInfoHeight = 8200;
    static constexpr int kStickHeight = 780;
    static constexpr int kHeightStep = 150;
    static constexpr int kScreenBottomMargin = 495;
    static constexpr int kSquarePhoto = 1920; // twips
    static constexpr int kWidePhoto = 3465;
    // ImageListB pictures of the size toggle imgSize.
    static constexpr int kSizePictureFull = 15;
    static constexpr int kSizePicturePlayBar = 16;

    // The main window as the modes see it, in twips; set by the window. In a test without
    // the window an empty entry is a step that is skipped (a read gives 0).
    struct Frame {
        std::function<int()> height;
        std::function<void(int twips)> setHeight;
        std::function<void(int twips)> setTop;
        std::function<int()> screenHeight;
        std::function<bool()> vuMenuChecked;
        SONARCH_HOOKS(height, setHeight, setTop, screenHeight, vuMenuChecked)
    };

    explicit DisplayModes(Sonarch& app, QObject* parent = nullptr);

    Frame& frame() { return frame_; }

    // Play bar only: VU panel hidden unless "VU Meter" is checked, menus hidden, caption, height
    // down to 780 in steps of 150, toggle picture 16.
    void StickOnly();
    // Full window: menus shown, caption, song slider shown, height up to 7200 (8200 with the
    // information panel open) in steps of 150, toggle picture 15.
    void FullScreen();
    // imgSize's click: play bar only from exactly 7200 or 8200, else the full window.
    void imgSizeClick();

    // The play bar's background imgStick, pointer positions in twips inside the bar.
    void stickMouseDown(Qt::MouseButton button);
    void stickMouseMove(int x);
    void stickMouseUp();
    bool playBarDragging() const { return PlayBarDragging; }

    // The photo size popup: "128*128" and "230*128". PhotoWidth follows and Config.dat is
    // written at once.
    void PhotoSquare();
    void PhotoRectangle();

    bool menusVisible() const { return menusVisible_; }
    int sizePicture() const { return sizePicture_; }

    // The caption both mode switches set.
    QString modeCaption() const;

Q_SIGNALS:
    void menusVisibleChanged(bool visible);
    void sizePictureChanged(int picture);
    void vuPanelHidden();      // PanelVU is hidden (play bar only, "VU Meter" unchecked)
    void songSliderShown();    // imgSliderSong and imgButtonSong are shown
    void stickMenuRequested(); // the popup mnuStick at the pointer
    void photoSizeChanged(int width);

private:
    int height() const { return frame_.height ? frame_.height() : 0; }
    void setHeight(int twips);
    void setMenusVisible(bool visible);
    void setSizePicture(int picture);
    void setPhotoWidth(int width);

    Sonarch& app_;
    Frame frame_;
    bool menusVisible_ = true;
    int sizePicture_ = kSizePictureFull;
    bool PlayBarDragging = false;
};

} // namespace sonarch
