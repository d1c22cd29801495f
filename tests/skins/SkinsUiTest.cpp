/*
 * Drives the skins through the running program: hooks, menu items, and mouse events on the
 * controls of the main window and the mini player. A test typically prepares a skin folder, puts
 * it into the configuration or has the picker return it, loads it, and compares pixels, positions
 * and program state. The mini player and the main window share one state, so many tests act in one
 * and check the effect on the queue, the levels or the other window. Tests with playback encode
 * short tones and wait with time limits, because player, displays and timers advance in the event
 * loop.
 */
#include "skins/ui/SkinsUi.h"
#include "app/Sonarch.h"
#include "app/ui/Form1.h"
#include "jukebox/FolderBrowser.h"
#include "jukebox/Jukebox.h"
#include "jukebox/SongQueue.h"
#include "jukebox/VuMeter.h"
#include "jukebox/ui/PlayBar.h"
#include "skins/DefaultSkins.h"
#include "skins/MiniSkin.h"
#include "support/MediaFixtures.h"
#include "support/RecordingPrompter.h"
#include "support/TestEnvironment.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QRegularExpression>
#include <QTest>

#include <gtest/gtest.h>

namespace sonarch::test {
namespace {

// Sets up a program whose folder holds a complete default skin, without calling Load. The menu
// items that the start-up would enable are therefore enabled by hand. savedPicker is initialised
// before a test can replace the shared picker, and the destructor puts it back even when an ASSERT
// ends the test early.
class SkinsUiTest : public ::testing::Test {
protected:
    SkinsUiTest() {
        app.state().ProgramFolder = home;
        DefaultSkins::writeMissing(home);
        // The start-up enables the mini player's menu items.
        for (const char* name : {"mnuMiniPlayer", "mnuSelectSkinPlayer"})
            window.menuItem(QLatin1String(name))->setEnabled(true);
    }
    ~SkinsUiTest() override { SkinsUi::picker() = savedPicker; }

    // Finds a control of the mini player by object name, as a QLabel unless another type is given.
    // An empty name returns the window itself. The result is null if the name or the type does not
    // match.
    template <typename T = QLabel> T* mini(const char* name) {
        QWidget* frm = nullptr;
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->objectName() == QLatin1String("FrmMiniPlayer"))
                frm = top;
        EXPECT_NE(frm, nullptr);
        if (!frm)
            return nullptr;
        if (!*name)
            return qobject_cast<T*>(frm);
        return frm->findChild<T*>(QLatin1String(name));
    }
    static QRgb centre(QWidget* widget) {
        // Grabs what the widget draws, where reading the pixmap would just tell what it holds.
        const QImage image = widget->grab().toImage();
        return image.pixel(image.width() / 2, image.height() / 2);
    }

    QString home = freshProgramFolder();
    RecordingPrompter prompter;
    Sonarch app;
    Form1 window{app};
    std::function<std::optional<QString>(QWidget*, const QString&)> savedPicker = SkinsUi::picker();
};

TEST_F(SkinsUiTest, MainSkinPaintsTheButtonsAndColoursAndAnotherSkinKeepsThem) {
    const QString folder = freshFolder(QStringLiteral("skin"));
    DefaultSkins::writeMissing(folder);
    QImage buttons(folder + QStringLiteral("/Buttons.bmp"));
    {
        QPainter painter(&buttons);
        painter.fillRect(QRect(1, 71, 42, 20), QColor(255, 0, 0));  // Play at rest
        painter.fillRect(QRect(87, 71, 42, 20), QColor(0, 0, 255)); // Stop at rest
    }
    buttons.save(folder + QStringLiteral("/Buttons.bmp"), "BMP");
    QFile colours(folder + QStringLiteral("/Colors.txt"));
    ASSERT_TRUE(colours.open(QIODevice::WriteOnly));
    // Four of the eight colours are given. The third, 10,20,30, becomes the background of the song
    // list and the fourth, 200,210,220, its text.
    colours.write("a,b,1,2,3\r\nt,4,5,6\r\nq,b,10,20,30\r\nt,200,210,220\r\n");
    colours.close();

    app.state().config.MainSkinFolder = folder;
    app.hooks().LoadSkin();
    window.show();
    auto* play = window.findChild<QLabel*>(QStringLiteral("BtnPlay"));
    auto* stop = window.findChild<QLabel*>(QStringLiteral("BtnStop"));
    EXPECT_EQ(centre(play), qRgb(255, 0, 0));
    EXPECT_EQ(centre(stop), qRgb(0, 0, 255));
    // Images are numbered from 1 to 24: number 1 is Play at rest, and 25 lies past the end and
    // gives a null pixmap.
    EXPECT_EQ(PlayBar::ImageListB(1).toImage().pixel(5, 5), qRgb(255, 0, 0));
    EXPECT_EQ(PlayBar::ImageListB(17).size(), QSize(48, 11));
    EXPECT_TRUE(PlayBar::ImageListB(25).isNull());
    QWidget* queue = window.findChild<QWidget*>(QStringLiteral("lstSongs"));
    EXPECT_EQ(queue->palette().color(QPalette::Base), QColor(10, 20, 30));
    EXPECT_EQ(queue->palette().color(QPalette::Text), QColor(200, 210, 220));

    // The program folder's skin has no red Play and its own colours file; without
    // Colors.txt the first skin's colours stay.
    QFile::remove(home + QStringLiteral("/Colors.txt"));
    app.state().config.MainSkinFolder = home;
    app.hooks().LoadSkin();
    EXPECT_NE(centre(play), qRgb(255, 0, 0));
    EXPECT_EQ(queue->palette().color(QPalette::Base), QColor(10, 20, 30));

    // A folder that is no skin changes nothing.
    app.state().config.MainSkinFolder = freshFolder(QStringLiteral("empty"));
    app.hooks().LoadSkin();
    EXPECT_EQ(app.state().config.MainSkinFolder.isEmpty(), false);
    // The shared image list must still hold the home skin's Play picture. The folder setting is
    // not emptied by the failed load either.
    EXPECT_NE(PlayBar::ImageListB(1).toImage().pixel(5, 5), qRgb(255, 0, 0));
}

TEST_F(SkinsUiTest, MiniPlayerStandsInForTheMainWindowAndPagesTheQueue) {
    for (int i = 0; i < 7; ++i)
        app.jukebox().queue().Append(home + QLatin1Char('/'), QStringLiteral("Song %1").arg(i));
    // Pages hold five songs. Row 6 of the queue is therefore the second entry of the second page,
    // which shows just rows 5 and 6.
    app.jukebox().queue().select(6);
    app.state().config.MiniSkinFolder = freshFolder(QStringLiteral("noskin"));
    // A leftover position that the load must reset: it is 0 afterwards.
    app.state().mixer.MiniTop = 900;
    app.hooks().LoadSkinMini();
    EXPECT_EQ(app.state().config.MiniSkinFolder, home); // fell back to the program folder
    EXPECT_EQ(app.state().mixer.MiniTop, 0);
    const MiniSkinLoad skin = MiniSkin::load(home, home);
    // Skin files give pixels and the layout holds 15 units to a pixel.
    EXPECT_EQ(app.state().mini.MiniSliderTop, skin.record(11).top * 15);

    window.show();
    window.menuItem(QStringLiteral("mnuMiniPlayer"))->trigger();
    QWidget* frm = mini<QWidget>("");
    // The menu item swaps the windows: the mini player appears, the main window is hidden, and the
    // configuration notes which of them to open at the next start.
    ASSERT_TRUE(frm->isVisible());
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(app.state().config.StartInMiniPlayer, 1);
    EXPECT_EQ(frm->size(), QSize(skin.record(36).width, skin.record(36).height));
    // Places from CoOrds.txt.
    EXPECT_EQ(mini("ButtonPlay")->pos(), QPoint(skin.record(3).left, skin.record(3).top));
    const MiniSkinRecord& digits = skin.record(19);
    // Time_4 stands six cells to the right of the strip's first place, with one pixel added to the
    // width of each cell as in the sheet.
    EXPECT_EQ(mini("Time_4")->pos(), QPoint(digits.left + 6 * (digits.width + 1), digits.top));
    EXPECT_EQ(mini("Time_0")->pixmap().toImage(), mini("Number_0")->pixmap().toImage());

    auto* list = mini<QListWidget>("lstSongSets");
    ASSERT_EQ(list->count(), 2); // entries 5 and 6
    EXPECT_EQ(list->item(0)->text(), QStringLiteral("Song 5"));
    EXPECT_EQ(list->currentRow(), 1);
    EXPECT_EQ(app.jukebox().queue().selectedRow(), 6);

    QTest::mouseClick(mini("cmdUp"), Qt::LeftButton);
    // Paging up shows the full first page and selects its last entry, so the queue moves from row
    // 6 to row 4. Back and Forward then move the same selection by one.
    EXPECT_EQ(list->count(), 5);
    EXPECT_EQ(list->currentRow(), 4);
    EXPECT_EQ(app.jukebox().queue().selectedRow(), 4);
    QTest::mouseClick(mini("ButtonBack"), Qt::LeftButton);
    EXPECT_EQ(app.jukebox().queue().selectedRow(), 3);
    QTest::mouseClick(mini("ButtonForward"), Qt::LeftButton);
    EXPECT_EQ(app.jukebox().queue().selectedRow(), 4);

    QTest::mouseClick(mini("cmdHideList"), Qt::LeftButton);
    // Hiding the list narrows the window to the collapsed size, which is stored in layout units,
    // hence the factor of 15.
    EXPECT_EQ(frm->width() * 15, app.state().mini.MiniCollapsedSize);
    QTest::mouseClick(mini("cmdShowList"), Qt::LeftButton);
    EXPECT_EQ(frm->width(), skin.record(36).width);

    QTest::mouseClick(mini("cmdFullScreen"), Qt::LeftButton);
    EXPECT_FALSE(frm->isVisible());
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(app.state().config.StartInMiniPlayer, 0);
    // Leaving the mini player stores where it stood, again in layout units.
    EXPECT_EQ(app.state().mixer.MiniTop, frm->y() * 15);
    EXPECT_TRUE(app.state().start.BackFromMiniPlayer);
}

TEST_F(SkinsUiTest, DefaultMiniSkinShowsExactlyItsRowsAndNoControlCoversAnother) {
    // Twelve songs are more than a page, so the list is full and its last row can be measured.
    for (int i = 0; i < 12; ++i)
        app.jukebox().queue().Append(home + QLatin1Char('/'), QStringLiteral("Song %1").arg(i));
    app.hooks().LoadSkinMini();
    window.show();
    app.hooks().ShowMiniPlayer();
    QWidget* frm = mini<QWidget>("");
    auto* list = mini<QListWidget>("lstSongSets");
    ASSERT_EQ(list->count(), app.state().mini.MiniRowsPerPage);
    const QRect last = list->visualItemRect(list->item(list->count() - 1));
    EXPECT_LE(last.bottom(), list->viewport()->height() - 1);             // the last row is whole
    // The free space under the last row must be smaller than the number of rows in pixels. With
    // five rows at most four pixels may be left over.
    EXPECT_GE(last.bottom(), list->viewport()->height() - list->count()); // and no room for more

    // The knobs take their whole track; the song knob lies on its own track.
    const MiniPlayerLayout& m = app.state().mini;
    QList<std::pair<QString, QRect>> shown;
    for (QWidget* child : frm->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (!child->isVisible())
            continue;
        QRect place = child->geometry();
        // The names are spelled both Slider and SLider, so the common part is matched. The knob's
        // rectangle is stretched over its whole travel: from 690 to 1020 units with a 9-pixel knob
        // gives a top of 46 and a height of 22 + 9 = 31. A neighbour that the knob would cover
        // only at one end is found too.
        if (child->objectName().contains(QLatin1String("lider")) && child->objectName() != "imgSLiderSong")
            place = QRect(place.x(), m.MiniSliderTop / 15, place.width(),
                          (m.MiniSliderBottom - m.MiniSliderTop) / 15 + place.height());
        shown.append({child->objectName(), place});
    }
    for (int a = 0; a < shown.size(); ++a)
        for (int b = a + 1; b < shown.size(); ++b) {
            const QStringList pair = {shown[a].first, shown[b].first};
            if (pair.contains("imgButtonSong") && pair.contains("imgSLiderSong"))
                continue;
            EXPECT_FALSE(shown[a].second.intersects(shown[b].second))
                << shown[a].first.toStdString() << " covers " << shown[b].first.toStdString();
        }
}

// Started in the mini player: it shows its LEDs, the main window stays hidden, and the deferred
// start (here a command-line file of a type that cannot play, whose message shows that it ran)
// waits until the user leaves the mini player for the main window.
TEST_F(SkinsUiTest, StartInMiniPlayerShowsItsLedsAndDefersTheStartUntilTheMainWindowShows) {
    app.Load();
    // Set after Load, so that nothing Load reads can replace these values.
    app.state().config.StartInMiniPlayer = 1;
    app.state().config.ShowTipsAtStart = 0;
    app.setCommandLine(QStringLiteral("/tmp/Song.xyz"));
    int mainShown = 0;
    // Counts how often the program reports activation; the count must be 0 in the mini player and
    // exactly 1 after leaving it.
    QObject::connect(&app, &Sonarch::activated, [&mainShown] { ++mainShown; });
    window.Form1Init();
    QWidget* frm = mini<QWidget>("");
    // The window may come up from the event loop, so the test waits for it instead of checking at
    // once.
    ASSERT_TRUE(QTest::qWaitFor([&] { return frm->isVisible(); }, 2000));
    EXPECT_FALSE(window.isVisible());
    EXPECT_TRUE(QFile::exists(home + QStringLiteral("/Mixer.dat")));
    for (int i = 0; i < 19; ++i)
        EXPECT_TRUE(mini(qPrintable(QStringLiteral("imgVU_%1").arg(i)))->isVisible()) << i;
    // Several ticks of the database timer pass; nothing of the deferred start runs meanwhile.
    QTest::qWait(600);
    EXPECT_TRUE(prompter.boxes.empty());
    EXPECT_EQ(mainShown, 0);
    EXPECT_FALSE(window.isVisible());

    QTest::mouseClick(mini("cmdFullScreen"), Qt::LeftButton);
    EXPECT_TRUE(window.isVisible());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !prompter.boxes.empty(); }, 5000));
    EXPECT_TRUE(prompter.last().text.startsWith(QStringLiteral("Sonarch cannot play this kind of file")));
    EXPECT_EQ(mainShown, 1);
}

// When playback ends for good (the queue played to its end, or "Stop after song" ended it after
// the first song), the scrolling title in the mini player stands still.
TEST_F(SkinsUiTest, MiniTitleStopsScrollingWhenPlaybackEnds) {
    const QString songs = freshFolder(QStringLiteral("songs"));
    for (const char* name : {"/One.mp3", "/Two.mp3"})
        ASSERT_TRUE(encodeMp3(tone(1.0, 440), songs + QLatin1String(name)));
    ProgramState& s = app.state();
    s.config.PlayFileType = QStringLiteral("*.MP3");
    // Form1Init is not called in this test, so it sets these start flags itself.
    s.start.MainWindowActivated = true;
    s.start.FolderEventsOn = true;
    s.CurrentFolder = songs + QLatin1Char('/');
    s.player.DirectSoundReady = app.dws().InitOutput(0, 2048, 4) ? 1 : 0;
    for (const char* title : {"One", "Two"})
        app.jukebox().queue().Append(songs + QLatin1Char('/'), QLatin1String(title));
    app.hooks().LoadSkinMini();
    window.show();
    app.hooks().ShowMiniPlayer();

    for (const bool stopAfterSong : {false, true}) {
        SCOPED_TRACE(stopAfterSong ? "stop after song" : "end of the queue");
        s.config.StopAfterSong = stopAfterSong ? 1 : 0;
        // Both the selected row and QueueIndex go back to the first song, because the round before
        // may have ended on the second.
        app.jukebox().queue().select(0);
        s.QueueIndex = 0;
        QTest::mouseClick(mini("ButtonPlay"), Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor([&] { return s.player.IsPlaying; }, 3000));
        // The title scrolls while a song plays.
        const QString before = mini("Picture1")->text();
        ASSERT_TRUE(QTest::qWaitFor([&] { return mini("Picture1")->text() != before; }, 1000));
        // Waits until the second song is playing. Otherwise a short pause between the songs could
        // be taken for the end of playback by the next wait.
        if (!stopAfterSong)
            ASSERT_TRUE(QTest::qWaitFor([&] { return s.QueueIndex == 1 && s.player.IsPlaying; }, 5000));
        ASSERT_TRUE(QTest::qWaitFor([&] { return !s.player.IsPlaying; }, 5000));
        // A short delay and a second look make sure that playback has ended and does not go on
        // with another song.
        QTest::qWait(200);
        EXPECT_FALSE(s.player.IsPlaying);
        const QString stopped = mini("Picture1")->text();
        QTest::qWait(600); // four ticks of the marquee
        EXPECT_EQ(mini("Picture1")->text(), stopped);
    }
}

// A real pointer reaches the knobs: the control under each knob's middle is the knob itself,
// and dragging it from there changes the level.
TEST_F(SkinsUiTest, MiniKnobsAreOnTopAndFollowThePointer) {
    app.hooks().LoadSkinMini();
    window.show();
    app.hooks().ShowMiniPlayer();
    QWidget* frm = mini<QWidget>("");
    ASSERT_TRUE(frm && frm->isVisible());
    for (const char* name : {"SLiderVolume", "SliderTreble", "SliderBass"}) {
        QLabel* knob = mini(name);
        ASSERT_NE(knob, nullptr);
        const QPoint middle = knob->geometry().center();
        // childAt returns the topmost child at a point, so a track picture lying over the knob
        // would be found here and named in the message.
        EXPECT_EQ(frm->childAt(middle), knob)
            << name << " lies under "
            << (frm->childAt(middle) ? frm->childAt(middle)->objectName().toStdString() : "");
    }
    ProgramState& s = app.state();
    const struct {
        const char* knob;
        // The levels are references into the program state, so after the drag they show the new
        // value. levelBefore is a copy for that reason.
        int& level;
    } knobs[] = {{"SLiderVolume", s.mixer.VolumeLevel},
                 {"SliderTreble", s.mixer.TrebleLevel},
                 {"SliderBass", s.mixer.BassLevel}};
    for (const auto& [name, level] : knobs) {
        QLabel* knob = mini(name);
        const int before = knob->y();
        const int levelBefore = level;
        const QPoint grip = knob->rect().center();
        QTest::mousePress(knob, Qt::LeftButton, {}, grip);
        // The move is built by hand so that it states the left button as held. Its screen position
        // is worked out before the event is sent, while the knob is still where it was pressed.
        QMouseEvent move(QEvent::MouseMove, QPointF(grip + QPoint(0, 15)),
                         QPointF(knob->mapToGlobal(grip + QPoint(0, 15))), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QApplication::sendEvent(knob, &move);
        QTest::mouseRelease(knob, Qt::LeftButton, {}, grip + QPoint(0, 15));
        // The tracks run from loud at the top to quiet at the bottom: 15 pixels down must raise y
        // and lower the level.
        EXPECT_GT(knob->y(), before) << name;
        EXPECT_LT(level, levelBefore) << name;
    }
}

TEST_F(SkinsUiTest, MiniPlayButtonPlaysTheQueueAndTheDisplaysFollowThePlayer) {
    const QString songs = freshFolder(QStringLiteral("songs"));
    ASSERT_TRUE(encodeMp3(tone(3.0, 440), songs + QStringLiteral("/Song.mp3")));
    app.mixer().InitMixer(); // the VU meter's control
    ProgramState& s = app.state();
    s.mixer.VolumeLevel = 100;
    s.config.PlayFileType = QStringLiteral("*.MP3");
    s.start.MainWindowActivated = true;
    s.start.FolderEventsOn = true;
    s.CurrentFolder = songs + QLatin1Char('/');
    s.player.DirectSoundReady = app.dws().InitOutput(0, 2048, 4) ? 1 : 0;
    app.jukebox().queue().Append(songs + QLatin1Char('/'), QStringLiteral("Song"));
    app.jukebox().queue().select(0);
    app.hooks().LoadSkinMini();
    window.show();
    app.hooks().ShowMiniPlayer();

    QLabel* play = mini("ButtonPlay");
    QTest::mouseClick(play, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return s.player.IsPlaying; }, 3000));
    // The pressed picture is copied from another label, so comparing the two labels works whatever
    // skin is loaded.
    EXPECT_EQ(play->pixmap().toImage(), mini("ButtonPlayPress")->pixmap().toImage());
    // The length 00:03 in the first four digits, the elapsed seconds in the last four.
    EXPECT_EQ(mini("Time_3")->pixmap().toImage(), mini("Number_3")->pixmap().toImage());
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return mini("Time_7")->pixmap().toImage() == mini("Number_1")->pixmap().toImage(); }, 3000));
    // The steady tone keeps the LEDs lit; a skin load puts them out and the next tick relights them.
    const auto lit = [&] { return mini("imgVU_3")->property("led").toInt() != VuMeter::Purple; };
    ASSERT_TRUE(QTest::qWaitFor(lit, 2000));
    app.hooks().LoadSkinMini();
    // No events run between the load and this line, so the next tick cannot have lit the LED again
    // yet.
    EXPECT_EQ(mini("imgVU_3")->pixmap().toImage(), mini("imgVUPurple")->pixmap().toImage());
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return mini("imgVU_3")->pixmap().toImage() != mini("imgVUPurple")->pixmap().toImage(); },
        1000));
    QTest::mouseClick(play, Qt::LeftButton); // a second press stops
    ASSERT_TRUE(QTest::qWaitFor([&] { return !s.player.IsPlaying; }, 3000));
    // After stopping, the button goes back to its picture at rest, which ImageButton_1 holds.
    EXPECT_EQ(play->pixmap().toImage(), mini("ImageButton_1")->pixmap().toImage());
}

TEST_F(SkinsUiTest, HintsShowInTheTitleDisplayAndClosingEndsTheProgramInTheMiniPlayer) {
    app.hooks().LoadSkinMini();
    window.show();
    app.hooks().ShowMiniPlayer();
    // A move with no button held is the pointer passing over the control, which is what brings up
    // its hint. sendEvent delivers it at once, so the text can be checked on the next line.
    QMouseEvent move(QEvent::MouseMove, QPointF(2, 2), mini("ButtonBack")->mapToGlobal(QPointF(2, 2)),
                     Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(mini("ButtonBack"), &move);
    EXPECT_EQ(mini("Picture1")->text(), QStringLiteral("Back"));
    QTest::mouseClick(mini("cmdSaveDefaults"), Qt::LeftButton);
    EXPECT_EQ(mini("Picture1")->text(), QStringLiteral("Defaults Saved..............."));
    // The hint ends after 1250 ms.
    EXPECT_TRUE(QTest::qWaitFor([&] { return mini("Picture1")->text().isEmpty(); }, 2500));

    // Closing the mini player shuts the whole program down and does not lead back to the main
    // window. StartInMiniPlayer stays 1, so the mini player is still the stored choice.
    mini<QWidget>("")->close();
    EXPECT_TRUE(app.shutDownDone());
    EXPECT_EQ(app.state().config.StartInMiniPlayer, 1);
}

// Every picture of the mini player that acts when clicked or dragged says what it does when the
// pointer rests on it, in the words of its hint; the pictures that only show something do not act.
TEST_F(SkinsUiTest, EveryMiniPlayerPictureThatActsHasATooltip) {
    app.hooks().LoadSkinMini();
    window.show();
    window.menuItem(QStringLiteral("mnuMiniPlayer"))->trigger();
    QWidget* frm = mini<QWidget>("");
    ASSERT_TRUE(frm && frm->isVisible());
    // Displays, not keys: what they show changes, a click on them does nothing.
    const QRegularExpression display(
        QStringLiteral("^(Photo|Time_\\d|imgColon_\\d|imgVU_\\d+|Stereo|Mono|"
                       "lblSongQueue|imgSLiderSong|imgButtonSong|imgSliderVolume|"
                       "imgSliderTreble|imgSliderBass)$"));
    QStringList keys;
    for (auto* label : frm->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly)) {
        // Hidden labels and labels without a picture cannot be pointed at as keys, so they need no
        // tooltip.
        if (!label->isVisible() || label->pixmap().isNull() || display.match(label->objectName()).hasMatch())
            continue;
        keys << label->objectName();
        EXPECT_FALSE(label->toolTip().trimmed().isEmpty()) << label->objectName().toStdString();
    }
    // Guards against an empty loop: if the labels were hidden or had no pictures, the checks above
    // would pass without testing anything.
    EXPECT_GE(keys.size(), 12) << keys.join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(mini("ButtonBack")->toolTip(), QStringLiteral("Back"));
    EXPECT_EQ(mini("SliderTreble")->toolTip(), QStringLiteral("Treble"));
    EXPECT_EQ(mini("ButtonPlay")->toolTip(), QStringLiteral("Start Play"));
}

TEST_F(SkinsUiTest, SkinMenuChangesTheFolderOnlyAfterOk) {
    const QString folder = freshFolder(QStringLiteral("pick"));
    DefaultSkins::writeMissing(folder);
    app.state().config.MiniSkinFolder = home;
    // An empty optional is the picker's answer for Cancel, after which the folder must stay as it
    // was.
    SkinsUi::picker() = [](QWidget*, const QString&) { return std::optional<QString>(); };
    window.menuItem(QStringLiteral("mnuSelectSkinPlayer"))->trigger();
    EXPECT_EQ(app.state().config.MiniSkinFolder, home);

    QString startedAt;
    // The stub also records the folder it was asked to open at, so the starting point can be
    // checked next to the result.
    SkinsUi::picker() = [&](QWidget*, const QString& start) {
        startedAt = start;
        return std::optional<QString>(folder);
    };
    window.menuItem(QStringLiteral("mnuSelectSkinPlayer"))->trigger();
    EXPECT_EQ(app.state().config.MiniSkinFolder, folder);
    EXPECT_EQ(startedAt, home); // the picker opens at the program folder every time
    window.menuItem(QStringLiteral("mnuSelectSkin"))->trigger();
    EXPECT_EQ(app.state().config.MainSkinFolder, folder);

    // The mini player's own button starts at the mini skin's folder and leaves the main window's
    // folder list at the skin it loaded.
    const QString other = freshFolder(QStringLiteral("other"));
    DefaultSkins::writeMissing(other);
    SkinsUi::picker() = [&](QWidget*, const QString& start) {
        startedAt = start;
        return std::optional<QString>(other);
    };
    window.show();
    app.hooks().ShowMiniPlayer();
    QTest::mouseClick(mini("cmdLoadSkin"), Qt::LeftButton);
    EXPECT_EQ(app.state().config.MiniSkinFolder, other);
    // The main window's menu opened at home, while this button opens at the mini skin in use,
    // which the earlier choice had set to folder.
    EXPECT_EQ(startedAt, folder);
    EXPECT_EQ(app.jukebox().browser().dirPath(), other);
}

TEST_F(SkinsUiTest, TheMiniPlayersLoadSkinOpensAtTheCurrentMiniSkinEveryTime) {
    const QString first = freshFolder(QStringLiteral("first skin"));
    const QString second = freshFolder(QStringLiteral("second skin"));
    DefaultSkins::writeMissing(first);
    DefaultSkins::writeMissing(second);
    app.state().config.MiniSkinFolder = home;
    app.hooks().LoadSkinMini();
    window.show();
    app.hooks().ShowMiniPlayer();
    // Each press: the folder chosen (empty: Cancel), then where the picker opened and the skin after it.
    const struct {
        QString chosen, openedAt, skinAfter;
    } presses[] = {{first, home, first}, {second, first, second}, {QString(), second, second}};
    for (const auto& press : presses) {
        // The answer is queued in the prompter and the picker is not replaced, so the real folder
        // dialog call is made and recorded.
        prompter.fileNames.push_back(press.chosen);
        const qsizetype before = prompter.dialogs.size();
        QTest::mouseClick(mini("cmdLoadSkin"), Qt::LeftButton);
        // Exactly one more dialog shows that the press reached the prompter, and makes the last
        // entry the one that belongs to this press.
        ASSERT_EQ(prompter.dialogs.size(), before + 1);
        EXPECT_EQ(prompter.dialogs.last().kind, QStringLiteral("folder"));
        EXPECT_EQ(prompter.dialogs.last().folderOrPrompt, press.openedAt);
        EXPECT_EQ(app.state().config.MiniSkinFolder, press.skinAfter);
    }
}

} // namespace
} // namespace sonarch::test
