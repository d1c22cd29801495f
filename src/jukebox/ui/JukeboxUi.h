#pragma once

#include <QObject>

class QListWidget;
class QMainWindow;
class QMenu;
class QWidget;

namespace sonarch {

class Jukebox;

// Puts the jukebox's panels onto the main window's surface at their places (drive and folder
// lists, song queue, photo corner with the song-set list, title boxes, loop and shuffle
// switches) and its items into the main window's menus, found by their names (mnuFile, mnuView,
// mnuSetup) and created when missing. Create it after the window's own menus.
class JukeboxUi : public QObject {
    Q_OBJECT
public:
    JukeboxUi(Jukebox& jukebox, QMainWindow& window, QWidget* surface);

    // File menu "Select Play File Type": the play-type dialog and the change that follows.
    void selectPlayFileType();

private:
    void installMenus();
    void showSongSets();

    Jukebox& jukebox_;
    QMainWindow& window_;
    QWidget* surface_;
    QWidget* photoPanel_ = nullptr;
    QListWidget* lstSongSets_ = nullptr;
};

} // namespace sonarch
