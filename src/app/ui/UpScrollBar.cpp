#include "app/ui/UpScrollBar.h"

#include <QMouseEvent>
#include <QProxyStyle>
#include <QStyle>
#include <QStyleOptionSlider>

namespace sonarch {

namespace {
// The application's look with a short thumb: a spin bar is only a few thumbs tall, and the
// usual smallest thumb would fill it and hardly move over the whole range.
class ShortThumbStyle : public QProxyStyle {
public:
    int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override {
        if (metric == PM_ScrollBarSliderMin)
            return 8;
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
};
} // namespace

UpScrollBar::UpScrollBar(QWidget* parent) : QScrollBar(Qt::Vertical, parent) {
    setInvertedAppearance(true); // the maximum at the top
    setInvertedControls(false);  // the Up key raises (a plain vertical bar reverses its keys)
    // A press in the room beside the thumb steps by one, as the arrows do; the thumb then keeps
    // its smallest length and travels the whole bar, so its place shows the value.
    setPageStep(1);
    auto* look = new ShortThumbStyle;
    look->setParent(this);
    setStyle(look);
}

QAbstractSlider::SliderAction UpScrollBar::actionAt(const QPoint& position) const {
    QStyleOptionSlider option;
    initStyleOption(&option);
    switch (style()->hitTestComplexControl(QStyle::CC_ScrollBar, &option, position, this)) {
    case QStyle::SC_ScrollBarSubLine:
        return SliderSingleStepAdd;
    case QStyle::SC_ScrollBarAddLine:
        return SliderSingleStepSub;
    case QStyle::SC_ScrollBarSubPage:
        return SliderPageStepAdd;
    case QStyle::SC_ScrollBarAddPage:
        return SliderPageStepSub;
    default:
        return SliderNoAction;
    }
}

void UpScrollBar::mousePressEvent(QMouseEvent* event) {
    const SliderAction action = event->button() == Qt::LeftButton && isEnabled()
                                    ? actionAt(event->position().toPoint())
                                    : SliderNoAction;
    if (action == SliderNoAction) {
        QScrollBar::mousePressEvent(event); // the thumb drags as drawn
        return;
    }
    event->accept();
    setSliderDown(false);
    triggerAction(action);
    // Held down, the arrow repeats as a plain bar's does.
    setRepeatAction(action, 500, 50);
}

void UpScrollBar::mouseReleaseEvent(QMouseEvent* event) {
    setRepeatAction(SliderNoAction);
    QScrollBar::mouseReleaseEvent(event);
}

} // namespace sonarch
