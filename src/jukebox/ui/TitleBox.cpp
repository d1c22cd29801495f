/*
 * Wraps and paints a title itself in place of QLabel's own drawing, so that overflow ends in an
 * ellipsis. shownLines() turns text(), the font and the present contents rectangle into finished
 * lines, and paintEvent() centres that block vertically. Nothing is cached, so a resize or font
 * change takes effect at the next paint.
 */
#include "jukebox/ui/TitleBox.h"

#include <QPainter>
#include <QTextLayout>

#include <algorithm>

namespace sonarch {

TitleBox::TitleBox(QWidget* parent) : QLabel(parent) {
    setAlignment(Qt::AlignCenter);
    setWordWrap(true);
    setTextFormat(Qt::PlainText);
    // A little room at the sides, so that a title never touches the next box.
    setContentsMargins(2, 0, 2, 0);
}

QStringList TitleBox::shownLines() const {
    const QString title = text();
    if (title.isEmpty())
        return {};
    const QRect room = contentsRect();
    const QFontMetrics metrics(font());
    // At least one line is kept even in a box lower than a line; 58 pixels with a spacing of 17
    // give 3.
    const int maxLines = std::max(1, room.height() / metrics.lineSpacing());
    QTextOption option(Qt::AlignHCenter);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    QTextLayout layout(title, font());
    layout.setTextOption(option);
    QStringList lines;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(room.width());
        if (lines.size() == maxLines - 1) {
            // The last line that fits takes the rest of the title, shortened to the box.
            lines.append(
                metrics.elidedText(title.mid(line.textStart()).simplified(), Qt::ElideRight, room.width()));
            break;
        }
        // Trimming drops the blank at which the line was broken, which would pull the centred text
        // sideways.
        lines.append(title.mid(line.textStart(), line.textLength()).trimmed());
    }
    layout.endLayout();
    return lines;
}

void TitleBox::paintEvent(QPaintEvent* /*event*/) {
    const QStringList lines = shownLines();
    if (lines.isEmpty())
        return;
    QPainter painter(this);
    painter.setPen(palette().color(foregroundRole()));
    painter.setFont(font());
    const QRect room = contentsRect();
    const int lineHeight = QFontMetrics(font()).lineSpacing();
    // Two lines of 17 pixels in a room of 58 start (58 - 34) / 2 = 12 pixels below its top.
    int top = room.top() + (room.height() - int(lines.size()) * lineHeight) / 2;
    for (const QString& line : lines) {
        painter.drawText(QRect(room.left(), top, room.width(), lineHeight), Qt::AlignHCenter | Qt::AlignTop,
                         line);
        top += lineHeight;
    }
}

} // namespace sonarch
