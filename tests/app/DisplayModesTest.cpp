/*
 * Tests the change between the full window and the play bar, and what goes with it: menus,
 * captions, photo size and the area the skin covers. Heights are in twips, 15 to a pixel: 780 is
 * the play bar, 7200 the full window, and 8200 the full window with the information viewer or
 * editor open. Most tests use Window, a loaded program with a real Form1, and read the result from
 * its widgets. FakeFrame instead takes the place of the height hooks, so that each step asked for
 * can be counted.
 */
#include "app/DisplayModes.h"
#include "app/AlarmClock.h"
#include "app/Sonarch.h"
#include "app/ui/Form1.h"
#include "app/ui/MainFrameUi.h"
#include "jukebox/PlayerControl.h"
#include "platform/Clock.h"
#include "platform/TextLineFile.h"
#include "songinfo/InfoViewer.h"

#include "support/LoadedProgram.h"
#include "support/RecordingPrompter.h"
#include "support/TestEnvironment.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using namespace sonarch;

namespace {

struct Window {
    test::RecordingPrompter prompter;
    Sonarch app;
    std::unique_ptr<Form1> window;

    // The program is loaded before Form1 is built on it. The window is shown because isVisible()
    // on a child widget stays false while its window is hidden.
    Window() {
        test::loadProgram(app);
        window = std::make_unique<Form1>(app);
        window->show();
    }
    MainFrameUi& frame() { return *window->findChild<MainFrameUi*>(); }
    int height() { return frame().heightTwips(); }
    QLabel* label(const char* name) { return window->findChild<QLabel*>(name); }
    // True only when all five menus and the bar are visible, so a single hidden menu makes it
    // false.
    bool menusShown() {
        for (const char* name : {"mnuFile", "mnuView", "mnuConvert", "mnuSetup", "mnuHelp"}) {
            if (!window->menuItem(name)->isVisible())
                return false;
        }
        return window->menuBar()->isVisible();
    }
};

// A frame that records the heights asked for; refuse makes it keep a minimum.
struct FakeFrame {
    int height = 7200;
    int minimum = 0;
    QList<int> asked;
    // The hooks keep a pointer to this object, so it must stay in place for as long as the display
    // modes are used.
    void attach(DisplayModes& modes) {
        modes.frame().height = [this] { return height; };
        modes.frame().setHeight = [this](int h) {
            // Records the request before the minimum is applied: asked holds what was wanted,
            // height what the frame really took.
            asked << h;
            height = std::max(h, minimum);
        };
    }
};

} // namespace

TEST(DisplayModes, SizeToggleSwitchesBetweenThePlayBarAndTheFullWindow) {
    Window w;
    QLabel* imgSize = w.label("imgSize");
    ASSERT_NE(imgSize, nullptr);
    EXPECT_EQ(imgSize->toolTip(), " Toggle Play Bar / Full Screen ");
    EXPECT_EQ(w.height(), 7200);
    EXPECT_EQ(imgSize->property("picture").toInt(), 15);

    QTest::mouseClick(imgSize, Qt::LeftButton);
    EXPECT_EQ(w.height(), 780);
    // 780 twips is the outer height: the window shows the play bar and nothing below it.
    QWidget* stick = w.window->findChild<QWidget*>("imgStick");
    // The bottom edge of the bar, in the window's own coordinates, must be the height of the
    // window.
    EXPECT_EQ(w.window->height(), stick->mapTo(w.window.get(), QPoint(0, stick->height())).y());
    EXPECT_FALSE(w.menusShown());
    EXPECT_EQ(imgSize->property("picture").toInt(), 16);
    EXPECT_EQ(w.app.caption(), "MP3   ");

    // 780 is neither 7200 nor 8200: the toggle goes back to the full window.
    QTest::mouseClick(imgSize, Qt::LeftButton);
    EXPECT_EQ(w.height(), 7200);
    EXPECT_TRUE(w.menusShown());
    EXPECT_EQ(imgSize->property("picture").toInt(), 15);

    // With the information viewer open the full window is 8200 twips, and from there the
    // toggle goes to the play bar again.
    w.app.player().hooks().InfoViewerOpen = [] { return true; };
    // Setting the hook resizes nothing. The window has to leave the full size and return to it
    // before the viewer counts towards the height.
    w.window->StickOnly();
    w.window->FullScreen();
    EXPECT_EQ(w.height(), 8200);
    QTest::mouseClick(imgSize, Qt::LeftButton);
    EXPECT_EQ(w.height(), 780);
    // Only 7200 and 8200 count as the full window; from any other height the toggle goes to the
    // full window, here 8200 because the viewer is still open.
    w.window->resize(w.window->width(), 300); // any other height
    QTest::mouseClick(imgSize, Qt::LeftButton);
    EXPECT_EQ(w.height(), 8200);
}

TEST(DisplayModes, HeightsMoveInStepsOf150AndEndExactly) {
    test::RecordingPrompter prompter;
    Sonarch app;
    FakeFrame frame;
    frame.attach(app.displayModes());

    app.displayModes().StickOnly();
    ASSERT_FALSE(frame.asked.isEmpty());
    EXPECT_EQ(frame.asked.first(), 7200);
    EXPECT_EQ(frame.asked.at(frame.asked.size() - 2), 750);
    // From 7200 down to 750 is 43 steps of 150, which makes 44 requests; the closing 780 is the
    // 45th. The step to 750 is taken because 900 is still above 780.
    EXPECT_EQ(frame.asked.size(), 45); // 7200 .. 750 by 150, then 780
    EXPECT_EQ(frame.height, 780);

    app.state().InfoEditorOpen = true;
    frame.asked.clear();
    app.displayModes().FullScreen();
    EXPECT_EQ(frame.asked.first(), 780);
    // Going up, 49 steps from 780 reach 8130, still short of 8200, so a 50th overshoots to 8280
    // before the exact height is set.
    EXPECT_EQ(frame.asked.at(frame.asked.size() - 2), 8280);
    EXPECT_EQ(frame.height, 8200);

    // A window that will not go below 2000 twips still ends the loop.
    frame.minimum = 2000;
    frame.asked.clear();
    app.displayModes().StickOnly();
    EXPECT_EQ(frame.height, 2000);
    // A loop that waited for the frame itself to reach 780 would never end here. Counted by its
    // own value, the way from 8200 to 700 takes 51 requests and the closing 780 makes 52.
    EXPECT_LT(frame.asked.size(), 60);
}

TEST(DisplayModes, PlayBarDragsTheWindowOnlyInPlayBarMode) {
    Window w;
    QLabel* stick = w.label("imgStick");
    ASSERT_NE(stick, nullptr);
    QSignalSpy popup(&w.app.displayModes(), &DisplayModes::stickMenuRequested);
    const int startY = w.window->y();

    // Full window: neither the drag nor the popup.
    QTest::mousePress(stick, Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseMove(stick, QPoint(20, 5));
    QTest::mouseRelease(stick, Qt::LeftButton, {}, QPoint(20, 5));
    QTest::mouseClick(stick, Qt::RightButton, {}, QPoint(5, 5));
    EXPECT_EQ(w.window->y(), startY);
    EXPECT_EQ(popup.size(), 0);

    w.window->StickOnly();
    DisplayModes& modes = w.app.displayModes();
    // The screen's height in twips, the unit that stickMouseMove takes.
    const int screen = w.window->screen()->geometry().height() * 15;
    modes.stickMouseDown(Qt::LeftButton);
    // 1500 twips are 100 pixels, the new y of the window.
    modes.stickMouseMove(1500);
    EXPECT_EQ(w.window->y(), 100);
    modes.stickMouseMove(0);            // at the left end: stays
    modes.stickMouseMove(screen - 495); // at the limit: stays
    EXPECT_EQ(w.window->y(), 100);
    modes.stickMouseUp();
    // Still dragging, this would move the window to y 200; after the release it must stay at 100.
    modes.stickMouseMove(3000);
    EXPECT_EQ(w.window->y(), 100);

    QTest::mouseClick(stick, Qt::RightButton, {}, QPoint(5, 5));
    EXPECT_EQ(popup.size(), 1);
    QMenu* menu = w.window->findChild<QMenu*>("mnuStick");
    ASSERT_NE(menu, nullptr);
    menu->close();
    w.window->menuItem("mnuMaximize")->trigger();
    EXPECT_EQ(w.height(), 7200);
}

TEST(DisplayModes, AlarmOnPutsTheAlarmTextInBothModesCaptions) {
    Window w;
    // Fixed before the alarm goes on, so that the captions use this time.
    Clock::setFixed(QDateTime(QDate(2026, 1, 5), QTime(6, 45, 10)));
    w.app.state().config.AlarmTime = "07:30";
    w.app.alarm().setEnabled(true);
    w.window->StickOnly();
    EXPECT_EQ(w.app.caption(), "MP3              Alarm Time : 07:30: Now 06:45");
    w.window->FullScreen();
    EXPECT_EQ(w.app.caption(), "MP3              Alarm Time : 07:30: Now 06:45");
    // A failed EXPECT does not leave the test, so the fixed time is cleared in either case.
    Clock::setFixed(QDateTime());
}

TEST(DisplayModes, PhotoSizeMenusResizeThePhotoAndSaveAtOnce) {
    Window w;
    QLabel* photo = w.label("Photo");
    ASSERT_NE(photo, nullptr);
    QTest::mouseClick(photo, Qt::LeftButton);
    QMenu* sizes = w.window->findChild<QMenu*>("mnuPhotosize");
    ASSERT_NE(sizes, nullptr);
    EXPECT_TRUE(sizes->isVisible());
    QStringList captions;
    for (QAction* item : sizes->actions())
        captions << item->text();
    EXPECT_EQ(captions, (QStringList{"128*128", "230*128"}));
    sizes->close();

    w.window->menuItem("mnuPhotoSquare")->trigger();
    EXPECT_EQ(photo->width(), 128);
    // The wide photo takes 3465 twips, or 231 pixels. Centring 128 in that leaves 51.5 on each
    // side, so x may be 51 or 52.
    EXPECT_NEAR(photo->x(), 51.5, 0.5);
    // isVisibleTo() asks whether the label would show with its parent, whatever the state of the
    // windows above.
    EXPECT_TRUE(w.label("Image8")->isVisibleTo(photo->parentWidget()));
    EXPECT_TRUE(w.label("Image9")->isVisibleTo(photo->parentWidget()));
    {
        // Reading the file without a call to SaveConfig shows that the menu item saved it. The
        // photo width is the fourth item, so three lines are skipped; 128 pixels are 1920 twips.
        // The block ends the reader before the next menu item writes the file.
        TextLineReader config(w.app.state().ProgramFolder + "/Config.dat");
        for (int i = 0; i < 3; ++i)
            config.text();
        EXPECT_EQ(config.number(), 1920);
    }

    w.window->menuItem("mnuPhotoRectangle")->trigger();
    // 3465 twips; the default picture, 230 pixels wide, is shown at its own size.
    EXPECT_EQ(photo->width(), 230);
    EXPECT_EQ(photo->x(), 0);
    EXPECT_FALSE(w.label("Image8")->isVisibleTo(photo->parentWidget()));
    TextLineReader config(w.app.state().ProgramFolder + "/Config.dat");
    for (int i = 0; i < 3; ++i)
        config.text();
    EXPECT_EQ(config.number(), 3465);
}

TEST(DisplayModes, ClientAreaIsWhatTheSkinCoversInTheFullWindowAndWithTheEditorOpen) {
    Window w;
    w.window->Form1Init();
    QWidget* surface = w.window->centralWidget();
    QWidget* stick = w.window->findChild<QWidget*>("imgStick");
    QWidget* titles = w.window->findChild<QWidget*>("PanelTitles");
    ASSERT_NE(stick, nullptr);
    ASSERT_NE(titles, nullptr);
    // No strip of the window on the right of the skin nor a band below it.
    EXPECT_EQ(w.height(), 7200);
    EXPECT_EQ(w.window->width(), stick->width());
    EXPECT_EQ(surface->width(), stick->width());
    // QRect::bottom() is the last row inside the rectangle, hence the 1 added to get a height.
    EXPECT_EQ(surface->height(), titles->geometry().bottom() + 1);
    EXPECT_EQ(w.window->height(), w.window->menuBar()->height() + surface->height());

    // The editor's taller window ends with the editor's panel.
    w.app.infoViewer().ToggleInfoEditor();
    ASSERT_EQ(w.height(), 8200);
    QWidget* panel = w.window->findChild<QWidget*>("InfoPanel");
    ASSERT_TRUE(panel->isVisible());
    // 7200 twips are exactly 480 pixels, but 8200 are 546.67, so the editor's panel may end one
    // pixel off.
    EXPECT_LE(std::abs(surface->height() - (panel->geometry().bottom() + 1)), 1);
}
