// A user skin whose every cut is a colour of its own: each control the skin tables name shows
// its cut, in the main window and in the mini player.
#include "app/KeyShortcuts.h"
#include "app/Sonarch.h"
#include "app/ui/Form1.h"
#include "jukebox/VuMeter.h"
#include "jukebox/ui/PlayBar.h"
#include "skins/DefaultSkins.h"
#include "skins/MainSkin.h"
#include "skins/MiniSkin.h"
#include "skins/SkinItems.h"
#include "skins/ui/FrmMiniPlayer.h"
#include "skins/ui/SkinsUi.h"
#include "support/RecordingPrompter.h"
#include "support/SmallFilesystem.h"
#include "support/TestEnvironment.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QLabel>
#include <QPainter>
#include <QTest>

#include <gtest/gtest.h>

namespace sonarch::test {
namespace {

// Colour n of the skin: the red component alone tells them apart.
QColor colourNumber(int n) {
    // Number 1 gives (12, 254, 67) and number 4 gives (18, 251, 12), since the blue part wraps at
    // 256. Red grows by two a step, so numbers up to 122 stay within 255; beyond that QColor is
    // invalid and the cuts could no longer be told apart.
    return QColor(10 + 2 * n, 255 - n, (67 * n) % 256);
}

// The picture a control holds: a label's pixmap, a button's icon, a panel's background.
QImage heldPicture(QWidget* widget) {
    // The cast decides where the picture is looked for, so a plain widget falls through to its
    // palette. A control without a picture gives a null image, which centreOf turns into 0.
    if (auto* label = qobject_cast<QLabel*>(widget))
        return label->pixmap().toImage();
    // An icon is asked for at the button's icon size, so the image is what the button would draw
    // rather than the pixmap it was given.
    if (auto* button = qobject_cast<QAbstractButton*>(widget))
        return button->icon().pixmap(button->iconSize()).toImage();
    return widget->palette().brush(QPalette::Window).texture().toImage();
}

// A null image gives 0, which has no alpha and so cannot equal an opaque pixel read from a sheet.
// For even sizes this centre lies one pixel beyond QRect::center(): column 21 against 20 for a
// width of 42. Both fall inside the fill, so the two may be compared.
QRgb centreOf(const QImage& image) {
    return image.isNull() ? 0 : image.pixel(image.width() / 2, image.height() / 2);
}

// A cut painted in its own colour with a one-pixel border of another, so that a picture drawn
// scaled, shifted or cropped shows at its edges.
void paintCut(QPainter& painter, const QRect& rect, int n) {
    painter.fillRect(rect, colourNumber(n));
    // A cut two pixels wide or high would be nothing but border and lose its own colour, so it
    // stays plain.
    if (rect.width() > 2 && rect.height() > 2) {
        const QColor fill = colourNumber(n);
        painter.setPen(QColor(255 - fill.red(), 255 - fill.green(), 255 - fill.blue()));
        // drawRect with a one-pixel pen covers one pixel more than the rectangle's width and
        // height. For a 42x20 cut the outline is drawn as 41x19 and ends exactly on the last
        // column and row, without touching the neighbouring cut.
        painter.drawRect(rect.adjusted(0, 0, -1, -1));
    }
}

// Where the picture a control shows on screen differs from its cut, or an empty text when it
// shows the cut pixel for pixel. A picture resampled to another size fails here.
QString shownDifference(QWidget* control, const QImage& cut) {
    const QSize size = control->size();
    // The size is settled first, because the loop below uses the cut's coordinates on the grabbed
    // picture and would read outside a smaller one.
    if (size != cut.size())
        return QStringLiteral("shown %1x%2, cut is %3x%4")
            .arg(size.width())
            .arg(size.height())
            .arg(cut.width())
            .arg(cut.height());
    // Both sides become RGB32 so that a difference in alpha or storage format is not taken for a
    // difference in colour.
    const QImage shown = control->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QImage wanted = cut.convertToFormat(QImage::Format_RGB32);
    // Rows are scanned from the top and the first differing pixel ends the search, so a message at
    // 0,0 often means a shifted or scaled picture, and one further in a wrong detail.
    for (int y = 0; y < cut.height(); ++y)
        for (int x = 0; x < cut.width(); ++x)
            if (shown.pixel(x, y) != wanted.pixel(x, y))
                return QStringLiteral("pixel %1,%2 is %3, cut has %4")
                    .arg(x)
                    .arg(y)
                    .arg(QColor(shown.pixel(x, y)).name(), QColor(wanted.pixel(x, y)).name());
    return {};
}

// The program's own skin, repainted so that every cut of both tables has its own colour.
QString distinctColourSkin() {
    // Starts from the default files, so that the coordinates and texts are valid, and repaints the
    // three sheets in memory before saving them over the originals. Failures are reported with
    // EXPECT because ASSERT cannot be used in a function that returns a value.
    const QString folder = freshFolder(QStringLiteral("colours"));
    EXPECT_TRUE(DefaultSkins::writeMissing(folder));
    QImage buttons(folder + QStringLiteral("/Buttons.bmp"));
    QImage panels(folder + QStringLiteral("/Panels.bmp"));
    QImage database(folder + QStringLiteral("/PanelDatabase.bmp"));
    {
        // Both painters live in this inner block, so they have finished with the sheets before
        // these are saved below.
        QPainter b(&buttons);
        QPainter p(&panels);
        // One counter runs through both tables and the database sheet. Restarting it for the mini
        // player would give two cuts the same colour, and a mixed-up control could pass.
        int n = 0;
        for (const MainSkinCut& cut : MainSkin::cutTable())
            paintCut(cut.panelSheet ? p : b, QRect(cut.x, cut.y, cut.width, cut.height), ++n);
        // This load reads the files on disk, which are still unpainted here. Just its records are
        // used, for the places of the mini player's cuts.
        const MiniSkinLoad mini = MiniSkin::load(folder, folder);
        // Records are numbered from 1 while the table is a list from 0, hence the number - 1 in
        // the lookups.
        for (int number = 1; number <= MiniSkin::kRecords; ++number) {
            const MiniSkinRecord& r = mini.record(number);
            if (number == 19) {
                // Record 19 describes one cell of a strip of twelve, set one pixel apart. With a
                // width of 7 the cells start 8 pixels after one another, so cell 5 begins 40
                // pixels into the strip. They get a colour each, without a border.
                for (int k = 0; k < 12; ++k)
                    b.fillRect(QRect(r.x + k * (r.width + 1), r.y, r.width, r.height), colourNumber(++n));
            } else if (MiniSkin::table().at(number - 1).kind & MiniSkinTarget::Sprite) {
                paintCut(b, QRect(r.x, r.y, r.width, r.height), ++n);
            }
        }
        // The sheet has a single colour throughout, so its pixel at 0,0 is enough to recognise it
        // in the tests.
        database.fill(colourNumber(++n));
    }
    EXPECT_TRUE(buttons.save(folder + QStringLiteral("/Buttons.bmp"), "BMP"));
    EXPECT_TRUE(panels.save(folder + QStringLiteral("/Panels.bmp"), "BMP"));
    EXPECT_TRUE(database.save(folder + QStringLiteral("/PanelDatabase.bmp"), "BMP"));
    return folder;
}

// Gives the tests a loaded program and its main window on a fresh program folder. The members are
// built in the order they are declared and destroyed in reverse: window refers to app, so it has
// to stay after it. The window already exists when the constructor's body calls Load.
class SkinCutsTest : public ::testing::Test {
protected:
    SkinCutsTest() {
        // The folder has to be in place before Load runs, so that Load works with the test's own
        // folder.
        app.state().ProgramFolder = home;
        app.Load();
    }
    FrmMiniPlayer* miniPlayer() {
        // The mini player is looked up among the top-level widgets, hidden ones included, since it
        // is a window of its own and not a child of Form1. The result is null when there is none,
        // so callers check it.
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* frm = qobject_cast<FrmMiniPlayer*>(top))
                return frm;
        return nullptr;
    }

    QString home = freshProgramFolder();
    RecordingPrompter prompter;
    Sonarch app;
    Form1 window{app};
};

// Walks the main skin's table and compares the picture in the first control of each target name
// with the middle of its cut. Controls that are visible at the time are also grabbed, which
// catches a picture that is held but not drawn.
TEST_F(SkinCutsTest, EveryMainSkinCutReachesItsControl) {
    const QString folder = distinctColourSkin();
    const QImage buttons(folder + QStringLiteral("/Buttons.bmp"));
    const QImage panels(folder + QStringLiteral("/Panels.bmp"));
    // LoadSkin takes its folder from the configuration, so the folder is set first.
    app.state().config.MainSkinFolder = folder;
    app.hooks().LoadSkin();
    window.show();

    const QList<QWidget*> database = window.findChildren<QWidget*>(QStringLiteral("PanelDatabase"));
    // A second widget of this name would leave it open which one the skin has painted.
    ASSERT_EQ(database.size(), 1);
    EXPECT_EQ(centreOf(heldPicture(database.first())),
              QImage(folder + QStringLiteral("/PanelDatabase.bmp")).pixel(0, 0));
    int row = 0;
    for (const MainSkinCut& cut : MainSkin::cutTable()) {
        // Counts table rows from 1, for the failure messages.
        ++row;
        const QRect rect(cut.x, cut.y, cut.width, cut.height);
        const QRgb expected = (cut.panelSheet ? panels : buttons).pixel(rect.center());
        for (const QString& target : cut.targets) {
            const QList<QWidget*> controls = window.findChildren<QWidget*>(target);
            ASSERT_FALSE(controls.isEmpty()) << "row " << row << ": no control " << target.toStdString();
            const QImage picture = heldPicture(controls.first());
            EXPECT_EQ(centreOf(picture), expected) << "row " << row << " " << target.toStdString();
            // What shows on screen is the cut too, for the pictures that are on screen now.
            auto* label = qobject_cast<QLabel*>(controls.first());
            if (label && label->isVisible() && !label->pixmap().isNull()) {
                // Pixel 1,1 is the first one inside the border. If the picture were drawn one
                // pixel to the right and down, the border's colour would be found here instead of
                // the fill.
                EXPECT_EQ(label->grab().toImage().pixel(1, 1), expected) << target.toStdString();
            }
            // A button draws its picture, not an arrow or a frame of the style.
            auto* button = qobject_cast<QAbstractButton*>(controls.first());
            // Disabled buttons are passed over because Qt draws their icons in a changed, greyed
            // form that would not match the cut.
            if (button && button->isVisible() && button->isEnabled()) {
                EXPECT_EQ(centreOf(button->grab().toImage()), expected) << target.toStdString();
            }
        }
        for (int image : cut.images)
            EXPECT_EQ(centreOf(PlayBar::ImageListB(image).toImage()), expected) << "image " << image;
    }
    // The photo panel shows the skin's default photo while the folder has none.
    const auto* photo = window.findChild<QLabel*>(QStringLiteral("Photo"));
    // The default photo is taken to be the last row of the table, so a row added after it would
    // break this check.
    const MainSkinCut& mpeg3 = MainSkin::cutTable().last();
    EXPECT_EQ(centreOf(photo->pixmap().toImage()),
              panels.pixel(QRect(mpeg3.x, mpeg3.y, mpeg3.width, mpeg3.height).center()));
}

// Every control that shows a cut shows it pixel for pixel at the cut's size, in a user skin and
// in the program's own skin; hidden pictures hold the cut unchanged.
TEST_F(SkinCutsTest, EveryCutIsShownPixelForPixelInBothSkins) {
    // The coloured skin is loaded first and the default one over it. The second pass therefore
    // also shows that a new skin replaces the pictures of the one before.
    const QString defaults = freshFolder(QStringLiteral("defaults"));
    ASSERT_TRUE(DefaultSkins::writeMissing(defaults));
    for (const QString& folder : {distinctColourSkin(), defaults}) {
        SCOPED_TRACE(folder.toStdString());
        const QImage buttons(folder + QStringLiteral("/Buttons.bmp"));
        const QImage panels(folder + QStringLiteral("/Panels.bmp"));
        app.state().config.MainSkinFolder = folder;
        app.hooks().LoadSkin();
        app.state().config.MiniSkinFolder = folder;
        app.hooks().LoadSkinMini();
        window.show();
        // Showing the window posts layout and paint work. It has to be done before sizes are
        // measured and pictures grabbed.
        QCoreApplication::processEvents();
        // Counts the controls compared on screen. Without the minimum checked after the loop, a
        // window whose controls were all hidden would pass on held pictures alone.
        int shown = 0;
        for (const MainSkinCut& cut : MainSkin::cutTable()) {
            const QImage picture =
                (cut.panelSheet ? panels : buttons).copy(cut.x, cut.y, cut.width, cut.height);
            for (const QString& target : cut.targets) {
                QWidget* control = window.findChild<QWidget*>(target);
                ASSERT_NE(control, nullptr) << target.toStdString();
                // A picture that other controls lie on (the knobs' strip) is compared as held.
                const bool picturedControl =
                    (qobject_cast<QLabel*>(control) || qobject_cast<QAbstractButton*>(control)) &&
                    control->findChildren<QWidget*>(Qt::FindDirectChildrenOnly).isEmpty();
                // isVisibleTo asks whether the control would show along with its window. Photo is
                // compared by the picture it holds.
                if (picturedControl && control->isVisibleTo(&window) && target != QLatin1String("Photo")) {
                    ++shown;
                    EXPECT_EQ(shownDifference(control, picture).toStdString(), "") << target.toStdString();
                } else {
                    // QImage counts images of different formats as unequal even when they look the
                    // same, so both are converted. Width and height are part of the comparison
                    // too.
                    EXPECT_EQ(heldPicture(control).convertToFormat(QImage::Format_RGB32),
                              picture.convertToFormat(QImage::Format_RGB32))
                        << target.toStdString();
                }
            }
        }
        EXPECT_GE(shown, 20); // the play bar, the lists' buttons, the knobs and the title panel
        // The transport buttons' pictures after a change of state are their cuts too.
        for (const char* name : {"BtnPlay", "BtnStop", "BtnFade", "BtnPause", "imgSize", "imgMS", "Ball"}) {
            auto* control = window.findChild<QLabel*>(QLatin1String(name));
            ASSERT_NE(control, nullptr) << name;
            // The label must be exactly as large as its pixmap and must not scale it. With either
            // condition broken, a change of state could show a stretched or cropped cut.
            EXPECT_EQ(control->size(), control->pixmap().deviceIndependentSize().toSize()) << name;
            EXPECT_FALSE(control->hasScaledContents()) << name;
        }

        // The size toggle shows the skin's two pictures as the window changes its mode.
        auto* size = window.findChild<QWidget*>(QStringLiteral("imgSize"));
        // The two pictures are 11 pixels wide and one pixel apart, at 283 and 295. Going to the
        // bar first and back to the full window afterwards leaves the window in full mode for the
        // second skin.
        window.StickOnly();
        QCoreApplication::processEvents();
        EXPECT_EQ(shownDifference(size, buttons.copy(283, 78, 11, 11)).toStdString(), "") << "bar only";
        window.FullScreen();
        QCoreApplication::processEvents();
        EXPECT_EQ(shownDifference(size, buttons.copy(295, 78, 11, 11)).toStdString(), "") << "full window";

        FrmMiniPlayer* frm = miniPlayer();
        ASSERT_NE(frm, nullptr);
        // Shown directly instead of through the ShowMiniPlayer hook, as just the form's own
        // pictures matter here.
        frm->show();
        QCoreApplication::processEvents();
        const MiniSkinLoad skin = MiniSkin::load(folder, folder);
        for (int number = 1; number <= MiniSkin::kRecords; ++number) {
            const MiniSkinTarget& target = MiniSkin::table().at(number - 1);
            const MiniSkinRecord& r = skin.record(number);
            // Record 19 is left out because its controls show single cells and not the whole
            // rectangle. Empty records are left out because QImage::copy returns the entire sheet
            // for a null rectangle.
            if (!(target.kind & MiniSkinTarget::Sprite) || number == 19 || r.width <= 0 || r.height <= 0)
                continue;
            const QImage picture = buttons.copy(r.x, r.y, r.width, r.height);
            for (const QString& name : target.controls) {
                QWidget* control = frm->findChild<QWidget*>(name);
                ASSERT_NE(control, nullptr) << name.toStdString();
                if (control->isVisibleTo(frm) && name != QLatin1String("Photo")) {
                    EXPECT_EQ(shownDifference(control, picture).toStdString(), "")
                        << "record " << number << " " << name.toStdString();
                } else if (!heldPicture(control).isNull()) {
                    EXPECT_EQ(heldPicture(control).convertToFormat(QImage::Format_RGB32),
                              picture.convertToFormat(QImage::Format_RGB32))
                        << "record " << number << " " << name.toStdString();
                }
            }
        }
        // The second skin is then loaded into a hidden mini player.
        frm->hide();
    }
}

// The loop lamp shows the skin's green and red lamps as the loop mode changes from its menu, and
// the shuffle picture beside it stays.
TEST_F(SkinCutsTest, LoopLampKeepsTheSkinsPicturesAcrossLoopModes) {
    const QString folder = distinctColourSkin();
    const QImage buttons(folder + QStringLiteral("/Buttons.bmp"));
    app.state().config.MainSkinFolder = folder;
    app.hooks().LoadSkin();
    window.show();
    const QImage green = buttons.copy(261, 139, 12, 7);
    const QImage red = buttons.copy(244, 139, 12, 7);
    const QImage shuffle = buttons.copy(293, 139, 12, 7);
    auto* loop = window.findChild<QWidget*>(QStringLiteral("chkLoop"));
    auto* cmdShuffle = window.findChild<QWidget*>(QStringLiteral("cmdShuffle"));
    ASSERT_TRUE(loop && cmdShuffle);
    // Off comes between the two loop modes, so from the second step on the lamp has to change
    // colour and one that keeps its old picture fails. The steps refer to the lamp images above,
    // which outlive them.
    const struct {
        const char* item;
        const QImage& lamp;
    } steps[] = {{"mnuLoopSong", green}, {"mnuLoopOff", red}, {"mnuLoopSongSet", green}, {"mnuLoopOff", red}};
    for (const auto& step : steps) {
        window.findChild<QAction*>(QLatin1String(step.item))->trigger();
        QCoreApplication::processEvents();
        EXPECT_EQ(shownDifference(loop, step.lamp).toStdString(), "") << step.item;
        EXPECT_TRUE(cmdShuffle->isVisible()) << step.item;
        EXPECT_EQ(shownDifference(cmdShuffle, shuffle).toStdString(), "") << step.item;
        // Both rectangles are in parent coordinates, so the check has a meaning while the two
        // controls share a parent.
        EXPECT_FALSE(loop->geometry().intersects(cmdShuffle->geometry())) << step.item;
    }
}

// The mini player is not shown in this test: it compares the pictures the controls hold after a
// load. Every name in the table must exist, whatever kind its record is.
TEST_F(SkinCutsTest, EveryMiniSkinRecordReachesItsControlAndTheLedsRelightAfterALoad) {
    const QString folder = distinctColourSkin();
    const QImage buttons(folder + QStringLiteral("/Buttons.bmp"));
    app.state().config.MiniSkinFolder = folder;
    app.hooks().LoadSkinMini();
    FrmMiniPlayer* frm = miniPlayer();
    ASSERT_NE(frm, nullptr);
    const MiniSkinLoad skin = MiniSkin::load(folder, folder);
    for (int number = 1; number <= MiniSkin::kRecords; ++number) {
        const MiniSkinTarget& target = MiniSkin::table().at(number - 1);
        for (const QString& name : target.controls) {
            // findChild searches below the form and does not return the form itself, so a record
            // aimed at the form needs its own case.
            QWidget* control = name == QLatin1String("FrmMiniPlayer") ? frm : frm->findChild<QWidget*>(name);
            ASSERT_NE(control, nullptr) << "record " << number << ": no control " << name.toStdString();
        }
        const MiniSkinRecord& r = skin.record(number);
        if (number == 19) {
            // Cells 0 to 9 belong to the digit pictures and cell 11 to the colon. With a width of
            // 7 the colon's cell starts 11 * 8 = 88 pixels into the strip.
            for (int k = 0; k < 10; ++k)
                EXPECT_EQ(centreOf(heldPicture(frm->findChild<QWidget*>(QStringLiteral("Number_%1").arg(k)))),
                          buttons.pixel(r.x + k * (r.width + 1) + r.width / 2, r.y + r.height / 2));
            EXPECT_EQ(centreOf(heldPicture(frm->findChild<QWidget*>(QStringLiteral("imgColon_2")))),
                      buttons.pixel(r.x + 11 * (r.width + 1) + r.width / 2, r.y + r.height / 2));
        } else if (target.kind & MiniSkinTarget::Sprite) {
            const QRgb expected = buttons.pixel(QRect(r.x, r.y, r.width, r.height).center());
            QWidget* first = frm->findChild<QWidget*>(target.controls.first());
            // Record 38 is the one whose picture may be absent: with its visible value at 0 the
            // control must hold nothing.
            if (number == 38 && r.visible == 0)
                EXPECT_TRUE(heldPicture(first).isNull());
            else
                EXPECT_EQ(centreOf(heldPicture(first)), expected) << "record " << number;
        }
    }
}

TEST_F(SkinCutsTest, MiniMuteKeyKeepsItsOwnStateApartFromTheMainWindow) {
    app.hooks().LoadSkinMini();
    window.show();
    app.hooks().ShowMiniPlayer();
    FrmMiniPlayer* frm = miniPlayer();
    ASSERT_TRUE(frm && frm->isVisible());
    QList<int> volumes;
    auto& setVolume = app.keys().hooks().SetMp3Volume;
    // The hook is copied before it is replaced. The new function calls this copy; calling through
    // the reference would make it call itself without end.
    const auto wired = setVolume;
    ASSERT_TRUE(wired);
    setVolume = [&volumes, wired](int level) {
        volumes << level;
        wired(level);
    };
    ProgramState& s = app.state();
    s.player.IsPlaying = true;
    // Set to the opposite of what the mini player's key should assume. If the key read this flag,
    // the first press would restore the volume instead of lowering it.
    s.MuteOn = true; // the main window's mute is on
    s.mixer.VolumeLevel = 70;
    s.config.LowerVolumePercent = 20;
    s.config.MuteKey = 0;         // Space
    s.config.DualVoiceOutput = 0; // the MP3 player's volume
    QTest::keyClick(frm, Qt::Key_Space);
    QTest::keyClick(frm, Qt::Key_Space);
    // The first press sends LowerVolumePercent as the level itself, 20 and not 20 percent of 70,
    // which would be 14. The second sends VolumeLevel, which the mute leaves at 70 for this
    // purpose.
    EXPECT_EQ(volumes, (QList<int>{20, 70}));
    EXPECT_TRUE(s.MuteOn);
    EXPECT_EQ(s.mixer.VolumeLevel, 70);
}

// Runs two program lifetimes on one home folder, which the fixture with its single app cannot do.
// The first picks both skins from the menu, the second must find them again, and then a damaged
// skin is loaded over them.
TEST(SkinChoice, SurvivesARestartAndABrokenSheetLeavesThePicturesItWouldHaveCut) {
    const QString home = freshProgramFolder();
    const QString colours = distinctColourSkin();
    const QRgb play = QImage(colours + QStringLiteral("/Buttons.bmp")).pixel(21, 81);  // Play at rest
    const QRgb back = QImage(colours + QStringLiteral("/Buttons.bmp")).pixel(12, 180); // mini Back
    // The picker is shared by the whole test program, so the original is kept and put back once
    // the stub has served.
    const auto saved = SkinsUi::picker();
    SkinsUi::picker() = [&colours](QWidget*, const QString&) { return std::optional<QString>(colours); };
    const auto playPicture = [](Form1& window) {
        return centreOf(heldPicture(window.findChild<QWidget*>(QStringLiteral("BtnPlay"))));
    };
    const auto miniBack = [] {
        // Takes the first window of this name, so the first session's mini player must be gone
        // before the second is examined. The block around that session sees to it.
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->objectName() == QLatin1String("FrmMiniPlayer"))
                return centreOf(heldPicture(top->findChild<QWidget*>(QStringLiteral("ButtonBack"))));
        return QRgb(0);
    };
    {
        RecordingPrompter prompter;
        Sonarch app;
        app.state().ProgramFolder = home;
        Form1 window(app);
        app.Load();
        // The start-up enables the mini player's skin item. It has to run before the menu is used,
        // because a disabled action does not trigger.
        window.Form1Init();
        window.menuItem(QStringLiteral("mnuSelectSkin"))->trigger();
        window.menuItem(QStringLiteral("mnuSelectSkinPlayer"))->trigger();
        EXPECT_EQ(playPicture(window), play);
        EXPECT_EQ(miniBack(), back);
        app.QuitProgram();
    }
    // With the stub removed, the second session cannot get its skins from the picker.
    SkinsUi::picker() = saved;

    // The next start applies the chosen skins again.
    RecordingPrompter prompter;
    Sonarch app;
    app.state().ProgramFolder = home;
    // The window is made before Load and Form1Init is not called here, so Load by itself has to
    // bring the stored skins onto the controls.
    Form1 window(app);
    app.Load();
    EXPECT_EQ(app.state().config.MainSkinFolder, colours);
    EXPECT_EQ(app.state().config.MiniSkinFolder, colours);
    EXPECT_EQ(playPicture(window), play);
    EXPECT_EQ(miniBack(), back);

    // A skin whose button sheet is not a picture: the database background changes, every cut
    // keeps the picture it had, and nothing breaks.
    const QString broken = freshFolder(QStringLiteral("broken"));
    ASSERT_TRUE(DefaultSkins::writeMissing(broken));
    // Opening with WriteOnly empties the valid sheet written a moment ago. The new text begins
    // with the two letters of a BMP file, but no image can be read from it.
    QFile sheet(broken + QStringLiteral("/Buttons.bmp"));
    ASSERT_TRUE(sheet.open(QIODevice::WriteOnly));
    sheet.write("BM this is no picture");
    sheet.close();
    app.state().config.MainSkinFolder = broken;
    app.hooks().LoadSkin();
    app.state().config.MiniSkinFolder = broken;
    app.hooks().LoadSkinMini();
    EXPECT_EQ(playPicture(window), play);
    EXPECT_EQ(miniBack(), back);
    // Shows that the broken skin was really taken up. Without this check, a load that did nothing
    // at all would also keep the old pictures.
    EXPECT_NE(centreOf(heldPicture(window.findChild<QWidget*>(QStringLiteral("PanelDatabase")))),
              QImage(colours + QStringLiteral("/PanelDatabase.bmp")).pixel(0, 0));
}

TEST(DefaultSkinFiles, MissingEmptyOrBrokenFilesAreMadeAgainAndEditedOnesKept) {
    const QString folder = freshFolder(QStringLiteral("defaults"));
    ASSERT_TRUE(DefaultSkins::writeMissing(folder));
    // An unreadable file gives empty bytes, so a file that was not made again fails the
    // comparisons below.
    const auto bytes = [&folder](const char* name) {
        QFile file(folder + QLatin1Char('/') + QLatin1String(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    const QByteArray panels = bytes("Panels.bmp");
    const QByteArray coords = bytes("CoOrds.txt");
    // A torn picture, an empty text, a missing one, and a colour file the user edited.
    QFile torn(folder + QStringLiteral("/Panels.bmp"));
    // ReadWrite keeps the contents, where WriteOnly would empty the file. The resize then leaves a
    // file that still starts like a picture but ends too early.
    ASSERT_TRUE(torn.open(QIODevice::ReadWrite));
    torn.resize(212992);
    torn.close();
    QFile(folder + QStringLiteral("/CoOrds.txt")).resize(0);
    QFile::remove(folder + QStringLiteral("/vu.txt"));
    QFile colours(folder + QStringLiteral("/Colors.txt"));
    ASSERT_TRUE(colours.open(QIODevice::WriteOnly));
    colours.write("mine\r\n");
    colours.close();

    ASSERT_TRUE(DefaultSkins::writeMissing(folder));
    EXPECT_EQ(bytes("Panels.bmp"), panels);
    EXPECT_EQ(bytes("CoOrds.txt"), coords);
    EXPECT_EQ(bytes("vu.txt"), DefaultSkins::vuText().toLatin1());
    // The edited text is no complete colour file, and yet it stays: for this file, having contents
    // is enough to be kept.
    EXPECT_EQ(bytes("Colors.txt"), QByteArray("mine\r\n"));
}

TEST(DefaultSkinFiles, AFullDiskLeavesNoBrokenFileAndTheNextStartCompletesTheSkin) {
    SmallFilesystem disk(512);
    // The small disk cannot be mounted on every machine. The test is then skipped with the reason,
    // not failed.
    if (!disk.mounted())
        GTEST_SKIP() << disk.why().toStdString();
    EXPECT_FALSE(DefaultSkins::writeMissing(disk.path())); // Panels.bmp alone is over 1 MB
    for (const char* name : {"PanelDatabase.bmp", "Buttons.bmp", "Panels.bmp", "Panel.bmp"}) {
        const QString path = disk.path() + QLatin1Char('/') + QLatin1String(name);
        // A file may be missing after the failed write, but one that exists must be readable as a
        // whole. A torn picture left behind would be the error.
        if (QFile::exists(path)) {
            EXPECT_FALSE(QImageReader(path).read().isNull()) << name;
        }
    }
    for (const char* name : {"Colors.txt", "CoOrds.txt", "vu.txt"}) {
        const QString path = disk.path() + QLatin1Char('/') + QLatin1String(name);
        if (QFile::exists(path)) {
            EXPECT_GT(QFile(path).size(), 0) << name;
        }
    }
    // With the files copied to a roomy folder, the next start fills in what is missing.
    const QString roomy = freshFolder(QStringLiteral("roomy"));
    for (const QString& name : QDir(disk.path()).entryList(QDir::Files))
        QFile::copy(disk.path() + QLatin1Char('/') + name, roomy + QLatin1Char('/') + name);
    EXPECT_TRUE(DefaultSkins::writeMissing(roomy));
    EXPECT_TRUE(MainSkin::load(roomy).complete);
}

TEST(MiniSkinNumbers, HugeNumbersAreClampedBeforeAnyArithmetic) {
    const QString folder = freshFolder(QStringLiteral("huge"));
    ASSERT_TRUE(DefaultSkins::writeMissing(folder));
    // Two lines of the valid text are replaced and the rest stays, so the values tested are the
    // one unusual thing in the file.
    QStringList coords = DefaultSkins::coordsText().split(QStringLiteral("\r\n"));
    for (QString& line : coords) {
        if (line.startsWith(QStringLiteral("\"Window\"")))
            line = QStringLiteral("\"Window\",0,0,2147483647,2147483000,0,0,0");
        else if (line.startsWith(QStringLiteral("\"Digits\"")))
            line = QStringLiteral("\"Digits\",1,188,2147483647,11,1,0,0");
    }
    QFile file(folder + QStringLiteral("/CoOrds.txt"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(coords.join(QStringLiteral("\r\n")).toLatin1());
    file.close();
    const MiniSkinLoad skin = MiniSkin::load(folder, folder);
    MiniPlayerLayout layout;
    skin.applyTo(layout, 9);
    // The layout multiplies pixels by 15, and 2147483647 * 15 does not fit in an int. A positive
    // size shows that the limit was applied before the multiplication.
    EXPECT_GT(layout.MiniFullWidth, 0);
    EXPECT_GT(layout.MiniFullHeight, 0);
    EXPECT_EQ(skin.record(36).width, SkinItems::kNumberLimit);
    for (const QImage& cell : skin.digitCells())
        EXPECT_TRUE(cell.isNull()); // a cell far outside the sheet is refused
}

} // namespace
} // namespace sonarch::test
