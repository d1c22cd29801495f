#pragma once

#include "radio/StreamLinks.h"
#include "radio/ui/FrmWeb.h"

#include <QObject>
#include <QPointer>

namespace sonarch {

class Form1;
class FrmStations;
class FrmWeb;
class Sonarch;
class WebRadio;

// Wires the web radio and the web links into the main window: the View menu's "Web Radio" and
// "Web Links", the deferred start with a stream link, and the player's web-radio hooks.
class RadioUi : public QObject {
    Q_OBJECT
public:
    RadioUi(Sonarch& app, Form1& window);

    void ShowWebRadio();
    void ShowWebLinks();

    WebRadio& radio() { return *radio_; }
    FrmStations& stations() { return *stations_; }
    FrmWeb* webLinks() const { return web_; }
    StreamLinks& streamLinks() { return links_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Sonarch& app_;
    Form1& window_;
    WebRadio* radio_;
    FrmStations* stations_;
    QPointer<FrmWeb> web_;
    StreamLinks links_;
};

} // namespace sonarch
