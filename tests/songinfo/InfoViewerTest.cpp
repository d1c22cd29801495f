/*
 * Drives an InfoViewer without a real window: the fixture fills its hooks with lambdas that record
 * requested heights, count calls and hold the database panel's state, so the tests read each
 * effect back as a plain value. The viewer, the pages and the test share one ProgramState and one
 * text document, which lets a test set configuration or text directly and then call the viewer.
 * The tests cover opening and closing the panels, the font list, formatting of the selection and
 * the slideshow timer.
 */
#include "songinfo/InfoViewer.h"

#include "app/state/ProgramState.h"
#include "songinfo/InfoPages.h"
#include "support/QtPrinters.h"
#include "support/RecordingPrompter.h"

#include <QTextDocument>

#include <gtest/gtest.h>

using namespace sonarch;
using namespace sonarch::test;

namespace {

class InfoViewerTest : public ::testing::Test {
protected:
    InfoViewerTest() {
        InfoViewer::Hooks& h = viewer.hooks();
        h.screenHeight = [this] { return screen; };
        h.setWindowHeight = [this](int twips) { heights.append(twips); };
        h.DatabasePanelOpen = [this] { return databaseOpen; };
        h.ToggleDatabasePanel = [this] { databaseOpen = !databaseOpen; };
        h.SelectVideoPosn = [this] { ++videoPlacings; };
        // The names come unsorted and with one duplicate, so the expected list proves both the
        // sorting and the removal of repeats.
        h.screenFonts = [this] {
            ++fontQueries;
            return QStringList{QStringLiteral("Zeta"), QStringLiteral("alpha"), QStringLiteral("Mono"),
                               QStringLiteral("alpha")};
        };
    }

    RecordingPrompter prompter;
    // Declared before pages and viewer because both are constructed from it; members are built in
    // this order and destroyed in reverse.
    ProgramState state;
    InfoPages pages{state};
    InfoViewer viewer{state, pages};
    int screen = 11520;
    QList<int> heights;
    bool databaseOpen = false;
    int videoPlacings = 0;
    int fontQueries = 0;
};

TEST_F(InfoViewerTest, TheViewerGrowsTheWindowOnLargeScreensAndKeepsItOnSmallOnes) {
    viewer.ToggleInfoViewer();
    EXPECT_TRUE(viewer.viewerOpen());
    EXPECT_TRUE(viewer.panelVisible());
    EXPECT_TRUE(viewer.viewButtonsVisible());
    EXPECT_FALSE(viewer.controlsVisible());
    EXPECT_FALSE(viewer.titlesVisible());
    EXPECT_TRUE(viewer.readOnly());
    EXPECT_EQ(heights, QList<int>{8200});
    EXPECT_EQ(viewer.panelHeight(), 4915);
    EXPECT_EQ(viewer.boxHeight(), 4525);
    EXPECT_EQ(videoPlacings, 1);

    viewer.CloseInfoViewer();
    EXPECT_FALSE(viewer.viewerOpen());
    EXPECT_TRUE(viewer.titlesVisible());
    EXPECT_EQ(heights, (QList<int>{8200, 7200}));
    viewer.CloseInfoViewer(); // closes only
    EXPECT_FALSE(viewer.viewerOpen());

    screen = 7200;
    // Emptied so that the check below sees only requests made by this opening.
    heights.clear();
    viewer.ToggleInfoViewer();
    EXPECT_TRUE(heights.isEmpty());
    EXPECT_EQ(viewer.panelHeight(), 3900);
    EXPECT_EQ(viewer.boxHeight(), 3500);
}

TEST_F(InfoViewerTest, EachPanelClosesTheOthersFirst) {
    databaseOpen = true;
    viewer.ToggleInfoViewer();
    EXPECT_FALSE(databaseOpen);
    EXPECT_TRUE(viewer.viewerOpen());

    heights.clear();
    viewer.ToggleInfoEditor();
    EXPECT_FALSE(viewer.viewerOpen());
    EXPECT_TRUE(state.InfoEditorOpen);
    EXPECT_TRUE(viewer.controlsVisible());
    EXPECT_FALSE(viewer.viewButtonsVisible());
    EXPECT_FALSE(viewer.readOnly());
    // The order of the two heights shows the hand-over: closing the viewer asks for 7200 first,
    // then opening the editor asks for 8200.
    EXPECT_EQ(heights, (QList<int>{7200, 8200}));

    viewer.ToggleInfoViewer();
    EXPECT_FALSE(state.InfoEditorOpen);
    EXPECT_TRUE(viewer.viewerOpen());
    EXPECT_TRUE(viewer.readOnly());
}

TEST_F(InfoViewerTest, TheEditorFillsItsFontListOnceSortedAndAppliesTheFirstFontAndSize8) {
    pages.document().setPlainText(QStringLiteral("words"));
    viewer.ToggleInfoEditor();
    // The sort ignores case: by character code, Mono and Zeta would come before alpha.
    EXPECT_EQ(viewer.fontNames(),
              (QStringList{QStringLiteral("alpha"), QStringLiteral("Mono"), QStringLiteral("Zeta")}));
    EXPECT_EQ(viewer.cursor().charFormat().fontFamilies().toStringList().value(0), QStringLiteral("alpha"));
    EXPECT_EQ(viewer.cursor().charFormat().fontPointSize(), 8);
    viewer.ToggleInfoEditor();
    viewer.ToggleInfoEditor();
    EXPECT_EQ(fontQueries, 1);
}

TEST_F(InfoViewerTest, FormattingKeysActOnTheSelection) {
    pages.document().setPlainText(QStringLiteral("one two"));
    // Positions 4 to 7 cover "two".
    viewer.cursor().setPosition(4);
    viewer.cursor().setPosition(7, QTextCursor::KeepAnchor);
    viewer.toolbarKey(QStringLiteral("bold"), true);
    viewer.toolbarKey(QStringLiteral("underline"), true);
    viewer.toolbarKey(QStringLiteral("centre"));
    viewer.setTextColour(QColor(0, 0, 255));
    QTextCursor probe(&pages.document());
    // Without a selection, charFormat describes the character before the cursor, so 6 reads the w
    // of "two" and 2, further down, reads the n of "one".
    probe.setPosition(6);
    EXPECT_EQ(probe.charFormat().fontWeight(), QFont::Bold);
    EXPECT_TRUE(probe.charFormat().fontUnderline());
    EXPECT_EQ(probe.charFormat().foreground().color(), QColor(0, 0, 255));
    EXPECT_EQ(probe.blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    probe.setPosition(2);
    EXPECT_NE(probe.charFormat().fontWeight(), QFont::Bold);
    viewer.toolbarKey(QStringLiteral("bold"), false);
    probe.setPosition(6);
    EXPECT_NE(probe.charFormat().fontWeight(), QFont::Bold);

    viewer.setBackColour(QColor(1, 2, 3));
    // Red sits in the lowest byte, then green, then blue: 1 + 512 + 196608 = 197121.
    EXPECT_EQ(pages.backColour(), 1 + 2 * 256 + 3 * 65536);
}

TEST_F(InfoViewerTest, TheSlideshowTimerFollowsTheConfiguration) {
    // An interval of 0 isn't used as it stands; the timer gets 10000 ms instead.
    state.config.InfoTimerInterval = 0;
    state.config.InfoTimerOn = 1;
    viewer.applyTimerConfig();
    EXPECT_TRUE(viewer.tmrInfo().isActive());
    EXPECT_EQ(viewer.tmrInfo().interval(), 10000);
    viewer.setTimerInterval(5000);
    EXPECT_EQ(viewer.tmrInfo().interval(), 5000);
    state.config.InfoTimerOn = 0;
    viewer.applyTimerConfig();
    EXPECT_FALSE(viewer.tmrInfo().isActive());
}

} // namespace
