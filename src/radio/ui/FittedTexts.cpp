/*
 * Makes texts fit controls whose places and sizes are set beforehand, measuring them in the font
 * at hand. On a whole window, useDialogFont has to run before widenToCaptions, since a size hint
 * depends on the font. The other two work on a single text: showFitted shrinks the font and then
 * elides, while fitInLines keeps the font and wraps.
 */
#include "radio/ui/FittedTexts.h"

#include <QCheckBox>
#include <QFont>
#include <QFontMetrics>
#include <QLabel>
#include <QStringList>
#include <QTextLayout>
#include <QWidget>

namespace sonarch {

void useDialogFont(QWidget* window) {
    QFont font = window->font();
    font.setPixelSize(11);
    window->setFont(font);
    for (QWidget* control : window->findChildren<QWidget*>())
        control->setFont(font);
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

void showFitted(QLabel* label, const QString& text, int smallestPixelSize) {
    const int room = label->contentsRect().width();
    // Starts from the parent's font, because an earlier call may have left the label's own font
    // smaller, and a shorter text must be able to grow back.
    QFont font = label->parentWidget() ? label->parentWidget()->font() : label->font();
    // From 11 with a limit of 9, sizes 11 and 10 are measured and 9 is set unmeasured; the eliding
    // below cuts what is still too wide.
    for (int size = font.pixelSize(); size > smallestPixelSize; --size) {
        if (QFontMetrics(font).horizontalAdvance(text) <= room)
            break;
        font.setPixelSize(size - 1);
    }
    label->setFont(font);
    label->setText(QFontMetrics(font).elidedText(text, Qt::ElideRight, room));
    label->setToolTip(text);
}

QString fitInLines(const QString& text, const QFont& font, int width, int maxLines) {
    if (text.isEmpty() || width <= 0 || maxLines <= 0)
        return text;
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    QStringList lines;
    int lastStart = 0, end = 0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid() && lines.size() < maxLines;
         line = layout.createLine()) {
        line.setLineWidth(width);
        lines << text.mid(line.textStart(), line.textLength()).trimmed();
        lastStart = line.textStart();
        end = line.textStart() + line.textLength();
    }
    layout.endLayout();
    // Text is left over once maxLines is used up. The guard at the top ensures that there is a
    // last line to remove.
    if (end < text.size()) {
        // The rest goes on the last line, cut where it no longer fits.
        lines.removeLast();
        lines << QFontMetrics(font).elidedText(text.mid(lastStart).trimmed(), Qt::ElideRight, width);
    }
    return lines.join(QLatin1Char('\n'));
}

} // namespace sonarch
