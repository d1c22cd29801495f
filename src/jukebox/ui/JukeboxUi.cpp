/*
 * Builds the jukebox's panels on the given surface and connects them and the window's menu items
 * to the parts of the Jukebox. The panels talk to those parts directly; this class itself handles
 * just the song-set list, the play-type dialog and the menu connections. The photo panel and the
 * song-set list share one place, and showSongSets brings the list to the front. The window's menus
 * must exist before the constructor runs, because installMenus looks their items up once.
 */
#include "jukebox/ui/JukeboxUi.h"

#include "app/state/Twips.h"
#include "jukebox/Jukebox.h"
#include "jukebox/ui/FolderListsPanel.h"
#include "jukebox/ui/LoopShuffleButtons.h"
#include "jukebox/ui/PhotoPanel.h"
#include "jukebox/ui/SongQueuePanel.h"
#include "jukebox/ui/TitleBoxPanel.h"
#include "jukebox/ui/frmFileType.h"

#include <QAction>
#include <QListWidget>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

namespace sonarch {

namespace {
// Places on the main window's surface, in twips.
const QRect kLoopShuffle = twipsRect(8640, 30, 600, 345); // up to the size toggle
// The three upper boxes stand side by side with 60 twips between them: the folders end at 60 +
// 2760 = 2820 and the queue starts at 2880; it ends at 5820 and the corner starts at 5880.
const QRect kFolderLists = twipsRect(60, 570, 2760, 1905);
const QRect kQueue = twipsRect(2880, 570, 2940, 1905);
const QRect kCorner = twipsRect(5880, 570, 3450, 1905);
const QRect kTitles = twipsRect(0, 2610, 9480, 3945); // the skin's 263-pixel picture

// The main window's menu items are built with the window; this panel only connects them.
QAction* item(const QMainWindow& window, const char* name) {
    // Null when the window has no action of that name.
    return window.findChild<QAction*>(QLatin1String(name));
}
} // namespace

JukeboxUi::JukeboxUi(Jukebox& jukebox, QMainWindow& window, QWidget* surface)
    : QObject(&window), jukebox_(jukebox), window_(window), surface_(surface) {
    setObjectName(QStringLiteral("JukeboxUi"));
    // The hook captures this object, so it may be called only while the window, which owns this
    // object, lives.
    jukebox_.hooks().MainWindowVisible = [this] { return window_.isVisible(); };

    (new LoopShuffleButtons(jukebox_.queue(), window_.findChild<QMenu*>(QStringLiteral("mnuLoop")),
                            window_.findChild<QMenu*>(QStringLiteral("mnuShuffle")), surface_))
        ->setGeometry(kLoopShuffle);
    (new FolderListsPanel(jukebox_.browser(), surface_))->setGeometry(kFolderLists);
    (new SongQueuePanel(jukebox_, surface_))->setGeometry(kQueue);
    photoPanel_ = new PhotoPanel(jukebox_.browser(), surface_);
    photoPanel_->setGeometry(kCorner);
    (new TitleBoxPanel(jukebox_.browser(), surface_))->setGeometry(kTitles);

    lstSongSets_ = new QListWidget(surface_);
    lstSongSets_->setObjectName(QStringLiteral("lstSongSets"));
    lstSongSets_->setGeometry(kCorner);
    // Hidden at first because it lies in the same rectangle as the photo panel.
    lstSongSets_->hide();
    connect(&jukebox_.files(), &SongQueueFiles::songSetNamesChanged, lstSongSets_,
            [this](const QStringList& names) {
                lstSongSets_->clear();
                lstSongSets_->addItems(names);
            });
    connect(&jukebox_.files(), &SongQueueFiles::songSetsShown, this, &JukeboxUi::showSongSets);
    connect(lstSongSets_, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem* row) { jukebox_.files().LoadSelectedSongSet(row->text()); });

    installMenus();
}

void JukeboxUi::installMenus() {
    connect(item(window_, "mnuFileType"), &QAction::triggered, this, &JukeboxUi::selectPlayFileType);
    connect(item(window_, "mnuSaveSongSet"), &QAction::triggered, &jukebox_.files(),
            &SongQueueFiles::SaveSongSet);
    connect(item(window_, "mnuLoadSongSet"), &QAction::triggered, &jukebox_.files(),
            &SongQueueFiles::LoadSongSet);
    connect(item(window_, "mnuSongSets"), &QAction::triggered, &jukebox_.files(),
            &SongQueueFiles::ListSongSets);
    connect(item(window_, "mnuGoToDefault"), &QAction::triggered, &jukebox_.browser(),
            &FolderBrowser::GoToDefaultDirectory);
    QAction* stopAfterSong = item(window_, "mnuStopAfterSong");
    stopAfterSong->setChecked(jukebox_.queue().stopAfterSong());
    // setChecked does not emit triggered, so the queue's answer through stopAfterSongChanged sets
    // the tick without toggling the queue a second time.
    connect(stopAfterSong, &QAction::triggered, &jukebox_.queue(), &SongQueue::toggleStopAfterSong);
    connect(&jukebox_.queue(), &SongQueue::stopAfterSongChanged, stopAfterSong, &QAction::setChecked);
}

void JukeboxUi::selectPlayFileType() {
    // The dialog is passed as a callback, so mnuFileType_Click decides when it opens; exec()
    // returns once it is closed.
    jukebox_.typeChanger().mnuFileType_Click([this] {
        frmFileType dialog(jukebox_.fileTypeDialog(), &window_);
        dialog.exec();
    });
}

void JukeboxUi::showSongSets() {
    photoPanel_->hide();
    // This panel is not made here, so it is looked up each time and may be absent.
    if (auto* details = surface_->findChild<QWidget*>(QStringLiteral("PanelSongInfo")))
        details->hide();
    lstSongSets_->show();
    lstSongSets_->raise();
}

} // namespace sonarch
