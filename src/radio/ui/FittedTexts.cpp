#include "radio/ui/FittedTexts.h"

#include <QCheckBox>
#include <QFont>
#include <QLabel>
#include <QWidget>

namespace sonarch {

void useDialogFont(QWidget* window) {
    QFont font = window->font();
    font.setPixelSize(11);
    window->setFont(font);
}

void widenToCaptions(QWidget* window) {
    for (QWidget* control : window->findChildren<QWidget*>()) {
        const auto* label = qobject_cast<QLabel*>(control);
        // Push buttons keep their size: their size hint has a minimum width, not the caption's.
        const auto* button = qobject_cast<QCheckBox*>(control);
        const bool hasCaption = (label && !label->text().isEmpty() && !label->wordWrap()) ||
                                (button && !button->text().isEmpty());
        if (!hasCaption)
            continue;
        const int wanted = control->sizeHint().width();
        if (wanted > control->width())
            control->resize(wanted, control->height());
    }
}

} // namespace sonarch
