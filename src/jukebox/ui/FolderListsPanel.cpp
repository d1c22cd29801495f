#include "jukebox/ui/FolderListsPanel.h"

#include "jukebox/FolderBrowser.h"

#include <QComboBox>
#include <QDir>
#include <QListWidget>
#include <QMouseEvent>
#include <QSignalBlocker>
#include <QStyle>

namespace sonarch {

FolderListsPanel::FolderListsPanel(FolderBrowser& browser, QWidget* parent)
    : QWidget(parent), browser_(browser) {
    setObjectName(QStringLiteral("PanelFolders"));
    Drive1_ = new QComboBox(this);
    Drive1_->setObjectName(QStringLiteral("Drive1"));
    Dir1_ = new QListWidget(this);
    Dir1_->setObjectName(QStringLiteral("Dir1"));
    Dir1_->viewport()->installEventFilter(this);
    Fillist_ = new QListWidget(this);
    Fillist_->setObjectName(QStringLiteral("Fillist"));
    Fillist_->hide();

    connect(Drive1_, &QComboBox::activated, this,
            [this](int row) { browser_.ChangeDrive(Drive1_->itemData(row).toString()); });
    connect(Dir1_, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem* item) { browser_.setDirPath(item->data(Qt::UserRole).toString()); });
    connect(&browser_, &FolderBrowser::drivesChanged, this, &FolderListsPanel::showDrives);
    connect(&browser_, &FolderBrowser::driveChanged, this, &FolderListsPanel::showDrive);
    connect(&browser_, &FolderBrowser::folderRowsChanged, this, &FolderListsPanel::showFolders);
    connect(&browser_, &FolderBrowser::fileListPathChanged, this, &FolderListsPanel::showFiles);

    browser_.refreshDrives();
    showDrives();
    showFolders();
}

void FolderListsPanel::resizeEvent(QResizeEvent* /*event*/) {
    const int comboHeight = Drive1_->sizeHint().height();
    Drive1_->setGeometry(0, 0, width(), comboHeight);
    Dir1_->setGeometry(0, comboHeight + 4, width(), height() - comboHeight - 4);
}

void FolderListsPanel::showDrives() {
    const QSignalBlocker block(Drive1_);
    Drive1_->clear();
    for (const FolderBrowser::DriveEntry& drive : browser_.drives())
        Drive1_->addItem(drive.text, drive.root);
    showDrive();
}

void FolderListsPanel::showDrive() {
    const QSignalBlocker block(Drive1_);
    Drive1_->setCurrentIndex(Drive1_->findData(browser_.drive()));
}

void FolderListsPanel::showFolders() {
    const QSignalBlocker block(Dir1_);
    Dir1_->clear();
    const QIcon open = style()->standardIcon(QStyle::SP_DirOpenIcon);
    const QIcon closed = style()->standardIcon(QStyle::SP_DirIcon);
    int currentRow = -1;
    bool belowCurrent = false;
    for (const FolderBrowser::FolderRow& row : browser_.folderRows()) {
        auto* item = new QListWidgetItem(belowCurrent ? closed : open,
                                         QString(row.depth * 2, QLatin1Char(' ')) + row.name, Dir1_);
        item->setData(Qt::UserRole, row.path);
        if (row.current) {
            currentRow = Dir1_->count() - 1;
            belowCurrent = true;
        }
    }
    Dir1_->setCurrentRow(currentRow);
}

void FolderListsPanel::showFiles() {
    Fillist_->clear();
    Fillist_->addItems(QDir(browser_.fileListPath()).entryList(QDir::Files, QDir::Name | QDir::IgnoreCase));
}

bool FolderListsPanel::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Dir1_->viewport() && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::RightButton) {
        browser_.NewFolder();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace sonarch
