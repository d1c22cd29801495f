/*
 * Creates the radio, its station window and the stream-link handler, and joins them to the rest of
 * the program through callbacks. Requests come in from menu items, the player's hooks and the
 * application's hooks; the radio's own requests go out through callbacks set on it here. The
 * station window is made once and reused, while the links window is made anew for each showing.
 */
#include "radio/ui/RadioUi.h"

#include "app/KeyShortcuts.h"
#include "app/Sonarch.h"
#include "app/ui/ControlPlacement.h"
#include "app/ui/Form1.h"
#include "app/ui/FrmGeneral.h"
#include "jukebox/PlayerControl.h"
#include "radio/StationDatabase.h"
#include "radio/WebRadio.h"
#include "radio/ui/FrmStations.h"
#include "radio/ui/FrmWeb.h"

#include <QAction>
#include <QEvent>

namespace sonarch {

RadioUi::RadioUi(Sonarch& app, Form1& window)
    : QObject(&window), app_(app), window_(window), radio_(new WebRadio(app.state(), app.player(), this)),
      stations_(new FrmStations(*radio_, &window)), links_(app.state(), app.details()) {
    // A first run finds the program's station list to start from; a list the user has is kept.
    StationDatabase::ensure(app_.state().ProgramFolder);

    radio_->WebConnect = [](const QString& address) { FrmGeneral::WebConnect(address); };
    // The hook is looked up at each call, so one installed after this constructor has run is still
    // found; without one the caption is empty.
    radio_->LineInStartCaption = [this] {
        const auto& hook = app_.keys().hooks().LineInButtonText;
        return hook ? hook() : QString();
    };
    radio_->LineInStartClick = [this] {
        if (const auto& hook = app_.keys().hooks().LineInStartClick)
            hook();
    };

    PlayerHooks& player = app_.player().hooks();
    player.StationsVisible = [this] { return stations_->isVisible(); };
    player.UnloadStations = [this] {
        if (stations_->isVisible())
            stations_->reject();
    };
    player.SaveLink = [this] { links_.SaveLink(); };
    player.RadioPlayButtonReady = [this] { radio_->PlayButtonReady(); };

    app_.hooks().ShowWebRadio = [this] { ShowWebRadio(); };
    // The main window's shut-down closes the station window, which stops the radio first.
    window_.installEventFilter(this);
    if (QAction* item = window_.menuItem(QStringLiteral("mnuStations")))
        connect(item, &QAction::triggered, this, &RadioUi::ShowWebRadio);
    if (QAction* item = window_.menuItem(QStringLiteral("mnuWeb")))
        connect(item, &QAction::triggered, this, &RadioUi::ShowWebLinks);
}

bool RadioUi::eventFilter(QObject* watched, QEvent* event) {
    // reject leads to the station window's done, which shuts the radio down. The event is then
    // passed on, so the main window still closes.
    if (watched == &window_ && event->type() == QEvent::Close && stations_->isVisible())
        stations_->reject();
    return QObject::eventFilter(watched, event);
}

void RadioUi::ShowWebRadio() {
    radio_->StopRadio();
    stations_->open();
}

void RadioUi::ShowWebLinks() {
    auto* web = new FrmWeb(
        app_.state().ProgramFolder, [](const QString& address) { FrmGeneral::WebConnect(address); },
        &window_);
    // The window deletes itself on closing; the QPointer then turns null, so webLinks() does not
    // return a dangling pointer.
    web_ = web;
    web->setWindowModality(Qt::ApplicationModal);
    // The window opens in the middle of the screen, wherever the main window stands.
    centreOnScreen(web);
    web->open();
}

} // namespace sonarch
