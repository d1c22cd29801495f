/*
 * Builds every widget of the dialog once and lets setMode show the ones a layout needs, so one
 * instance can be reused. Picking a drive, double-clicking a folder and outside callers all go
 * through setFolder, which checks the folder, stores it in folder_ and has fillLists rebuild the
 * lists from the disk. The user's choices leave either as signals or as state to read after the
 * dialog ends: folder_, the checkbox and pickerOk_. Call setMode before each showing, because it
 * also clears the last result.
 */
#include "database/ui/FrmGeneralPages.h"

#include "app/state/Twips.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStorageInfo>

namespace sonarch {

namespace {
template <typename W> W* named(W* widget, const char* name) {
    widget->setObjectName(QLatin1String(name));
    return widget;
}
} // namespace

FrmGeneralPages::FrmGeneralPages(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FrmGeneralPages"));
    // A caption, but no buttons on the title bar: the dialog ends through its own buttons.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    resize(twipsToPixels(5250), twipsToPixels(3120));

    drive1_ = named(new QComboBox(this), "Drive1");
    // Volumes that are not ready are left out, and the list is filled just this once, so a drive
    // mounted later does not appear in it.
    for (const QStorageInfo& volume : QStorageInfo::mountedVolumes())
        if (volume.isValid() && volume.isReady())
            drive1_->addItem(volume.rootPath());
    dir1_ = named(new QListWidget(this), "Dir1");
    lblPath_ = named(new QLabel(this), "lblPath");
    // A long path must not widen its column: the lists would move under the pointer between
    // the two clicks of a double click. The path is shortened in the middle instead.
    lblPath_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    file1_ = named(new QListWidget(this), "File1");
    label1_ = named(new QLabel(QStringLiteral("Select a title ..............."), this), "Label1");
    lblStartFrom_ =
        named(new QLabel(QStringLiteral("Select a drive and directory to start searching from."), this),
              "lblStartFrom_0");
    lblStartFrom_->setWordWrap(true);
    chkSubs_ = named(new QCheckBox(QStringLiteral("Include Sub-Directories"), this), "chkSubs");
    chkSubs_->setChecked(true);
    list1_ = named(new QListWidget(this), "List1");
    lblAutoSet_ =
        named(new QLabel(QStringLiteral("Double click to remove a selected criteria"), this), "lblAutoSet");
    cmdOK_ = named(new QPushButton(QStringLiteral("OK"), this), "cmdOK");
    cmdCancel_ = named(new QPushButton(QStringLiteral("Cancel"), this), "cmdCancel");
    cmdAdd_ = named(new QPushButton(QStringLiteral("Add/Update"), this), "cmdAdd");
    cmdClose_ = named(new QPushButton(QStringLiteral("Close"), this), "CmdClose");

    auto* g = new QGridLayout(this);
    g->setColumnStretch(0, 1);
    g->setColumnStretch(1, 1);
    g->addWidget(drive1_, 0, 0);
    g->addWidget(lblPath_, 1, 0);
    g->addWidget(dir1_, 2, 0, 3, 1);
    g->addWidget(label1_, 0, 1);
    g->addWidget(lblStartFrom_, 1, 1);
    g->addWidget(chkSubs_, 2, 1);
    g->addWidget(file1_, 3, 1);
    g->addWidget(lblAutoSet_, 5, 0, 1, 2);
    g->addWidget(list1_, 6, 0, 1, 2);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {cmdOK_, cmdCancel_, cmdAdd_, cmdClose_}) {
        // In a dialog, push buttons are auto-default unless told otherwise, and Enter pressed in a
        // list would then click one of them.
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    g->addLayout(buttons, 7, 0, 1, 2);

    // textActivated fires on the user's choice even if the entry is unchanged, so picking the same
    // drive again goes back to its root.
    connect(drive1_, &QComboBox::textActivated, this, [this](const QString& root) { setFolder(root); });
    // toString() makes a copy of the path before setFolder runs; fillLists then deletes the
    // clicked item.
    connect(dir1_, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem* item) { setFolder(item->data(Qt::UserRole).toString()); });
    // Only the row is reported; list1_ changes when the receiver calls setCriteria with the new
    // items.
    connect(list1_, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem* item) { Q_EMIT criteriaRemoveRequested(list1_->row(item)); });
    connect(cmdOK_, &QPushButton::clicked, this, [this] {
        pickerOk_ = true;
        accept();
    });
    connect(cmdCancel_, &QPushButton::clicked, this, [this] {
        pickerOk_ = false;
        reject();
    });
    connect(cmdClose_, &QPushButton::clicked, this, &QDialog::reject);
    connect(cmdAdd_, &QPushButton::clicked, this, [this] {
        QListWidgetItem* item = file1_->currentItem();
        // An item can be current without being selected, so both are checked before its name is
        // sent.
        Q_EMIT addRequested(item && item->isSelected() ? item->text() : QString());
    });
    setFolder(QDir::currentPath());
}

void FrmGeneralPages::setMode(Mode mode) {
    const bool criteria = mode == Mode::Criteria;
    const bool single = mode == Mode::SingleFile;
    const bool picker = mode == Mode::SearchPicker;
    for (QWidget* w :
         {static_cast<QWidget*>(drive1_), static_cast<QWidget*>(dir1_), static_cast<QWidget*>(lblPath_)})
        w->setVisible(!criteria);
    file1_->setVisible(single);
    label1_->setVisible(single);
    cmdAdd_->setVisible(single);
    cmdClose_->setVisible(single);
    lblStartFrom_->setVisible(picker);
    chkSubs_->setVisible(picker);
    cmdCancel_->setVisible(picker);
    cmdOK_->setVisible(picker || criteria);
    list1_->setVisible(criteria);
    lblAutoSet_->setVisible(criteria);
    setWindowTitle(picker ? kPickerCaption : single ? kSingleFileCaption : kCriteriaCaption);
    // Escape rejects the dialog without passing through cmdCancel_'s handler, so an OK from an
    // earlier run would otherwise still count.
    pickerOk_ = false;
}

void FrmGeneralPages::setFolder(const QString& folder) {
    const QDir dir(folder);
    // A missing or unreadable folder is ignored: folder_ and the lists keep their last state.
    if (!dir.exists() || !dir.isReadable())
        return;
    folder_ = QDir::cleanPath(dir.absolutePath());
    fillLists();
}

void FrmGeneralPages::setPattern(const QString& pattern) {
    pattern_ = pattern;
    fillLists();
}

void FrmGeneralPages::setCriteria(const QStringList& items) {
    list1_->clear();
    list1_->addItems(items);
}

bool FrmGeneralPages::includeSubfolders() const {
    return chkSubs_->isChecked();
}

// The shortened path depends on the label's width, so it is worked out again after each resize.
void FrmGeneralPages::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    showPath();
}

void FrmGeneralPages::showPath() {
    lblPath_->setText(lblPath_->fontMetrics().elidedText(folder_, Qt::ElideMiddle, lblPath_->width()));
    lblPath_->setToolTip(folder_);
}

void FrmGeneralPages::fillLists() {
    showPath();
    dir1_->clear();
    QDir dir(folder_);
    // cdUp fails at a root, which therefore gets no ".." entry; from "/music/rock" the entry
    // carries "/music".
    if (dir.cdUp()) {
        auto* up = new QListWidgetItem(QStringLiteral(".."), dir1_);
        up->setData(Qt::UserRole, dir.absolutePath());
    }
    // cleanPath leaves a trailing slash only on a root, so "/" gives "/rock" and not "//rock",
    // while "/music" gives "/music/rock".
    const QString prefix = folder_.endsWith(QLatin1Char('/')) ? folder_ : folder_ + QLatin1Char('/');
    for (const QString& name :
         QDir(folder_).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase)) {
        auto* item = new QListWidgetItem(name, dir1_);
        item->setData(Qt::UserRole, prefix + name);
    }
    file1_->clear();
    // QDir matches name filters without regard to case unless told otherwise, so "*.MP3" also
    // lists "song.mp3".
    file1_->addItems(QDir(folder_, pattern_, QDir::Name | QDir::IgnoreCase, QDir::Files).entryList());
}

} // namespace sonarch
