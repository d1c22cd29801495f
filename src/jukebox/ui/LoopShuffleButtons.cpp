/*
 * Shows a loop lamp and a shuffle button, each of which opens one of the main window's menus, and
 * passes the item chosen there to the song queue. The queue holds the loop mode: a choice only
 * calls setLoopMode, and the lamp and ticks follow when loopModeChanged comes back to
 * showLoopMode. Both menus must be there, with their items, before the constructor runs.
 */
#include "jukebox/ui/LoopShuffleButtons.h"

#include "jukebox/SongQueue.h"
#include "jukebox/ui/PlayBar.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QToolButton>

namespace sonarch {

namespace {
QAction* itemOf(QMenu* menu, const char* name) {
    return menu->findChild<QAction*>(QLatin1String(name));
}
} // namespace

LoopShuffleButtons::LoopShuffleButtons(SongQueue& queue, QMenu* loopMenu, QMenu* shuffleMenu, QWidget* parent)
    : QWidget(parent), queue_(queue), mnuLoop_(loopMenu), mnuShuffle_(shuffleMenu) {
    setObjectName(QStringLiteral("PanelLoopShuffle"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(1); // the three pictures fit the room left of the size toggle

    // The loop symbol beside the switch; its picture comes from the main skin.
    auto* lblRepeat = new QLabel(this);
    // No pointer to this label is kept; it is reached by its object name and deleted with the
    // panel.
    lblRepeat->setObjectName(QStringLiteral("lblRepeat"));
    lblRepeat->setToolTip(QStringLiteral(" Loop lamp: lit while a loop is on "));
    layout->addWidget(lblRepeat);
    chkLoop_ = new QToolButton(this);
    chkLoop_->setObjectName(QStringLiteral("chkLoop"));
    chkLoop_->setAutoRaise(true);
    chkLoop_->setToolTip(QStringLiteral(" Loop "));
    auto* cmdShuffle = new QToolButton(this);
    cmdShuffle->setObjectName(QStringLiteral("cmdShuffle"));
    cmdShuffle->setText(QStringLiteral("Shuffle"));
    cmdShuffle->setAutoRaise(true);
    layout->addWidget(chkLoop_);
    layout->addWidget(cmdShuffle);

    QAction* songSet = itemOf(mnuLoop_, "mnuLoopSongSet");
    QAction* song = itemOf(mnuLoop_, "mnuLoopSong");
    QAction* off = itemOf(mnuLoop_, "mnuLoopOff");
    // The queue's loop modes as used here: 0 is off, 1 repeats the song set, 2 repeats the one
    // song.
    connect(songSet, &QAction::triggered, this, [this] { queue_.setLoopMode(1); });
    connect(song, &QAction::triggered, this, [this] { queue_.setLoopMode(2); });
    connect(off, &QAction::triggered, this, [this] { queue_.setLoopMode(0); });

    connect(itemOf(mnuShuffle_, "mnuOrdered"), &QAction::triggered, &queue_, &SongQueue::Ordered);
    connect(itemOf(mnuShuffle_, "mnuRandom"), &QAction::triggered, &queue_, &SongQueue::Shuffle);
    // "Cancel" only closes the menu.

    connect(chkLoop_, &QToolButton::clicked, this,
            [this] { mnuLoop_->popup(chkLoop_->mapToGlobal(QPoint(0, chkLoop_->height()))); });
    connect(cmdShuffle, &QToolButton::clicked, this, [this, cmdShuffle] {
        mnuShuffle_->popup(cmdShuffle->mapToGlobal(QPoint(0, cmdShuffle->height())));
    });
    connect(&queue_, &SongQueue::loopModeChanged, this, &LoopShuffleButtons::showLoopMode);
    // The signal reports later changes only, so the present mode is drawn once here.
    showLoopMode();
}

void LoopShuffleButtons::showLoopMode() {
    const int mode = queue_.loopMode();
    // A mode other than 1 or 2 counts as off.
    const bool lit = mode == 1 || mode == 2;
    // The skin's green lamp while a loop is on, its red lamp while it is off, at their own size.
    const QPixmap lamp = PlayBar::ball(lit);
    chkLoop_->setIcon(QIcon(lamp));
    chkLoop_->setIconSize(lamp.size());
    // The button is fixed to the lamp's size, so it adds no border and changes size with the
    // skin's picture.
    chkLoop_->setFixedSize(lamp.size());
    chkLoop_->setProperty("loopOn", lit);
    // Mode 2, for example, clears the first tick and sets the second. Setting a tick does not emit
    // triggered, so the mode is not set again from here.
    itemOf(mnuLoop_, "mnuLoopSongSet")->setChecked(mode == 1);
    itemOf(mnuLoop_, "mnuLoopSong")->setChecked(mode == 2);
}

} // namespace sonarch
