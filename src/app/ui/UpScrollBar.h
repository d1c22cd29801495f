#pragma once

#include <QScrollBar>

namespace sonarch {

// A small vertical scroll bar that works as a spin button: its top is its maximum, and its up
// arrow, the room above the thumb and the Up key raise the value; the down side lowers it.
// A plain scroll bar shown upside down still lowers the value with its up arrow.
class UpScrollBar : public QScrollBar {
public:
    explicit UpScrollBar(QWidget* parent = nullptr);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    // The step a press on the arrows or the page room makes: the reverse of the plain bar's.
    SliderAction actionAt(const QPoint& position) const;
};

} // namespace sonarch
