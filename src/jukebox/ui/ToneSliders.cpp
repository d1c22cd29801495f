/*
 * Shows three vertical knobs and two save buttons as plain labels on a strip, and turns mouse
 * events on them into ToneControl calls. The widget holds no levels of its own: a drag sends a
 * proposed top position to tone_, and knobsChanged brings back the positions to display through
 * placeKnobs(). ToneControl works in twips and the widgets in pixels, so values are converted at
 * each crossing. The one piece of drag state kept here is grabY_, the point at which the knob was
 * gripped.
 */
#include "jukebox/ui/ToneSliders.h"

#include "app/state/Twips.h"

#include <QMouseEvent>
#include <QPainter>

namespace sonarch {

namespace {
using Knob = ToneControl::Knob;

constexpr int kStripWidth = 795; // twips
constexpr int kStripHeight = 3915;
// The knob is centred in the strip: 315 + 165 / 2 = 397.5, half of 795.
constexpr int kKnobLeft = 315;
constexpr int kKnobWidth = 165;
constexpr int kKnobHeight = 270;
// 3780 + 135 = 3915, so the save buttons stand on the strip's bottom edge.
constexpr int kSaveTop = 3780;
constexpr int kSaveWidth = 180;
constexpr int kSaveHeight = 135;

// Light top and left edges with dark right and bottom ones make the knob look raised; the line
// across the middle marks the point that travels along the groove.
QPixmap knobPicture() {
    QPixmap pixmap(twipsToPixels(kKnobWidth), twipsToPixels(kKnobHeight));
    pixmap.fill(QColor(185, 185, 200));
    QPainter painter(&pixmap);
    painter.setPen(QColor(240, 240, 250));
    painter.drawLine(0, 0, pixmap.width() - 1, 0);
    painter.drawLine(0, 0, 0, pixmap.height() - 1);
    painter.setPen(QColor(70, 70, 80));
    painter.drawLine(pixmap.width() - 1, 1, pixmap.width() - 1, pixmap.height() - 1);
    painter.drawLine(1, pixmap.height() - 1, pixmap.width() - 1, pixmap.height() - 1);
    painter.drawLine(2, pixmap.height() / 2, pixmap.width() - 3, pixmap.height() / 2);
    return pixmap;
}

QPixmap savePicture(const QColor& colour) {
    QPixmap pixmap(twipsToPixels(kSaveWidth), twipsToPixels(kSaveHeight));
    pixmap.fill(colour);
    QPainter painter(&pixmap);
    painter.setPen(colour.darker(160));
    // The outline of drawRect reaches one pixel past the given size, so the size is reduced by one
    // to keep the right and bottom edges inside the picture.
    painter.drawRect(0, 0, pixmap.width() - 1, pixmap.height() - 1);
    return pixmap;
}

// Takes its geometry in twips. Scaled contents make a picture of another size fill the label
// instead of changing its place or being cropped.
QLabel* image(QWidget* parent, const char* name, int left, int top, int width, int height,
              const QString& tip) {
    auto* label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    label->setGeometry(twipsToPixels(left), twipsToPixels(top), twipsToPixels(width), twipsToPixels(height));
    label->setToolTip(tip);
    label->setScaledContents(true);
    return label;
}
} // namespace

ToneSliders::ToneSliders(ToneControl& tone, QWidget* panelTitles) : QLabel(panelTitles), tone_(tone) {
    setObjectName(QStringLiteral("PicMixer"));
    setGeometry(0, 0, twipsToPixels(kStripWidth), twipsToPixels(kStripHeight));
    const QPixmap knobImage = knobPicture();
    // Level 50 is a starting place; placeKnobs() at the end of the constructor moves each knob to
    // its real position.
    const auto makeKnob = [&](const char* name, Knob which) {
        QLabel* label = image(this, name, kKnobLeft, int(ToneControl::topForLevel(which, 50)), kKnobWidth,
                              kKnobHeight, QString());
        label->setPixmap(knobImage);
        label->setCursor(Qt::SizeVerCursor);
        // Every move over the volume knob matters, pressed or not (the volume to return to).
        label->setMouseTracking(true);
        label->installEventFilter(this);
        return label;
    };
    SliderVolume_ = makeKnob("SliderVolume", Knob::Volume);
    SliderTreble_ = makeKnob("SliderTreble", Knob::Treble);
    SliderBass_ = makeKnob("SliderBass", Knob::Bass);
    cmdSaveTBDefaults_ = image(this, "cmdSaveTBDefaults", 60, kSaveTop, kSaveWidth, kSaveHeight,
                               ToneControl::kSaveDefaultsTip);
    cmdSaveTBDefaults_->setPixmap(savePicture(QColor(90, 150, 220)));
    cmdSaveTB_ = image(this, "cmdSaveTB", 555, kSaveTop, kSaveWidth, kSaveHeight, ToneControl::kSaveTBTip);
    cmdSaveTB_->setPixmap(savePicture(QColor(220, 170, 60)));
    for (QLabel* button : {cmdSaveTBDefaults_, cmdSaveTB_})
        button->installEventFilter(this);

    // Connected after the labels exist, since placeKnobs() uses all three knob pointers without a
    // null check.
    connect(&tone_, &ToneControl::knobsChanged, this, &ToneSliders::placeKnobs);
    placeKnobs();
}

QLabel* ToneSliders::knob(Knob which) const {
    return which == Knob::Volume ? SliderVolume_ : which == Knob::Treble ? SliderTreble_ : SliderBass_;
}

void ToneSliders::placeKnobs() {
    // A knob is a bare picture: its tip names it and tells the level it stands at.
    const struct {
        Knob which;
        double top;
        const char* name;
    } knobs[] = {{Knob::Volume, tone_.volumeTop(), "Volume"},
                 {Knob::Treble, tone_.trebleTop(), "Treble"},
                 {Knob::Bass, tone_.bassTop(), "Bass"}};
    for (const auto& k : knobs) {
        QLabel* label = knob(k.which);
        // Knobs travel vertically, so x is kept as it is.
        label->move(label->x(), twipsToPixels(k.top));
        label->setToolTip(QStringLiteral(" %1 %2 ")
                              .arg(QLatin1String(k.name))
                              .arg(ToneControl::levelForTop(k.which, k.top)));
    }
}

void ToneSliders::paintEvent(QPaintEvent* event) {
    QLabel::paintEvent(event);
    if (pixmap().isNull()) {
        // Without a skin picture, a groove shows each knob's travel.
        QPainter painter(this);
        painter.setPen(QPen(QColor(60, 60, 70), 2));
        // Dividing by 2.0 keeps the half twip that integer division would lose before the
        // conversion to pixels.
        const int x = twipsToPixels(kKnobLeft + kKnobWidth / 2.0);
        for (Knob which : {Knob::Volume, Knob::Treble, Knob::Bass}) {
            // ToneControl gives the knob's top edge, so half a knob height (135 twips) is added to
            // make the groove run between the knob's centre at level 100 and at level 0.
            const int top = twipsToPixels(ToneControl::topForLevel(which, 100) + kKnobHeight / 2.0);
            const int bottom = twipsToPixels(ToneControl::topForLevel(which, 0) + kKnobHeight / 2.0);
            painter.drawLine(x, top, x, bottom);
        }
    }
}

bool ToneSliders::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease && type != QEvent::MouseMove)
        return QLabel::eventFilter(watched, event);
    auto* mouse = static_cast<QMouseEvent*>(event);
    if (watched == cmdSaveTB_ || watched == cmdSaveTBDefaults_) {
        // The button acts on release, and when the pointer is still inside it, so a press can be
        // cancelled by dragging off before letting go.
        if (type == QEvent::MouseButtonRelease &&
            static_cast<QWidget*>(watched)->rect().contains(mouse->position().toPoint())) {
            if (watched == cmdSaveTB_)
                tone_.SaveTB();
            else
                tone_.SaveTBDefaults();
        }
        return true;
    }
    for (Knob which : {Knob::Volume, Knob::Treble, Knob::Bass}) {
        QLabel* label = knob(which);
        if (watched != label)
            continue;
        const int y = int(mouse->position().y());
        if (type == QEvent::MouseButtonPress) {
            // Remembering the grip point keeps the knob from jumping so that its top edge meets
            // the pointer.
            grabY_ = y;
            tone_.KnobPressed();
        } else if (type == QEvent::MouseMove) {
            // The mouse position is relative to the label, so the label's own y is added: a knob
            // at 100 gripped at 5 with the pointer now at 12 gives a top of 107 pixels, or 1605
            // twips at 15 per pixel. Moves without a button come here too, and tone_ learns about
            // the button through KnobPressed() and KnobReleased() alone.
            tone_.KnobMouseMove(which, pixelsToTwips(label->y() + y - grabY_));
        } else {
            tone_.KnobReleased();
        }
        return true;
    }
    return QLabel::eventFilter(watched, event);
}

} // namespace sonarch
