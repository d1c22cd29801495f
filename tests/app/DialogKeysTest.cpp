// Every dialog the menus open closes with Escape, and those with an OK (or a lone Close) take
// Enter for it, wherever the dialog's focus is: the keyboard alone finishes each of them.
#include "RunningProgram.h"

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
        {"mnuStations", "frmStations", false},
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

} // namespace
} // namespace sonarch::test
