#pragma once

#include <QObject>

class QMainWindow;
class QWidget;

namespace sonarch {

class ToneControl;
class VuMeter;

// Puts volume, tone, speed and the VU meter onto the main window: the knob strip PicMixer into
// the title-box panel, the VU strip PanelVU into the play bar over the song position track, and
// connects the play bar's speed buttons and speed label and the View menu's "VU Meter" (mnuVU).
// Create it after PlayerUi and JukeboxUi, whose panels it fills.
class ToneUi : public QObject {
    Q_OBJECT
public:
    ToneUi(ToneControl& tone, VuMeter& meter, QMainWindow& window, QWidget* surface);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showVuMeter(bool shown);

    ToneControl& tone_;
    VuMeter& meter_;
    QMainWindow& window_;
    QWidget* surface_;
    QWidget* panelVU_ = nullptr;
    QWidget* lblSpeed_ = nullptr;
};

} // namespace sonarch
