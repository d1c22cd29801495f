/*
 * Runs the whole program on a folder of real song files and checks the song details panel against
 * the bytes on disk. Each test writes its files, browses to the folder, presses a title box to
 * queue a song, and then uses the panel's update button. What the panel shows is compared as one
 * value, and the files are read back to prove which bytes an update changed. A song has to be
 * loaded from the queue, not merely queued, before the panel will edit it.
 */
#include "app/RunningProgram.h"

#include "app/state/Id3v1Tag.h"
#include "jukebox/FolderBrowser.h"
#include "jukebox/Jukebox.h"
#include "support/AwkwardTags.h"
#include "support/FileBytes.h"
#include "support/Mp3Fixture.h"
#include "support/QtPrinters.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace sonarch::test {
namespace {

// The file-details panel of the running program, on a folder of songs.
class FileDetailsProgramTest : public ::testing::Test {
protected:
    // Skips the test when no MP3 data could be made. Otherwise it selects MP3 files and waits up
    // to five seconds, with events still running, until folder changes are handled; browsing
    // sooner would go unnoticed.
    void SetUp() override {
        if (shortMp3Bytes().isEmpty())
            GTEST_SKIP() << "no MP3 encoder";
        program.app.state().config.PlayFileType = QStringLiteral("*.MP3");
        // The folder handlers wait for the main window's first activation.
        ASSERT_TRUE(QTest::qWaitFor([this] { return program.app.state().start.FolderEventsOn; }, 5000));
    }

    template <class T = QWidget> T* find(const char* name) {
        T* widget = program.window->findChild<T*>(QLatin1String(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
    void browse(const QString& folder) { ASSERT_TRUE(program.app.jukebox().browser().setDirPath(folder)); }
    // Presses the title box that shows title; false when none does.
    bool pressTitle(const QString& title) {
        // Title boxes are named Title_0 to Title_11. findChild is used directly so that an absent
        // box is passed over instead of being recorded as a failure.
        for (int box = 0; box < 12; ++box) {
            auto* label = program.window->findChild<QLabel*>(QStringLiteral("Title_%1").arg(box));
            if (label && label->text() == title) {
                QTest::mouseClick(label, Qt::LeftButton);
                return true;
            }
        }
        return false;
    }
    // An item view receives its mouse events on the viewport, and visualItemRect() gives viewport
    // coordinates, so the click must go there and not to the list itself. The row must exist.
    void clickQueueRow(int row) {
        auto* list = find<QListWidget>("lstSongs");
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualItemRect(list->item(row)).center());
    }
    // Gathers the six fields in the order ShownTag declares them, so one comparison covers the
    // whole panel. The genre is the row in the combo box, -1 when none is chosen.
    ShownTag panel() {
        return {find<QLineEdit>("txtTitle")->text(),
                find<QLineEdit>("txtArtist")->text(),
                find<QLineEdit>("txtAlbum")->text(),
                find<QLineEdit>("txtYear")->text(),
                find<QPlainTextEdit>("txtComment")->toPlainText(),
                find<QComboBox>("cboGenre")->currentIndex()};
    }
    void pressUpdate() { QTest::mouseClick(find<QToolButton>("cmdUpdateTag"), Qt::LeftButton); }
    // The panel as drawn, saved when SONARCH_SCREENSHOTS names a folder.
    void screenshot(const QString& name) {
        // With the variable unset nothing is drawn or saved. For the name "nothing loaded" the
        // picture is PanelSongInfo-nothing loaded.png; the folder must already exist.
        const QByteArray folder = qgetenv("SONARCH_SCREENSHOTS");
        if (!folder.isEmpty())
            find("PanelSongInfo")
                ->grab()
                .save(QString::fromLocal8Bit(folder) + QStringLiteral("/PanelSongInfo-") + name +
                      QStringLiteral(".png"));
    }

    RunningProgram program;
};

TEST_F(FileDetailsProgramTest, UpdateWithNoEntryLoadedWritesNothing) {
    const QString folder = freshFolder(QStringLiteral("songs"));
    // The song carries a full tag, so an update that wrote the empty boxes would visibly wipe it.
    const QByteArray song = shortMp3Bytes() + id3Block("Title", "Artist", "Album", "1999", "Comment", 17);
    const QString path = writeFile(folder + QStringLiteral("/Song.mp3"), song);
    browse(folder);
    ASSERT_TRUE(pressTitle(QStringLiteral("Song")));
    auto* queue = find<QListWidget>("lstSongs");
    ASSERT_EQ(queue->count(), 1);
    // The press queued the song without making it the current row, which is the situation this
    // test needs.
    EXPECT_EQ(queue->currentRow(), -1);
    program.window->menuItem(QStringLiteral("mnuSongInfo"))->trigger();
    ASSERT_TRUE(find("PanelSongInfo")->isVisible());
    EXPECT_EQ(panel(), (ShownTag{"", "", "", "", "", -1}));
    EXPECT_FALSE(find<QToolButton>("cmdUpdateTag")->isEnabled());
    screenshot(QStringLiteral("nothing loaded"));

    // The button is disabled, so the press must have no effect: the file stays identical and no
    // message box appears.
    pressUpdate();
    EXPECT_EQ(readFile(path), song) << "the file keeps every field the user was never shown";
    EXPECT_TRUE(program.prompter.boxes.isEmpty());

    // Typed into the empty boxes, still nothing is loaded: no file receives them.
    QTest::keyClicks(find<QLineEdit>("txtTitle"), "Typed");
    pressUpdate();
    EXPECT_EQ(readFile(path), song);
}

TEST_F(FileDetailsProgramTest, EachAwkwardTagShowsCleanlyAndAnEditWritesOnlyThatField) {
    const QString folder = freshFolder(QStringLiteral("awkward"));
    const QList<AwkwardTagFile> set = writeAwkwardTagFiles(folder);
    browse(folder);
    for (const AwkwardTagFile& file : set) {
        SCOPED_TRACE(file.name);
        const QString path = folder + QLatin1Char('/') + file.fileName;
        // Title boxes show the file name without its last extension, so Song.mp3 is looked up as
        // Song.
        const QString title = file.fileName.left(file.fileName.lastIndexOf(QLatin1Char('.')));
        // Clears the previous file's entry, so that row 0 below is the song just pressed.
        QTest::mouseClick(find<QToolButton>("cmdDeleteAll"), Qt::LeftButton);
        ASSERT_TRUE(pressTitle(title));
        clickQueueRow(0); // loads the song, as a user picks a queued song
        ShownTag expected = file.shown;
        // The panel is expected to show a genre only for a tagged file with a number below 80: 17
        // stays 17, while 80 or an untagged file gives -1.
        expected.genre = file.tagged && file.shown.genre < 80 ? file.shown.genre : -1;
        EXPECT_EQ(panel(), expected);
        EXPECT_TRUE(find<QToolButton>("cmdUpdateTag")->isEnabled());
        screenshot(QString::fromLatin1(file.name));

        // Unchanged boxes keep every byte another program wrote.
        pressUpdate();
        if (file.tagged) {
            EXPECT_EQ(readFile(path), file.bytes);
        }

        auto* box = find<QLineEdit>("txtArtist");
        box->selectAll();
        QTest::keyClick(box, Qt::Key_Backspace); // a full box takes no typing over its selection
        QTest::keyClicks(box, "Edited");
        pressUpdate();
        const QByteArray written = readFile(path);
        // A tagged file keeps its size, and an untagged one gains a single 128-byte block even
        // though update was pressed twice.
        ASSERT_EQ(written.size(), file.bytes.size() + (file.tagged ? 0 : 128));
        // Compares all the bytes ahead of the tag. For a tagged file of 1000 bytes that is the
        // first 872; for an untagged one it is all 1000, with the new block after them.
        EXPECT_EQ(written.left(file.bytes.size() - (file.tagged ? 128 : 0)),
                  file.bytes.left(file.bytes.size() - (file.tagged ? 128 : 0)))
            << "nothing before the tag changes";
        const QByteArray block = written.right(128);
        // The artist field is padded with spaces, not zero bytes: "Edited" is followed by 24 of
        // them.
        EXPECT_EQ(block.mid(Id3v1Tag::kArtistOffset, 30), QByteArray("Edited").leftJustified(30, ' '));
        if (file.tagged) {
            // The expected block is the original with only the artist's 30 bytes exchanged, so any
            // other field rewritten with different padding fails the comparison.
            QByteArray others = file.bytes.right(128);
            others.replace(Id3v1Tag::kArtistOffset, 30, QByteArray("Edited").leftJustified(30, ' '));
            EXPECT_EQ(block, others) << "the fields the user did not edit keep their bytes";
        } else {
            // A new block has its other text fields empty and genre 0, although the panel showed
            // no genre.
            EXPECT_EQ(block, id3Block("", "Edited", "", "", "", 0));
        }
        EXPECT_EQ(find<QLineEdit>("txtArtist")->text(), QStringLiteral("Edited"));
    }
    // Checked once after the loop, so a message raised for any of the files fails the test.
    EXPECT_TRUE(program.prompter.boxes.isEmpty()) << program.prompter.texts().join('|').toStdString();
}

} // namespace
} // namespace sonarch::test
