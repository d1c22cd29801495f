// A guard for later changes: walks the program's windows and panels at their own sizes and
// fails where a control's text or picture is cut off, a control lies outside its parent, or two
// visible controls overlap where the layout does not mean them to, or a text reads at less than
// 4.5:1 against what is drawn under it. With SONARCH_SCREENSHOTS set
// to a folder, every window walked is also saved there as a PNG for a person to look at.
#include "app/Sonarch.h"
#include "app/ui/Form1.h"
#include "encoding/EncoderModes.h"
#include "jukebox/PlayerControl.h"
#include "songinfo/ui/frmCDInfo.h"
#include "songinfo/ui/frmGetFileInfo.h"

#include "support/ProgramWindows.h"
#include "support/RecordingPrompter.h"
#include "support/TestEnvironment.h"
#include "support/TextContrast.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>

using namespace sonarch;

namespace {

// Overlaps the layout means: a control drawn over a background picture that is its sibling, or
// two controls sharing one place of which one shows at a time. Each entry pairs one control with
// each of the controls it names, exactly, in either order, and says why.
struct MeantOverlap {
    const char* window;
    const char* control;
    QStringList others;
    const char* why;
};
const MeantOverlap kMeantOverlaps[] = {
    {"Form1",
     "imgStick",
     {"PanelPlayBar", "PanelLoopShuffle", "imgSize"},
     "the play bar's background picture lies under the bar's controls"},
    {"Form1",
     "PicTopPanel",
     {"PanelFolders", "PanelQueue", "PanelPhoto", "PanelSongInfo", "lstSongSets", "PanelCdToMP3"},
     "the top area's background picture lies under the three upper panels and what takes the corner"},
    {"Form1",
     "PicTitleBoxes",
     {"Title_0", "Title_1", "Title_2", "Title_3", "Title_4", "Title_5", "Title_6", "Title_7", "Title_8",
      "Title_9", "Title_10", "Title_11"},
     "the title boxes lie on their background picture"},
    {"Form1",
     "PicRightPanel",
     {"cmdUp", "cmdDown", "imgDataBase", "imgViewInfo", "imgEditInfo"},
     "the page, database and information buttons lie on the strip right of the title boxes"},
    {"Form1", "imgSliderSong", {"imgButtonSong"}, "the position knob rides on its track"},
    {"Form1",
     "lblInfoPageNumber",
     {"cmdInfoLeft", "cmdInfoRight"},
     "the page counter fills the room between the two page arrows, edge to edge"},
    {"FrmMiniPlayer",
     "imgSLiderSong",
     {"imgButtonSong"},
     "the mini player's position knob rides on its track"},
    {"Form1", "PanelDatabase", {"PanelTitles"}, "the database panel opens over the title boxes"},
    {"Form1",
     "PanelCdToMP3",
     {"lstSongSets"},
     "the encoder panel opens over the corner, where the song-set list may have been left open"},
};

// Controls placed past their parent's edge on purpose: "window: control".
const QStringList kMeantOutside = {
    // The information panel starts 15 twips left of the window's client area.
    "Form1: InfoPanel",
    // The photo (128 or 230 by 128 pixels) is 15 twips larger than its corner panel, whose
    // edge trims that last pixel row and column; the encoder panel takes the same corner.
    "Form1: Photo",
};

// Windows another piece of work is reworking now; their findings are reported but do not fail
// the guard yet. Each names the issue that will take it off this list. None at the moment.
const QStringList kPending = {};

bool isControl(const QWidget* w) {
    const QString name = w->objectName();
    return !name.isEmpty() && !name.startsWith(QLatin1String("qt_"));
}

bool pending(const QString& name) {
    for (const QString& entry : kPending)
        if (entry.section(QLatin1Char(' '), 0, 0) == name)
            return true;
    return false;
}

// A finding about a window or control on the pending list.
bool pendingFinding(const QString& problem) {
    static const QRegularExpression word(QStringLiteral("\\w+"));
    for (auto it = word.globalMatch(problem); it.hasNext();)
        if (pending(it.next().captured()))
            return true;
    return false;
}

bool meantOverlap(const QString& window, const QString& a, const QString& b) {
    for (const MeantOverlap& meant : kMeantOverlaps) {
        if (window != QLatin1String(meant.window))
            continue;
        const QString control = QLatin1String(meant.control);
        if ((control == a && meant.others.contains(b)) || (control == b && meant.others.contains(a)))
            return true;
    }
    return false;
}

// What of a control's own text or picture does not fit it.
QString clipped(const QWidget* w) {
    if (const auto* label = qobject_cast<const QLabel*>(w)) {
        const QRect room = label->contentsRect();
        if (!label->pixmap().isNull() && !label->hasScaledContents()) {
            const QSize picture = label->pixmap().deviceIndependentSize().toSize();
            if (picture.width() > room.width() || picture.height() > room.height())
                return QStringLiteral("picture %1x%2 in %3x%4")
                    .arg(picture.width())
                    .arg(picture.height())
                    .arg(room.width())
                    .arg(room.height());
        }
        const QString text = label->text();
        if (text.isEmpty() || !label->pixmap().isNull())
            return {};
        // The label's own hint measures its text as drawn: font, bold and rich text included.
        if (label->wordWrap()) {
            if (label->heightForWidth(label->width()) > label->height() + 1)
                return QStringLiteral("text \"%1\" taller than %2").arg(text).arg(label->height());
            return {};
        }
        const QSize hint = label->sizeHint();
        if (hint.width() > label->width() + 1)
            return QStringLiteral("text \"%1\" needs %2 px, has %3")
                .arg(text)
                .arg(hint.width())
                .arg(label->width());
        if (hint.height() > label->height() + 1)
            return QStringLiteral("text \"%1\" taller than %2").arg(text).arg(label->height());
        return {};
    }
    if (const auto* button = qobject_cast<const QAbstractButton*>(w)) {
        const auto* tool = qobject_cast<const QToolButton*>(w);
        const bool picture =
            !button->icon().isNull() && (!tool || tool->toolButtonStyle() == Qt::ToolButtonIconOnly);
        if (picture) {
            const QSize size = button->iconSize();
            if (size.width() > button->width() || size.height() > button->height())
                return QStringLiteral("picture %1x%2 in %3x%4")
                    .arg(size.width())
                    .arg(size.height())
                    .arg(button->width())
                    .arg(button->height());
            return {};
        }
        if (button->text().isEmpty())
            return {};
        const QSize hint = button->sizeHint();
        // A check box or option button needs its mark, the gap and the text: its hint exactly.
        if (qobject_cast<const QCheckBox*>(w) || qobject_cast<const QRadioButton*>(w)) {
            if (hint.width() > button->width() + 1)
                return QStringLiteral("text \"%1\" needs %2 px, has %3")
                    .arg(button->text())
                    .arg(hint.width())
                    .arg(button->width());
            return {};
        }
        // A button's hint carries generous margins; the text itself must fit inside the frame.
        const int textWidth =
            QFontMetrics(button->font()).horizontalAdvance(QString(button->text()).remove('&'));
        const int margins = qobject_cast<const QToolButton*>(w) ? 4 : 8;
        if (textWidth + margins > button->width() || hint.height() > button->height() + 8)
            return QStringLiteral("text \"%1\" (%2 px) in %3x%4")
                .arg(button->text())
                .arg(textWidth)
                .arg(button->width())
                .arg(button->height());
        return {};
    }
    if (const auto* box = qobject_cast<const QGroupBox*>(w)) {
        if (!box->title().isEmpty() &&
            QFontMetrics(box->font()).horizontalAdvance(QString(box->title()).remove('&')) + 8 > box->width())
            return QStringLiteral("title \"%1\" wider than %2").arg(box->title()).arg(box->width());
    }
    return {};
}

// Every finding in a window: clipped controls, controls outside their parent, and visible
// sibling controls that overlap where kMeantOverlaps does not say so.
QStringList layoutProblems(QWidget* window) {
    QStringList problems;
    const QString windowName = window->objectName();
    QList<QWidget*> parents{window};
    while (!parents.isEmpty()) {
        QWidget* parent = parents.takeFirst();
        if (pending(parent->objectName()) && parent != window)
            continue;
        QList<QWidget*> shown;
        for (QObject* child : parent->children()) {
            auto* w = qobject_cast<QWidget*>(child);
            if (!w || w->isWindow() || !w->isVisibleTo(window))
                continue;
            // What lies wholly outside the window (the panels below the bar-only window) is
            // not on screen to be looked at.
            if (!window->rect().intersects(QRect(w->mapTo(window, QPoint()), w->size())))
                continue;
            parents.append(w);
            // Captions need no name of their own to be cut off.
            if (!isControl(w)) {
                if (!w->objectName().startsWith(QLatin1String("qt_")) && !pending(parent->objectName()))
                    if (const QString cut = clipped(w); !cut.isEmpty())
                        problems << QStringLiteral("%1: caption in %2 cut off: %3")
                                        .arg(windowName, parent->objectName(), cut);
                continue;
            }
            shown.append(w);
            const QString name = w->objectName();
            if (const QString cut = clipped(w); !cut.isEmpty())
                problems << QStringLiteral("%1: %2 cut off: %3").arg(windowName, name, cut);
            if (isControl(parent) && !parent->rect().contains(w->geometry()) &&
                !kMeantOutside.contains(windowName + QStringLiteral(": ") + name))
                problems << QStringLiteral("%1: %2 (%3,%4 %5x%6) outside %7 (%8x%9)")
                                .arg(windowName, name)
                                .arg(w->x())
                                .arg(w->y())
                                .arg(w->width())
                                .arg(w->height())
                                .arg(parent->objectName())
                                .arg(parent->width())
                                .arg(parent->height());
        }
        for (qsizetype i = 0; i < shown.size(); ++i)
            for (qsizetype j = i + 1; j < shown.size(); ++j) {
                const QString a = shown[i]->objectName(), b = shown[j]->objectName();
                if (shown[i]->geometry().intersects(shown[j]->geometry()) && !meantOverlap(windowName, a, b))
                    problems << QStringLiteral("%1: %2 overlaps %3").arg(windowName, a, b);
            }
    }
    return problems;
}

void saveShot(QWidget* window, const QString& name) {
    const QString folder = qEnvironmentVariable("SONARCH_SCREENSHOTS");
    if (!folder.isEmpty())
        window->grab().save(folder + QLatin1Char('/') + name + QStringLiteral(".png"));
}

// The program as main() builds it, started and idle.
class LayoutGuardTest : public ::testing::Test {
protected:
    LayoutGuardTest() {
        app.state().ProgramFolder = test::freshProgramFolder();
        app.Load();
        window.Form1Init();
    }
    void SetUp() override {
        QSignalSpy activated(&app, &Sonarch::activated);
        ASSERT_TRUE(activated.wait(3000));
        QTest::qWait(100);
    }

    // Fails on each finding, except those about pending windows, which are only printed.
    static void report(const QString& where, const QStringList& problems) {
        for (const QString& problem : problems) {
            if (pendingFinding(problem))
                std::printf("pending: %s: %s\n", qPrintable(where), qPrintable(problem));
            else
                ADD_FAILURE() << where.toStdString() << ": " << problem.toStdString();
        }
    }

    // The main window in one of its states.
    void walkMain(const QString& state) {
        QCoreApplication::processEvents();
        saveShot(&window, QStringLiteral("Form1-") + state);
        report(state, layoutProblems(&window));
        report(state, test::lowContrastTexts(&window));
    }

    // The window a menu item opens, modal or not, walked and closed again.
    void walkOpened(const test::MenuWindow& menu) {
        test::checkWindowOfMenu(window, menu, [&menu](QWidget* opened) {
            saveShot(opened, opened->objectName());
            report(QLatin1String(menu.item), layoutProblems(opened));
            report(QLatin1String(menu.item), test::lowContrastTexts(opened));
        });
    }

    test::RecordingPrompter prompter;
    Sonarch app;
    Form1 window{app};
};

TEST_F(LayoutGuardTest, MainWindowInEachOfItsStates) {
    test::walkMainWindowStates(app, window, [this](const QString& state) {
        walkMain(state);
        if (state != QLatin1String("barOnly"))
            return;
        // Everything of the play bar, the mixing indicator among it, lies on the bar's background.
        QWidget* stick = window.findChild<QWidget*>("imgStick");
        const int barBottom = stick->mapTo(&window, QPoint(0, stick->height())).y();
        for (QWidget* control : window.findChild<QWidget*>("PanelPlayBar")->findChildren<QWidget*>())
            if (isControl(control)) {
                EXPECT_LE(control->mapTo(&window, QPoint(0, control->height())).y(), barBottom)
                    << control->objectName().toStdString();
            }
    });
}

TEST_F(LayoutGuardTest, EveryEditorKeyShowsOnItsToolbar) {
    QTest::mouseClick(window.findChild<QWidget*>("imgEditInfo"), Qt::LeftButton);
    auto* toolbar = window.findChild<QToolBar*>("Toolbar");
    ASSERT_NE(toolbar, nullptr);
    ASSERT_EQ(toolbar->actions().size(), 13);
    for (QAction* key : toolbar->actions()) {
        QWidget* shown = toolbar->widgetForAction(key);
        EXPECT_TRUE(shown && shown->isVisible() && toolbar->rect().contains(shown->geometry()))
            << key->toolTip().toStdString();
    }
}

TEST_F(LayoutGuardTest, PictureButtonsShowTheirPicturesAndNeverTakeTheFocus) {
    // The page arrows show the skin's pictures.
    for (const char* name : {"cmdUp", "cmdDown"}) {
        auto* button = window.findChild<QToolButton*>(name);
        ASSERT_NE(button, nullptr);
        ASSERT_FALSE(button->icon().isNull()) << name << ": the skin gave no picture";
        const QImage shown = button->grab().toImage();
        const QImage picture = button->icon().pixmap(button->iconSize()).toImage();
        EXPECT_EQ(shown.pixelColor(shown.width() / 2, shown.height() / 2),
                  picture.pixelColor(picture.width() / 2, picture.height() / 2))
            << name;
    }
    // At start the keyboard focus is on no picture button, so Space pops up no menu.
    window.activateWindow();
    QApplication::setActiveWindow(&window);
    QWidget* focus = QApplication::focusWidget();
    EXPECT_EQ(qobject_cast<QToolButton*>(focus), nullptr) << (focus ? focus->objectName().toStdString() : "");
    for (QToolButton* button : window.findChildren<QToolButton*>())
        EXPECT_EQ(button->focusPolicy(), Qt::NoFocus) << button->objectName().toStdString();
    if (focus)
        QTest::keyClick(focus, Qt::Key_Space);
    EXPECT_FALSE(window.findChild<QMenu*>("mnuLoop")->isVisible());
}

TEST_F(LayoutGuardTest, OpeningAndClosingTheViewerLeavesTheWindowInPlace) {
    // The taller window needs a screen that holds it (a scaled-up offscreen screen does not).
    if (window.screen()->availableGeometry().height() < 547 + 20)
        GTEST_SKIP() << "the screen is lower than the window with its viewer open";
    window.move(30, 20);
    QCoreApplication::processEvents();
    const QPoint place = window.pos();
    QTest::mouseClick(window.findChild<QWidget*>("imgViewInfo"), Qt::LeftButton);
    EXPECT_EQ(window.pos(), place);
    EXPECT_EQ(window.height(), 523); // 8200 twips, less the frame: the menu bar and the client area
    QTest::mouseClick(window.findChild<QWidget*>("cmdCloseInfoViewer"), Qt::LeftButton);
    EXPECT_EQ(window.pos(), place);
    EXPECT_EQ(window.height(), 456); // 7200 twips
}

TEST_F(LayoutGuardTest, DialogsOfTheMenus) {
    for (const test::MenuWindow& menu : test::kMenuWindows)
        walkOpened(menu);
}

// The fixed dialogs open centred on the screen, at the same place every time, and offer no
// minimise or maximise button.
TEST_F(LayoutGuardTest, FixedDialogsOpenCentredOnTheScreenWithoutMinimiseOrMaximise) {
    window.move(10, 10);
    const QPoint centre = window.screen()->availableGeometry().center();
    const auto fixedAndCentred = [centre](QWidget* dialog) {
        const std::string name = dialog->objectName().toStdString();
        EXPECT_FALSE(dialog->windowFlags() & Qt::WindowMinimizeButtonHint) << name;
        EXPECT_FALSE(dialog->windowFlags() & Qt::WindowMaximizeButtonHint) << name;
        EXPECT_EQ(dialog->minimumSize(), dialog->maximumSize()) << name;
        const QPoint shown = dialog->frameGeometry().center();
        EXPECT_LE((shown - centre).manhattanLength(), 6) // the window frame's margins
            << name << " centred at " << shown.x() << "," << shown.y() << ", screen centre " << centre.x()
            << "," << centre.y();
    };
    const test::MenuWindow fixed[] = {{"mnuFileType", "frmFileType"},
                                      {"mnuMainSetup", "frmSetup"},
                                      {"mnuTips", "frmTip"},
                                      {"mnuSearch", "frmFound"}};
    for (const test::MenuWindow& menu : fixed)
        for (int run = 0; run < 2; ++run)
            test::checkWindowOfMenu(window, menu, fixedAndCentred);
    frmCDInfo cdInfo(app.state(), app.details(), CdInfoDialogModel::Context{}, &window);
    cdInfo.show();
    fixedAndCentred(&cdInfo);
}

// A video playing at its standard place over the title boxes leaves the buttons of the strip
// beside them free: the page arrows, the database and the information buttons.
TEST_F(LayoutGuardTest, VideoOverTheTitleBoxesLeavesTheStripButtonsFree) {
    QWidget* video = window.findChild<QWidget*>("PanelVideo");
    ASSERT_NE(video, nullptr);
    video->show();
    const QRect shown(video->mapTo(&window, QPoint()), video->size());
    for (const char* name : {"cmdUp", "cmdDown", "imgDataBase", "imgViewInfo", "imgEditInfo"}) {
        QWidget* button = window.findChild<QWidget*>(name);
        ASSERT_NE(button, nullptr) << name;
        EXPECT_FALSE(shown.intersects(QRect(button->mapTo(&window, QPoint()), button->size()))) << name;
    }
    video->hide();
}

// The tag dialogs that no menu opens yet, walked as they are built.
TEST_F(LayoutGuardTest, TagDialogs) {
    frmGetFileInfo fileInfo(
        app.state(), app.player().tags(), nullptr, [] {}, &window);
    frmCDInfo cdInfo(app.state(), app.details(), CdInfoDialogModel::Context{}, &window);
    for (QDialog* dialog : {static_cast<QDialog*>(&fileInfo), static_cast<QDialog*>(&cdInfo)}) {
        dialog->show();
        QCoreApplication::processEvents();
        saveShot(dialog, dialog->objectName());
        report(dialog->objectName(), layoutProblems(dialog));
        report(dialog->objectName(), test::lowContrastTexts(dialog));
        dialog->hide();
    }
}

} // namespace
