#include "skins/ui/SkinsUi.h"

#include "app/Sonarch.h"
#include "app/ui/Form1.h"
#include "database/AutoSearchAdd.h"
#include "encoding/EncoderModes.h"
#include "jukebox/FolderBrowser.h"
#include "jukebox/Jukebox.h"
#include "jukebox/PlayerControl.h"
#include "jukebox/ToneControl.h"
#include "jukebox/ui/PhotoPanel.h"
#include "platform/Prompter.h"
#include "skins/DefaultSkins.h"
#include "skins/MainSkin.h"
#include "skins/MiniSkin.h"
#include "skins/ui/FrmMiniPlayer.h"
#include "skins/ui/MainSkinUi.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QPixmap>
#include <QTimer>

namespace sonarch {

namespace {
struct BusyCursor {
    BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { QApplication::restoreOverrideCursor(); }
};
} // namespace

std::function<std::optional<QString>(QWidget*, const QString&)>& SkinsUi::picker() {
    static std::function<std::optional<QString>(QWidget*, const QString&)> pick =
        [](QWidget*, const QString& start) -> std::optional<QString> {
        const QString folder = Prompter::current().folderName(
            QStringLiteral("Select Directory containing the required skin (Double Click)"), start);
        if (folder.isEmpty())
            return std::nullopt;
        return folder;
    };
    return pick;
}

SkinsUi::SkinsUi(Sonarch& app, Form1& window)
    : QObject(&window), app_(app), window_(window),
      mini_(std::make_unique<FrmMiniPlayer>(app, window.findChild<QMenu*>(QStringLiteral("mnuLoop")))) {
    MainSkinUi::prepare(window_);
    // The search button shows the skin's idle or cancel picture by the search's state, and the
    // play bar's loop symbol and speed caption give way to the encoder picture in the encoder
    // modes.
    connect(&app_.autoSearch(), &AutoSearchAdd::runningChanged, this, [this](bool running) {
        auto* search = window_.findChild<QAbstractButton*>(QStringLiteral("cmdSearch"));
        auto* picture = window_.findChild<QLabel*>(running ? QStringLiteral("imgCancelSearch")
                                                           : QStringLiteral("imgAutoUpdate"));
        if (search && picture && !picture->pixmap().isNull())
            search->setIcon(QIcon(picture->pixmap()));
    });
    connect(&app_.encoderModes(), &EncoderModes::lookChanged, this, [this] {
        const bool encoder = app_.encoderModes().encoderLook();
        for (const char* name : {"lblRepeat", "lblSpd"})
            if (QWidget* control = window_.findChild<QWidget*>(QLatin1String(name)))
                control->setVisible(!encoder);
        if (QWidget* picture = window_.findChild<QWidget*>(QStringLiteral("imgEncoder")))
            picture->setVisible(encoder);
    });

    SubsystemHooks& hooks = app_.hooks();
    hooks.LoadSkin = [this] { LoadSkin(); };
    hooks.LoadSkinMini = [this] { LoadSkinMini(); };
    hooks.ShowMiniPlayer = [this] { ShowMiniPlayer(); };

    FrmMiniPlayer* mini = mini_.get();
    // The mini player's picker starts at the mini skin's folder, so a second look starts where
    // the first ended; its OK leaves the main window's folder list at the chosen folder (the
    // menus' picker puts it back).
    mini->pickFolder = [this]() -> std::optional<QString> {
        const QString& skin = app_.state().config.MiniSkinFolder;
        const auto picked = picker()(mini_.get(), skin.isEmpty() ? app_.state().ProgramFolder : skin);
        if (picked)
            app_.jukebox().browser().setDirPath(*picked);
        return picked;
    };
    mini->loadSkinMini = [this] { LoadSkinMini(); };
    connect(mini, &FrmMiniPlayer::returnedToMain, this, [this] {
        for (const char* name : {"PanelPhoto"})
            if (QWidget* panel = window_.findChild<QWidget*>(QLatin1String(name)))
                panel->show();
        for (const char* name : {"PanelSongInfo", "lstSongSets"})
            if (QWidget* panel = window_.findChild<QWidget*>(QLatin1String(name)))
                panel->hide();
        app_.state().player.RestoreVolume = app_.state().mixer.VolumeLevel;
        app_.tone().PlaceKnobs();
        window_.show();
        window_.update();
    });

    PlayerHooks& player = app_.player().hooks();
    player.MiniVisible = [mini] { return mini->isVisible(); };
    player.MiniListShowsSets = [mini] { return mini->list().showsSets; };
    player.MiniNextSong = [mini] { mini->NextSong(); };
    player.MiniGetSongs = [mini] { mini->GetSongs(); };
    player.MiniSelectRow = [mini](int queueIndex) {
        mini->selectRow(queueIndex - mini->list().pageOffset());
    };
    player.MiniStartMarquee = [mini] { mini->startMarquee(); };
    player.MiniListEnabled = [mini](bool enabled) {
        if (QWidget* list = mini->findChild<QWidget*>(QStringLiteral("lstSongSets")))
            list->setEnabled(enabled);
    };
    JukeboxHooks& jukebox = app_.jukebox().hooks();
    jukebox.CheckLoop = [mini] { mini->CheckLoop(); };
    jukebox.SetMiniPhoto = [mini](const QString& path) {
        if (auto* photo = mini->findChild<QLabel*>(QStringLiteral("Photo")))
            photo->setPixmap(path.isEmpty() ? PhotoPanel::defaultPicture() : QPixmap(path));
    };

    connect(window_.menuItem(QStringLiteral("mnuMiniPlayer")), &QAction::triggered, this,
            &SkinsUi::ShowMiniPlayer);
    connect(window_.menuItem(QStringLiteral("mnuSelectSkin")), &QAction::triggered, this,
            [this] { selectSkin(true); });
    connect(window_.menuItem(QStringLiteral("mnuSelectSkinPlayer")), &QAction::triggered, this,
            [this] { selectSkin(false); });
}

SkinsUi::~SkinsUi() = default;

void SkinsUi::LoadSkin() {
    if (!defaultsWritten_ && !app_.state().ProgramFolder.isEmpty()) {
        defaultsWritten_ = true;
        DefaultSkins::writeMissing(app_.state().ProgramFolder);
    }
    const MainSkinLoad load = MainSkin::load(app_.state().config.MainSkinFolder);
    // The window's own look is the program's skin: what the first skin does not reach (all of
    // it when there is none, the rest when it breaks off, the colours when it has none) shows
    // that, whole and readable, never the bare controls.
    if (!designApplied_) {
        designApplied_ = true;
        if (!load.complete || load.colours.size() < MainSkin::colourTargets().size()) {
            BusyCursor busy;
            MainSkinUi::apply(window_, DefaultSkins::mainSkin());
        }
    }
    if (!load.found)
        return;
    BusyCursor busy;
    MainSkinUi::apply(window_, load);
}

void SkinsUi::LoadSkinMini() {
    ProgramState& s = app_.state();
    const MiniSkinLoad skin = MiniSkin::load(s.config.MiniSkinFolder, s.ProgramFolder);
    s.config.MiniSkinFolder = skin.folder;
    mini_->applySkin(skin);
}

void SkinsUi::ShowMiniPlayer() {
    app_.SaveMixer();
    if (auto* photo = mini_->findChild<QLabel*>(QStringLiteral("Photo")); photo && photo->pixmap().isNull())
        photo->setPixmap(PhotoPanel::defaultPicture());
    window_.hide();
    mini_->open();
}

void SkinsUi::selectSkin(bool mainSkin) {
    // The picker is a dialog of its own, so the main window's drive and folder lists stay
    // where they were and need no putting back.
    const auto picked = picker()(&window_, app_.state().ProgramFolder);
    if (!picked)
        return;
    if (mainSkin) {
        app_.state().config.MainSkinFolder = *picked;
        LoadSkin();
        if (QWidget* details = window_.findChild<QWidget*>(QStringLiteral("PanelSongInfo")))
            details->update();
    } else {
        app_.state().config.MiniSkinFolder = *picked;
        LoadSkinMini();
    }
}

} // namespace sonarch
