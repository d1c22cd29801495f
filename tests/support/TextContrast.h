#pragma once

#include <QColor>
#include <QStringList>

class QWidget;

namespace sonarch::test {

// The contrast ratio of two colours as the accessibility guidelines define it: 1 (the same) to
// 21 (black on white). Text reads from 4.5 up.
double contrastRatio(const QColor& a, const QColor& b);

// Every visible text of the window (labels, buttons, check boxes, radio buttons, group titles)
// whose colour reaches less than minimum against what is drawn under it, one line each:
// "name \"text\" 1.4:1". What lies under a text is measured on the window's screenshot with that
// text drawn invisibly, so pictures, gradients and parents' backgrounds count as they are shown.
// Disabled controls are left out, as the guidelines leave them out.
QStringList lowContrastTexts(QWidget* window, double minimum = 4.5);

} // namespace sonarch::test
