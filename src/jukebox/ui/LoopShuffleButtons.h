#pragma once

#include <QWidget>

class QMenu;
class QToolButton;

namespace sonarch {

class SongQueue;

// The play bar's loop switch chkLoop (a green light while a loop is on, red when off) with its
// popup mnuLoop, and the shuffle switch cmdShuffle with its popup mnuShuffle. The popups are
// the main window's menus; this panel connects their items.
class LoopShuffleButtons : public QWidget {
    Q_OBJECT
public:
    LoopShuffleButtons(SongQueue& queue, QMenu* loopMenu, QMenu* shuffleMenu, QWidget* parent = nullptr);

    QMenu* loopMenu() const { return mnuLoop_; }
    QMenu* shuffleMenu() const { return mnuShuffle_; }

private:
    void showLoopMode();

    SongQueue& queue_;
    QToolButton* chkLoop_ = nullptr;
    QMenu* mnuLoop_ = nullptr;
    QMenu* mnuShuffle_ = nullptr;
};

} // namespace sonarch
