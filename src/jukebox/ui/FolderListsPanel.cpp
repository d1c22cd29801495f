#include "jukebox/ui/FolderListsPanel.h"

#include "jukebox/FolderBrowser.h"

#include <QComboBox>
#include <QDir>
#include <QListWidget>
#include <QMouseEvent>
#include <QSignalBlocker>
#include <QStyle>

#include <algorithm>

namespace sonarch {

FolderListsPanel::FolderListsPanel(FolderBrowser& browser, QWidget* parent)
    : QWidget(parent), browser_(browser) {
    setObjectName(QStringLiteral("PanelFolders"));
    Drive1_ = new QComboBox(this);
    Drive1_->setObjectName(QStringLiteral("Drive1"));
    Dir1_ = new QListWidget(this);
    Dir1_->setObjectName(QStringLiteral("Dir1"));
    // One row height for open and closed folders, so whole rows fill the list.
    const int icon = Dir1_->style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, Dir1_);
    Dir1_->setIconSize(QSize(icon, icon));
    Dir1_->setUniformItemSizes(true);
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
    showFolders();
}

void FolderListsPanel::fitWholeRows() {
    // Whole rows only: a row cut in half at the foot reads as a different name.
    const int top = Dir1_->y();
    const int room = height() - top;
    const int frame = 2 * Dir1_->frameWidth();
    const int row = rowHeight();
    const int rows = std::max(1, (room - frame) / row);
    Dir1_->resize(width(), std::min(room, frame + rows * row));
}

int FolderListsPanel::rowHeight() const {
    if (Dir1_->count() > 0)
        return std::max(1, Dir1_->sizeHintForRow(0));
    const int icon = Dir1_->style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, Dir1_);
    return std::max(Dir1_->fontMetrics().height(), icon) + 2;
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
    const QList<FolderBrowser::FolderRow> rows = browser_.folderRows();
    // Two blanks a level, fewer when a deep folder's name would not fit otherwise: the names are
    // what the user reads, the indentation only the order. A name still too wide ends in "…".
    const int room = Dir1_->viewport()->width() - Dir1_->iconSize().width() - 12;
    const QFontMetrics metrics = Dir1_->fontMetrics();
    int step = 2;
    const auto fits = [&](int blanks) {
        for (const FolderBrowser::FolderRow& row : rows)
            if (metrics.horizontalAdvance(QString(row.depth * blanks, QLatin1Char(' ')) + row.name) > room)
                return false;
        return true;
    };
    while (step > 0 && !fits(step))
        --step;
    for (const FolderBrowser::FolderRow& row : rows) {
        const QString text = QString(row.depth * step, QLatin1Char(' ')) + row.name;
        auto* item = new QListWidgetItem(belowCurrent ? closed : open,
                                         metrics.elidedText(text, Qt::ElideRight, std::max(room, 0)), Dir1_);
        item->setData(Qt::UserRole, row.path);
        item->setToolTip(row.path);
        if (row.current) {
            currentRow = Dir1_->count() - 1;
            belowCurrent = true;
        }
    }
    Dir1_->setCurrentRow(currentRow);
    fitWholeRows();
    // The folder just opened and its subfolders in view: the last subfolder first, then the
    // folder itself, which wins when they do not all fit.
    if (currentRow >= 0) {
        Dir1_->doItemsLayout(); // the rows' places now, not at the next idle moment
        Dir1_->scrollToItem(Dir1_->item(Dir1_->count() - 1), QAbstractItemView::EnsureVisible);
        Dir1_->scrollToItem(Dir1_->item(currentRow), QAbstractItemView::EnsureVisible);
    }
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
