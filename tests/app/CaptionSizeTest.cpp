// The default skin's captions are tall enough to read at the controls' own sizes: the queue
// buttons' words and the knob strip's names, measured on the window's screenshot; the DJ mix
// dialog's numbers read as values.
#include "RunningProgram.h"

#include "support/TextContrast.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QHash>
#include <QImage>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace sonarch::test {
namespace {

// The most common colour of the area: what the caption is drawn on.
QColor backgroundOf(const QImage& image, const QRect& area) {
    QHash<QRgb, int> counts;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            ++counts[image.pixel(x, y)];
    QRgb best = 0;
    int most = -1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > most) {
            most = it.value();
            best = it.key();
        }
    return QColor::fromRgb(best);
}

// How many rows (or columns, for text set upright) of the area hold a pixel of the caption.
int inkExtent(const QImage& image, const QRect& area, bool columns) {
    const QColor under = backgroundOf(image, area);
    int lines = 0;
    const int outer = columns ? area.width() : area.height();
    const int inner = columns ? area.height() : area.width();
    for (int i = 0; i < outer; ++i) {
        bool ink = false;
        for (int j = 0; j < inner && !ink; ++j) {
            const QPoint at =
                columns ? QPoint(area.left() + i, area.top() + j) : QPoint(area.left() + j, area.top() + i);
            ink = contrastRatio(image.pixelColor(at), under) >= 3.0;
        }
        lines += ink;
    }
    return lines;
}

TEST(CaptionSize, QueueButtonsAndKnobNamesAreAtLeastEightPixelsTall) {
    RunningProgram program;
    program.window->show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return program.app.state().start.FirstActivationDone; }, 3000));
    for (const char* name : {"cmdAddAll", "cmdDelete", "cmdDeleteAll"}) {
        QWidget* button = program.window->findChild<QWidget*>(QLatin1String(name));
        ASSERT_NE(button, nullptr) << name;
        const QImage shot = button->grab().toImage();
        // Inside the button's rim.
        EXPECT_GE(inkExtent(shot, shot.rect().adjusted(3, 2, -3, -2), false), 8) << name;
    }
    QWidget* strip = program.window->findChild<QWidget*>(QStringLiteral("PicMixer"));
    ASSERT_NE(strip, nullptr);
    const QImage shot = strip->grab().toImage();
    // The names stand upright left of the knobs' tracks, one beside each track.
    for (const auto& [top, name] : {std::pair{18, "VOL"}, std::pair{100, "TREB"}, std::pair{182, "BASS"}})
        EXPECT_GE(inkExtent(shot, QRect(1, top + 4, 16, 80), true), 8) << name;
}

TEST(CaptionSize, TheDjMixNumbersReadAsValuesNotAsSwitchedOffControls) {
    RunningProgram program;
    program.window->show();
    QStringList seen;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dialog || dialog->objectName() != QLatin1String("frmDJMix"))
            return;
        for (const char* name : {"txtFadeOutPosn", "txtFadeInTime", "txtOverlap", "txtLowerVolume"}) {
            auto* box = dialog->findChild<QLineEdit*>(QLatin1String(name));
            if (!box) {
                seen << QStringLiteral("%1 missing").arg(QLatin1String(name));
                continue;
            }
            const QPalette::ColorGroup group = box->isEnabled() ? QPalette::Active : QPalette::Disabled;
            const double ratio = contrastRatio(box->palette().color(group, QPalette::Text),
                                               box->palette().color(group, QPalette::Base));
            seen << QStringLiteral("%1 %2 %3 %4")
                        .arg(QLatin1String(name))
                        .arg(box->isEnabled() ? "enabled" : "disabled")
                        .arg(box->isReadOnly() ? "read-only" : "editable")
                        .arg(ratio >= 4.5 ? "readable" : "faint");
        }
        dialog->reject();
    });
    poll.start(20);
    program.window->menuItem(QStringLiteral("mnuAutoMix"))->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !seen.isEmpty(); }, 5000));
    // Set by their arrows alone, as before, and shown as values to read.
    EXPECT_EQ(
        seen,
        (QStringList{"txtFadeOutPosn enabled read-only readable", "txtFadeInTime enabled read-only readable",
                     "txtOverlap enabled read-only readable", "txtLowerVolume enabled read-only readable"}));
}

} // namespace
} // namespace sonarch::test
