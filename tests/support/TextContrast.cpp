/*
 * Measures how readable a window's texts are from colours and pixels. For each visible, enabled
 * control, textOf finds the text, its palette role and its rectangle; withoutText then blanks the
 * text while the window is grabbed, leaving only the background in the picture. The palette's ink
 * colour is compared with each background pixel, and a low value from the sorted ratios decides
 * whether the control is reported. Controls textOf does not know give an empty Text and are passed
 * over.
 */
#include "support/TextContrast.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTextDocument>
#include <QWidget>

#include <QSignalBlocker>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

namespace sonarch::test {

namespace {

// Turns an sRGB component of 0 to 255 into linear light from 0 to 1, with the straight segment
// used near black. For example, 128 becomes about 0.502 and then about 0.216.
double channel(double value) {
    value /= 255.0;
    return value <= 0.04045 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
}

// The weights add up to 1, so white gives 1, black 0, and a grey the same value as its single
// channel.
double luminance(const QColor& c) {
    return 0.2126 * channel(c.red()) + 0.7152 * channel(c.green()) + 0.0722 * channel(c.blue());
}

// What a control shows as text, its colour role and where in the control the text is drawn.
struct Text {
    QString text;
    QPalette::ColorRole role = QPalette::WindowText;
    QRect area;
};

// Works out the rectangle from the control's style and font metrics, because the background is
// sampled only there; too large a rectangle would mix in pixels the text never touches.
Text textOf(QWidget* widget) {
    Text t;
    if (auto* label = qobject_cast<QLabel*>(widget)) {
        if (label->text().trimmed().isEmpty() || !label->pixmap().isNull())
            return {};
        QString shown = label->text();
        // Markup is reduced to the words actually shown, so tags neither widen the measured
        // rectangle nor appear in the report.
        if (label->textFormat() == Qt::RichText ||
            (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(shown))) {
            QTextDocument document;
            document.setHtml(shown);
            shown = document.toPlainText();
        }
        t.text = shown;
        t.role = label->foregroundRole();
        const QRect inside = label->contentsRect().adjusted(label->margin(), label->margin(),
                                                            -label->margin(), -label->margin());
        const int flags = int(label->alignment()) | (label->wordWrap() ? Qt::TextWordWrap : 0);
        // Uses the label's own alignment and wrapping, then clips to the contents, so text too
        // long for the label does not reach into its neighbours.
        t.area = QFontMetrics(label->font()).boundingRect(inside, flags, shown).intersected(inside);
    } else if (auto* box = qobject_cast<QGroupBox*>(widget)) {
        if (box->title().isEmpty())
            return {};
        // Ampersands mark the shortcut letter and are not drawn as such, so they are dropped
        // before the text is measured or reported.
        t.text = QString(box->title()).remove(QLatin1Char('&'));
        t.role = QPalette::WindowText;
        QStyleOptionGroupBox option;
        option.initFrom(box);
        option.text = box->title();
        option.subControls = QStyle::SC_GroupBoxLabel;
        if (box->isCheckable())
            option.subControls |= QStyle::SC_GroupBoxCheckBox;
        t.area = box->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, box);
    } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
        if (button->text().trimmed().isEmpty())
            return {};
        t.text = QString(button->text()).remove(QLatin1Char('&'));
        QStyleOptionButton option;
        option.initFrom(button);
        option.text = button->text();
        if (qobject_cast<QCheckBox*>(button)) {
            t.role = QPalette::WindowText;
            t.area = button->style()->subElementRect(QStyle::SE_CheckBoxContents, &option, button);
        } else if (qobject_cast<QRadioButton*>(button)) {
            t.role = QPalette::WindowText;
            t.area = button->style()->subElementRect(QStyle::SE_RadioButtonContents, &option, button);
        } else if (qobject_cast<QPushButton*>(button)) {
            t.role = QPalette::ButtonText;
            t.area = QFontMetrics(button->font())
                         .boundingRect(button->rect(), Qt::AlignCenter, t.text)
                         .intersected(button->rect());
        } else {
            // Other button kinds, such as tool buttons, are not measured.
            return {};
        }
        // The contents area of a check box or radio button can be much wider than its words, so it
        // is narrowed to the glyphs; if that leaves nothing, the wider area stays.
        const QRect glyphs = QFontMetrics(button->font()).boundingRect(t.area, Qt::AlignVCenter, t.text);
        t.area = glyphs.intersected(t.area).isEmpty() ? t.area : glyphs.intersected(t.area);
    }
    return t;
}

// Grabs the picture while the control has no text and restores the original before returning. The
// grab has to run between the two setter calls, hence a callback and not a finished image.
QImage withoutText(QWidget* widget, const std::function<QImage()>& grab) {
    // Signals stay off: the text is back before anything else runs.
    const QSignalBlocker quiet(widget);
    if (auto* label = qobject_cast<QLabel*>(widget)) {
        const QString text = label->text();
        label->setText(QString());
        const QImage image = grab();
        label->setText(text);
        return image;
    }
    if (auto* box = qobject_cast<QGroupBox*>(widget)) {
        const QString title = box->title();
        box->setTitle(QString());
        const QImage image = grab();
        box->setTitle(title);
        return image;
    }
    if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
        const QString text = button->text();
        button->setText(QString());
        const QImage image = grab();
        button->setText(text);
        return image;
    }
    return grab();
}

} // namespace

// The order of the colours does not matter, since the lighter one always goes on top. Grey 128 on
// white gives 1.05 / 0.266, about 3.9.
double contrastRatio(const QColor& a, const QColor& b) {
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QStringList lowContrastTexts(QWidget* window, double minimum) {
    QStringList findings;
    for (QWidget* widget : window->findChildren<QWidget*>()) {
        // findChildren also descends into child dialogs, which are windows of their own and do not
        // appear in this window's grab.
        if (!widget->isVisible() || !widget->isEnabled() || widget->window() != window)
            continue;
        const Text t = textOf(widget);
        if (t.text.isEmpty() || t.area.width() <= 0 || t.area.height() <= 0)
            continue;
        // Parts scrolled away or clipped by a parent are left out of the sample.
        const QRect visible = t.area.intersected(widget->visibleRegion().boundingRect());
        if (visible.isEmpty())
            continue;
        // The Active group is named explicitly so the result does not depend on whether the window
        // has focus during the test.
        const QColor ink = widget->palette().color(QPalette::Active, t.role);
        // What lies under the text: the window drawn with this text taken out for a moment.
        const QImage under = withoutText(widget, [&] {
            return window->grab(QRect(widget->mapTo(window, visible.topLeft()), visible.size())).toImage();
        });
        std::vector<double> ratios;
        ratios.reserve(size_t(under.width()) * size_t(under.height()));
        for (int y = 0; y < under.height(); ++y)
            for (int x = 0; x < under.width(); ++x)
                ratios.push_back(contrastRatio(ink, under.pixelColor(x, y)));
        if (ratios.empty())
            continue;
        // The text's worst part, short of the odd line of a frame or of a picture under it.
        const size_t at = ratios.size() / 10;
        // Puts the ratio at position `at` where a full sort would, without sorting the rest. For a
        // 40 by 10 area there are 400 ratios and `at` is 40, so the 40 lowest are disregarded;
        // with fewer than 10 pixels the lowest itself counts.
        std::nth_element(ratios.begin(), ratios.begin() + long(at), ratios.end());
        const double ratio = ratios[at];
        // The second colour reported is just the pixel at the centre of the area, so it need not
        // be the one that produced the ratio.
        if (ratio < minimum)
            findings << QStringLiteral("%1 \"%2\" %3:1 (%4 on %5)")
                            .arg(widget->objectName().isEmpty()
                                     ? QLatin1String(widget->metaObject()->className())
                                     : widget->objectName(),
                                 t.text.left(30), QString::number(ratio, 'f', 1), ink.name(),
                                 under.pixelColor(under.width() / 2, under.height() / 2).name());
    }
    return findings;
}

} // namespace sonarch::test
