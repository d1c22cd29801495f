/*
 * Switches the main window between the full layout and the play bar, moves the window while the
 * bar is dragged, and applies a photo width. The window's geometry goes through the callbacks in
 * frame_, while the menus, the toggle picture and the panels follow by signals. The current mode
 * is read back from the window's height, so both switches end by setting the exact target height
 * that imgSizeClick later compares with.
 */
#include "app/DisplayModes.h"

#include "app/Sonarch.h"
#include "jukebox/FolderBrowser.h"
#include "jukebox/Jukebox.h"
#include "jukebox/PlayerControl.h"
#include "jukebox/SongQueue.h"

namespace sonarch {

DisplayModes::DisplayModes(Sonarch& app, QObject* parent) : QObject(parent), app_(app) {}

QString DisplayModes::modeCaption() const {
    const SongQueue& queue = app_.jukebox().queue();
    // With no valid selection the caption is built from an empty title, so entry() is not reached
    // with a row outside the queue.
    const int row = queue.selectedRow();
    const QString title = row >= 0 && row < queue.count() ? queue.entry(row).title : QString();
    return SongQueue::selectionCaption(app_.state(), title);
}

void DisplayModes::setHeight(int twips) {
    if (frame_.setHeight)
        frame_.setHeight(twips);
}

void DisplayModes::setMenusVisible(bool visible) {
    if (menusVisible_ == visible)
        return;
    menusVisible_ = visible;
    Q_EMIT menusVisibleChanged(visible);
}

void DisplayModes::setSizePicture(int picture) {
    if (sizePicture_ == picture)
        return;
    sizePicture_ = picture;
    Q_EMIT sizePictureChanged(picture);
}

void DisplayModes::StickOnly() {
    if (!(frame_.vuMenuChecked && frame_.vuMenuChecked()))
        Q_EMIT vuPanelHidden();
    setMenusVisible(false);
    app_.setCaption(modeCaption());
    // Steps of 150 down to 780. The step count is bounded by the start height, so a window
    // that refuses a height (a minimum size, a minimized window) cannot hold the loop.
    for (int h = height(); height() > kStickHeight && h > kStickHeight - kHeightStep; h -= kHeightStep)
        setHeight(h);
    // The steps can overshoot: from 7200 they pass 900 and reach 750, and this call brings the
    // window back to 780.
    setHeight(kStickHeight);
    setSizePicture(kSizePicturePlayBar);
}

void DisplayModes::FullScreen() {
    setMenusVisible(true);
    app_.setCaption(modeCaption());
    Q_EMIT songSliderShown();
    const PlayerHooks& hooks = app_.player().hooks();
    const bool infoOpen = app_.state().InfoEditorOpen || (hooks.InfoViewerOpen && hooks.InfoViewerOpen());
    const int target = infoOpen ? kInfoHeight : kFullHeight;
    // The counter is bounded as well as the real height, so a window that refuses to grow still
    // ends the loop. From 780 the steps reach 7080, then 7230, and the last call sets 7200.
    for (int h = height(); height() < target && h < target + kHeightStep; h += kHeightStep)
        setHeight(h);
    setHeight(target);
    setSizePicture(kSizePictureFull);
}

void DisplayModes::imgSizeClick() {
    const int h = height();
    if (h == kFullHeight || h == kInfoHeight)
        StickOnly();
    else
        FullScreen();
}

void DisplayModes::stickMouseDown(Qt::MouseButton button) {
    if (height() >= kFullHeight)
        return;
    if (button == Qt::LeftButton)
        PlayBarDragging = true;
    else if (button == Qt::RightButton)
        Q_EMIT stickMenuRequested();
}

void DisplayModes::stickMouseMove(int x) {
    if (!PlayBarDragging)
        return;
    // Without a screenHeight callback the upper limit is negative, so no x passes and the window
    // stays where it is.
    const int screen = frame_.screenHeight ? frame_.screenHeight() : 0;
    if (x > 0 && x < screen - kScreenBottomMargin && frame_.setTop)
        frame_.setTop(x);
}

void DisplayModes::stickMouseUp() {
    PlayBarDragging = false;
}

void DisplayModes::setPhotoWidth(int width) {
    app_.state().config.PhotoWidth = width;
    app_.jukebox().browser().setPhotoWidth(width);
    Q_EMIT photoSizeChanged(width);
    app_.SaveConfig();
}

void DisplayModes::PhotoSquare() {
    setPhotoWidth(kSquarePhoto);
}

void DisplayModes::PhotoRectangle() {
    setPhotoWidth(kWidePhoto);
}

} // namespace sonarch
