/*
 * Works the jukebox through its real widgets: mouse and key events go to the main window, and the
 * tests then read labels, lists, the window title and the program state. Sonarch owns the state
 * and the jukebox, Form1 shows them, and a recorder answers the message boxes. Widgets are looked
 * up by object name, so renaming one breaks the tests that use it. The songs are empty files, so
 * selecting one shows a load error as well as changing the title.
 */
#include "JukeboxFixture.h"

#include "app/Sonarch.h"
#include "app/ui/Form1.h"
#include "jukebox/ui/JukeboxUi.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

namespace sonarch::test {
namespace {

// The main window with the jukebox's panels, started on a folder of fourteen songs.
class JukeboxUiTest : public ::testing::Test {
protected:
    JukeboxUiTest() {
        ProgramState& s = app.state();
        s.ProgramFolder = home;
        QDir(home).mkpath(QStringLiteral("Data"));
        s.config.PlayFileType = QStringLiteral("*.MP3");
        s.config.AutoDetectFileType = 1;
        // This is the full photo width, the same as in the plain jukebox fixture.
        s.config.PhotoWidth = 3465;
        // Fourteen songs make one full page of twelve boxes and a second page with two.
        for (int i = 1; i <= 14; ++i)
            touch(songs, {QStringLiteral("s%1.mp3").arg(i, 2, 10, QLatin1Char('0'))});
        s.config.DefaultDirectory = songs;
        // The window is shown while the gates are still closed. They are opened next, and GotoDir
        // then does the first listing with no folder remembered, which leads to the default
        // directory.
        window.show();
        s.start.MainWindowActivated = true;
        s.start.FolderEventsOn = true;
        app.jukebox().browser().GotoDir();
    }

    // Takes widgets, menus and actions alike. A missing object is reported by name here, before
    // the caller uses the null pointer.
    template <class T> T* find(const char* name) {
        T* widget = window.findChild<T*>(QLatin1String(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
    QString title(int box) { return window.findChild<QLabel*>(QStringLiteral("Title_%1").arg(box))->text(); }
    void clickRow(QListWidget* list, int row, bool twice = false) {
        // visualItemRect is in viewport coordinates, so the events go to the viewport and not to
        // the list itself. The row must be scrolled into view first, or the point lies outside.
        const QPoint at = list->visualItemRect(list->item(row)).center();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
        if (twice) // a view takes a double click only on the item it saw pressed
            QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
    }

    QString home = freshProgramFolder();
    QString songs = freshFolder(QStringLiteral("songs"));
    // The order of these members matters: window holds on to app, so it is built after it and
    // destroyed before it.
    RecordingPrompter prompter;
    Sonarch app;
    Form1 window{app};
};

TEST_F(JukeboxUiTest, TitleBoxesPageAndAPressQueuesTheTitle) {
    EXPECT_EQ(title(0), QStringLiteral("s01"));
    EXPECT_EQ(title(11), QStringLiteral("s12"));

    // Boxes count from 0, so Title_2 is the third one and queues s03.
    QTest::mouseClick(find<QLabel>("Title_2"), Qt::RightButton);
    auto* lstSongs = find<QListWidget>("lstSongs");
    ASSERT_EQ(lstSongs->count(), 1);
    EXPECT_EQ(lstSongs->item(0)->text(), QStringLiteral("s03"));

    QTest::mouseClick(find<QToolButton>("cmdDown"), Qt::LeftButton);
    EXPECT_EQ(title(0), QStringLiteral("s13"));
    // Page two holds only s13 and s14, so its third box must be cleared of s03.
    EXPECT_EQ(title(2), QString());
    EXPECT_EQ(find<QToolButton>("cmdDown")->toolTip(), QStringLiteral(" Scroll Down "));
    QTest::mouseClick(find<QToolButton>("cmdUp"), Qt::LeftButton);
    EXPECT_EQ(title(0), QStringLiteral("s01"));
}

// A long title stays inside its own box: wrapped at blanks, broken inside a word that is wider
// than the box, and ended with an ellipsis where the box has no more room.
TEST_F(JukeboxUiTest, LongTitlesStayInsideTheirBoxes) {
    // All three names begin with 0 and so sort before s01, which puts them into the first three
    // boxes whatever their order among themselves.
    const QString unbroken = QStringLiteral("0_") + QString(60, QLatin1Char('W'));
    const QString words =
        QStringLiteral("00 A title of many words that needs more lines than a box has at all");
    const QString wide = QStringLiteral("000 Title") + QString(40, QLatin1Char('M')) + QStringLiteral(" end");
    for (const QString& name : {unbroken, words, wide})
        touch(songs, {name + QStringLiteral(".mp3")});
    // The folder is the one already shown; GotoDir lists it again, so the files just added appear.
    app.jukebox().browser().GotoDir();
    window.show();
    for (int box = 0; box < 3; ++box) {
        auto* label = window.findChild<QLabel*>(QStringLiteral("Title_%1").arg(box));
        ASSERT_NE(label, nullptr);
        SCOPED_TRACE(label->text().toStdString());
        // The label keeps the whole title. Wrapping and the ellipsis happen only when it is
        // painted, which is why the test has to look at pixels.
        EXPECT_TRUE(label->text() == unbroken || label->text() == words || label->text() == wide);
        // Nothing is drawn in the box's outer columns: the text does not reach its edges.
        const QImage shown = label->grab().toImage().convertToFormat(QImage::Format_ARGB32);
        // Pixels with any opacity count as ink, since the label is grabbed with a transparent
        // ground. A faint smoothed edge of a letter in an outer column is enough to fail.
        int inked = 0;
        for (int y = 0; y < shown.height(); ++y) {
            EXPECT_EQ(qAlpha(shown.pixel(0, y)), 0) << "left edge, row " << y;
            EXPECT_EQ(qAlpha(shown.pixel(shown.width() - 1, y)), 0) << "right edge, row " << y;
            for (int x = 0; x < shown.width(); ++x)
                inked += qAlpha(shown.pixel(x, y)) > 0;
        }
        // Without this a box that draws nothing would pass the edge checks.
        EXPECT_GT(inked, 50); // the title is shown
    }
}

TEST_F(JukeboxUiTest, QueueButtonsAndAClickOnARow) {
    QTest::mouseClick(find<QToolButton>("cmdAddAll"), Qt::LeftButton);
    auto* lstSongs = find<QListWidget>("lstSongs");
    ASSERT_EQ(lstSongs->count(), 14);

    // Row 4 is the fifth song, s05. A click makes it the current queue entry and puts its name in
    // the window title.
    clickRow(lstSongs, 4);
    EXPECT_EQ(window.windowTitle(), QStringLiteral("MP3   s05"));
    EXPECT_EQ(app.state().QueueIndex, 4);

    QTest::mouseClick(find<QToolButton>("cmdDelete"), Qt::LeftButton);
    EXPECT_EQ(lstSongs->count(), 13);
    // After row 4 is deleted the selection moves up to row 3, and that counts as a selection of
    // its own: it tries to load s04.
    EXPECT_EQ(lstSongs->currentRow(), 3);

    QTest::mouseClick(find<QToolButton>("cmdDeleteAll"), Qt::LeftButton);
    EXPECT_EQ(lstSongs->count(), 0);
    // With the queue empty there is nothing to delete, so this press only brings up a message.
    QTest::mouseClick(find<QToolButton>("cmdDelete"), Qt::LeftButton);
    // The songs are empty files: each selection tries to load its song and says it cannot.
    const QStringList texts = prompter.texts();
    // Three boxes in order: the click on row 4, the move to row 3 after the delete, and the delete
    // on the empty queue. Emptying the queue adds none. The ASSERT guards the three indexed reads
    // below.
    ASSERT_EQ(texts.size(), 3) << texts.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(texts[0].startsWith(QStringLiteral("Cannot open file\n\n")));
    EXPECT_TRUE(texts[1].startsWith(QStringLiteral("Cannot open file\n\n")));
    EXPECT_EQ(texts[2], QStringLiteral("Song not selected, click on a song in the song queue"));
}

TEST_F(JukeboxUiTest, RefillAndKeyboardFocusNeverSelectAQueueEntry) {
    auto* lstSongs = find<QListWidget>("lstSongs");
    QTest::mouseClick(find<QToolButton>("cmdAddAll"), Qt::LeftButton);
    // Leaves a QueueIndex and a title behind from a real selection, so that a change by the later
    // focus events would show. The queue is then emptied and refilled with s06 and s07, with no
    // row selected.
    clickRow(lstSongs, 2);
    QTest::mouseClick(find<QToolButton>("cmdDeleteAll"), Qt::LeftButton);
    QTest::mouseClick(find<QLabel>("Title_5"), Qt::RightButton);
    QTest::mouseClick(find<QLabel>("Title_6"), Qt::RightButton);
    const QString caption = window.windowTitle();
    const int index = app.state().QueueIndex;
    // The click above already produced a load error; only boxes from here on count.
    prompter.boxes.clear();

    // Focus coming back from a menu or the keyboard, as after Escape closes the File menu.
    for (Qt::FocusReason reason : {Qt::PopupFocusReason, Qt::TabFocusReason, Qt::ActiveWindowFocusReason}) {
        // A Qt item view that gains focus without a current item makes the first one current. A
        // list that takes this for the user's choice would load a song nobody picked. The events
        // are sent directly so that each reason is tested without relying on the window system.
        QFocusEvent out(QEvent::FocusOut, reason);
        QApplication::sendEvent(lstSongs, &out);
        QFocusEvent in(QEvent::FocusIn, reason);
        QApplication::sendEvent(lstSongs, &in);
    }

    EXPECT_EQ(app.jukebox().queue().selectedRow(), -1);
    EXPECT_EQ(app.state().QueueIndex, index);
    EXPECT_EQ(window.windowTitle(), caption);
    EXPECT_TRUE(prompter.texts().isEmpty()) << prompter.texts().join(u'|').toStdString();

    // The keyboard still moves the selection as a click does.
    lstSongs->setFocus();
    QTest::keyClick(lstSongs, Qt::Key_Down);
    // One step down reaches row 1, the second of the two refilled titles, s07. The first was s06
    // from Title_5.
    EXPECT_EQ(app.jukebox().queue().selectedRow(), 1);
    EXPECT_EQ(window.windowTitle(), QStringLiteral("MP3   s07"));
}

TEST_F(JukeboxUiTest, PlayFileTypeDialogChangesTheType) {
    const QString wavs = freshFolder(QStringLiteral("wavs"));
    touch(wavs, {"w.wav"});
    // Row 13 belongs to WAV. With a folder remembered there, the change of type has somewhere to
    // go and a title to show.
    app.state().FolderPerFileType[13] = wavs;
    QString shownDescription;
    // Starts as true so that the check below fails if the steps inside the dialog never ran.
    bool hiddenOptionShown = true;
    // The dialog is modal and trigger() returns only when it closes, so its steps are queued first
    // and run inside the dialog's own event loop. The captured locals are still alive then. The
    // ASSERT inside leaves only the lambda, not the test.
    QTimer::singleShot(0, [&] {
        QWidget* dialog = QApplication::activeModalWidget();
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Play File Type - Audio / Video"));
        // Option 4 is MP3, the type set by the constructor.
        EXPECT_TRUE(dialog->findChild<QRadioButton*>(QStringLiteral("optFileType_4"))->isChecked());
        hiddenOptionShown = dialog->findChild<QRadioButton*>(QStringLiteral("optFileType_3"))->isVisible();
        QTest::mouseClick(dialog->findChild<QRadioButton*>(QStringLiteral("optFileType_1")), Qt::LeftButton);
        // The description has to follow the click at once, so it is read while the dialog is still
        // open.
        shownDescription = dialog->findChild<QLabel*>(QStringLiteral("lbldescription"))->text();
        dialog->findChild<QCheckBox*>(QStringLiteral("chkAutoChange"))->setChecked(false);
        QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("cmdOK")), Qt::LeftButton);
    });

    window.findChild<QAction*>(QStringLiteral("mnuFileType"))->trigger();

    EXPECT_EQ(shownDescription, QStringLiteral("Windows Audio"));
    EXPECT_FALSE(hiddenOptionShown);
    EXPECT_EQ(app.state().config.PlayFileType, QStringLiteral("*.WAV"));
    EXPECT_EQ(app.state().config.AutoDetectFileType, 0);
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Sonarch - File Type : WAV   "));
    EXPECT_EQ(title(0), QStringLiteral("w"));
    // Changing the type saves the queue of the old one, even though it is empty here.
    EXPECT_TRUE(QFile::exists(home + "/Data/SQMP3.dat"));
}

TEST_F(JukeboxUiTest, LoopPopupLightsTheSwitch) {
    auto* chkLoop = find<QToolButton>("chkLoop");
    EXPECT_FALSE(chkLoop->property("loopOn").toBool());
    QTest::mouseClick(chkLoop, Qt::LeftButton);
    // The click opens the menu and returns without waiting for a choice, so the test can pick the
    // entries itself.
    EXPECT_TRUE(find<QMenu>("mnuLoop")->isVisible());
    find<QAction>("mnuLoopSong")->trigger();
    // The property and the check marks must move together: choosing one loop mode ticks that entry
    // alone, and switching off clears both.
    EXPECT_TRUE(chkLoop->property("loopOn").toBool());
    EXPECT_TRUE(find<QAction>("mnuLoopSong")->isChecked());
    EXPECT_FALSE(find<QAction>("mnuLoopSongSet")->isChecked());
    find<QAction>("mnuLoopOff")->trigger();
    EXPECT_FALSE(chkLoop->property("loopOn").toBool());
    EXPECT_FALSE(find<QAction>("mnuLoopSong")->isChecked());
}

TEST_F(JukeboxUiTest, SongSetListTakesTheCornerAndADoubleClickLoadsTheSet) {
    // A song set has the layout of a queue file: folder and title lines, then the type. It lies in
    // the program folder itself and is listed without its extension.
    write(home + "/party.QPL", "/p/\r\none\r\n*.MP3\r\n");
    window.findChild<QAction*>(QStringLiteral("mnuSongSets"))->trigger();
    auto* lstSongSets = find<QListWidget>("lstSongSets");
    EXPECT_TRUE(lstSongSets->isVisible());
    // The list and the photo share one corner, so showing the one has to hide the other.
    EXPECT_FALSE(find<QWidget>("PanelPhoto")->isVisible());
    ASSERT_EQ(lstSongSets->count(), 1);
    EXPECT_EQ(lstSongSets->item(0)->text(), QStringLiteral("party"));

    // The double click loads the set into the empty queue.
    clickRow(lstSongSets, 0, true);
    auto* lstSongs = find<QListWidget>("lstSongs");
    ASSERT_EQ(lstSongs->count(), 1);
    EXPECT_EQ(lstSongs->item(0)->text(), QStringLiteral("one"));
}

TEST_F(JukeboxUiTest, FolderListKeepsTheOpenedFolderAndItsSubfoldersInViewWithWholeReadableRows) {
    auto* Dir1 = find<QListWidget>("Dir1");
    // A deep library: artist, album and a folder holding five subfolders, opened by double
    // clicks one level after the other, as a user goes down.
    QString folder = songs;
    for (const char* level : {"The Lanterns", "Harbour Lights", "Disc One", "Bonus Tracks"}) {
        folder += QLatin1Char('/') + QLatin1String(level);
        QDir().mkpath(folder);
    }
    const QStringList subfolders = {"Acoustic", "Demos", "Live", "Outtakes", "Remixes"};
    for (const QString& sub : subfolders)
        QDir(folder).mkdir(sub);
    // The browser already stands on songs and listed it before these folders were made. Going away
    // and coming back makes it list them.
    app.jukebox().browser().setDirPath(folder);
    app.jukebox().browser().setDirPath(songs);

    // Rows carry leading blanks, so names are compared trimmed. Returns -1 for a name that is not
    // listed.
    const auto rowOf = [Dir1](const QString& name) {
        for (int i = 0; i < Dir1->count(); ++i)
            if (Dir1->item(i)->text().trimmed() == name)
                return i;
        return -1;
    };
    // True only when the whole row lies inside the viewport; a row cut at an edge does not count.
    const auto fullyShown = [Dir1](int row) {
        const QRect rect = Dir1->visualItemRect(Dir1->item(row));
        return Dir1->viewport()->rect().contains(rect);
    };
    QString path = songs;
    for (const char* level : {"The Lanterns", "Harbour Lights", "Disc One", "Bonus Tracks"}) {
        SCOPED_TRACE(level);
        path += QLatin1Char('/') + QLatin1String(level);
        // Looked up anew at every level, because opening a folder fills the list again and the row
        // numbers change.
        const int row = rowOf(QLatin1String(level));
        ASSERT_GE(row, 0);
        // The click needs the row in view. What counts is the position after the click, when the
        // list has scrolled by itself.
        Dir1->scrollToItem(Dir1->item(row));
        clickRow(Dir1, row, true);
        ASSERT_EQ(app.jukebox().browser().dirPath(), path);
        const int current = Dir1->currentRow();
        EXPECT_EQ(Dir1->item(current)->text().trimmed(), QLatin1String(level));
        EXPECT_TRUE(fullyShown(current));
    }
    // The subfolders of the last one follow it in view, as many as the list has rows for.
    const int rowsInView = Dir1->viewport()->height() / Dir1->sizeHintForRow(0);
    // With fewer than four rows the loop below would check too little to mean anything.
    ASSERT_GE(rowsInView, 4);
    for (int i = 0; i < std::min<int>(int(subfolders.size()), rowsInView - 1); ++i) {
        const int row = rowOf(subfolders.at(i));
        // The subfolders must come directly below the opened folder and in name order, with
        // nothing between.
        ASSERT_EQ(row, Dir1->currentRow() + 1 + i) << qPrintable(subfolders.at(i));
        EXPECT_TRUE(fullyShown(row)) << qPrintable(subfolders.at(i));
    }
    // No row is cut at the foot of the list: the rows fill it whole.
    EXPECT_EQ(Dir1->viewport()->height() % Dir1->sizeHintForRow(0), 0);
    // The test run's own temporary folder is left out: its random letters make its width a
    // matter of chance, where the library's folder names above are fixed.
    const QString runFolder = QDir(songs).absolutePath().section(QLatin1Char('/'), -2, -2);
    for (int i = 0; i < Dir1->count(); ++i) {
        const QString text = Dir1->item(i)->text();
        if (text.trimmed().startsWith(runFolder.left(runFolder.size() - 6)))
            continue;
        // U+2026 is the ellipsis: a row that contains it was shortened to fit the list.
        EXPECT_FALSE(text.contains(QChar(0x2026))) << qPrintable(text);
    }
}

TEST_F(JukeboxUiTest, FolderListOpensAFolderOnADoubleClickAndOffersANewOneOnARightClick) {
    QDir(songs).mkdir(QStringLiteral("Live"));
    touch(songs + "/Live", {"encore.mp3"});
    // Away and back again, so that the new folder Live appears in the list.
    app.jukebox().browser().setDirPath(songs + "/Live");
    app.jukebox().browser().setDirPath(songs);
    auto* Dir1 = find<QListWidget>("Dir1");
    // Matched by its end, since the row's text begins with blanks.
    const QList<QListWidgetItem*> live = Dir1->findItems(QStringLiteral("Live"), Qt::MatchEndsWith);
    ASSERT_EQ(live.size(), 1);
    // The open folder is the current row, shown by the last part of its path only.
    EXPECT_EQ(Dir1->currentItem()->text().trimmed(), songs.mid(songs.lastIndexOf('/') + 1));

    clickRow(Dir1, Dir1->row(live.at(0)), true);
    EXPECT_EQ(title(0), QStringLiteral("encore"));

    // The title asked for names the folder just opened, so the new one would be made inside Live.
    QTest::mouseClick(Dir1->viewport(), Qt::RightButton, {}, QPoint(5, 5));
    ASSERT_EQ(prompter.dialogs.size(), 1);
    EXPECT_EQ(prompter.dialogs.at(0).title, QStringLiteral("Add Directory to ") + songs + "/Live");
}

} // namespace
} // namespace sonarch::test
