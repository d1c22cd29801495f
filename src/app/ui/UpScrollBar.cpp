#include "app/ui/UpScrollBar.h"

#include <QMouseEvent>
#include <QStyle>
#include <QStyleOptionSlider>

namespace sonarch {

UpScrollBar::UpScrollBar(QWidget* parent) : QScrollBar(Qt::Vertical, parent) {
    setInvertedAppearance(true); // the maximum at the top
    setInvertedControls(false);  // the Up key raises (a plain vertical bar reverses its keys)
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
