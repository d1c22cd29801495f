/*
 * Lets the user browse to a music file, compare its ID3 tag with the values of a matched disc,
 * edit those values and start an update. User actions go to FileInfoDialogModel, and its changed
 * signal makes showState redraw the whole dialog from the model. Because a redraw also sets off
 * signals of the list and the genre box, showing_ is true while it runs, and the handlers that
 * could write half-drawn values back test it first.
 */
#include "songinfo/ui/frmGetFileInfo.h"
#include "app/ui/ControlPlacement.h"

#include "app/Sonarch.h"
#include "app/state/Twips.h"
#include "jukebox/PlayerControl.h"
#include "songinfo/Genres.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>

#include <algorithm>

namespace sonarch {

namespace {
// Returns nothing because no caller needs the label again; the parent widget owns it.
void caption(QWidget* parent, const QString& text, int left, int top, int width = 900) {
    auto* label = new QLabel(text, parent);
    place(label, left, top, width, 225);
}

// Makes a read-only label with a sunken frame, so that it looks like a field but cannot be edited.
// At 255 twips high it leaves 45 free between rows that are 300 apart.
QLabel* valueLabel(QWidget* parent, const char* objectName, int left, int top, int width) {
    auto* label = named<QLabel>(parent, objectName);
    label->setFrameShape(QFrame::Panel);
    label->setFrameShadow(QFrame::Sunken);
    place(label, left, top, width, 255);
    return label;
}

// The width of the file's tag labels as laid out, twips.
constexpr int kValueWidth = 3465;

// The folder list's row for the parent folder.
const QString kParentRow = QStringLiteral("..");
} // namespace

frmGetFileInfo::frmGetFileInfo(ProgramState& state, TagOperations& tags, FileLookupHost* lookup,
                               std::function<void()> closeMp3File, QWidget* parent)
    : QDialog(parent), model_(state, tags, lookup, std::move(closeMp3File)) {
    setObjectName(QStringLiteral("frmGetFileInfo"));
    setWindowTitle(FileInfoDialogModel::kCaption);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    // A tag's texts take up to 30 characters: the labels that show them are as wide as 30 of the
    // widest letter in the dialog's font, so none is cut, and the dialog widens with them.
    const int valueWidth = std::max(
        kValueWidth, pixelsToTwips(fontMetrics().horizontalAdvance(QString(30, QLatin1Char('W'))) + 8));
    // The extra width is zero while 30 wide letters fit into 3465 twips. If they need 3765, it is
    // 300: the dialog grows from 7650 to 7950, the right-hand frames grow with it and the buttons
    // move 300 to the right.
    const int wider = valueWidth - kValueWidth;
    setFixedSize(twipsToPixels(7650 + wider), twipsToPixels(6330));

    // Browsing.
    Drive1_ = named<QComboBox>(this, "Drive1");
    place(Drive1_, 120, 120, 2655, 315);
    Dir1_ = named<QListWidget>(this, "Dir1");
    place(Dir1_, 120, 480, 2655, 1890);
    caption(this, QStringLiteral("Select a file"), 120, 2430, 2655);
    lstFiles_ = named<QListWidget>(this, "lstFiles");
    place(lstFiles_, 120, 2670, 2655, 2610);

    // The file's tag.
    auto* fileFrame = new QGroupBox(QStringLiteral("File ID3 Tag Info"), this);
    place(fileFrame, 2940, 60, 4575 + wider, 2295);
    // The order of these rows fixes both the position on screen and the index used below to assign
    // the members, so a row moved or inserted here changes those assignments too.
    const std::array<std::pair<const char*, QString>, 6> fileRows{{
        {"txtTrackTitle", QStringLiteral("Title")},
        {"txtAlbum", QStringLiteral("Album")},
        {"txtArtist", QStringLiteral("Artist")},
        {"txtYear", QStringLiteral("Year")},
        {"txtGenre", QStringLiteral("Genre")},
        {"txtComment", QStringLiteral("Comment")},
    }};
    std::array<QLabel*, 6> fileLabels{};
    for (std::size_t row = 0; row < fileRows.size(); ++row) {
        // Row 0 starts at 270 and row 5 at 270 + 5 * 300 = 1770. The last label ends at 2025, just
        // above the check box at 2070.
        const int top = 270 + static_cast<int>(row) * 300;
        caption(fileFrame, fileRows[row].second, 105, top + 15);
        fileLabels[row] = valueLabel(fileFrame, fileRows[row].first, 1005, top, valueWidth);
    }
    txtTrackTitle_ = fileLabels[0];
    txtAlbum_ = fileLabels[1];
    txtArtist_ = fileLabels[2];
    txtYear_ = fileLabels[3];
    txtGenre_ = fileLabels[4];
    txtComment_ = fileLabels[5];
    chkIdPresent_ = named<QCheckBox>(fileFrame, "chkIdPresent");
    chkIdPresent_->setText(QStringLiteral("File ID Present"));
    // Only displays a state: showState ticks it from the model and the user cannot change it.
    chkIdPresent_->setEnabled(false);
    place(chkIdPresent_, 1005, 2070, 2000, 210);

    // The disc found.
    auto* matchFrame = new QGroupBox(QStringLiteral("Matched ID3 Tag Info"), this);
    place(matchFrame, 2940, 2370, 4575 + wider, 2490);
    caption(matchFrame, QStringLiteral("Tracks"), 105, 240);
    lstTracks_ = named<QListWidget>(matchFrame, "lstTracks");
    place(lstTracks_, 105, 465, 1830, 1905);
    caption(matchFrame, QStringLiteral("Album"), 2040, 240);
    txtMatchingAlbum_ = named<QLineEdit>(matchFrame, "txtMatchingAlbum");
    // 2040 + 2430 ends at 4470, the same right edge as the value labels above (1005 + 3465);
    // adding the extra width to both keeps them in line.
    place(txtMatchingAlbum_, 2040, 465, 2430 + wider, 285);
    caption(matchFrame, QStringLiteral("Artist"), 2040, 780);
    txtMatchingArtist_ = named<QLineEdit>(matchFrame, "txtMatchingArtist");
    place(txtMatchingArtist_, 2040, 1005, 2430 + wider, 285);
    caption(matchFrame, QStringLiteral("Year"), 2040, 1320);
    txtMatchingYear_ = named<QLineEdit>(matchFrame, "txtMatchingYear");
    place(txtMatchingYear_, 2040, 1545, 735, 285);
    caption(matchFrame, QStringLiteral("Genre"), 2880, 1320);
    cboGenre_ = named<QComboBox>(matchFrame, "cboGenre");
    cboGenre_->setEditable(true);
    // Pressing Enter on a typed genre must not add a row. showState uses the genre number as the
    // row index, which works only while the list holds exactly these names in this order.
    cboGenre_->setInsertPolicy(QComboBox::NoInsert);
    // InitGenre of the dialog: the 80 names, in number order.
    cboGenre_->addItems(Genres::names());
    cboGenre_->setCurrentIndex(-1);
    place(cboGenre_, 2880, 1545, 1590, 315);
    caption(matchFrame, QStringLiteral("Comment"), 2040, 1860);
    txtMatchingComment_ = named<QLineEdit>(matchFrame, "txtMatchingComment");
    place(txtMatchingComment_, 2040, 2085, 2430 + wider, 285);

    // Update options, all ticked at every opening.
    auto* optionFrame = new QGroupBox(QStringLiteral("File Update Options"), this);
    place(optionFrame, 120, 5340, 4500, 855);
    const std::array<QString, 3> optionCaptions{QStringLiteral("Incorrect Fields"),
                                                QStringLiteral("Missing Fields"), QStringLiteral("File ID")};
    // The index doubles as the UpdateOption value, so the captions have to stay in the order of
    // that enumeration.
    for (int index = 0; index < 3; ++index) {
        auto* box = new QCheckBox(optionCaptions[index], optionFrame);
        box->setObjectName(QStringLiteral("chkUpdateOptions_%1").arg(index));
        // The tick is set before toggled is connected, so showing the model's option does not
        // write it back.
        box->setChecked(model_.option(static_cast<FileInfoDialogModel::UpdateOption>(index)));
        // Widths follow the captions, so none is cut.
        static constexpr int lefts[] = {90, 1890, 3525}, widths[] = {1770, 1620, 960};
        // The three boxes sit side by side without overlapping: 90 + 1770 ends at 1860 before
        // 1890, 1890 + 1620 at 3510 before 3525, and the last ends at 4485 inside the 4500-twip
        // frame.
        place(box, lefts[index], 360, widths[index], 240);
        chkUpdateOptions_[index] = box;
        connect(box, &QCheckBox::toggled, this, [this, index](bool ticked) {
            model_.setOption(static_cast<FileInfoDialogModel::UpdateOption>(index), ticked);
        });
    }

    // The buttons stay under the right edge of the frames.
    const auto button = [this, wider](const char* objectName, const QString& text, int left, int top) {
        auto* result = named<QPushButton>(this, objectName);
        result->setText(text);
        // Push buttons in a dialog are auto-default unless told otherwise, and Enter in a text box
        // would then press one of them.
        result->setAutoDefault(false);
        place(result, left + wider, top, 1365, 375);
        return result;
    };
    cmdLookUpFile_ = button("cmdLookUpFile", QStringLiteral("Look Up File"), 4740, 4965);
    cmdFullDiskInfo_ = button("cmdFullDiskInfo", QStringLiteral("Full Disk Info"), 6150, 4965);
    cmdUpdateFile_ = button("cmdUpdateFile", QStringLiteral("Update File"), 4740, 5430);
    auto* cmdQuit = button("cmdQuit", QStringLiteral("Close"), 6150, 5430);

    connect(&model_, &FileInfoDialogModel::changed, this, &frmGetFileInfo::showState);
    // activated, itemActivated and itemClicked come from the user and not from code, so showState
    // can refill these three controls without a guard in their handlers.
    connect(Drive1_, &QComboBox::activated, this,
            [this](int index) { model_.changeDrive(Drive1_->itemData(index).toString()); });
    // The path is taken from the row's data, not its text, because the text may be indented or
    // just the parent mark.
    connect(Dir1_, &QListWidget::itemActivated, this,
            [this](QListWidgetItem* item) { model_.changeFolder(item->data(Qt::UserRole).toString()); });
    connect(lstFiles_, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { model_.chooseFile(item->text()); });
    // currentRowChanged also fires when showState clears and refills the list. Without the test, a
    // passing row of -1 would replace the track index in the model before the redraw reads it.
    connect(lstTracks_, &QListWidget::currentRowChanged, this, [this](int row) {
        if (!showing_)
            model_.setTrackIndex(row);
    });
    for (QLineEdit* box : {txtMatchingAlbum_, txtMatchingArtist_, txtMatchingYear_, txtMatchingComment_})
        connect(box, &QLineEdit::textEdited, this, &frmGetFileInfo::takeMatchedTexts);
    // This signal covers both a picked and a typed genre, but it fires for changes made by code as
    // well, which is why takeMatchedTexts tests showing_.
    connect(cboGenre_, &QComboBox::currentTextChanged, this, &frmGetFileInfo::takeMatchedTexts);
    connect(cmdLookUpFile_, &QPushButton::clicked, &model_, &FileInfoDialogModel::LookUpFile);
    connect(cmdFullDiskInfo_, &QPushButton::clicked, &model_, &FileInfoDialogModel::FullDiskInfo);
    connect(cmdUpdateFile_, &QPushButton::clicked, &model_, &FileInfoDialogModel::UpdateFile);
    connect(cmdQuit, &QPushButton::clicked, this, &QDialog::accept);

    // Draws the first state, as changed reports only what happens after it is connected.
    showState();
}

// Sends all five values whichever one was edited. During a redraw some boxes still hold old texts,
// and sending that mixture would overwrite the model's values.
void frmGetFileInfo::takeMatchedTexts() {
    if (showing_)
        return;
    model_.setMatchedTexts(txtMatchingAlbum_->text(), txtMatchingArtist_->text(), txtMatchingYear_->text(),
                           txtMatchingComment_->text(), cboGenre_->currentText());
}

// Redraws everything from the model, whatever changed. An early return added here would have to
// reset showing_, or later track choices and edits of the matched values would be ignored.
void frmGetFileInfo::showState() {
    showing_ = true;

    const QStringList drives = model_.drives();
    Drive1_->clear();
    for (const QString& root : drives)
        Drive1_->addItem(root, root);
    // findData gives -1 when the model's drive is not in the list, which leaves no drive selected.
    Drive1_->setCurrentIndex(Drive1_->findData(model_.drive()));

    // Each row stores the full path it leads to. For the folder /music/rock the parent row stores
    // /music, the second row /music/rock itself, and a subfolder live is shown indented and stores
    // /music/rock/live. The root folder gets no parent row.
    const QString folder = model_.folder();
    Dir1_->clear();
    if (folder != QLatin1String("/")) {
        auto* up = new QListWidgetItem(kParentRow, Dir1_);
        up->setData(Qt::UserRole, QDir::cleanPath(folder + QStringLiteral("/..")));
    }
    auto* here = new QListWidgetItem(folder, Dir1_);
    here->setData(Qt::UserRole, folder);
    for (const QString& name : model_.subfolders()) {
        auto* item = new QListWidgetItem(QStringLiteral("  ") + name, Dir1_);
        item->setData(Qt::UserRole, QDir(folder).filePath(name));
    }

    const QString chosen = model_.chosenFile();
    // The list is refilled only if its names differ, so choosing a file leaves the rows in place.
    // The sizes are compared first, which keeps at(row) within range in the loop.
    if (lstFiles_->count() != model_.files().size() || [&] {
            for (int row = 0; row < lstFiles_->count(); ++row)
                if (lstFiles_->item(row)->text() != model_.files().at(row))
                    return true;
            return false;
        }()) {
        lstFiles_->clear();
        lstFiles_->addItems(model_.files());
    }
    // An empty choice, or a name not in the list, gives -1 and so no selected row.
    lstFiles_->setCurrentRow(chosen.isEmpty() ? -1 : static_cast<int>(model_.files().indexOf(chosen)));

    txtTrackTitle_->setText(model_.fileTitle());
    txtAlbum_->setText(model_.fileAlbum());
    txtArtist_->setText(model_.fileArtist());
    txtYear_->setText(model_.fileYear());
    txtGenre_->setText(model_.fileGenre());
    txtComment_->setText(model_.fileComment());
    chkIdPresent_->setChecked(model_.idPresent());

    lstTracks_->clear();
    lstTracks_->addItems(model_.tracks());
    // The row is set after the refill, because clearing the list has dropped the old one.
    lstTracks_->setCurrentRow(model_.trackIndex());
    txtMatchingAlbum_->setText(model_.matchedAlbum);
    txtMatchingArtist_->setText(model_.matchedArtist);
    txtMatchingYear_->setText(model_.matchedYear);
    txtMatchingComment_->setText(model_.matchedComment);
    // Selecting a row replaces the text in the box, so the model's own genre text is put in
    // afterwards and stays even when it is no listed name. With showing_ set, the text in between
    // does not reach genreText, which the next line still reads.
    cboGenre_->setCurrentIndex(Genres::numberOf(model_.genreText));
    cboGenre_->setEditText(model_.genreText);

    cmdLookUpFile_->setEnabled(model_.lookUpEnabled());
    cmdFullDiskInfo_->setEnabled(model_.fullDiskInfoEnabled());
    cmdUpdateFile_->setEnabled(model_.updateEnabled());
    showing_ = false;
}

void frmGetFileInfo::showModal(Sonarch& app, FileLookupHost* lookup, QWidget* parent) {
    // On Linux a tag can be rewritten while a player holds the file open (the identifier goes in
    // through a copy that replaces the file), so the update interrupts no song, not even the one
    // that plays the file being updated.
    frmGetFileInfo dialog(app.state(), app.player().tags(), lookup, {}, parent);
    // Returns once the dialog is closed. The result is not read, so the Close button and the
    // window's close box come to the same for the caller.
    dialog.exec();
}

} // namespace sonarch
