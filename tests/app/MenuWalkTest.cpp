// Every item of the main window's menus and popups, chosen in the running program where it is
// enabled, has a visible effect: a window opens, a check mark or mode changes, a file is written
// or a message box is shown.
#include "RunningProgram.h"

#include "app/DisplayModes.h"
#include "app/state/Twips.h"
#include "app/ui/MainFrameUi.h"
#include "database/AutoQueueCriteria.h"
#include "database/DatabaseView.h"
#include "database/SongDatabase.h"
#include "jukebox/FolderBrowser.h"
#include "jukebox/Jukebox.h"
#include "jukebox/SongQueue.h"
#include "platform/SettingsStore.h"

#include "support/CdImage.h"
#include "support/RecordingBrowser.h"
#include "support/TestEnvironment.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QSet>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>
#include <map>

namespace sonarch::test {
namespace {

// The program of one row, with what the row's item showed.
struct Walk {
    // Members are built in this order and destroyed in reverse, so the catcher starts after the
    // program it watches and is gone before that program ends.
    RunningProgram program;
    ModalCatcher modals;
    // Filled by the table test just before it chooses the item. The pointers are only compared,
    // never followed, so an entry may outlive its widget.
    QSet<QWidget*> shownBefore;

    Form1& window() { return *program.window; }
    Sonarch& app() { return program.app; }
    QAction* item(const char* name) { return window().menuItem(QLatin1String(name)); }
    // Top-level windows (no menus) shown since the item was chosen, by object name.
    QStringList newWindows() const {
        // Sees only what is visible at the moment of the call: a window that has closed again is
        // absent, and one that was already open before the item was chosen is left out even though
        // it still shows.
        QStringList names;
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (widget->isVisible() && !shownBefore.contains(widget) && !qobject_cast<QMenu*>(widget))
                names << widget->objectName();
        return names;
    }
    // An entry of modals.seen is cut at its first '|', and either part may match: "frmTip|Tip"
    // answers to "frmTip" and to "Tip". The record also covers modal windows that have closed by
    // now; windows that are still open are found through newWindows().
    bool opened(const QString& name) const {
        for (const QString& modal : modals.seen)
            if (modal.section(QLatin1Char('|'), 0, 0) == name || modal.section(QLatin1Char('|'), 1) == name)
                return true;
        return newWindows().contains(name);
    }
    // A part of the box's text is enough, so a check can name a few telling words of a longer
    // question.
    bool boxShown(const QString& text) const {
        for (const RecordingPrompter::Box& box : program.prompter.boxes)
            if (box.text.contains(text))
                return true;
        return false;
    }
    // Unlike boxShown(), this compares the whole title, so a changed caption fails the row.
    bool fileDialogShown(const QString& title) const {
        for (const RecordingPrompter::Dialog& dialog : program.prompter.dialogs)
            if (dialog.title == title)
                return true;
        return false;
    }
    // A missing widget counts as not visible. Qt reports a widget visible only when its ancestors
    // are too, so a panel inside a hidden parent fails as well.
    bool widgetVisible(const char* name) {
        auto* widget = window().findChild<QWidget*>(QLatin1String(name));
        return widget && widget->isVisible();
    }
};

using Check = std::function<bool(Walk&)>;

// The factories from here on return a Check that runs later, possibly many times. They keep the
// bare pointer they were given, so the text must live as long as the table; the string literals
// used there do.
Check dialog(const char* name) {
    return [name](Walk& w) { return w.opened(QLatin1String(name)); };
}
Check box(const char* text) {
    return [text](Walk& w) { return w.boxShown(QLatin1String(text)); };
}
Check fileDialog(const char* title) {
    return [title](Walk& w) { return w.fileDialogShown(QLatin1String(title)); };
}
// The item must exist, as it is used without a null check. With on set to false the row needs a
// preparation that sets the mark first, or the check would hold before anything was chosen.
Check checkMark(const char* item, bool on) {
    return [item, on](Walk& w) { return w.item(item)->isChecked() == on; };
}
Check shown(const char* widget) {
    return [widget](Walk& w) { return w.widgetVisible(widget); };
}

// Takes a pointer because the file's name is only known once the row's preparation has run; a copy
// made while the table is being built would stay empty.
Check browserOpened(QString* file) {
    return [file](Walk&) { return !openedAddress(*file).isEmpty(); };
}

// The disc lookup asks a closed port of this machine, never the internet.
void lookupAtLoopback(Walk&) {
    SettingsStore::setValue("CDDB", "Server", "Name", "127.0.0.1");
    SettingsStore::setValue("CDDB", "Server", "Port", "9");
}

// The Artist column's popup, opened as a user does and closed again (its items stay set up).
void popUpArtistCriteria(Walk& w) {
    QTest::mouseClick(w.window().findChild<QToolButton*>(QStringLiteral("imgDown_3")), Qt::LeftButton);
    w.window().findChild<QMenu*>(QStringLiteral("mnuCriteria"))->hide();
}

// Two songs in the database, the panel open and the Artist cell of "Beta" chosen with its
// column's popup, as a user reaches the criteria popup.
void databasePopup(Walk& w) {
    Sonarch& app = w.app();
    {
        // The block ends this database object's life before OpenDatabaseView() below turns to the
        // same file.
        SongDatabase db(QStringLiteral("walk"));
        ASSERT_TRUE(db.open(app.state().config.DatabasePath));
        for (const char* artist : {"Beta", "Alpha"})
            ASSERT_TRUE(
                db.insertRecord({{QStringLiteral("Path"), QStringLiteral("/m")},
                                 {QStringLiteral("File"), QString::fromLatin1(artist).toLower()},
                                 {QStringLiteral("Artist"), QString::fromLatin1(artist)},
                                 {QStringLiteral("Path\\File"), QStringLiteral("/m/%1.mp3").arg(artist)}}));
    }
    app.database().OpenDatabaseView();
    QTest::mouseClick(w.window().findChild<QToolButton*>(QStringLiteral("imgDataBase")), Qt::LeftButton);
    auto* grid = w.window().findChild<QTableView*>(QStringLiteral("DBGrid1"));
    ASSERT_NE(grid, nullptr);
    // Column 3 belongs to the button imgDown_3 that popUpArtistCriteria() clicks. The cell has to
    // be current before the popup opens, since the popup's items act on the chosen cell.
    grid->setCurrentIndex(grid->model()->index(0, 3));
    popUpArtistCriteria(w);
}

// The same with the cell already added to the Auto-Queue criteria.
void databasePopupWithCriterion(Walk& w) {
    // Leaves exactly one criterion behind. The mnuExclude row therefore expects two afterwards,
    // and the mnuFilterAutoSet row expects one of the two songs to remain.
    databasePopup(w);
    w.item("mnuAdd")->trigger();
    popUpArtistCriteria(w);
}

// A missing label gives an empty text, so a comparison with "1" fails the row instead of crashing
// the test.
QString label(Walk& w, const char* name) {
    auto* widget = w.window().findChild<QLabel*>(QLatin1String(name));
    return widget ? widget->text() : QString();
}

void queueOf(Walk& w, const QStringList& titles) {
    const QString folder = freshFolder("queue") + QLatin1Char('/');
    for (const QString& title : titles) {
        QFile file(folder + title + QStringLiteral(".MP3"));
        file.open(QIODevice::WriteOnly);
    }
    for (const QString& title : titles)
        w.app().jukebox().queue().Append(folder, title);
}

// The item is the action's object name, and effect is used only in the failure message. The check
// is polled, so it must only read and change nothing. A row without a preparation leaves prepare
// empty, which the test tests for before calling it.
struct Row {
    const char* item;
    const char* effect;
    Check check;
    std::function<void(Walk&)> prepare = {};
};

// First proves that the lists below account for the menus' items, then runs each row in a program
// of its own, so no row depends on what an earlier one changed or on the order of the table.
TEST(MenuWalk, EveryEnabledItemOfTheMenusAndPopupsHasAVisibleEffect) {
    QByteArray pcm;
    // Set before any program is built, so that each of them finds the disc image.
    qputenv("SONARCH_CD_DEVICE", writeCdImage(freshFolder("disc"), {75 * 3, 75 * 2}, pcm).toLocal8Bit());
    // Static so that the preparations can assign it without capturing it, while browserOpened()
    // holds its address.
    static QString browserFile;
    // Both the starting queue of the mnuRandom row and the order its result must differ from.
    const QStringList sortedTitles = {"a", "b", "c", "d", "e", "f", "g", "h"};

    const std::vector<Row> table = {
        // File
        {"mnuFileType", "the play file type dialog", dialog("frmFileType")},
        {"mnuSaveSongSet", "asks for the set's file", fileDialog("Save Song Set"),
         [](Walk& w) { queueOf(w, {"one"}); }},
        {"mnuLoadSongSet", "asks for a set's file", fileDialog("Load Song Set")},
        {"mnuCreateDatabase", "asks for the new database's file", fileDialog("Create New Database")},
        {"mnuDefaultDatabase", "asks for the database file", fileDialog("Set Default Database")},
        {"mnuQuit", "the window closes and the configuration is written",
         [](Walk& w) {
             // Both are needed: a window that merely hides, or a file written while the window
             // stays, is not a proper quit.
             return !w.window().isVisible() && QFile::exists(w.app().state().ProgramFolder + "/Config.dat");
         }},
        // View
        {"mnuSongInfo", "the file details panel", shown("PanelSongInfo"),
         [](Walk& w) { w.item("mnuPhoto")->trigger(); }},
        {"mnuPhoto", "the photo panel", shown("PanelPhoto"),
         [](Walk& w) { w.item("mnuSongInfo")->trigger(); }},
        {"mnuSongSets", "the song set list", shown("lstSongSets")},
        {"mnuCDDB", "the disc lookup window", dialog("frmCDDB"), lookupAtLoopback},
        {"mnuWeb", "the web links window", dialog("frmWeb")},
        {"mnuStations", "the web radio window", dialog("frmStations")},
        {"mnuMiniPlayer", "the mini player", dialog("FrmMiniPlayer")},
        // Encode/Decode
        {"mnuCdToWav", "the CD to WAV mode with the disc's tracks", checkMark("mnuCdToWav", true)},
        {"mnuCDtoMP3", "the CD to MP3 mode with the encoder panel",
         [](Walk& w) { return w.item("mnuCDtoMP3")->isChecked() && w.widgetVisible("PanelCdToMP3"); }},
        {"mnuCDtoWMA", "the CD to WMA mode with the encoder panel",
         [](Walk& w) { return w.item("mnuCDtoWMA")->isChecked() && w.widgetVisible("PanelCdToMP3"); }},
        {"mnuConvertFromFile", "the conversion choice dialog", dialog("frmConvert")},
        {"mnuLineIn", "the device encoding window", dialog("frmLineIn")},
        // Options
        {"mnuMainSetup", "the Setup dialog", dialog("frmSetup")},
        {"mnuAutoMix", "the DJ mix dialog", dialog("frmDJMix")},
        {"mnuFilingSystem", "the filing system dialog", dialog("frmDirectories")},
        {"mnuSelectSkin", "a folder dialog for the skin",
         fileDialog("Select Directory containing the required skin (Double Click)")},
        {"mnuSelectSkinPlayer", "a folder dialog for the mini player's skin",
         fileDialog("Select Directory containing the required skin (Double Click)")},
        {"mnuStopAfterSong", "its check mark", checkMark("mnuStopAfterSong", true)},
        {"mnuGoToDefault", "the folder list moves to the default directory",
         [](Walk& w) {
             // cleanPath() drops a trailing slash, so "/x/default/" and "/x/default" compare
             // equal; the preparation sets the directory with the slash.
             return QDir::cleanPath(w.app().jukebox().browser().dirPath()) ==
                    QDir::cleanPath(w.app().state().config.DefaultDirectory);
         },
         [](Walk& w) {
             // Changed only after the program has started, and to a new folder, so the list cannot
             // be there already when the item is chosen.
             w.app().state().config.DefaultDirectory = freshFolder("default") + QLatin1Char('/');
         }},
        // Help
        {"mnuContents", "the help page in the browser", browserOpened(&browserFile),
         [](Walk&) { browserFile = recordingBrowser(); }},
        {"mnuAbout", "the About window", dialog("FrmGeneral")},
        {"mnuTips", "the tip of the day", dialog("frmTip")},
        {"mnuUpdates", "the updates page in the browser", browserOpened(&browserFile),
         [](Walk&) { browserFile = recordingBrowser(); }},
        {"mnuFreeSoftware", "the free software page in the browser", browserOpened(&browserFile),
         [](Walk&) { browserFile = recordingBrowser(); }},
        // Loop popup
        {"mnuLoopSongSet", "its check mark", checkMark("mnuLoopSongSet", true)},
        {"mnuLoopSong", "its check mark", checkMark("mnuLoopSong", true)},
        {"mnuLoopOff", "the loop check marks go", checkMark("mnuLoopSong", false),
         [](Walk& w) { w.item("mnuLoopSong")->trigger(); }},
        // Shuffle popup
        {"mnuOrdered", "the queue in title order",
         [](Walk& w) {
             // The queue was filled as c, a, b, so this order can only come from sorting.
             return w.app().jukebox().queue().titles() == QStringList{"a", "b", "c"};
         },
         [](Walk& w) {
             queueOf(w, {"c", "a", "b"});
         }},
        {"mnuRandom", "the queue shuffled",
         [sortedTitles](Walk& w) {
             // Sorting a copy proves that no title was lost or doubled; comparing the original
             // proves that the order changed. So b, a, c, d, e, f, g, h passes and a to h
             // untouched fails. If all orders are equally likely, eight titles come back unchanged
             // once in 40320 shuffles.
             const QStringList titles = w.app().jukebox().queue().titles();
             QStringList sorted = titles;
             sorted.sort();
             return sorted == sortedTitles && titles != sortedTitles;
         },
         [sortedTitles](Walk& w) { queueOf(w, sortedTitles); }},
        // Play bar popup
        {"mnuMaximize", "the full window again",
         [](Walk& w) { return w.window().findChild<MainFrameUi*>()->heightTwips() == 7200; },
         [](Walk& w) { w.window().StickOnly(); }},
        // Photo popup
        {"mnuPhotoSquare", "the square photo",
         [](Walk& w) { return w.app().state().config.PhotoWidth == DisplayModes::kSquarePhoto; }},
        {"mnuPhotoRectangle", "the wide photo",
         [](Walk& w) { return w.app().state().config.PhotoWidth == DisplayModes::kWidePhoto; },
         [](Walk& w) { w.item("mnuPhotoSquare")->trigger(); }},
        // Database criteria popup
        {"mnuFilter", "the grid filtered by the chosen cell",
         [](Walk& w) { return label(w, "lblRecords") == QStringLiteral("1"); }, databasePopup},
        {"mnuAdd", "the Auto-Queue criteria get the cell",
         [](Walk& w) { return w.app().database().criteria().items().size() == 1; }, databasePopup},
        {"mnuExclude", "the Auto-Queue criteria exclude the cell",
         [](Walk& w) { return w.app().database().criteria().items().size() == 2; },
         databasePopupWithCriterion},
        {"mnuFilterAutoSet", "the grid filtered by the criteria",
         [](Walk& w) { return label(w, "lblRecords") == QStringLiteral("1"); }, databasePopupWithCriterion},
        {"mnuClearCriteria", "asks before clearing the criteria", box("Clear Criteria"), databasePopup},
        {"mnuViewCriteria", "the criteria window", dialog("FrmGeneralPages"), databasePopup},
        {"mnuSearch", "the search window", dialog("frmFound"), databasePopup},
    };

    // Items whose work is still being built, each with the work that builds it. Move an item
    // into the table when its work lands.
    const std::map<QString, const char*> pending = {};
    // Items with no effect to look for here, and why.
    const std::map<QString, const char*> exceptions = {
        {"mnuShuffleCancel", "only closes the shuffle popup"},
        {"SQuit", "ends the process at once (Form1Menus.PlayBarPopupQuitEndsAtOnceWithoutSaving)"},
        {"mnuVU", "enabled only when the mixer reports a VU meter, which the test sink does not"},
        // Hidden items: never shown to the user; Setup and the configuration set them.
        {"mnuSetTimer", "hidden"},
        {"mnuTimerOn", "hidden"},
        {"mnuInternal", "hidden"},
        {"mnuBlade", "hidden"},
        {"mnuUseLameEncoder", "hidden"},
        {"mnuXing", "hidden"},
    };

    // Every item of every menu and popup is in exactly one of the three lists.
    {
        // This program serves only to list the actions and ends with the block, before the rows
        // build theirs.
        RunningProgram program;
        QStringList missing;
        for (QAction* action : program.window->findChildren<QAction*>()) {
            bool inMenu = false;
            // An action counts when at least one menu holds it; those that sit only on a toolbar
            // or on the window itself are passed over.
            for (QObject* owner : action->associatedObjects())
                inMenu = inMenu || qobject_cast<QMenu*>(owner);
            // Separators and the titles that merely open a submenu have nothing to choose; the
            // submenu's own items are still reached, as findChildren() searches all levels.
            if (!inMenu || action->isSeparator() || action->menu())
                continue;
            const QString name = action->objectName();
            // The maps add 0 or 1 each and the loop adds one for each row of that name. An item in
            // no list gives 0, and one both in the table and among the exceptions gives 2; only 1
            // passes.
            int lists = int(pending.count(name) + exceptions.count(name));
            for (const Row& row : table)
                lists += name == QLatin1String(row.item);
            if (lists != 1)
                missing << name;
        }
        // An EXPECT, so the rows still run when the lists are wrong, and the joined names report
        // all such items at once.
        EXPECT_EQ(missing.join(' '), QString()) << "items in no list or in several";
    }

    for (const Row& row : table) {
        SCOPED_TRACE(row.item);
        Walk walk;
        // Set before the wait below lets events run, so that the deferred start already sees it.
        walk.app().state().config.ShowTipsAtStart = 0;
        // The first activation and the deferred start run before the user can choose anything.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                // The first activation being done does not mean that the deferred part has run,
                // hence both conditions.
                const auto& start = walk.app().state().start;
                return start.FirstActivationDone && !start.DeferredStartPending;
            },
            3000));
        // Calling an empty std::function throws, so rows without a preparation are skipped here.
        if (row.prepare)
            row.prepare(walk);
        // Lets events the preparation left behind run now, so that their effects fall before the
        // records are cleared and not into the item's own.
        QTest::qWait(20);
        // What the preparation showed must not count for the item: from here on the records hold
        // only what comes after.
        walk.modals.seen.clear();
        walk.program.prompter.boxes.clear();
        walk.program.prompter.dialogs.clear();
        // The main window and whatever the preparation left open go into the set, so newWindows()
        // reports neither.
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (widget->isVisible())
                walk.shownBefore << widget;
        QAction* action = walk.item(row.item);
        ASSERT_NE(action, nullptr);
        // Triggering a disabled QAction does nothing, so this message tells an item that cannot be
        // reached from one that is reached but has no effect.
        EXPECT_TRUE(action->isEnabled() && action->isVisible()) << "not reachable";
        // A dialog with its own event loop keeps this call from returning until it has closed,
        // which is why opened() also consults the record of modal windows.
        action->trigger();
        // Effects may arrive through later events, so the check is repeated for up to two seconds
        // and passes as soon as it holds once. A failure here lets the next row run.
        EXPECT_TRUE(QTest::qWaitFor([&] { return row.check(walk); }, 2000))
            << row.item << ": no " << row.effect << "; modal: " << walk.modals.seen.join(',').toStdString()
            << "; boxes: " << walk.program.prompter.texts().join('|').toStdString();
    }
    // The variable belongs to the whole process, and later tests must not find this disc.
    qunsetenv("SONARCH_CD_DEVICE");
}

} // namespace
} // namespace sonarch::test

namespace sonarch::test {
namespace {

// Convert From File in the modes it leads to: chosen again after leaving a mode, it opens its
// dialog again (its check mark is kept in one place).
TEST(MenuWalk, ConvertFromFileOpensItsDialogAgainAfterEachEncoderMode) {
    // Each key is the object name of the choice to click in frmConvert.
    for (const char* key : {"WAVtoMP3", "MP3toWAV", "WAVtoWMA", "AVItoWMV"}) {
        SCOPED_TRACE(key);
        RunningProgram program;
        program.app.state().config.ShowTipsAtStart = 0;
        QStringList dialogs;
        // Declared after the list its handler writes to, so the timer is destroyed first and
        // cannot fire into a list that is gone.
        QTimer driver;
        driver.setInterval(20);
        // A modal dialog holds trigger() in its own event loop, where the lines after it cannot
        // run but timers still do. The handler therefore operates the dialogs from inside, and
        // ticks without a modal window do nothing.
        QObject::connect(&driver, &QTimer::timeout, [&] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            // A dialog still open at the next tick is noted again, so the test asks whether a name
            // is contained and does not count.
            dialogs << dialog->objectName();
            if (dialog->objectName() == QLatin1String("frmConvert")) {
                // The choice has to be made before OK, which accepts whatever is selected at that
                // moment.
                dialog->findChild<QAbstractButton*>(QLatin1String(key))->click();
                dialog->findChild<QAbstractButton*>(QStringLiteral("cmdOK"))->click();
            } else {
                // Any other modal window is dismissed, so that it cannot keep trigger() from
                // returning.
                dialog->reject();
            }
        });
        // Has to run before the first trigger(), which may not return until the handler has
        // answered the dialog.
        driver.start();
        QAction* item = program.window->menuItem(QStringLiteral("mnuConvertFromFile"));
        item->trigger();
        EXPECT_TRUE(item->isChecked()) << "the mode is on";
        // Choosing the item while its mode is on leaves the mode, so the three calls go on, off
        // and on again.
        item->trigger();
        EXPECT_FALSE(item->isChecked()) << "the mode is left";
        // Drops the frmConvert noted at the first choice, which would otherwise satisfy the check
        // below even if the dialog did not open again.
        dialogs.clear();
        item->trigger();
        EXPECT_TRUE(dialogs.contains(QStringLiteral("frmConvert"))) << dialogs.join(',').toStdString();
        EXPECT_TRUE(item->isChecked()) << "the mode is on again";
    }
}

} // namespace
} // namespace sonarch::test
