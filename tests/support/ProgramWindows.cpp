/*
 * Drives the main window through its states and checks the windows that its menu opens.
 * walkMainWindowStates calls a visitor after each change, while checkWindowOfMenu looks up a menu
 * item and leaves the rest to checkWindowOpenedBy, which lets a ModalScript act on the new window.
 * A running QApplication is needed, as both ways depend on event processing.
 */
#include "support/ProgramWindows.h"

#include "app/Sonarch.h"
#include "app/ui/Form1.h"
#include "encoding/EncoderModes.h"
#include "support/ModalScript.h"

#include <QAction>
#include <QCoreApplication>
#include <QTest>

#include <gtest/gtest.h>

namespace sonarch::test {

const std::array<MenuWindow, 13> kMenuWindows{{{"mnuFileType", "frmFileType"},
                                               {"mnuMainSetup", "frmSetup"},
                                               {"mnuAutoMix", "frmDJMix"},
                                               {"mnuFilingSystem", "frmDirectories"},
                                               {"mnuAbout", "FrmGeneral"},
                                               {"mnuTips", "frmTip"},
                                               {"mnuWeb", "frmWeb"},
                                               {"mnuConvertFromFile", "frmConvert"},
                                               {"mnuLineIn", "frmLineIn"},
                                               {"mnuMiniPlayer", "FrmMiniPlayer"},
                                               {"mnuCDDB", "frmCDDB"},
                                               {"mnuStations", "frmStations"},
                                               {"mnuSearch", "frmFound"}}};

// The steps build on each other, each starting from what the one before left, so moving one
// changes the later states. The Player look is set at the end, after the last visit.
void walkMainWindowStates(Sonarch& app, Form1& window, const std::function<void(const QString&)>& visit) {
    const auto click = [&window](const char* name) {
        QTest::mouseClick(window.findChild<QWidget*>(QLatin1String(name)), Qt::LeftButton);
    };
    // Handles pending events first, so the visitor sees the window after queued layout and paint
    // work.
    const auto at = [&visit](const char* state) {
        QCoreApplication::processEvents();
        visit(QLatin1String(state));
    };
    at("start");
    window.menuItem(QStringLiteral("mnuSongInfo"))->trigger();
    at("details");
    window.menuItem(QStringLiteral("mnuSongSets"))->trigger();
    at("songsets");
    click("imgViewInfo");
    at("viewer");
    click("imgEditInfo");
    at("editor");
    click("cmdQuitEditor");
    click("imgDataBase");
    at("database");
    click("imgDataBase");
    window.StickOnly();
    at("barOnly");
    window.FullScreen();
    app.encoderModes().EncoderLook(EncoderModes::Look::WavToMp3);
    at("wavToMp3");
    app.encoderModes().EncoderLook(EncoderModes::Look::CdToWma);
    at("cdToWma");
    app.encoderModes().EncoderLook(EncoderModes::Look::Player);
}

bool checkWindowOpenedBy(const std::function<void()>& open, const QString& name,
                         const std::function<void(QWidget*)>& check) {
    // Declared before the script, whose step refers to it, so it outlives the script.
    bool checked = false;
    ModalScript script;
    // Registered before open is called, because a modal window keeps open from returning. The
    // script's timers run in that window's own event loop, and closing the window here is what
    // lets open return.
    script.on(name, [&](QWidget* opened) {
        check(opened);
        checked = true;
        opened->close();
    });
    open();
    // A window that is not modal is checked once the event loop runs again.
    QTest::qWaitFor([&checked] { return checked; }, 5000);
    // Records a failure without ending the test; the caller also gets false and can stop by
    // itself.
    EXPECT_TRUE(checked) << "no window " << name.toStdString() << " opened";
    return checked;
}

// A disabled menu item ignores trigger, so the check then fails after the five-second wait.
bool checkWindowOfMenu(Form1& window, const MenuWindow& menu, const std::function<void(QWidget*)>& check) {
    return checkWindowOpenedBy([&] { window.menuItem(QLatin1String(menu.item))->trigger(); },
                               QLatin1String(menu.window), check);
}

} // namespace sonarch::test
