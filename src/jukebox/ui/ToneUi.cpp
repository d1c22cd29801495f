/*
 * Looks up the play bar and menu widgets by object name and wires them to the tone control and the
 * VU meter. Clicks go out to those two objects, and their change signals come back to update the
 * speed label, the menu check mark and the strip. The constructor searches once for what it wires
 * and skips a name that is missing, so the widgets must exist beforehand.
 */
#include "jukebox/ui/ToneUi.h"

#include "app/state/Twips.h"
#include "jukebox/ToneControl.h"
#include "jukebox/VuMeter.h"
#include "jukebox/ui/ToneSliders.h"
#include "jukebox/ui/VuMeterPanel.h"

#include <QAction>
#include <QLabel>
#include <QMainWindow>
#include <QMouseEvent>
#include <QToolButton>

namespace sonarch {

namespace {
// Over the song position track of the play bar, in twips.
const QRect kPanelVU(twipsToPixels(3660), twipsToPixels(165), twipsToPixels(3015), twipsToPixels(225));
} // namespace

ToneUi::ToneUi(ToneControl& tone, VuMeter& meter, QMainWindow& window, QWidget* surface)
    : QObject(&window), tone_(tone), meter_(meter), window_(window), surface_(surface) {
    setObjectName(QStringLiteral("ToneUi"));
    if (auto* titles = surface_->findChild<QWidget*>(QStringLiteral("PanelTitles")))
        new ToneSliders(tone_, titles);

    if (auto* playBar = surface_->findChild<QWidget*>(QStringLiteral("PanelPlayBar"))) {
        auto* panel = new VuMeterPanel(meter_, playBar);
        panel->setGeometry(kPanelVU);
        panel->hide();
        panelVU_ = panel;
        if (auto* up = playBar->findChild<QToolButton*>(QStringLiteral("cmdSpeedUp")))
            connect(up, &QToolButton::clicked, &tone_, &ToneControl::SpeedUp);
        if (auto* down = playBar->findChild<QToolButton*>(QStringLiteral("cmdSpeedDown")))
            connect(down, &QToolButton::clicked, &tone_, &ToneControl::SpeedDown);
        // A QLabel has no clicked signal, so its clicks are caught by the event filter. The text
        // is also set by hand because the signal reports later changes only.
        if (auto* label = playBar->findChild<QLabel*>(QStringLiteral("lblSpeed"))) {
            lblSpeed_ = label;
            label->installEventFilter(this);
            connect(&tone_, &ToneControl::speedTextChanged, label, &QLabel::setText);
            label->setText(tone_.speedText());
        }
    }

    if (auto* item = window_.findChild<QAction*>(QStringLiteral("mnuVU"))) {
        // triggered is not emitted by setChecked, so the meter's answer on the next connection
        // cannot loop back here.
        connect(item, &QAction::triggered, &meter_, &VuMeter::setVuMeterShown);
        connect(&meter_, &VuMeter::panelShownChanged, item, &QAction::setChecked);
    }
    connect(&meter_, &VuMeter::panelShownChanged, this, &ToneUi::showVuMeter);
    showVuMeter(meter_.panelShown());
}

void ToneUi::showVuMeter(bool shown) {
    if (panelVU_)
        panelVU_->setVisible(shown);
    // The strip lies over the song position parts, so they are visible only while it is hidden.
    for (const char* name : {"imgSliderSong", "imgButtonSong"}) {
        if (auto* part = surface_->findChild<QWidget*>(QLatin1String(name)))
            part->setVisible(!shown);
    }
}

bool ToneUi::eventFilter(QObject* watched, QEvent* event) {
    if (watched == lblSpeed_ && event->type() == QEvent::MouseButtonRelease) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        // Qt sends the release to the widget that was pressed, even when the pointer has left it.
        // Letting go outside the label therefore saves nothing.
        if (lblSpeed_->rect().contains(mouse->position().toPoint()))
            tone_.SaveSpeedForSong();
    }
    return QObject::eventFilter(watched, event);
}

} // namespace sonarch
