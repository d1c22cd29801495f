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
QRect twipsRect(int left, int top, int width, int height) {
    return QRect(twipsToPixels(left), twipsToPixels(top), twipsToPixels(width), twipsToPixels(height));
}

// Places on the main window's surface, in twips.
const QRect kLoopShuffle = twipsRect(7800, 30, 1560, 345);
const QRect kFolderLists = twipsRect(60, 570, 2760, 1905);
const QRect kQueue = twipsRect(2880, 570, 2940, 1905);
const QRect kCorner = twipsRect(5880, 570, 3450, 1905);
const QRect kTitles = twipsRect(0, 2610, 9480, 3915);

QAction* item(QMenu* menu, const char* name, const QString& text) {
    auto* action = new QAction(text, menu);
    action->setObjectName(QLatin1String(name));
    return action;
}
} // namespace

JukeboxUi::JukeboxUi(Jukebox& jukebox, QMainWindow& window, QWidget* surface)
    : QObject(&window), jukebox_(jukebox), window_(window), surface_(surface) {
    setObjectName(QStringLiteral("JukeboxUi"));
    jukebox_.hooks().MainWindowVisible = [this] { return window_.isVisible(); };

    (new LoopShuffleButtons(jukebox_.queue(), surface_))->setGeometry(kLoopShuffle);
    (new FolderListsPanel(jukebox_.browser(), surface_))->setGeometry(kFolderLists);
    (new SongQueuePanel(jukebox_, surface_))->setGeometry(kQueue);
    photoPanel_ = new PhotoPanel(jukebox_.browser(), surface_);
    photoPanel_->setGeometry(kCorner);
    (new TitleBoxPanel(jukebox_.browser(), surface_))->setGeometry(kTitles);

    lstSongSets_ = new QListWidget(surface_);
    lstSongSets_->setObjectName(QStringLiteral("lstSongSets"));
    lstSongSets_->setGeometry(kCorner);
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

QMenu* JukeboxUi::menu(const char* name, const QString& title) {
    if (auto* existing = window_.menuBar()->findChild<QMenu*>(QLatin1String(name)))
        return existing;
    QMenu* created = window_.menuBar()->addMenu(title);
    created->setObjectName(QLatin1String(name));
    return created;
}

void JukeboxUi::installMenus() {
    QMenu* file = menu("mnuFile", QStringLiteral("File"));
    QAction* first = file->actions().value(0);
    QAction* fileType = item(file, "mnuFileType", QStringLiteral("Select Play File Type"));
    QAction* saveSet = item(file, "mnuSaveSongSet", QStringLiteral("Save Song Set"));
    QAction* loadSet = item(file, "mnuLoadSongSet", QStringLiteral("Load Song Set"));
    file->insertActions(first, {fileType, saveSet, loadSet});
    if (first)
        file->insertSeparator(first);
    connect(fileType, &QAction::triggered, this, &JukeboxUi::selectPlayFileType);
    connect(saveSet, &QAction::triggered, &jukebox_.files(), &SongQueueFiles::SaveSongSet);
    connect(loadSet, &QAction::triggered, &jukebox_.files(), &SongQueueFiles::LoadSongSet);

    QMenu* view = menu("mnuView", QStringLiteral("View"));
    QAction* songSets = item(view, "mnuSongSets", QStringLiteral("&Song Sets"));
    view->addAction(songSets);
    connect(songSets, &QAction::triggered, &jukebox_.files(), &SongQueueFiles::ListSongSets);

    QMenu* options = menu("mnuSetup", QStringLiteral("Options"));
    QAction* goToDefault = item(options, "mnuGoToDefault", QStringLiteral("Go To Default Directory"));
    QAction* stopAfterSong = item(options, "mnuStopAfterSong", QStringLiteral("Stop After Song"));
    stopAfterSong->setCheckable(true);
    stopAfterSong->setChecked(jukebox_.queue().stopAfterSong());
    options->addAction(goToDefault);
    options->addAction(stopAfterSong);
    connect(goToDefault, &QAction::triggered, &jukebox_.browser(), &FolderBrowser::GoToDefaultDirectory);
    connect(stopAfterSong, &QAction::triggered, &jukebox_.queue(), &SongQueue::toggleStopAfterSong);
    connect(&jukebox_.queue(), &SongQueue::stopAfterSongChanged, stopAfterSong, &QAction::setChecked);
}

void JukeboxUi::selectPlayFileType() {
    jukebox_.typeChanger().mnuFileType_Click([this] {
        frmFileType dialog(jukebox_.fileTypeDialog(), &window_);
        dialog.exec();
    });
}

void JukeboxUi::showSongSets() {
    photoPanel_->hide();
    if (auto* details = surface_->findChild<QWidget*>(QStringLiteral("PanelSongInfo")))
        details->hide();
    lstSongSets_->show();
    lstSongSets_->raise();
}

} // namespace sonarch
