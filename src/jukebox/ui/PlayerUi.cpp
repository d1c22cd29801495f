/*
 * Builds the play bar, song information panel and video panel on the surface, then keeps widget
 * visibility in step with the player and the file details. Two flows meet here: menu actions and
 * fileDetailsShown end in showCorner(), which picks one corner panel, while displayChanged ends in
 * followPlayer(), which copies player state into widgets. Widgets built elsewhere are looked up by
 * object name on each use, so those names must match exactly, and a missing one is skipped.
 */
#include "jukebox/ui/PlayerUi.h"

#include "app/state/Twips.h"
#include "jukebox/PlayerControl.h"
#include "jukebox/ui/PlayBar.h"
#include "platform/ui/MediaPlayerView.h"
#include "songinfo/FileDetails.h"
#include "songinfo/ui/PanelSongInfo.h"

#include <QAction>
#include <QMainWindow>

namespace sonarch {

namespace {
// Places on the main window's surface, in twips.
const QRect kPlayBar = twipsRect(0, 0, 8625, 405); // the bar's height, as in the bar-only window
// The corner ends at 570 + 1905 = 2475 twips, above the video panel's top edge at 2610.
const QRect kCorner = twipsRect(5880, 570, 3450, 1905);
const QRect kVideo = twipsRect(780, 2610, 7965, 3915);
} // namespace

PlayerUi::PlayerUi(PlayerControl& player, FileDetails& details, const ProgramState& state,
                   QMainWindow& window, QWidget* surface)
    : QObject(&window), player_(player), details_(details), window_(window), surface_(surface) {
    setObjectName(QStringLiteral("PlayerUi"));
    (new PlayBar(player_, state, surface_))->setGeometry(kPlayBar);

    auto* songInfo = new PanelSongInfo(details_, player_.tags(), surface_);
    songInfo->move(kCorner.topLeft());
    songInfo->setVisible(details_.isVisible());

    panelVideo_ = new QWidget(surface_);
    panelVideo_->setObjectName(QStringLiteral("PanelVideo"));
    panelVideo_->setGeometry(kVideo);
    panelVideo_->setAutoFillBackground(true);
    QPalette black = panelVideo_->palette();
    black.setColor(QPalette::Window, Qt::black);
    panelVideo_->setPalette(black);
    // The view is a child of panelVideo_, so hiding or raising the panel takes the picture with
    // it.
    new MediaPlayerView(&player_.MP(), panelVideo_);
    panelVideo_->hide();

    connect(&details_, &FileDetails::fileDetailsShown, this, [this] { showCorner("PanelSongInfo"); });
    if (QAction* item = window_.findChild<QAction*>(QStringLiteral("mnuSongInfo")))
        connect(item, &QAction::triggered, &details_, &FileDetails::ShowFileDetails);
    if (QAction* item = window_.findChild<QAction*>(QStringLiteral("mnuPhoto")))
        connect(item, &QAction::triggered, this, [this] {
            details_.hide();
            showCorner("PanelPhoto");
        });
    connect(&player_, &PlayerControl::displayChanged, this, &PlayerUi::followPlayer);
    // Run once by hand, because displayChanged reports later changes and not the state the player
    // is already in.
    followPlayer();
}

void PlayerUi::showCorner(const char* name) {
    for (const char* corner : {"PanelPhoto", "PanelSongInfo", "lstSongSets"}) {
        if (auto* panel = surface_->findChild<QWidget*>(QLatin1String(corner)))
            panel->setVisible(qstrcmp(corner, name) == 0);
    }
    if (auto* panel = surface_->findChild<QWidget*>(QLatin1String(name)))
        panel->raise();
    // Raising the corner panel puts it above its siblings, so a video that is showing is raised
    // again afterwards to stay on top.
    if (panelVideo_->isVisible())
        panelVideo_->raise();
}

void PlayerUi::followPlayer() {
    // Acting on a difference alone keeps repeated displayChanged signals from raising the panel
    // each time.
    if (panelVideo_->isVisible() != player_.videoPanelVisible()) {
        panelVideo_->setVisible(player_.videoPanelVisible());
        if (player_.videoPanelVisible())
            panelVideo_->raise();
    }
    if (auto* shuffle = surface_->findChild<QWidget*>(QStringLiteral("cmdShuffle")))
        shuffle->setVisible(player_.shuffleVisible());
    for (const char* name : {"Dir1", "Drive1"}) {
        if (auto* list = surface_->findChild<QWidget*>(QLatin1String(name)))
            list->setEnabled(player_.foldersEnabled());
    }
}

} // namespace sonarch
