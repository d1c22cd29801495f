#include "songinfo/ui/InfoPanel.h"

#include "app/Sonarch.h"
#include "app/ui/Form1.h"
#include "songinfo/InfoPages.h"
#include "songinfo/InfoViewer.h"
#include "support/QtPrinters.h"
#include "support/RecordingPrompter.h"
#include "support/TestEnvironment.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QTest>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace sonarch;
using namespace sonarch::test;

namespace {

class InfoPanelTest : public ::testing::Test {
protected:
    InfoPanelTest() {
        app.state().ProgramFolder = freshProgramFolder();
        app.hooks().InitOutput = [](int) { return true; };
        app.Load();
        window.Form1Init();
    }
    template <typename T> T* control(const char* name) {
        T* found = window.findChild<T*>(QLatin1String(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }

    RecordingPrompter prompter;
    Sonarch app;
    Form1 window{app};
};

TEST_F(InfoPanelTest, ViewInfoReplacesTheTitleBoxesWithTheReadOnlyPageAndCloseBringsThemBack) {
    auto* panel = control<QWidget>("InfoPanel");
    auto* titles = control<QWidget>("PanelTitles");
    auto* box = control<QTextEdit>("RT_0");
    ASSERT_TRUE(panel && titles && box);
    EXPECT_FALSE(panel->isVisible());
    EXPECT_TRUE(titles->isVisible());

    app.infoPages().document().setPlainText(QStringLiteral("About this folder"));
    app.infoPages().setBackColour(255);
    control<QToolButton>("imgViewInfo")->click();
    EXPECT_TRUE(panel->isVisible());
    EXPECT_FALSE(titles->isVisible());
    EXPECT_TRUE(control<QWidget>("PanelViewButtons")->isVisible());
    EXPECT_FALSE(control<QWidget>("PanelControls")->isVisible());
    EXPECT_TRUE(box->isReadOnly());
    EXPECT_EQ(box->toPlainText(), QStringLiteral("About this folder"));
    EXPECT_EQ(box->palette().color(QPalette::Base), QColor(255, 0, 0));
    EXPECT_EQ(control<QLabel>("lblInfoPageNumber")->text(), QStringLiteral("0/0"));
    EXPECT_FALSE(control<QToolButton>("btnGigGuide")->isVisible());

    control<QToolButton>("cmdCloseInfoViewer")->click();
    EXPECT_FALSE(panel->isVisible());
    EXPECT_TRUE(titles->isVisible());
}

TEST_F(InfoPanelTest, TheEditorShowsItsBarWithTheToolbarKeysAndEditableText) {
    control<QToolButton>("imgEditInfo")->click();
    EXPECT_TRUE(control<QWidget>("PanelControls")->isVisible());
    EXPECT_FALSE(control<QWidget>("PanelViewButtons")->isVisible());
    EXPECT_FALSE(control<QTextEdit>("RT_0")->isReadOnly());
    auto* sizes = control<QComboBox>("CboFontSize");
    ASSERT_NE(sizes, nullptr);
    EXPECT_EQ(sizes->count(), 15);
    EXPECT_EQ(sizes->itemText(14), QStringLiteral("72"));
    EXPECT_GT(control<QComboBox>("CboFontName")->count(), 0);

    QStringList tips;
    for (QAction* action : control<QToolBar>("Toolbar")->actions())
        tips << action->objectName() + QLatin1Char('=') + action->toolTip();
    EXPECT_EQ(tips, (QStringList{"clear=Clear", "load=Load", "save=Save", "print=Print", "bold=Bold",
                                 "italic=Italic", "underline=Underline", "lft=Align Left",
                                 "centre=Align Centre", "rht=Align Right", "TextCol=Text Colour",
                                 "BackCol=Back Colour", "Karaoke=Record Karaoke Positions"}));

    // Typing in the box and a key of the toolbar reach the page.
    auto* box = control<QTextEdit>("RT_0");
    box->setFocus();
    QTest::keyClicks(box, QStringLiteral("abc"));
    box->selectAll();
    control<QToolBar>("Toolbar")->findChild<QAction*>(QStringLiteral("bold"))->trigger();
    EXPECT_EQ(app.infoPages().document().toPlainText(), QStringLiteral("abc"));
    EXPECT_EQ(box->textCursor().charFormat().fontWeight(), QFont::Bold);

    qobject_cast<QAbstractButton*>(control<QWidget>("cmdQuitEditor"))->click();
    EXPECT_FALSE(app.state().InfoEditorOpen);
    EXPECT_FALSE(control<QWidget>("InfoPanel")->isVisible());
}

} // namespace
