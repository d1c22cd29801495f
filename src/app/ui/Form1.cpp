#include "app/ui/Form1.h"

#include "app/DisplayModes.h"
#include "app/HookWiring.h"
#include "app/SetupDialogModel.h"
#include "app/Sonarch.h"
#include "app/state/Twips.h"
#include "app/ui/MainFrameUi.h"
#include "app/ui/MainMenus.h"
#include "app/ui/frmSetup.h"
#include "cd/ui/CdMenus.h"
#include "cd/ui/CddbMenus.h"
#include "database/ui/PanelDatabase.h"
#include "encoding/ui/PanelCdToMP3.h"
#include "encoding/ui/WmEncodingUi.h"
#include "jukebox/PlayerControl.h"
#include "jukebox/ui/DjMixUi.h"
#include "jukebox/ui/JukeboxUi.h"
#include "jukebox/ui/PlayerUi.h"
#include "jukebox/ui/ToneUi.h"
#include "platform/ui/DialogOwnership.h"
#include "radio/ui/RadioUi.h"
#include "skins/ui/SkinsUi.h"
#include "songinfo/ui/InfoPanel.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QTimer>
#include <QToolButton>

namespace sonarch {

Form1::Form1(Sonarch& app, QWidget* parent) : QMainWindow(parent), app_(app) {
    setObjectName(QStringLiteral("Form1"));
    DialogOwnership::install();
    resize(twipsToPixels(9600), twipsToPixels(7200));
    setWindowTitle(app_.caption());
    connect(&app_, &Sonarch::captionChanged, this, &QWidget::setWindowTitle);
    buildMenus();

    auto* surface = new QWidget(this);
    surface->setObjectName(QStringLiteral("Surface"));
    setCentralWidget(surface);
    new JukeboxUi(app_.jukebox(), *this, surface);
    new PanelDatabase(app_, *this, surface);
    new PlayerUi(app_.player(), app_.details(), app_.state(), *this, surface);
    new ToneUi(app_.tone(), app_.vu(), *this, surface);
    new MainFrameUi(app_, *this, surface);
    new InfoPanel(app_.infoViewer(), app_.karaoke(), app_.keys(), surface);
    app_.player().hooks().InfoTimerOn = [this] {
        return menuItem(QStringLiteral("mnuTimerOn"))->isChecked();
    };
    new DjMixUi(app_.djMix(), *this);
    new SkinsUi(app_, *this);
    new RadioUi(app_, *this);
    new PanelCdToMP3(app_, *this, surface);
    new WmEncodingUi(app_, *this);
    // Picture buttons are clicked, never focused: with the focus on one, Space would press it
    // (the loop button's menu popped up at the first key).
    for (QToolButton* button : surface->findChildren<QToolButton*>())
        button->setFocusPolicy(Qt::NoFocus);
    // The shut-down's last step: every other window runs its own close handling (the device
    // window stops its encoding, the stations window its stream).
    app_.hooks().UnloadOtherWindows = [this] {
        QList<QPointer<QWidget>> windows;
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (widget != this && !qobject_cast<QMenu*>(widget))
                windows << widget;
        for (const QPointer<QWidget>& widget : windows)
            if (widget)
                widget->close();
        hide(); // this window goes last; the program then ends
    };
    // The program is wired now: the application object's links and the panels' hooks.
    HookWiring::verify(app_);
}

QAction* Form1::menuItem(const QString& name) const {
    return findChild<QAction*>(name);
}

void Form1::buildMenus() {
    MainMenus::build(*this);
    connect(menuItem(QStringLiteral("mnuQuit")), &QAction::triggered, &app_, &Sonarch::QuitProgram);
    connect(menuItem(QStringLiteral("mnuMaximize")), &QAction::triggered, this, &Form1::FullScreen);
    // The play bar's popup Quit takes the same orderly way out as every other quit, so the
    // session's queue and settings are not lost.
    connect(menuItem(QStringLiteral("SQuit")), &QAction::triggered, &app_, &Sonarch::endProgram);
    wireSetup();
    CdMenus::wire(*this, app_);
    CddbMenus::wire(*this, app_);
}

void Form1::wireSetup() {
    SetupHooks& hooks = app_.setup().hooks();
    hooks.EncoderMenuChecked = [this](const QString& name) { return menuItem(name)->isChecked(); };
    hooks.CheckEncoderMenu = [this](const QString& name) {
        for (const QString& encoder : SetupDialogModel::kEncoderMenus)
            menuItem(encoder)->setChecked(encoder == name);
    };
    hooks.SetTimerOnMenu = [this](bool checked) {
        menuItem(QStringLiteral("mnuTimerOn"))->setChecked(checked);
    };
    // Created at its first use and only hidden afterwards, so it keeps its controls' state.
    connect(menuItem(QStringLiteral("mnuMainSetup")), &QAction::triggered, this, [this] {
        auto* dialog = findChild<frmSetup*>(QStringLiteral("frmSetup"));
        if (!dialog)
            dialog = new frmSetup(app_.setup(), this);
        dialog->exec();
    });
}

void Form1::FullScreen() {
    app_.displayModes().FullScreen();
}

void Form1::StickOnly() {
    app_.displayModes().StickOnly();
}

void Form1::applyConfigToMenus() {
    const ConfigOptions& c = app_.state().config;
    menuItem(QStringLiteral("mnuStopAfterSong"))->setChecked(c.StopAfterSong == 1);
    if (c.InfoTimerOn != 1)
        menuItem(QStringLiteral("mnuTimerOn"))->setChecked(false);
    menuItem(QStringLiteral("mnuVU"))->setChecked(c.ShowVuMeter == 1);
    // The checked hidden encoder item is the MP3 encoder the encoding jobs use.
    if (c.EncoderChoice >= 0 && c.EncoderChoice <= 3) {
        for (int i = 0; i < 4; ++i)
            menuItem(SetupDialogModel::kEncoderMenus[i])->setChecked(i == c.EncoderChoice);
    }
    // The Blade program has no counterpart here, so its item is never available.
    menuItem(QStringLiteral("mnuBlade"))->setEnabled(false);
}

void Form1::Form1Init() {
    applyConfigToMenus();
    app_.SortByColumn(1);
    for (const char* name : {"xmm", "mnuMiniPlayer", "mnuSelectSkinPlayer", "mnuUpdates"}) {
        menuItem(QString::fromLatin1(name))->setVisible(true);
        menuItem(QString::fromLatin1(name))->setEnabled(true);
    }
    if (app_.state().config.StartInMiniPlayer == 1 && app_.hooks().ShowMiniPlayer) {
        // The mini player takes the main window's place. Its LEDs show when the mixer has a
        // level meter, so the mixer reports its controls now rather than at the main window's
        // first activation. The main window shows, and the deferred start (command-line file,
        // tip of the day) runs, only once the user leaves the mini player for it.
        app_.mixer().InitMixer();
        deferredStartWaits_ = true;
        app_.hooks().ShowMiniPlayer();
        return;
    }
    show();
    app_.state().start.DeferredStartPending = true;
}

void Form1::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // The first activation follows the first showing once the thread is idle. A window
    // manager may never activate the window (a bare X display), so the showing counts.
    if (!firstActivationQueued_) {
        firstActivationQueued_ = true;
        if (deferredStartWaits_) {
            deferredStartWaits_ = false;
            app_.state().start.DeferredStartPending = true;
        }
        QTimer::singleShot(0, this, [this] {
            app_.Activate();
            if (!app_.vuMeterAvailable()) {
                menuItem(QStringLiteral("mnuVU"))->setChecked(false);
                menuItem(QStringLiteral("mnuVU"))->setVisible(false);
                menuItem(QStringLiteral("xxx"))->setVisible(false);
            } else {
                menuItem(QStringLiteral("mnuVU"))->setEnabled(true);
            }
        });
    }
}

bool Form1::event(QEvent* event) {
    if (event->type() == QEvent::WindowActivate && app_.state().start.FirstActivationDone)
        app_.Activate();
    return QMainWindow::event(event);
}

void Form1::closeEvent(QCloseEvent* event) {
    // Closing cannot be refused: the orderly shut-down runs and the program ends.
    event->accept();
    app_.endProgram();
}

} // namespace sonarch
