/*
 * Lays out a grid of title boxes with two paging buttons beside it and links both to the
 * FolderBrowser. Titles flow in through titleBoxesChanged and showTitles(); presses flow back
 * through the event filter as a box index. Both directions rely on boxes_ holding the boxes in
 * creation order, so that position n is the browser's box n.
 */
#include "jukebox/ui/TitleBoxPanel.h"

#include "app/state/Twips.h"
#include "jukebox/FolderBrowser.h"
#include "jukebox/ui/TitleBox.h"

#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <QToolButton>

namespace sonarch {

namespace {
// Geometry in twips, inside the panel: the knobs take the left edge.
constexpr int kBoxLeft = 960;
constexpr int kBoxTop = 150;
constexpr int kBoxWidth = 2400;
constexpr int kBoxHeight = 870;
// Each step is the box size plus 60 twips, which leaves the same gap between columns (2460 - 2400)
// and rows (930 - 870).
constexpr int kColumnStep = 2460;
constexpr int kRowStep = 930;
// The page arrows stand in the strip right of the boxes, with the information and database
// buttons (from 8760 twips, 48 pixels wide).
constexpr int kPageLeft = 8865;
constexpr int kPageWidth = 495; // the skin's page pictures are 33 by 37 pixels
constexpr int kPageHeight = 555;

// A page image: the skin's picture when it gives one (a tool button's arrow would hide it),
// else a light arrow that reads on the dark panel.
class PageButton : public QToolButton {
public:
    PageButton(Qt::ArrowType arrow, QWidget* parent) : QToolButton(parent), arrow_(arrow) {
        setAutoRaise(true);
        setFocusPolicy(Qt::NoFocus);
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void paintEvent(QPaintEvent* /*event*/) override {
        QPainter painter(this);
        if (!icon().isNull()) {
            // Drawing into rect() stretches the picture to the button's full size, whatever size
            // the icon has.
            painter.drawPixmap(rect(), icon().pixmap(iconSize()));
            return;
        }
        painter.setRenderHint(QPainter::Antialiasing);
        // The inset leaves 60% of the width and half the height for the arrow, about 20 by 18
        // pixels in a 33 by 37 button.
        const QRectF r =
            QRectF(rect()).adjusted(width() * 0.2, height() * 0.25, -width() * 0.2, -height() * 0.25);
        const QPolygonF up({QPointF(r.center().x(), r.top()), r.bottomRight(), r.bottomLeft()});
        const QPolygonF down({r.topLeft(), r.topRight(), QPointF(r.center().x(), r.bottom())});
        painter.setPen(QPen(QColor(20, 22, 28), 1));
        painter.setBrush(isDown() ? QColor(150, 200, 255) : QColor(230, 232, 240));
        painter.drawPolygon(arrow_ == Qt::UpArrow ? up : down);
    }

private:
    Qt::ArrowType arrow_;
};

} // namespace

TitleBoxPanel::TitleBoxPanel(FolderBrowser& browser, QWidget* parent) : QWidget(parent), browser_(browser) {
    setObjectName(QStringLiteral("PanelTitles"));
    for (int i = 0; i < FolderBrowser::kTitleBoxes; ++i) {
        auto* box = new TitleBox(this);
        box->setObjectName(QStringLiteral("Title_%1").arg(i));
        box->setAttribute(Qt::WA_TranslucentBackground);
        QFont bold = box->font();
        bold.setBold(true);
        box->setFont(bold);
        // Boxes fill row by row: box 7 gets row 2, column 1, so its left edge is 960 + 2460 = 3420
        // and its top 150 + 2 * 930 = 2010 twips.
        const int row = i / 3;
        const int column = i % 3;
        box->setGeometry(
            twipsRect(kBoxLeft + column * kColumnStep, kBoxTop + row * kRowStep, kBoxWidth, kBoxHeight));
        // A QLabel has no clicked signal, so presses are caught by this panel's filter.
        box->installEventFilter(this);
        boxes_.append(box);
    }

    auto* up = new PageButton(Qt::UpArrow, this);
    up->setObjectName(QStringLiteral("cmdUp"));
    up->setToolTip(QStringLiteral(" Scroll Up "));
    up->setGeometry(twipsRect(kPageLeft, kBoxTop + kRowStep / 2, kPageWidth, kPageHeight));
    auto* down = new PageButton(Qt::DownArrow, this);
    down->setObjectName(QStringLiteral("cmdDown"));
    down->setToolTip(QStringLiteral(" Scroll Down "));
    // Multiplying before dividing keeps the half row: 5 * 930 / 2 = 2325, which puts this button
    // exactly two rows below the up button.
    down->setGeometry(twipsRect(kPageLeft, kBoxTop + 5 * kRowStep / 2, kPageWidth, kPageHeight));

    connect(up, &QToolButton::clicked, &browser_, &FolderBrowser::PageUp);
    connect(down, &QToolButton::clicked, &browser_, &FolderBrowser::PageDown);
    connect(&browser_, &FolderBrowser::titleBoxesChanged, this, &TitleBoxPanel::showTitles);
    showTitles();
}

// value(i) yields an empty string past the end of the list, so a short page clears the boxes it
// does not fill instead of leaving old titles there.
void TitleBoxPanel::showTitles() {
    const QStringList titles = browser_.titleBoxes();
    for (int i = 0; i < boxes_.size(); ++i)
        boxes_.at(i)->setText(titles.value(i));
}

// Qt delivers the second press of a double click as MouseButtonDblClick, which passes through
// here, so a double click calls TitlePress once. A handled press is consumed and does not reach
// the label.
bool TitleBoxPanel::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonPress) {
        const int box = boxes_.indexOf(static_cast<QLabel*>(watched));
        if (box >= 0) {
            browser_.TitlePress(box);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace sonarch
