/*
 * Drives the MP3 File Info dialog through its own widgets and checks what it shows, asks and
 * writes. A test puts small songs in a fresh folder, opens the dialog there, chooses a file and,
 * in most cases, looks it up and updates it. FakeLookup supplies the disc, the prompter records
 * message boxes, and the song is read back from disk to compare its bytes. The order matters:
 * looking up needs a chosen file, and updating needs a disc found.
 */
#include "songinfo/ui/frmGetFileInfo.h"

#include "app/state/CddbDisc.h"
#include "app/state/ProgramState.h"
#include "songinfo/FakeTagHost.h"
#include "songinfo/FileDetails.h"
#include "songinfo/FileInfoOptions.h"
#include "songinfo/FileLookupHost.h"
#include "songinfo/TagOperations.h"
#include "support/Mp3Fixture.h"
#include "support/QtPrinters.h"
#include "support/RecordingPrompter.h"
#include "support/TestEnvironment.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace sonarch;
using namespace sonarch::test;

namespace {

// Stand-in audio: the dialog and the tag writer never look inside it.
const QByteArray kAudio = QByteArray(600, '\x55');

// The disc lookup as the dialog sees it: a fixed answer and a record of what it was asked.
class FakeLookup : public FileLookupHost {
public:
    // The answer of fileId whatever the path; left empty, the song counts as having no identifier.
    QString id;
    // Handed out as a copy for whatever path is asked, so a test must change its fields before the
    // lookup is clicked.
    std::optional<CddbDisc> disc;
    QStringList shownDiscs;
    struct IdWrite {
        QString discId;
        int track;
        QString path;
    };
    // Holds successful writes only, so an empty list can mean that no write was asked for or that
    // it was refused.
    QList<IdWrite> idWrites;

    QString fileId(const QString&) override { return id; }
    std::optional<CddbDisc> lookUpFile(const QString&) override { return disc; }
    void showDiscDialog(const CddbDisc& d) override { shownDiscs.append(d.DiscId); }
    // Refuses when told to or when the file is gone, as a real write would. It records the request
    // but leaves the song's bytes alone, so any change a test finds in the file comes from the
    // tag.
    bool writeFileId(const CddbDisc& d, int track, const QString& path) override {
        if (!writeOk || !QFile::exists(path))
            return false;
        idWrites.append({d.DiscId, track, path});
        return true;
    }
    // Set to false to make the identifier write fail while the song itself is still there.
    bool writeOk = true;
};

// The second title equals the one most tests put in the song's tag, so a lookup can choose row 1
// by itself. The notes are longer than an ID3v1 comment, to show the cut.
CddbDisc sampleDisc() {
    CddbDisc disc;
    disc.DiscId = QStringLiteral("7a0b9c0d");
    disc.Artist = QStringLiteral("Disc Artist");
    disc.Title = QStringLiteral("Disc Album");
    disc.Year = QStringLiteral("2001");
    disc.Genre = QStringLiteral("Acid JAZZ");
    disc.Notes = QStringLiteral("Recorded live in one take at the old hall");
    disc.TrackTitles = {QStringLiteral("Opening"), QStringLiteral("Old Title"), QStringLiteral("Closing")};
    return disc;
}

class FileInfoDialogTest : public ::testing::Test {
protected:
    // The default directory has to be set before open, because the dialog lists that folder as
    // soon as it is built.
    void SetUp() override {
        folder = freshFolder(QStringLiteral("fileinfo"));
        state.config.DefaultDirectory = folder;
        lookup.disc = sampleDisc();
    }

    // An ID3v1 tag is the last 128 bytes of a file, so it goes after the audio; an empty tail
    // makes a song without a tag.
    QString song(const QString& name, const QByteArray& tail) {
        return writeFile(folder + "/" + name, kAudio + tail);
    }

    // Called again, this builds the new dialog before the old one is destroyed, with the same
    // state, tags and lookup. The last argument is the dialog's way to have the MP3 player's file
    // closed; here it just counts.
    frmGetFileInfo& open() {
        dialog = std::make_unique<frmGetFileInfo>(state, tags, &lookup, [this] { ++mp3Closes; });
        return *dialog;
    }

    // Finds a widget by its object name and type. A miss is reported with the name before the null
    // pointer goes back to the caller.
    template <typename T> T* control(const char* name) {
        T* found = dialog->findChild<T*>(QLatin1String(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    QString text(const char* label) { return control<QLabel>(label)->text(); }
    bool enabled(const char* name) { return control<QWidget>(name)->isEnabled(); }
    void click(const char* name) { QTest::mouseClick(control<QAbstractButton>(name), Qt::LeftButton); }
    // Clicks the middle of the row on the viewport, which is the widget that receives a list's
    // mouse events, so the choice goes the way a user's would. The assertion leaves this helper
    // alone; the test that called it runs on.
    void chooseFile(const QString& name) {
        auto* files = control<QListWidget>("lstFiles");
        const QList<QListWidgetItem*> found = files->findItems(name, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1) << name.toStdString();
        const QRect place = files->visualItemRect(found.first());
        QTest::mouseClick(files->viewport(), Qt::LeftButton, {}, place.center());
    }
    void setOptions(bool incorrect, bool missing, bool fileId) {
        test::setUpdateOptions(dialog.get(), incorrect, missing, fileId);
    }

    QString folder;
    ProgramState state;
    FileDetails details;
    FakeTagHost host;
    // Built from details and host, so it has to stay declared after both.
    TagOperations tags{details, host};
    FakeLookup lookup;
    int mp3Closes = 0;
    RecordingPrompter prompter;
    // Declared last and therefore destroyed first, while the state, tags and lookup it was given
    // still exist.
    std::unique_ptr<frmGetFileInfo> dialog;
};

TEST_F(FileInfoDialogTest, ChoosingAFileShowsItsTagAndIdentifier) {
    song("song.mp3", id3Block("Old Title", "The Artist", "", "1999", "a comment", 17));
    song("UPPER.MP3", QByteArray());
    // Must not be listed, while the upper-case extension of the song before it must be.
    writeFile(folder + "/notes.txt", "not a song");
    lookup.id = QStringLiteral("7a0b9c0d");
    open();

    EXPECT_EQ(dialog->windowTitle(), "MP3 File Info");
    auto* files = control<QListWidget>("lstFiles");
    ASSERT_EQ(files->count(), 2);
    EXPECT_EQ(files->item(0)->text(), "song.mp3");
    EXPECT_EQ(files->item(1)->text(), "UPPER.MP3");
    for (const char* button : {"cmdLookUpFile", "cmdFullDiskInfo", "cmdUpdateFile"})
        EXPECT_FALSE(enabled(button)) << button;
    EXPECT_FALSE(enabled("chkIdPresent"));
    EXPECT_EQ(control<QComboBox>("cboGenre")->count(), 80);

    chooseFile("song.mp3");
    EXPECT_EQ(text("txtTrackTitle"), "Old Title");
    EXPECT_EQ(text("txtArtist"), "The Artist");
    EXPECT_EQ(text("txtAlbum"), "");
    EXPECT_EQ(text("txtYear"), "1999");
    EXPECT_EQ(text("txtComment"), "a comment");
    EXPECT_EQ(text("txtGenre"), "Rock");
    EXPECT_TRUE(control<QCheckBox>("chkIdPresent")->isChecked());
    EXPECT_TRUE(enabled("cmdLookUpFile"));
    // Choosing a file allows a lookup, but there is no disc yet to update from.
    EXPECT_FALSE(enabled("cmdUpdateFile"));
    EXPECT_EQ(dialog->model().filePath(), folder + "/song.mp3");

    // A file without a tag or identifier empties the labels again.
    lookup.id.clear();
    chooseFile("UPPER.MP3");
    EXPECT_EQ(text("txtTrackTitle"), "");
    EXPECT_EQ(text("txtGenre"), "");
    EXPECT_FALSE(control<QCheckBox>("chkIdPresent")->isChecked());
    // Without a tag there is no genre byte; -1 lies outside what a byte can hold, so it cannot be
    // mistaken for genre 0.
    EXPECT_EQ(dialog->model().fileGenreNumber(), -1);
}

TEST_F(FileInfoDialogTest, LookUpShowsTheDiscAndMovingAwayClearsIt) {
    song("song.mp3", id3Block("Old Title", "The Artist", "", "1999", "", 17));
    // Made before the dialog opens, so that its folder list has an entry to activate further down.
    QDir(folder).mkdir(QStringLiteral("sub"));
    open();
    chooseFile("song.mp3");
    click("cmdLookUpFile");

    auto* tracks = control<QListWidget>("lstTracks");
    ASSERT_EQ(tracks->count(), 3);
    EXPECT_EQ(tracks->currentRow(), 1); // the file's own title
    EXPECT_EQ(control<QLineEdit>("txtMatchingAlbum")->text(), "Disc Album");
    EXPECT_EQ(control<QLineEdit>("txtMatchingArtist")->text(), "Disc Artist");
    EXPECT_EQ(control<QLineEdit>("txtMatchingYear")->text(), "2001");
    // The notes have 41 characters and the comment field takes 30, so the text stops after the
    // first letter of "the".
    EXPECT_EQ(control<QLineEdit>("txtMatchingComment")->text(), "Recorded live in one take at t");
    // The box does not repeat the disc's own words: "Acid JAZZ" selects "Jazz Funk".
    EXPECT_EQ(control<QComboBox>("cboGenre")->currentText(), "Jazz Funk");
    EXPECT_TRUE(enabled("cmdFullDiskInfo"));
    EXPECT_TRUE(enabled("cmdUpdateFile"));
    ASSERT_TRUE(state.CurrentCddbDisc);

    click("cmdFullDiskInfo");
    EXPECT_EQ(lookup.shownDiscs, QStringList{"7a0b9c0d"});

    // Another folder: everything but the identifier box and the disc found is cleared.
    auto* dirs = control<QListWidget>("Dir1");
    const QList<QListWidgetItem*> sub = dirs->findItems(QStringLiteral("sub"), Qt::MatchEndsWith);
    ASSERT_EQ(sub.size(), 1);
    // Emitted directly, because whether one click or two activates an item depends on the
    // desktop's style.
    Q_EMIT dirs->itemActivated(sub.first());
    EXPECT_EQ(dialog->model().folder(), folder + "/sub");
    EXPECT_EQ(tracks->count(), 0);
    EXPECT_EQ(control<QLineEdit>("txtMatchingAlbum")->text(), "");
    EXPECT_EQ(text("txtTrackTitle"), "");
    EXPECT_EQ(control<QListWidget>("lstFiles")->count(), 0);
    for (const char* button : {"cmdLookUpFile", "cmdFullDiskInfo", "cmdUpdateFile"})
        EXPECT_FALSE(enabled(button)) << button;
    EXPECT_TRUE(state.CurrentCddbDisc);

    // A new opening forgets the disc.
    open();
    EXPECT_FALSE(state.CurrentCddbDisc);
}

// The song's title is on none of the three tracks, so the lookup leaves no row chosen. The update
// button can still be clicked, and the check for a track must come before everything else: no
// identifier, no tag and no closing of the player's file.
TEST_F(FileInfoDialogTest, UpdateWithoutATrackAsksForOneAndWritesNothing) {
    const QByteArray tail = id3Block("Not On Disc", "A", "", "", "", 1);
    const QString path = song("song.mp3", tail);
    open();
    chooseFile("song.mp3");
    click("cmdLookUpFile");
    EXPECT_EQ(control<QListWidget>("lstTracks")->currentRow(), -1);
    click("cmdUpdateFile");

    ASSERT_EQ(prompter.boxes.size(), 1);
    EXPECT_EQ(prompter.last().text, "Select a track from the list");
    EXPECT_EQ(prompter.last().title, "Track");
    EXPECT_EQ(prompter.last().icon, MsgIcon::Warning);
    EXPECT_EQ(readFile(path), kAudio + tail);
    EXPECT_TRUE(lookup.idWrites.isEmpty());
    EXPECT_EQ(mp3Closes, 0);
}

// The update options decide which fields the disc corrects; the file's block is checked byte for byte.
TEST_F(FileInfoDialogTest, UpdateWritesTheFieldsTheOptionsAskFor) {
    struct Case {
        const char* name;
        QByteArray fileTail; // the file's block, or nothing
        bool incorrect, missing, fileId;
        QString discYear, discGenre, typedGenre; // typedGenre: typed into the genre box when set
        int track;
        // The whole tag expected behind the audio, so a field that should have been left alone is
        // checked too.
        QByteArray expected;
    };
    // Only the album is empty, which leaves the option for missing fields exactly one field to
    // fill.
    const QByteArray full = id3Block("Old Title", "The Artist", "", "1999", "keep me", 17);
    const QByteArray notes = "Recorded live in one take at t";
    // With the option for incorrect fields the disc replaces all it can; a genre that is no known
    // name and a year of five digits do not fit, so 17 and 1999 stay. With missing fields only,
    // track 2 is chosen, yet "Old Title" stays because the title is not empty, and just the album
    // changes. A song without a tag gets a whole one, with genre 0 when the disc names none.
    const Case cases[] = {
        {"both field options", full, true, true, true, "2001", "Jazz", "", 1,
         id3Block("Old Title", "Disc Artist", "Disc Album", "2001", notes, 29)},
        {"another track's title", full, true, true, true, "2001", "Jazz", "", 2,
         id3Block("Closing", "Disc Artist", "Disc Album", "2001", notes, 29)},
        {"missing fields only", full, false, true, true, "2001", "Jazz", "", 2,
         id3Block("Old Title", "The Artist", "Disc Album", "1999", "keep me", 17)},
        {"neither option", full, false, false, true, "2001", "Jazz", "", 2, full},
        {"typed genre that is no name", full, true, false, false, "2001", "Jazz", "Space Polka", 1,
         id3Block("Old Title", "Disc Artist", "Disc Album", "2001", notes, 17)},
        {"year too long to fit", full, true, false, false, "20011", "Jazz", "", 1,
         id3Block("Old Title", "Disc Artist", "Disc Album", "1999", notes, 29)},
        {"no tag, disc without genre", QByteArray(), true, true, true, "2001", "", "", 0,
         id3Block("Opening", "Disc Artist", "Disc Album", "2001", notes, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = song("song.mp3", c.fileTail);
        // Changed before the lookup below, which takes its copy of the disc then.
        lookup.disc->Year = c.discYear;
        lookup.disc->Genre = c.discGenre;
        lookup.idWrites.clear();
        prompter.boxes.clear();
        open();
        chooseFile("song.mp3");
        click("cmdLookUpFile");
        setOptions(c.incorrect, c.missing, c.fileId);
        // Has to follow the lookup, which fills the list and chooses the row of the song's own
        // title.
        control<QListWidget>("lstTracks")->setCurrentRow(c.track);
        if (!c.typedGenre.isEmpty()) {
            auto* genre = control<QComboBox>("cboGenre");
            // The lookup has already put the disc's genre here; typing without clearing would add
            // to it.
            genre->clearEditText();
            QTest::keyClicks(genre, c.typedGenre);
        }
        click("cmdUpdateFile");

        EXPECT_EQ(readFile(path), kAudio + c.expected);
        ASSERT_EQ(prompter.boxes.size(), 1);
        EXPECT_EQ(prompter.last().text, "File updated");
        EXPECT_EQ(prompter.last().title, "Update File");
        EXPECT_EQ(prompter.last().icon, MsgIcon::Information);
        ASSERT_EQ(lookup.idWrites.size(), c.fileId ? 1 : 0);
        if (c.fileId) {
            EXPECT_EQ(lookup.idWrites.first().discId, "7a0b9c0d");
            // Rows count from 0 and the disc's tracks from 1: row 2 is written as track 3.
            EXPECT_EQ(lookup.idWrites.first().track, c.track + 1);
            EXPECT_EQ(lookup.idWrites.first().path, path);
        }
    }
}

TEST_F(FileInfoDialogTest, UpdateClosesTheMp3PlayersFileOnlyWithTheSingleVoiceOutput) {
    // Written once for both rounds: the first update chooses the track with the same title, so the
    // second lookup finds its row again.
    song("song.mp3", id3Block("Old Title", "A", "", "", "", 0));
    for (const int dualVoice : {0, 1}) {
        SCOPED_TRACE(dualVoice);
        state.config.DualVoiceOutput = dualVoice;
        mp3Closes = 0;
        open();
        chooseFile("song.mp3");
        click("cmdLookUpFile");
        click("cmdUpdateFile");
        EXPECT_EQ(mp3Closes, dualVoice ? 0 : 1);
    }
}

TEST_F(FileInfoDialogTest, AFileGoneBeforeTheUpdateIsNotReportedAsUpdated) {
    const QString path = song("song.mp3", id3Block("Old Title", "A", "", "", "", 0));
    open();
    chooseFile("song.mp3");
    click("cmdLookUpFile");
    // Removed after the lookup, so the dialog still holds a chosen file and a disc when the update
    // starts.
    ASSERT_TRUE(QFile::remove(path));
    click("cmdUpdateFile");

    // The identifier goes first; its failed write is said and nothing more is tried.
    EXPECT_EQ(prompter.texts(), QStringList{"Can't write file " + path});
    EXPECT_EQ(prompter.last().title, "Update File");
    EXPECT_TRUE(lookup.idWrites.isEmpty());
    // The update must not create a new file holding nothing but a tag.
    EXPECT_FALSE(QFile::exists(path));
}

// No options are set here, so the test relies on the identifier option being ticked when the
// dialog opens.
TEST_F(FileInfoDialogTest, AnIdentifierThatCannotBeWrittenLeavesTheFileAsItWasAndSaysSo) {
    const QString path = song("song.mp3", id3Block("Old Title", "A", "", "", "", 0));
    const QByteArray before = readFile(path);
    lookup.writeOk = false;
    open();
    chooseFile("song.mp3");
    click("cmdLookUpFile");
    // Row 0 is "Opening", not the song's own title, so a tag written with that title would show up
    // in the bytes.
    control<QListWidget>("lstTracks")->setCurrentRow(0);
    click("cmdUpdateFile");
    EXPECT_EQ(prompter.texts(), QStringList{"Can't write file " + path});
    EXPECT_EQ(prompter.last().icon, MsgIcon::Warning);
    EXPECT_EQ(readFile(path), before);
}

} // namespace
