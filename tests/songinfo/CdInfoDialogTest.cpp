/*
 * Drives the tag dialog as a user would, by typing into named controls and clicking its buttons,
 * then checks what reaches the program state and the genre held in the file details. The fixture
 * owns both objects and lends them to each dialog it opens, so values stored by one dialog are
 * still there for the next. A test fills the state first, opens the dialog, works the controls and
 * reads the results after OK or Cancel. Controls are found by object name, so renaming one in the
 * dialog breaks these tests.
 */
#include "songinfo/ui/frmCDInfo.h"

#include "app/state/ProgramState.h"
#include "songinfo/FileDetails.h"
#include "songinfo/Genres.h"
#include "support/QtPrinters.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace sonarch;

namespace {

// Expected background of a text box that can't be filled; enabled boxes are expected to be white.
const QColor kGrey(192, 192, 192);

class CdInfoDialogTest : public ::testing::Test {
protected:
    // Builds a new dialog on the shared state and details, replacing the previous one. Widget
    // pointers taken from an earlier dialog are dead after this call.
    frmCDInfo& open(const CdInfoDialogModel::Context& context = {}) {
        dialog = std::make_unique<frmCDInfo>(state, details, context);
        return *dialog;
    }

    // Looks a child up by object name and type; a wrong name or a wrong type gives null and a
    // failure that prints the name.
    template <typename T> T* control(const char* name) {
        T* found = dialog->findChild<T*>(QLatin1String(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    // The dialog is never shown here, so isVisible() would be false for every control.
    // isVisibleTo() tells whether the control would appear once the dialog did.
    bool shown(const char* name) { return control<QWidget>(name)->isVisibleTo(dialog.get()); }
    bool enabled(const char* name) { return control<QWidget>(name)->isEnabled(); }
    // A palette keeps separate colours for enabled and disabled widgets, so the base colour is
    // read from the group that matches the box's present state.
    QColor background(const char* name) {
        auto* box = control<QLineEdit>(name);
        return box->palette().color(box->isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::Base);
    }
    void type(const char* name, const QString& text) { QTest::keyClicks(control<QLineEdit>(name), text); }
    void click(const char* name) { QTest::mouseClick(control<QAbstractButton>(name), Qt::LeftButton); }

    ProgramState state;
    FileDetails details;
    std::unique_ptr<frmCDInfo> dialog;
};

// What each caller's situation offers: the file-name option, the copy option, and which groups
// of fields can be filled.
TEST_F(CdInfoDialogTest, OptionsAndFieldsFollowTheJobAboutToRun) {
    // One row of the table. The rows are filled by position, so a field added or moved here must
    // be added or moved in every row.
    struct Case {
        const char* name;
        bool convertOn;
        QString convertMode;
        QString playType;
        bool cdToMp3;
        bool cdToWma;
        QString outputKind;
        QString rateCaption;
        bool lineIn;
        bool useFileNameShown;
        QString copyCaption; // empty: hidden
        bool wmEnabled;
        bool id3Enabled;
    };
    const QString laidOut = CdInfoDialogModel::kRateLabelAsLaidOut;
    // The rows cover the two field groups open together and one at a time. In "mp3 to wma, mode
    // ended" the conversion flag is off but its mode text remains, and the copy option is still
    // expected.
    const Case cases[] = {
        {"video conversion", true, "WMVtoWMV", "*.WMV", false, false, "WMV", laidOut, false, true, "", true,
         false},
        {"wav to mp3", true, "WAVtoMP3", "*.WAV", false, false, "WMA", laidOut, false, false, "", false,
         true},
        {"mp3 to wma, mode ended", false, "MP3toWMA", "*.MP3", false, false, "WMA", laidOut, false, false,
         "Copy Tag from MP3 File", true, true},
        {"wma to wma", true, "WMAtoWMA", "*.WMA", false, false, "WMA", laidOut, false, true,
         "Copy Tag from WMA File", true, true},
        {"cd to mp3 rates", false, "", "*.AVI", true, false, "WMA", "Bitrate", false, false, "", false, true},
        {"cd to wma", false, "", "*.MPG", false, true, "WMA", laidOut, false, false, "", true, true},
        {"video from device", false, "", "*.WMA", false, false, "WMV", "Bitrate", true, false, "", true,
         false},
        {"audio from device", false, "", "*.WMA", false, false, "WMA", laidOut, true, false, "", true, true},
        {"other play type", false, "", "*.AVI", false, false, "WMA", laidOut, false, false, "", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // State outlives each pass of the loop, so every value a row depends on is set again;
        // otherwise one row's job would leak into the next.
        state.modes.FileToWmMode = c.convertOn;
        state.modes.ConvertMode = c.convertMode;
        state.config.PlayFileType = c.playType;
        state.modes.CdToMp3Mode = c.cdToMp3;
        state.modes.CdToWmaChecked = c.cdToWma;
        state.modes.WmOutputKind = c.outputKind;
        // Opened only after the state is filled, so that the dialog is built for this row's job.
        open({c.rateCaption, c.lineIn});

        EXPECT_EQ(dialog->windowTitle(), "TAG Info");
        EXPECT_EQ(shown("chkUseFileName"), c.useFileNameShown);
        EXPECT_EQ(shown("chkUseMP3TAG"), !c.copyCaption.isEmpty());
        if (!c.copyCaption.isEmpty()) {
            EXPECT_EQ(control<QCheckBox>("chkUseMP3TAG")->text(), c.copyCaption);
            EXPECT_FALSE(control<QCheckBox>("chkUseMP3TAG")->isChecked());
        }
        // Enabled state and colour are checked together, because a box that is locked but still
        // white would look editable.
        for (const char* box : {"txtWTitle", "txtWAuthor", "txtWCopyright", "txtWDescription"}) {
            EXPECT_EQ(enabled(box), c.wmEnabled) << box;
            EXPECT_EQ(background(box), c.wmEnabled ? QColor(Qt::white) : kGrey) << box;
        }
        for (const char* box : {"txtArtist", "txtAlbum", "txtYear"}) {
            EXPECT_EQ(enabled(box), c.id3Enabled) << box;
            EXPECT_EQ(background(box), c.id3Enabled ? QColor(Qt::white) : kGrey) << box;
        }
        EXPECT_EQ(enabled("cboGenre2"), c.id3Enabled);
    }
}

TEST_F(CdInfoDialogTest, GenreBoxOffersTheMainGenreListWithNothingChosen) {
    open();
    auto* genres = control<QComboBox>("cboGenre2");
    // Must hold before the loop, which uses the box's row numbers to index the genre list.
    ASSERT_EQ(genres->count(), Genres::kCount);
    for (int i = 0; i < genres->count(); ++i)
        EXPECT_EQ(genres->itemText(i), Genres::names().at(i));
    // The loop compares the box with the list it is filled from, so a changed list would still
    // pass. This literal pins the spelling and position of one entry.
    EXPECT_EQ(genres->itemText(14), "R& B");
    // QComboBox normally selects its first row when it is filled, so having no choice is a state
    // of its own that must be kept.
    EXPECT_EQ(genres->currentIndex(), -1);
    EXPECT_TRUE(genres->currentText().isEmpty());
}

TEST_F(CdInfoDialogTest, OkStoresTheTagValuesForTheJob) {
    state.modes.FileToWmMode = true;
    state.modes.ConvertMode = QStringLiteral("WAVtoWMA");
    state.config.PlayFileType = QStringLiteral("*.WAV");
    // Marks the slot just below the track rows, to show later that the year is not written there.
    state.cd.TrackYears[0] = QStringLiteral("1900");
    open();
    type("txtArtist", "Some Artist");
    // At 43 characters this is longer than the 30 bytes an ID3v1 album field holds; the state is
    // expected to keep it uncut.
    type("txtAlbum", "An Album That Is Longer Than Thirty Letters");
    type("txtYear", "2003");
    control<QComboBox>("cboGenre2")->setCurrentIndex(14);
    type("txtWTitle", "Title");
    type("txtWAuthor", "Author");
    type("txtWCopyright", "(c) 2003");
    type("txtWDescription", "Described");
    // Ticked after the title is typed, since the tick locks that box. The typed title must still
    // be stored on OK, next to the option itself.
    click("chkUseFileName");
    EXPECT_FALSE(enabled("txtWTitle"));
    EXPECT_EQ(background("txtWTitle"), kGrey);
    click("cmdOK");

    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_EQ(state.cd.TagArtist, "Some Artist");
    EXPECT_EQ(state.cd.TagAlbum, "An Album That Is Longer Than Thirty Letters");
    // One typed year goes to rows 1 to 40. Slots 0 and 41 are checked below to catch a loop that
    // starts early or runs too far.
    for (int row = 1; row <= 40; ++row)
        EXPECT_EQ(state.cd.TrackYears[row], "2003") << row;
    EXPECT_EQ(state.cd.TrackYears[0], "1900");
    EXPECT_TRUE(state.cd.TrackYears[41].isEmpty());
    EXPECT_EQ(details.genre(), 14);
    EXPECT_EQ(state.wm.WmTitle, "Title");
    EXPECT_EQ(state.wm.WmAuthor, "Author");
    EXPECT_EQ(state.wm.WmCopyright, "(c) 2003");
    EXPECT_EQ(state.wm.WmDescription, "Described");
    EXPECT_TRUE(state.UseFileNameAsTitle);

    // A later OK with the option unticked and the artist box left empty.
    open();
    // Text that matches no genre is stored as -1. The first OK left 14 in the details, so the -1
    // proves the old choice was replaced.
    control<QComboBox>("cboGenre2")->setEditText(QStringLiteral("Not A Genre"));
    click("cmdOK");
    EXPECT_FALSE(state.UseFileNameAsTitle);
    // The first OK stored "Some Artist", so an empty value here shows that the new dialog did not
    // carry the old artist into its box, and that OK stores empty boxes too.
    EXPECT_TRUE(state.cd.TagArtist.isEmpty());
    EXPECT_EQ(details.genre(), -1);
}

TEST_F(CdInfoDialogTest, CancelOnlyEmptiesTheDisplayInformation) {
    state.cd.TagArtist = QStringLiteral("Kept");
    // Filled beforehand so that the emptying done by Cancel can be seen.
    state.wm = {QStringLiteral("t"), QStringLiteral("a"), QStringLiteral("c"), QString(),
                QStringLiteral("d")};
    state.UseFileNameAsTitle = true;
    details.setGenre(5);
    state.modes.FileToWmMode = true;
    state.modes.ConvertMode = QStringLiteral("WAVtoWMA");
    state.config.PlayFileType = QStringLiteral("*.WAV");
    open();
    // Typed into both groups because Cancel treats them differently: the stored artist stays
    // "Kept", while the stored title ends up empty, neither "t" nor "Typed".
    type("txtArtist", "Typed");
    type("txtWTitle", "Typed");
    click("cmdCancel");

    EXPECT_EQ(dialog->result(), QDialog::Rejected);
    EXPECT_EQ(state.cd.TagArtist, "Kept");
    EXPECT_TRUE(state.wm.WmTitle.isEmpty());
    EXPECT_TRUE(state.wm.WmAuthor.isEmpty());
    EXPECT_TRUE(state.wm.WmCopyright.isEmpty());
    EXPECT_TRUE(state.wm.WmDescription.isEmpty());
    EXPECT_TRUE(state.UseFileNameAsTitle);
    EXPECT_EQ(details.genre(), 5);
}

TEST_F(CdInfoDialogTest, CopyingTheSourceTagLocksTheTagFieldsAndKeepsTheValues) {
    state.modes.ConvertMode = QStringLiteral("MP3toWMA");
    state.config.PlayFileType = QStringLiteral("*.MP3");
    state.cd.TagArtist = QStringLiteral("Before");
    details.setGenre(7);
    open();
    // Typed before the option locks the box, so the dialog holds a value that OK must then ignore.
    type("txtArtist", "Typed first");
    click("chkUseMP3TAG");
    for (const char* box : {"txtArtist", "txtAlbum", "txtYear"}) {
        EXPECT_FALSE(enabled(box)) << box;
        EXPECT_EQ(background(box), kGrey) << box;
    }
    EXPECT_FALSE(enabled("cboGenre2"));
    click("cmdOK");
    // With the copy option ticked, OK leaves the artist and genre as they were before the dialog
    // opened, instead of storing the boxes.
    EXPECT_EQ(state.cd.TagArtist, "Before");
    EXPECT_EQ(details.genre(), 7);

    open();
    // The first click locks the fields and the second must give them back, colour included.
    click("chkUseMP3TAG");
    click("chkUseMP3TAG");
    EXPECT_TRUE(enabled("txtArtist"));
    EXPECT_EQ(background("txtArtist"), QColor(Qt::white));
    EXPECT_TRUE(enabled("cboGenre2"));
}

} // namespace
