// The keyboard alone reaches the program: every dialog the menus open closes with Escape, and
// those with an OK (or a lone Close) take Enter for it, wherever the dialog's focus is; the list
// the keys go to shows it.
#include "RunningProgram.h"

#include "support/TextContrast.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace sonarch::test {
namespace {

// Chooses the menu item, sends the key to the window it opened (to its focused control when it
// has one) and tells whether that window closed. A window the key left open is closed here, so a
// dialog that runs its own event loop cannot hold the test.
bool closesOnKey(RunningProgram& program, const char* item, const char* windowName, Qt::Key key) {
    QPointer<QWidget> target;
    bool keySent = false;
    bool stillOpen = false;
    QTimer poll;
    poll.setInterval(20);
    int ticksAfterKey = 0;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (!keySent) {
            for (QWidget* widget : QApplication::topLevelWidgets()) {
                if (widget->objectName() == QLatin1String(windowName) && widget->isVisible()) {
                    target = widget;
                    keySent = true;
                    QWidget* focus = widget->focusWidget();
                    QTest::keyClick(focus ? focus : widget, key);
                    return;
                }
            }
            return;
        }
        if (target && target->isVisible() && ++ticksAfterKey > 25) {
            stillOpen = true;
            if (auto* dialog = qobject_cast<QDialog*>(target.data()))
                dialog->reject();
            else
                target->hide();
        }
    });
    poll.start();
    QTimer::singleShot(0, [&] { program.window->menuItem(QLatin1String(item))->trigger(); });
    const bool finished =
        QTest::qWaitFor([&] { return keySent && (!target || !target->isVisible()); }, 10000);
    return finished && keySent && !stillOpen;
}

TEST(DialogKeys, EscapeAndEnterCloseEveryDialogOfTheMenus) {
    struct Case {
        const char* item;
        const char* window;
        bool enter; // the dialog has an OK or a lone Close that Enter presses
    };
    const Case cases[] = {
        {"mnuAbout", "FrmGeneral", true},           {"mnuTips", "frmTip", true},
        {"mnuFileType", "frmFileType", true},       {"mnuMainSetup", "frmSetup", true},
        {"mnuAutoMix", "frmDJMix", true},           {"mnuFilingSystem", "frmDirectories", true},
        {"mnuConvertFromFile", "frmConvert", true}, {"mnuWeb", "frmWeb", false},
        {"mnuStations", "frmStations", false},      {"mnuLineIn", "frmLineIn", false},
    };
    for (const Case& c : cases) {
        for (Qt::Key key : {Qt::Key_Escape, Qt::Key_Return}) {
            if (key == Qt::Key_Return && !c.enter)
                continue;
            RunningProgram program;
            program.app.state().config.ShowTipsAtStart = 0;
            program.window->show();
            EXPECT_TRUE(closesOnKey(program, c.item, c.window, key))
                << c.window << (key == Qt::Key_Escape ? " Escape" : " Enter");
        }
    }
}

TEST(KeyboardFocus, TheSkinnedListWithTheFocusShowsAFrameThatStandsOutFromItsColours) {
    RunningProgram program;
    program.window->show();
    program.window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(program.window.get()));
    for (const char* name : {"Dir1", "lstSongs"}) {
        SCOPED_TRACE(name);
        auto* list = program.window->findChild<QAbstractItemView*>(QLatin1String(name));
        ASSERT_NE(list, nullptr);
        ASSERT_TRUE(list->isVisible());
        const QColor base = list->palette().color(QPalette::Base);
        const QPoint edge(0, list->height() / 2);
        const QColor before = list->grab().toImage().pixelColor(edge);
        list->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(QTest::qWaitFor([list] { return list->hasFocus(); }, 3000));
        QTest::qWait(20);
        const QImage focused = list->grab().toImage();
        // Two pixels of the edge carry the mark all round, and the mark reads on the list.
        for (const QPoint at : {edge, edge + QPoint(1, 0), QPoint(list->width() / 2, 0),
                                QPoint(list->width() - 1, list->height() / 2)}) {
            const QColor mark = focused.pixelColor(at);
            EXPECT_GE(contrastRatio(mark, base), 3.0)
                << at.x() << "," << at.y() << " " << qPrintable(mark.name());
            EXPECT_GE(contrastRatio(mark, before), 3.0) << at.x() << "," << at.y();
        }
        list->clearFocus();
    }
}

} // namespace
} // namespace sonarch::test
