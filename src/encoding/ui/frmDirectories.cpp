/*
 * Edits the filing settings of a ConfigOptions object that it holds by reference, so the object
 * must outlive the dialog. The constructor builds the widgets, fills them from the settings and
 * then connects them. The boxes and radio buttons are the pending state until cmdOK writes them
 * back, and Sample turns that pending state into an example path after a change without storing
 * anything.
 */
#include "encoding/ui/frmDirectories.h"

#include "encoding/FilingSystem.h"
#include "platform/Prompter.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace sonarch {

frmDirectories::frmDirectories(ConfigOptions& config, QString programFolder, QWidget* parent)
    : QDialog(parent), config_(config), programFolder_(std::move(programFolder)) {
    setObjectName(QStringLiteral("frmDirectories"));
    setWindowTitle(QStringLiteral("Filing System"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setModal(true);
    // Only the default picker: cmdBrowse looks the function up at each click, so a caller may
    // replace it after construction.
    pickFolder = [this](const QString& start) {
        return Prompter::current().folderName(QStringLiteral("Select a directory"), start);
    };
    auto* layout = new QVBoxLayout(this);
    auto* dirFrame = new QGroupBox(QStringLiteral("Default Directory"), this);
    auto* dirRow = new QHBoxLayout(dirFrame);
    txtStartupDir_ = new QLabel(dirFrame);
    txtStartupDir_->setObjectName(QStringLiteral("txtStartupDir"));
    txtStartupDir_->setFrameShape(QFrame::Box);
    txtStartupDir_->setStyleSheet(QStringLiteral("background: white;"));
    auto* cmdBrowse = new QPushButton(QStringLiteral("Select"), dirFrame);
    cmdBrowse->setObjectName(QStringLiteral("cmdBrowse"));
    dirRow->addWidget(txtStartupDir_, 1);
    dirRow->addWidget(cmdBrowse);
    layout->addWidget(dirFrame);

    auto* autoFrame = new QGroupBox(QStringLiteral("Automatic Directory Creation"), this);
    auto* autoCol = new QVBoxLayout(autoFrame);
    optSubDir0_ =
        new QRadioButton(QStringLiteral("Create sub directories from default directory"), autoFrame);
    optSubDir0_->setObjectName(QStringLiteral("optSubDir0"));
    optSubDir1_ =
        new QRadioButton(QStringLiteral("Create sub directories from root directory ( e.g. / )"), autoFrame);
    optSubDir1_->setObjectName(QStringLiteral("optSubDir1"));
    autoCol->addWidget(optSubDir0_);
    autoCol->addWidget(optSubDir1_);
    layout->addWidget(autoFrame);

    auto* nameFrame = new QGroupBox(QStringLiteral("Directory Naming"), this);
    auto* nameCol = new QVBoxLayout(nameFrame);
    chkUseArtist_ = new QCheckBox(QStringLiteral("Use Artist Name"), nameFrame);
    chkUseArtist_->setObjectName(QStringLiteral("chkUseArtist"));
    chkUseAlbum_ = new QCheckBox(QStringLiteral("Use Album Title"), nameFrame);
    chkUseAlbum_->setObjectName(QStringLiteral("chkUseAlbum"));
    auto* label1 = new QLabel(QStringLiteral("Sample:-"), nameFrame);
    label1->setObjectName(QStringLiteral("Label1"));
    lblSample_ = new QLabel(nameFrame);
    lblSample_->setObjectName(QStringLiteral("lblSample"));
    lblSample_->setStyleSheet(QStringLiteral("color: #555555;")); // a sample, softer yet readable
    nameCol->addWidget(chkUseArtist_);
    nameCol->addWidget(chkUseAlbum_);
    nameCol->addWidget(label1);
    nameCol->addWidget(lblSample_);
    layout->addWidget(nameFrame);

    chkUseAutoFile_ = new QCheckBox(QStringLiteral("Use automatic directory creation"), this);
    chkUseAutoFile_->setObjectName(QStringLiteral("chkUseAutoFile"));
    layout->addWidget(chkUseAutoFile_);
    auto* buttons = new QHBoxLayout;
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("cmdOK"));
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("cmdCancel"));
    auto* defaults = new QPushButton(QStringLiteral("Set Defaults"), this);
    defaults->setObjectName(QStringLiteral("cmdDefaults"));
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    buttons->addWidget(defaults);
    layout->addLayout(buttons);

    // Only a stored 1 ticks a box, and any other number shows it clear. The folder origin follows
    // another rule: any value but 0, normally -1, means the default directory.
    chkUseAutoFile_->setChecked(config_.AutoCreateFolders == 1);
    (config_.FoldersFromDefaultDir != 0 ? optSubDir0_ : optSubDir1_)->setChecked(true);
    chkUseAlbum_->setChecked(config_.UseAlbumFolder == 1);
    chkUseArtist_->setChecked(config_.UseArtistFolder == 1);
    txtStartupDir_->setText(config_.DefaultDirectory);
    // Needed here because filling the widgets from code does not emit clicked, the signal that
    // refreshes the sample.
    Sample();

    // These four are the choices samplePath takes. The automatic creation box is not among them,
    // so ticking it leaves the sample as it is.
    for (QAbstractButton* b :
         std::initializer_list<QAbstractButton*>{chkUseArtist_, chkUseAlbum_, optSubDir0_, optSubDir1_})
        connect(b, &QAbstractButton::clicked, this, &frmDirectories::Sample);
    connect(cmdBrowse, &QPushButton::clicked, this, &frmDirectories::cmdBrowse);
    connect(defaults, &QPushButton::clicked, this, &frmDirectories::cmdDefaults);
    connect(ok, &QPushButton::clicked, this, &frmDirectories::cmdOK);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

QString frmDirectories::sampleText() const {
    return lblSample_->text();
}

// The three choices come from the widgets, so the sample runs ahead of the settings until OK. The
// directory comes from the settings, where cmdBrowse has already stored a new one.
void frmDirectories::Sample() {
    lblSample_->setText(FilingSystem::samplePath(optSubDir0_->isChecked(), chkUseArtist_->isChecked(),
                                                 chkUseAlbum_->isChecked(), config_.DefaultDirectory,
                                                 programFolder_));
}

void frmDirectories::cmdBrowse() {
    // An unset picker counts as a cancelled one: both give an empty string, and the directory, the
    // drive and the label keep their values.
    const QString folder = pickFolder ? pickFolder(config_.DefaultDirectory) : QString();
    if (!folder.isEmpty()) {
        // Takes effect at once, whether the dialog then closes with OK or Cancel.
        config_.DefaultDirectory = folder;
        // Whatever folder was picked, the drive is stored as the root, together with the
        // directory.
        config_.DefaultDrive = QStringLiteral("/");
        txtStartupDir_->setText(folder);
    }
    Sample();
}

// Settings and widgets must change together: cmdOK writes every box back, so a box left at its old
// state would undo the default just stored. The default directory is not reset.
void frmDirectories::cmdDefaults() {
    config_.AutoCreateFolders = 1;
    config_.FoldersFromDefaultDir = -1;
    config_.UseAlbumFolder = 1;
    config_.UseArtistFolder = 1;
    chkUseAutoFile_->setChecked(true);
    // Radio buttons under one parent exclude each other, so this also clears optSubDir1_.
    optSubDir0_->setChecked(true);
    chkUseAlbum_->setChecked(true);
    chkUseArtist_->setChecked(true);
    Sample();
}

// Stores yes as 1 for the boxes but as -1 for the folder origin, matching what the constructor
// reads. For example, automatic creation on, root directory chosen, album off and artist on are
// stored as 1, 0, 0 and 1.
void frmDirectories::cmdOK() {
    config_.AutoCreateFolders = chkUseAutoFile_->isChecked() ? 1 : 0;
    config_.FoldersFromDefaultDir = optSubDir0_->isChecked() ? -1 : 0;
    config_.UseAlbumFolder = chkUseAlbum_->isChecked() ? 1 : 0;
    config_.UseArtistFolder = chkUseArtist_->isChecked() ? 1 : 0;
    accept();
}

} // namespace sonarch
