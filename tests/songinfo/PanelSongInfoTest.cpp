/*
 * Drives the tag panel with simulated keys and clicks and checks both its widgets and the MP3
 * bytes on disk. Panel and tag operations share one FileDetails: typing in a box changes it, and
 * changing it updates the box. Loading goes from the host's entry list through GetTag into that
 * state, and a click on the update button sends the boxes back to the file. A file has to be
 * loaded before the button can write to it, by GetTag or by the refresh that SaveID3 performs.
 */
#include "songinfo/ui/PanelSongInfo.h"

#include "app/state/Id3v1Tag.h"

#include "songinfo/FakeTagHost.h"
#include "songinfo/FileDetails.h"
#include "songinfo/Genres.h"
#include "songinfo/TagOperations.h"
#include "support/FileBytes.h"
#include "support/Mp3Fixture.h"
#include "support/QtPrinters.h"
#include "support/RecordingPrompter.h"
#include "support/TestEnvironment.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace sonarch;
using namespace sonarch::test;

namespace {

class PanelSongInfoTest : public ::testing::Test {
protected:
    // Showing the state object is what makes the panel appear, so the fixture never calls show()
    // on the panel itself. The fatal assertion ends a test early if that link fails, before input
    // goes to a hidden widget.
    void SetUp() override {
        details.ShowFileDetails();
        ASSERT_TRUE(panel.isVisible());
    }

    // Looks a child up by object name and type. A wrong name or type records a failure but still
    // returns null, and callers use the pointer at once, so renaming a control in the form means
    // renaming it here too.
    template <typename T> T* control(const char* name) {
        T* found = panel.findChild<T*>(QLatin1String(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }

    QString caption(const char* name) { return control<QLabel>(name)->text(); }
    // isVisibleTo asks whether the control would show if the panel did, so the answer concerns the
    // control's own hidden flag and not the state of the window.
    bool shown(const char* name) { return control<QWidget>(name)->isVisibleTo(&panel); }

    // Declaration order matters: tags is built from details and host, and panel from details and
    // tags, so each must come after what it is given. Destruction then runs the other way round.
    FileDetails details;
    FakeTagHost host;
    TagOperations tags{details, host};
    PanelSongInfo panel{details, tags};
    RecordingPrompter prompter;
};

TEST_F(PanelSongInfoTest, TypingStopsAtTheFieldWidthButEditingKeysStillWork) {
    auto* title = control<QLineEdit>("txtTitle");
    // Of 35 typed letters the first 30 stay, which is the width of the title field on disk.
    QTest::keyClicks(title, QString(35, 'a'));
    EXPECT_EQ(title->text(), QString(30, 'a'));
    // Backspace must still work in a full box. It leaves 29 letters, so "b" takes the free place
    // and "c" is refused again.
    QTest::keyClick(title, Qt::Key_Backspace);
    QTest::keyClicks(title, "bc");
    EXPECT_EQ(title->text(), QString(29, 'a') + "b");
    EXPECT_EQ(details.title(), title->text());

    auto* year = control<QLineEdit>("txtYear");
    QTest::keyClicks(year, "19999");
    EXPECT_EQ(year->text(), "1999");

    auto* comment = control<QPlainTextEdit>("txtComment");
    QTest::keyClicks(comment, "one");
    // Return is swallowed in the comment box, so the two words join without a line break.
    QTest::keyClick(comment, Qt::Key_Return);
    QTest::keyClicks(comment, "two");
    EXPECT_EQ(comment->toPlainText(), "onetwo");
    EXPECT_EQ(details.comment(), "onetwo");
}

TEST_F(PanelSongInfoTest, ShowsTheTagOfTheEntryAndWritesWhatTheUserTyped) {
    const QString path = writeFile(freshFolder() + "/song.mp3", shortMp3Bytes());
    host.entries = {path};
    // SaveID3 takes the album before the artist, while id3Block takes the artist first. The save
    // also reloads the current entry into the panel, which is why the boxes below are filled
    // without a call to GetTag.
    ASSERT_TRUE(tags.SaveID3(path, "Title", "Album", "Artist", "2005", "Comment", 14));

    EXPECT_EQ(control<QLineEdit>("txtTitle")->text(), "Title");
    EXPECT_EQ(control<QLineEdit>("txtAlbum")->text(), "Album");
    EXPECT_EQ(control<QLineEdit>("txtArtist")->text(), "Artist");
    EXPECT_EQ(control<QLineEdit>("txtYear")->text(), "2005");
    EXPECT_EQ(control<QPlainTextEdit>("txtComment")->toPlainText(), "Comment");
    EXPECT_EQ(control<QComboBox>("cboGenre")->currentText(), "R& B");

    auto* artist = control<QLineEdit>("txtArtist");
    // With the old text selected, the first typed letter replaces "Artist" instead of being added
    // to it.
    artist->selectAll();
    QTest::keyClicks(artist, "Zo");
    // keyClicks works from ASCII characters, so the accented letter is sent as event text with an
    // unknown key code.
    QTest::sendKeyEvent(QTest::Click, artist, Qt::Key_unknown, QString::fromUtf8("ë"), Qt::NoModifier);
    control<QComboBox>("cboGenre")->setCurrentIndex(29);
    QTest::mouseClick(control<QToolButton>("cmdUpdateTag"), Qt::LeftButton);

    const std::optional<Id3v1Tag> written = Id3v1Tag::readFromFile(path);
    ASSERT_TRUE(written.has_value());
    EXPECT_EQ(written->artist, QString::fromUtf8("Zoë"));
    // The title was not edited, so it must come through the update unchanged beside the new artist
    // and genre.
    EXPECT_EQ(written->title, "Title");
    EXPECT_EQ(written->genre, 29);
    EXPECT_TRUE(prompter.boxes.isEmpty());
    EXPECT_EQ(control<QToolButton>("cmdUpdateTag")->toolTip(), " Update Tag Info ");
}

TEST_F(PanelSongInfoTest, NulPaddedFieldsShowWithoutPaddingAndKeepTheirBytesUntilEdited) {
    // Four letters and 26 NULs fill the 30-byte field exactly. The box has to show four
    // characters, although the stored field is full.
    const QByteArray nulTitle = "Song" + QByteArray(26, '\0');
    const QByteArray nulArtist = "Band" + QByteArray(26, '\0');
    const QByteArray block = id3Block(nulTitle, nulArtist, "Album", "1999", "", 3);
    const QString path = writeFile(freshFolder() + "/song.mp3", shortMp3Bytes() + block);
    host.entries = {path};
    tags.GetTag(0);

    auto* title = control<QLineEdit>("txtTitle");
    EXPECT_EQ(title->text(), "Song");
    EXPECT_EQ(control<QLineEdit>("txtArtist")->text(), "Band");
    // Nothing has been edited, so the update must give back the same 128 bytes. Rebuilding the
    // fields from the visible text would turn the NUL padding into blanks.
    QTest::mouseClick(control<QToolButton>("cmdUpdateTag"), Qt::LeftButton);
    EXPECT_EQ(readFile(path).right(128), block) << "an untouched field keeps its bytes";

    // Typing is not refused as if the box were full; an edited field is blank padded.
    title->end(false);
    QTest::keyClicks(title, " Two");
    EXPECT_EQ(title->text(), "Song Two");
    QTest::mouseClick(control<QToolButton>("cmdUpdateTag"), Qt::LeftButton);
    // Only the edited title changes its padding. The artist keeps its 26 NULs because the choice
    // is made for each field, not for the whole block.
    EXPECT_EQ(readFile(path).right(128), id3Block("Song Two", nulArtist, "Album", "1999", "", 3));
    EXPECT_TRUE(prompter.boxes.isEmpty());
}

TEST_F(PanelSongInfoTest, GenreBoxHoldsTheListAndSelectsNothingOutsideIt) {
    auto* genre = control<QComboBox>("cboGenre");
    QStringList items;
    // The combo index is used directly as the genre number, so the order of the items matters as
    // much as their text.
    for (int i = 0; i < genre->count(); ++i)
        items << genre->itemText(i);
    EXPECT_EQ(items, Genres::names());

    details.setGenre(79);
    EXPECT_EQ(genre->currentText(), "Hard Rock");
    Id3v1Tag outside;
    // A genre byte can hold 255, which has no entry in the list. The box must then drop its
    // earlier selection, here 79, and not go on showing "Hard Rock".
    outside.genre = 255;
    details.showTag(outside);
    EXPECT_EQ(genre->currentIndex(), -1);
}

TEST_F(PanelSongInfoTest, MediaLayoutLocksTheBoxesAndPutsTheAuthorFirst) {
    details.showMediaLayout(false);
    EXPECT_EQ(caption("Label10"), "Title");
    EXPECT_EQ(caption("Label8"), "Author");
    EXPECT_EQ(caption("Label1"), "Copyright");
    // The boxes themselves change places along with their captions, so vertical positions are
    // compared: the artist box lies above the album box here and below it in the tag layout.
    EXPECT_LT(control<QLineEdit>("txtArtist")->y(), control<QLineEdit>("txtAlbum")->y());
    for (const char* hidden :
         {"cboGenre", "Label12", "txtYear", "cmdUpdateTag", "lblBitrate", "lblFrequency"})
        EXPECT_FALSE(shown(hidden)) << hidden;
    EXPECT_TRUE(control<QLineEdit>("txtTitle")->isReadOnly());
    EXPECT_TRUE(control<QPlainTextEdit>("txtComment")->isReadOnly());
    // Kept for the comparison after the switch back, when the comment box has to be shorter again.
    const int tallComment = control<QPlainTextEdit>("txtComment")->height();

    // Going back on the same panel shows that the tag layout undoes what the media layout changed:
    // captions, order, visibility, read-only state and comment height.
    details.showTagLayout(true);
    EXPECT_EQ(caption("Label10"), "Title/Year");
    EXPECT_EQ(caption("Label8"), "Artist");
    EXPECT_EQ(caption("Label1"), "Album");
    EXPECT_GT(control<QLineEdit>("txtArtist")->y(), control<QLineEdit>("txtAlbum")->y());
    for (const char* visible : {"cboGenre", "txtYear", "cmdUpdateTag", "lblBitrate"})
        EXPECT_TRUE(shown(visible)) << visible;
    EXPECT_FALSE(shown("lblFrequency")) << "WMA has no frequency";
    EXPECT_FALSE(control<QLineEdit>("txtArtist")->isReadOnly());
    EXPECT_LT(control<QPlainTextEdit>("txtComment")->height(), tallComment);
}

TEST_F(PanelSongInfoTest, LabelsFollowTheState) {
    details.setSongDuration("03:07");
    details.setBitrate("128");
    details.setFrequency("44100");
    // This one call sets the two captions and also puts the status text into the comment box.
    details.showStreamLink(false);
    EXPECT_EQ(caption("lblSongDuration"), "03:07");
    EXPECT_EQ(caption("lblBitrate"), "128");
    EXPECT_EQ(caption("lblFrequency"), "44100");
    EXPECT_EQ(caption("Label7"), "Clip duration");
    EXPECT_EQ(caption("Label9"), "Status");
    EXPECT_EQ(control<QPlainTextEdit>("txtComment")->toPlainText(), "Ready.........");

    // Hiding goes through the state object as well, and the panel follows it.
    details.hide();
    EXPECT_FALSE(panel.isVisible());
}

} // namespace
