#pragma once

#include <QLabel>
#include <QList>

namespace sonarch {

class VuMeter;

// The VU meter strip of the play bar (PanelVU): the LEDs imgVU_0..imgVU_18 left to right,
// 150 twips apart, each showing the picture of its state: the hidden templates imgVUGreen,
// imgVUAmber, imgVURed (lit) and imgVUPurple (unlit), which a skin may replace.
class VuMeterPanel : public QLabel {
    Q_OBJECT
public:
    VuMeterPanel(VuMeter& meter, QWidget* parent);

private:
    void showLeds(const QList<int>& leds);

    QList<QLabel*> imgVU_;
    QList<QLabel*> templates_; // by VuMeter::Led
};

} // namespace sonarch
