#pragma once

#include <QObject>

class QMainWindow;
class QWidget;

namespace sonarch {

class FileDetails;
class PlayerControl;
struct ProgramState;

// Puts the playing road's panels onto the main window's surface: the play bar along the top,
// the file-details panel PanelSongInfo in the upper right corner (in place of the photo while
// "&File Details" is chosen), and the video panel PanelVideo over the title boxes while a clip
// with a picture plays. Also lets the queue's shuffle button and the folder lists follow the
// player. Create it after JukeboxUi.
class PlayerUi : public QObject {
    Q_OBJECT
public:
    PlayerUi(PlayerControl& player, FileDetails& details, const ProgramState& state, QMainWindow& window,
             QWidget* surface);

private:
    void showCorner(const char* name);
    void followPlayer();

    PlayerControl& player_;
    FileDetails& details_;
    QMainWindow& window_;
    QWidget* surface_;
    QWidget* panelVideo_ = nullptr;
};

} // namespace sonarch
