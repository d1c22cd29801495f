// The program's file dialogs, opened from their menus and keys as a user opens them: each starts
// in its own folder, centred on the main window, at a size that shows its columns whole.
#include "app/Sonarch.h"
#include "app/ui/Form1.h"
#include "jukebox/Jukebox.h"
#include "jukebox/SongQueue.h"
#include "skins/DefaultSkins.h"

#include "support/ProgramWindows.h"
#include "support/TestEnvironment.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QHeaderView>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QToolBar>
#include <QTreeView>

#include <gtest/gtest.h>

#include <functional>

using namespace sonarch;

namespace {

// Runs the real program with its main window, without a recording prompter, so that the menus open
// real file dialogs. The members are built in the order they are declared, so the window already
// exists when the constructor's body loads the program.
class FileDialogsTest : public ::testing::Test {
protected:
    // The folder is set first because Load works from it. Tips are switched off after Load, so
    // nothing it puts into the configuration replaces that, and before the window starts.
    FileDialogsTest() {
        app.state().ProgramFolder = home;
        DefaultSkins::writeMissing(home);
        app.Load();
        app.state().config.ShowTipsAtStart = 0;
        window.Form1Init();
    }
    void SetUp() override {
        QSignalSpy activated(&app, &Sonarch::activated);
        // The signal comes from the event loop after construction. An ASSERT may stand here but
        // not in the constructor, because it returns from the function.
        ASSERT_TRUE(activated.wait(3000));
        // In the middle of the screen, where a dialog centred on it has room.
        window.move(window.screen()->availableGeometry().center() - window.rect().center());
        // Gives the window system time to carry out the move before positions are compared.
        QTest::qWait(50);
    }

    // Runs open, which shows the program's own file dialog (no prompter is recorded), checks the
    // dialog and closes it.
    void checkDialog(const std::string& what, const QString& folder, const std::function<void()>& open) {
        test::checkWindowOpenedBy(open, QStringLiteral("CommonDialog1"), [&](QWidget* opened) {
            auto* dialog = qobject_cast<QFileDialog*>(opened);
            // Leaves only this lambda when the window is not a file dialog, so check() never gets
            // a null dialog.
            ASSERT_NE(dialog, nullptr) << what;
            check(what, folder, *dialog);
        });
    }

    void check(const std::string& what, const QString& folder, QFileDialog& dialog) {
        // Canonical paths resolve symbolic links, so one folder reached by two names still
        // compares equal.
        EXPECT_EQ(QDir(dialog.directory()).canonicalPath(), QDir(folder).canonicalPath()) << what;
        const QPoint offset = dialog.frameGeometry().center() - window.frameGeometry().center();
        // The horizontal and vertical distances are added: 5 and 3 pixels pass, 5 and 4 do not.
        EXPECT_LE(offset.manhattanLength(), 8) << what << ": not centred on the main window";
        EXPECT_TRUE(dialog.screen()->availableGeometry().contains(dialog.frameGeometry())) << what;
        // Qt's own file dialog gives its detail list this name; a native dialog has no such child.
        auto* details = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
        ASSERT_NE(details, nullptr) << what;
        ASSERT_TRUE(details->isVisible()) << what << ": the dialog does not show its columns";
        const QHeaderView* header = details->header();
        int used = 0;
        for (int section = 0; section < header->count(); ++section) {
            if (header->isSectionHidden(section))
                continue;
            const QString title = header->model()->headerData(section, Qt::Horizontal).toString();
            // The size hint is the width the header needs to show the column's title in full.
            EXPECT_GE(header->sectionSize(section), header->sectionSizeHint(section))
                << what << ": column " << title.toStdString() << " cut";
            used += header->sectionSize(section);
        }
        EXPECT_GE(header->sectionSize(0), 220) << what << ": the name column is too narrow for a name";
        // A sum wider than the viewport would need scrolling sideways to see the last column.
        EXPECT_LE(used, details->viewport()->width()) << what << ": the columns run past the view";
        // Pictures are saved only when this variable names a folder, which must already exist; the
        // first one is FileDialog-SaveSongSet.png.
        const QString shots = qEnvironmentVariable("SONARCH_SCREENSHOTS");
        if (!shots.isEmpty())
            dialog.grab().save(shots + QStringLiteral("/FileDialog-") + QString::fromStdString(what) +
                               QStringLiteral(".png"));
    }

    QString home = test::freshProgramFolder();
    Sonarch app;
    Form1 window{app};
};

TEST_F(FileDialogsTest, MenuAndEditorFileDialogsShowTheirColumnsWholeInTheirFolder) {
    // The queued song lies in another folder than home, so a dialog that followed the song would
    // fail the folder check.
    const QString music = test::freshFolder(QStringLiteral("Music"));
    app.jukebox().queue().Append(music + QLatin1Char('/'), QStringLiteral("Harbour Lights"));
    checkDialog("SaveSongSet", home, [&] { window.menuItem(QStringLiteral("mnuSaveSongSet"))->trigger(); });
    checkDialog("LoadSongSet", home, [&] { window.menuItem(QStringLiteral("mnuLoadSongSet"))->trigger(); });
    checkDialog("SelectMainSkin", home, [&] { window.menuItem(QStringLiteral("mnuSelectSkin"))->trigger(); });

    QTest::mouseClick(window.findChild<QWidget*>(QStringLiteral("imgEditInfo")), Qt::LeftButton);
    auto* toolbar = window.findChild<QToolBar*>(QStringLiteral("Toolbar"));
    ASSERT_NE(toolbar, nullptr);
    // Finds a toolbar action by its object name and gives null when there is none. The cast there
    // gives both returns the same type, which the lambda needs.
    const auto key = [toolbar](const char* name) {
        for (QAction* action : toolbar->actions())
            if (action->objectName() == QLatin1String(name))
                return action;
        return static_cast<QAction*>(nullptr);
    };
    checkDialog("EditorLoad", home, [&] { key("load")->trigger(); });
}

} // namespace
