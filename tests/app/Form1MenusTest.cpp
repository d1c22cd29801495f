/*
 * Tests the main window's menus from two sides: the items as they stand after Form1Init, looked up
 * by name, and the menus of the bar as they open to real key events. Each test builds a prompter,
 * a Sonarch and a Form1 in that order, and loads the program before the window is made. The
 * keyboard test also has to show and activate the window, because its key events depend on focus.
 */
#include "app/Sonarch.h"
#include "app/ui/Form1.h"

#include "support/LoadedProgram.h"
#include "support/RecordingPrompter.h"
#include "support/TestEnvironment.h"

#include <QAction>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

#include <gtest/gtest.h>

using namespace sonarch;

TEST(Form1Menus, MenuBarShowsTheSystemMenusWithHiddenItemsHidden) {
    test::RecordingPrompter prompter;
    Sonarch app;
    test::loadProgram(app);
    // Set before the window is built and initialised, so that the menus come up from it: with 2,
    // mnuUseLameEncoder is checked and mnuInternal is not.
    app.state().config.EncoderChoice = 2;
    Form1 window(app);
    window.Form1Init();

    // The bar's captions read the same with their Alt accelerators marked.
    QStringList bar;
    for (QAction* action : window.menuBar()->actions())
        bar << QString(action->text()).remove('&');
    EXPECT_EQ(bar, (QStringList{"File", "View", "Encode/Decode", "Options", "Help"}));

    struct Case {
        const char* name;
        const char* caption;
        bool visible;
    };
    const Case cases[] = {
        {"mnuFileType", "Select Play File Type", true},
        {"mnuQuit", "&Quit", true},
        {"mnuSongInfo", "&File Details", true},
        {"mnuMiniPlayer", "Pocketdeck", true},
        {"xmm", "", true},
        {"mnuStopAfterSong", "Stop After Song", true},
        {"mnuInternal", "Use Internal Encoder", false},
        {"mnuSetTimer", "Set Info Timer", false},
        {"mnuTimerOn", "Info Timer On", false},
        {"SQuit", "Quit", true},
        {"mnuAbout", "About Sonarch", true},
    };
    for (const Case& c : cases) {
        QAction* action = window.menuItem(c.name);
        ASSERT_NE(action, nullptr) << c.name;
        // Item texts are compared raw, accelerator included: mnuQuit must read "&Quit" while SQuit
        // reads plain "Quit".
        EXPECT_EQ(action->text(), c.caption) << c.name;
        EXPECT_EQ(action->isVisible(), c.visible) << c.name;
    }
    EXPECT_TRUE(window.menuItem("mnuUseLameEncoder")->isChecked());
    EXPECT_FALSE(window.menuItem("mnuInternal")->isChecked());
    EXPECT_TRUE(window.menuItem("mnuSelectSkinPlayer")->isEnabled());
}

TEST(Form1Menus, AltWithTheCaptionsLetterOpensEachMenuOfTheBar) {
    test::RecordingPrompter prompter;
    Sonarch app;
    test::loadProgram(app);
    Form1 window(app);
    window.Form1Init();
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

    // The letters belong to the captions, not to the object names: mnuConvert opens with E for
    // "Encode/Decode" and mnuSetup with O for "Options".
    const std::pair<Qt::Key, const char*> keys[] = {{Qt::Key_F, "mnuFile"},
                                                    {Qt::Key_V, "mnuView"},
                                                    {Qt::Key_E, "mnuConvert"},
                                                    {Qt::Key_O, "mnuSetup"},
                                                    {Qt::Key_H, "mnuHelp"}};
    for (const auto& [key, name] : keys) {
        auto* menu = window.findChild<QMenu*>(QLatin1String(name));
        ASSERT_NE(menu, nullptr) << name;
        QTest::keyClick(&window, key, Qt::AltModifier);
        EXPECT_TRUE(QTest::qWaitFor([menu] { return menu->isVisible(); }, 3000)) << name;
        // Escape closes the menu and leaves the bar; the window has the keys again.
        QTest::keyClick(menu, Qt::Key_Escape);
        QTest::keyClick(&window, Qt::Key_Escape);
        EXPECT_TRUE(QTest::qWaitFor([menu] { return !menu->isVisible(); }, 3000)) << name;
        // The next Alt key is sent to the window, so it must be active again before the loop goes
        // on.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }
}
