/*
 * Collects tag values for a job in a fixed-size modal dialog and hands them to CdInfoDialogModel
 * when OK is pressed. The model decides which fields can be used: a click on a check box goes to
 * it, and its enablingChanged signal brings showEnabling back to repaint the fields. Typed texts
 * stay in the widgets until accepted copies them over, so Cancel has nothing to undo. The text
 * boxes open empty, as the constructor loads no values into them.
 */
#include "songinfo/ui/frmCDInfo.h"
#include "app/Sonarch.h"
#include "app/state/Twips.h"
#include "app/ui/ControlPlacement.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace sonarch {

namespace {
// Returns the label so that the two headings can be made bold; the other callers ignore it, as the
// parent widget owns the label.
QLabel* caption(QWidget* parent, const QString& text, int left, int top) {
    auto* label = new QLabel(text, parent);
    place(label, left, top, 2400, 225);
    return label;
}

// A disabled field is grey (192, 192, 192), an enabled one white.
void setFieldEnabled(QLineEdit* box, bool enabled) {
    box->setEnabled(enabled);
    QPalette palette = box->palette();
    const QColor back = enabled ? QColor(Qt::white) : QColor(192, 192, 192);
    // A widget takes its colours from the group that fits its state, so the same background goes
    // into all three. With only one set, the colour would change when the window loses focus or
    // the field is disabled.
    palette.setColor(QPalette::Active, QPalette::Base, back);
    palette.setColor(QPalette::Inactive, QPalette::Base, back);
    palette.setColor(QPalette::Disabled, QPalette::Base, back);
    box->setPalette(palette);
}
} // namespace

frmCDInfo::frmCDInfo(ProgramState& state, FileDetails& details, const CdInfoDialogModel::Context& context,
                     QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint),
      model_(state, details, context) {
    setObjectName(QStringLiteral("frmCDInfo"));
    setWindowTitle(CdInfoDialogModel::kCaption);
    setFixedSize(twipsToPixels(5340), twipsToPixels(5100));

    auto* id3Heading = caption(this, QStringLiteral("ID3 Tag Info"), 120, 60);
    QFont bold = id3Heading->font();
    bold.setBold(true);
    id3Heading->setFont(bold);
    id3Heading->adjustSize(); // the bold heading is wider than its plain text

    chkUseMP3TAG_ = named<QCheckBox>(this, "chkUseMP3TAG");
    chkUseMP3TAG_->setText(model_.copyTagCaption());
    // Caption and visibility come from the model once, here; showEnabling does not refresh them.
    chkUseMP3TAG_->setVisible(model_.copyTagShown());
    place(chkUseMP3TAG_, 2400, 60, 2800, 240);

    caption(this, QStringLiteral("Artist Name"), 120, 330);
    txtArtist_ = named<QLineEdit>(this, "txtArtist");
    place(txtArtist_, 120, 555, 5070, 285);
    caption(this, QStringLiteral("Album Title"), 120, 870);
    txtAlbum_ = named<QLineEdit>(this, "txtAlbum");
    place(txtAlbum_, 120, 1095, 5070, 285);
    caption(this, QStringLiteral("Year"), 120, 1410);
    txtYear_ = named<QLineEdit>(this, "txtYear");
    place(txtYear_, 120, 1635, 855, 285);
    caption(this, QStringLiteral("Genre"), 1110, 1410);
    cboGenre2_ = named<QComboBox>(this, "cboGenre2");
    cboGenre2_->setEditable(true);
    cboGenre2_->addItems(model_.genres());
    // Filling an empty combo box selects its first entry. Clearing that leaves the genre text
    // empty, so OK does not pass on a genre the user never chose.
    cboGenre2_->setCurrentIndex(-1);
    place(cboGenre2_, 1110, 1635, 2535, 315);

    auto* wmHeading = caption(this, QStringLiteral("Windows Media Tag Info"), 120, 2070);
    wmHeading->setFont(bold);
    wmHeading->adjustSize();
    caption(this, QStringLiteral("Title"), 120, 2340);
    chkUseFileName_ = named<QCheckBox>(this, "chkUseFileName");
    chkUseFileName_->setText(QStringLiteral("Use File Name"));
    chkUseFileName_->setVisible(model_.useFileNameShown());
    place(chkUseFileName_, 2400, 2310, 2000, 240);
    txtWTitle_ = named<QLineEdit>(this, "txtWTitle");
    place(txtWTitle_, 120, 2565, 5070, 285);
    caption(this, QStringLiteral("Author"), 120, 2880);
    txtWAuthor_ = named<QLineEdit>(this, "txtWAuthor");
    place(txtWAuthor_, 120, 3105, 5070, 285);
    caption(this, QStringLiteral("Copyright"), 120, 3420);
    txtWCopyright_ = named<QLineEdit>(this, "txtWCopyright");
    place(txtWCopyright_, 120, 3645, 5070, 285);
    caption(this, QStringLiteral("Comment"), 120, 3960);
    txtWDescription_ = named<QLineEdit>(this, "txtWDescription");
    place(txtWDescription_, 120, 4185, 5070, 285);

    auto* cmdOK = named<QPushButton>(this, "cmdOK");
    cmdOK->setText(QStringLiteral("OK"));
    cmdOK->setDefault(true);
    place(cmdOK, 2760, 4620, 1095, 375);
    auto* cmdCancel = named<QPushButton>(this, "cmdCancel");
    cmdCancel->setText(QStringLiteral("Cancel"));
    place(cmdCancel, 4080, 4620, 1095, 375);

    // The signal reports only later changes, so the first enabling is applied by hand.
    showEnabling();
    connect(&model_, &CdInfoDialogModel::enablingChanged, this, &frmCDInfo::showEnabling);
    // clicked fires for the user's clicks and not for setChecked, and it carries the new tick
    // state to the model.
    connect(chkUseFileName_, &QCheckBox::clicked, &model_, &CdInfoDialogModel::setUseFileName);
    connect(chkUseMP3TAG_, &QCheckBox::clicked, &model_, &CdInfoDialogModel::setCopyTag);
    connect(cmdOK, &QPushButton::clicked, this, &frmCDInfo::accepted);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    centreOnScreen(this);
}

void frmCDInfo::showEnabling() {
    setFieldEnabled(txtArtist_, model_.id3Enabled());
    setFieldEnabled(txtAlbum_, model_.id3Enabled());
    setFieldEnabled(txtYear_, model_.id3Enabled());
    cboGenre2_->setEnabled(model_.id3Enabled());
    setFieldEnabled(txtWTitle_, model_.wmTitleEnabled());
    setFieldEnabled(txtWAuthor_, model_.wmFieldsEnabled());
    setFieldEnabled(txtWCopyright_, model_.wmFieldsEnabled());
    setFieldEnabled(txtWDescription_, model_.wmFieldsEnabled());
}

// Copies all eight texts before model_.accept(), which works on those fields, and closes the
// dialog last. Disabled fields are copied too. The name hides QDialog's accepted signal within
// this class; the closing accept() still emits that signal.
void frmCDInfo::accepted() {
    model_.artist = txtArtist_->text();
    model_.album = txtAlbum_->text();
    model_.year = txtYear_->text();
    model_.genreText = cboGenre2_->currentText();
    model_.wmTitle = txtWTitle_->text();
    model_.wmAuthor = txtWAuthor_->text();
    model_.wmCopyright = txtWCopyright_->text();
    model_.wmDescription = txtWDescription_->text();
    model_.accept();
    accept();
}

void frmCDInfo::showModal(Sonarch& app, const CdInfoDialogModel::Context& context, QWidget* parent) {
    frmCDInfo dialog(app.state(), app.details(), context, parent);
    // Blocks until the dialog closes. The dialog and its model live on the stack, so anything the
    // caller needs must be in the shared state by then.
    dialog.exec();
}

} // namespace sonarch
