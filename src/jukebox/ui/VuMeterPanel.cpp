/*
 * Draws one picture per LED state into hidden template labels, then copies the matching picture to
 * each LED label whenever the meter reports new states. The templates are read again on every
 * update, so a picture replaced on one of them appears with the next ledsChanged.
 */
#include "jukebox/ui/VuMeterPanel.h"

#include "app/state/Twips.h"
#include "jukebox/VuMeter.h"

#include <QPainter>

namespace sonarch {

namespace {
// A step of 150 with a size of 120 leaves 30 twips between LEDs. LED 18 starts at 90 + 18 * 150 =
// 2790 and ends at 2910.
constexpr int kLedLeft = 90; // twips, inside the strip
constexpr int kLedTop = 45;
constexpr int kLedStep = 150;
constexpr int kLedSize = 120;

QPixmap ledPicture(const QColor& colour) {
    QPixmap pixmap(twipsToPixels(kLedSize), twipsToPixels(kLedSize));
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(colour.darker(150));
    painter.setBrush(colour);
    // The half-pixel inset puts the one-pixel outline on pixel centres and keeps it inside the
    // pixmap.
    painter.drawRoundedRect(QRectF(0.5, 0.5, pixmap.width() - 1, pixmap.height() - 1), 1.5, 1.5);
    return pixmap;
}
} // namespace

VuMeterPanel::VuMeterPanel(VuMeter& meter, QWidget* parent) : QLabel(parent) {
    setObjectName(QStringLiteral("PanelVU"));
    setAutoFillBackground(true);
    QPalette strip = palette();
    strip.setColor(QPalette::Window, QColor(24, 24, 30));
    setPalette(strip);

    // Template order follows VuMeter::Led.
    const struct {
        const char* name;
        QColor colour;
    } kinds[] = {{"imgVUPurple", QColor(80, 40, 100)},
                 {"imgVUGreen", QColor(40, 220, 60)},
                 {"imgVUAmber", QColor(250, 180, 30)},
                 {"imgVURed", QColor(240, 40, 40)}};
    for (const auto& kind : kinds) {
        auto* picture = new QLabel(this);
        picture->setObjectName(QLatin1String(kind.name));
        picture->setPixmap(ledPicture(kind.colour));
        picture->hide();
        templates_.append(picture);
    }
    for (int i = 0; i < VuMeter::kLedCount; ++i) {
        auto* led = new QLabel(this);
        led->setObjectName(QStringLiteral("imgVU_%1").arg(i));
        led->setGeometry(twipsToPixels(kLedLeft + i * kLedStep), twipsToPixels(kLedTop),
                         twipsToPixels(kLedSize), twipsToPixels(kLedSize));
        imgVU_.append(led);
    }
    connect(&meter, &VuMeter::ledsChanged, this, &VuMeterPanel::showLeds);
    showLeds(meter.leds());
}

void VuMeterPanel::showLeds(const QList<int>& leds) {
    // The shorter list sets the end, so LEDs without a reported state keep their picture.
    for (int i = 0; i < imgVU_.size() && i < leds.size(); ++i) {
        // States outside the templates are clipped: -1 shows the first picture and 7 the last.
        const int kind = std::clamp(leds.at(i), 0, int(templates_.size()) - 1);
        imgVU_.at(i)->setPixmap(templates_.at(kind)->pixmap());
        imgVU_.at(i)->setProperty("led", kind);
    }
}

} // namespace sonarch
