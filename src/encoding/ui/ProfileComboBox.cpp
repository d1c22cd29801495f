/*
 * Draws a combo box whose closed field holds a shortened copy of the current text, while its popup
 * list is widened to the longest row. The shortened text is worked out anew at each paint from the
 * style's edit field, so a resize needs no handling and the stored rows stay whole.
 */
#include "encoding/ui/ProfileComboBox.h"

#include <QAbstractItemView>
#include <QStyleOptionComboBox>
#include <QStylePainter>

#include <algorithm>

namespace sonarch {

ProfileComboBox::ProfileComboBox(QWidget* parent) : QComboBox(parent) {
    connect(this, &QComboBox::currentTextChanged, this, &QWidget::setToolTip);
}

QString ProfileComboBox::shownText() const {
    QStyleOptionComboBox option;
    initStyleOption(&option);
    const QRect field =
        style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
    return fontMetrics().elidedText(currentText(), Qt::ElideRight, field.width());
}

void ProfileComboBox::showPopup() {
    int widest = 0;
    for (int row = 0; row < count(); ++row)
        widest = std::max(widest, fontMetrics().horizontalAdvance(itemText(row)));
    // Room for the rows' margins and the list's scroll bar.
    view()->setMinimumWidth(widest + 40);
    QComboBox::showPopup();
}

void ProfileComboBox::paintEvent(QPaintEvent* /*event*/) {
    QStylePainter painter(this);
    QStyleOptionComboBox option;
    initStyleOption(&option);
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    // Only this paint's copy in the style option is shortened; currentText() keeps the full row.
    option.currentText = shownText();
    painter.drawControl(QStyle::CE_ComboBoxLabel, option);
}

} // namespace sonarch
