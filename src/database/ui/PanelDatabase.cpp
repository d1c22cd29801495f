#include "database/ui/PanelDatabase.h"

#include "app/Sonarch.h"
#include "app/state/Twips.h"
#include "database/AutoSearchAdd.h"
#include "database/DatabaseView.h"
#include "database/SongSearch.h"
#include "database/ui/FrmGeneralPages.h"
#include "database/ui/frmFound.h"
#include "jukebox/FolderBrowser.h"
#include "jukebox/Jukebox.h"
#include "platform/Prompter.h"
#include "songinfo/FileDetails.h"
#include "songinfo/Genres.h"

#include <QAction>
#include <QCursor>
#include <QDir>
#include <QEvent>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QMenu>
#include <QPainter>
#include <QPolygonF>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTimer>
#include <QToolButton>

namespace sonarch {

namespace {

const QRect kPlace = twipsRect(0, 2610, 9480, 3915); // over the title boxes
constexpr int kButtonTop = 0;
constexpr int kArrowOffset = 320; // twips right of its button
constexpr int kGridTop = 330;

// The grid DBGrid1. A cell partly in sight is not scrolled wholly into sight when it becomes
// current: a click on its visible part would otherwise move every column under the pointer by a
// few pixels, so that the next click (meant for a column button or its arrow after the buttons
// follow) lands somewhere else. A cell out of sight is scrolled to as usual.
class DataGrid : public QTableView {
public:
    using QTableView::QTableView;
    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override {
        const int left = columnViewportPosition(index.column());
        const bool inSight =
            index.isValid() && left < viewport()->width() && left + columnWidth(index.column()) > 0;
        const int keep = horizontalScrollBar()->value();
        QTableView::scrollTo(index, hint);
        if (inSight)
            horizontalScrollBar()->setValue(keep);
    }
};

// Typing stops at each column's size; Info has none.
class SizeLimitDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override {
        QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
        auto* line = qobject_cast<QLineEdit*>(editor);
        const int column = index.column();
        if (line && column >= 0 && column < SongDatabase::kSizes.size() && SongDatabase::kSizes[column] > 0)
            line->setMaxLength(SongDatabase::kSizes[column]);
        return editor;
    }
};

// A column button: it shows the skin's picture of its mark (the plain "Indent", the sort mark
// "Button" or the filter mark "ButtonBlue", read from the panel's hidden template pictures when
// it is drawn, so a later skin shows at once). Without a skin picture it draws the mark itself.
class ColumnButton : public QToolButton {
public:
    ColumnButton(QWidget* parent, const QList<QLabel*>& templates)
        : QToolButton(parent), templates_(templates) {}

    void setMark(int mark) {
        if (mark == mark_)
            return;
        mark_ = mark;
        update();
    }

protected:
    void paintEvent(QPaintEvent* event) override {
        const QLabel* picture = mark_ >= 0 && mark_ < templates_.size() ? templates_[mark_] : nullptr;
        const QPixmap pixmap = picture ? picture->pixmap() : QPixmap();
        QPainter painter;
        if (!pixmap.isNull()) {
            painter.begin(this);
            painter.drawPixmap(rect(), pixmap);
            return;
        }
        QToolButton::paintEvent(event);
        if (mark_ == DatabaseView::Plain)
            return;
        painter.begin(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        const QRectF r = QRectF(rect()).adjusted(4, 4, -4, -4);
        if (mark_ == DatabaseView::SortMark) {
            // An upward wedge: the view is sorted ascending by this column.
            painter.setBrush(QColor(30, 30, 30));
            painter.drawPolygon(
                QPolygonF({QPointF(r.center().x(), r.top()), r.bottomRight(), r.bottomLeft()}));
        } else {
            painter.setBrush(QColor(40, 90, 230));
            painter.drawRoundedRect(r, 2, 2);
        }
    }

private:
    QList<QLabel*> templates_;
    int mark_ = DatabaseView::Plain;
};

QToolButton* toolButton(const QString& name, const QString& text, const QString& tip, QWidget* parent) {
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    b->setText(text);
    if (!tip.isEmpty())
        b->setToolTip(tip);
    return b;
}

// The criteria as the criteria window shows them: a value that another program padded with NUL
// bytes shows without the padding; the condition itself keeps the stored value.
QStringList shownCriteria(const QStringList& items) {
    QStringList shown;
    for (const QString& item : items) {
        const qsizetype open = item.indexOf(QStringLiteral("(\""));
        const qsizetype close = item.lastIndexOf(QStringLiteral("\")"));
        if (open < 0 || close <= open) {
            shown.append(item);
            continue;
        }
        const QString value = item.mid(open + 2, close - open - 2);
        shown.append(item.left(open + 2) + SongRecordModel::shownText(value) + item.mid(close));
    }
    return shown;
}

QString folderOf(const QString& path) {
    return path.endsWith(QLatin1Char('/')) ? path : path + QLatin1Char('/');
}

} // namespace

PanelDatabase::PanelDatabase(Sonarch& app, QMainWindow& window, QWidget* surface)
    : QWidget(surface), app_(app), view_(app.database()) {
    setObjectName(QStringLiteral("PanelDatabase"));
    setGeometry(kPlace);
    setAutoFillBackground(true);
    hide();
    buildControls();
    wireView();
    wireMenus(window);

    // The database picture (36 by 37 pixels) stands on the title panel, in the strip right of
    // the boxes between the two page arrows; the open panel covers it with the title boxes.
    QWidget* titles = surface->findChild<QWidget*>(QStringLiteral("PanelTitles"));
    auto* imgDataBase = toolButton(QStringLiteral("imgDataBase"), QStringLiteral("DB"),
                                   QStringLiteral(" View Database "), titles ? titles : surface);
    imgDataBase->setGeometry(twipsRect(8850, 1545, 540, 555));
    connect(imgDataBase, &QToolButton::clicked, &view_, &DatabaseView::ToggleDatabasePanel);
    app_.hooks().AlignButtons = [this] { AlignButtons(); };
}

void PanelDatabase::buildControls() {
    const int width = kPlace.width();
    const int height = kPlace.height();
    // Hidden pictures that a skin fills: the three states of a column button and the two
    // pictures of the automatic search button.
    for (const char* name : {"Indent", "Button", "ButtonBlue", "imgAutoUpdate", "imgCancelSearch"}) {
        auto* picture = new QLabel(this);
        picture->setObjectName(QLatin1String(name));
        picture->hide();
        templates_.append(picture);
    }
    const QList<QLabel*> markPictures = templates_.mid(0, 3);
    for (int i = 0; i < SongDatabase::kButtonColumns; ++i) {
        auto* b = new ColumnButton(this, markPictures);
        b->setObjectName(QStringLiteral("imgButon_%1").arg(i));
        b->setGeometry(0, twipsToPixels(kButtonTop), twipsToPixels(300), twipsToPixels(300));
        auto* a = toolButton(QStringLiteral("imgDown_%1").arg(i), QString(), QString(), this);
        a->setArrowType(Qt::DownArrow);
        a->setGeometry(0, twipsToPixels(kButtonTop), twipsToPixels(240), twipsToPixels(300));
        connect(b, &QToolButton::clicked, &app_, [this, i] { app_.SortByColumn(i); });
        connect(a, &QToolButton::clicked, this, [this, i] { showCriteriaMenu(i); });
        buttons_.append(b);
        arrows_.append(a);
    }

    grid_ = new DataGrid(this);
    grid_->setObjectName(QStringLiteral("DBGrid1"));
    grid_->setModel(&view_.model());
    grid_->setItemDelegate(new SizeLimitDelegate(grid_));
    grid_->setSelectionBehavior(QAbstractItemView::SelectItems);
    grid_->setSelectionMode(QAbstractItemView::SingleSelection);
    const int bottomRows = twipsToPixels(660);
    grid_->setGeometry(0, twipsToPixels(kGridTop), width, height - twipsToPixels(kGridTop) - bottomRows);

    const int labelsTop = grid_->geometry().bottom() + 2;
    // Four slots, each a caption as wide as its text and the value in the rest; the filter's
    // text ("Artist - " and a value) gets the most room, the type name the least.
    const int labelHeight = std::max(twipsToPixels(255), fontMetrics().height() + 2);
    const int shares[] = {15, 20, 25, 40};
    int slotIndex = 0;
    int x = 0;
    auto caption = [&](const char* text, QLabel*& value, const char* name) {
        const int slot = width * shares[slotIndex++] / 100;
        auto* c = new QLabel(QString::fromLatin1(text), this);
        const int captionWidth = c->fontMetrics().horizontalAdvance(c->text()) + 8;
        c->setGeometry(x, labelsTop, captionWidth, labelHeight);
        value = new QLabel(this);
        value->setObjectName(QLatin1String(name));
        value->setGeometry(x + captionWidth, labelsTop, slot - captionWidth - 4, labelHeight);
        x += slot;
    };
    caption("Type", lblFileType_, "lblFileType");
    caption("Records", lblRecords_, "lblRecords");
    caption("Ordered by", lblOrder_, "lblOrder");
    caption("Filter", lblFilter_, "lblFilter");

    struct Button {
        const char* name;
        const char* text;
        const char* tip;
    };
    const Button buttons[] = {
        {"cmdDatabaseClose", "Close", " Close database window "},
        {"CmdDataAdd", "Add", " Manual Add/Update "},
        {"cmdSearch", "Auto Add", " Auto search & add new titles "},
        {"cmdAddToQueue", "Queue", " Add selected record to song queue "},
        {"cmdAutoSet", "Auto-Queue", " Create song set using criteria "},
        {"cmdDeleteLine", "Delete", " Delete selected record "},
        {"CmdDeleteFile", "Delete File", " Delete file from disk "},
        {"cmdClearAll", "Clear All", " Clear all database records "},
    };
    int bx = 0;
    const int buttonsTop = labelsTop + labelHeight + 2;
    for (const Button& entry : buttons) {
        QToolButton* b =
            toolButton(QLatin1String(entry.name), QLatin1String(entry.text), QLatin1String(entry.tip), this);
        b->setGeometry(bx, buttonsTop, twipsToPixels(1100), twipsToPixels(330));
        bx += twipsToPixels(1160);
        commandButtons_.append(b);
    }
    cmdSearch_ = findChild<QToolButton*>(QStringLiteral("cmdSearch"));
    // The walk's live count, over the grid's lower right corner while it runs.
    lblSearchProgress_ = new QLabel(this);
    lblSearchProgress_->setObjectName(QStringLiteral("lblSearchProgress"));
    lblSearchProgress_->setFrameShape(QFrame::Box);
    lblSearchProgress_->setAutoFillBackground(true);
    lblSearchProgress_->setAlignment(Qt::AlignCenter);
    {
        const int w = lblSearchProgress_->fontMetrics().horizontalAdvance(
                          QStringLiteral("Searching: 00000 folders, 000000 files")) +
                      16;
        const int h = labelHeight + 6;
        const QRect g = grid_->geometry();
        lblSearchProgress_->setGeometry(g.right() - w - 24, g.bottom() - h - 24, w, h);
    }
    lblSearchProgress_->hide();
    auto click = [this](const char* name, auto slot) {
        connect(findChild<QToolButton*>(QLatin1String(name)), &QToolButton::clicked, this, slot);
    };
    click("cmdDatabaseClose", [this] { view_.ToggleDatabasePanel(); });
    click("CmdDataAdd", [this] { manualAdd(); });
    click("cmdSearch", [this] { autoSearchClicked(); });
    click("cmdAddToQueue", [this] { view_.AddToQueue(); });
    click("cmdAutoSet", [this] { view_.AutoSet(); });
    click("cmdDeleteLine", [this] { view_.DeleteLine(); });
    click("CmdDeleteFile", [this] { view_.DeleteFile(); });
    click("cmdClearAll", [this] { view_.ClearAll(); });

    listGen_ = new QListWidget(this);
    listGen_->setObjectName(QStringLiteral("ListGen"));
    listGen_->addItems(Genres::names());
    listGen_->hide();
    // A click anywhere else closes the list.
    listGen_->installEventFilter(this);
    connect(listGen_, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        view_.PickGenre(listGen_->row(item), item->text());
        listGen_->hide();
    });
}

void PanelDatabase::wireView() {
    connect(&view_, &DatabaseView::panelOpenChanged, this, [this](bool open) {
        setVisible(open);
        if (open) {
            raise();
            AlignButtons();
        }
    });
    connect(&view_, &DatabaseView::labelsChanged, this, &PanelDatabase::showLabels);
    connect(&view_, &DatabaseView::marksChanged, this, &PanelDatabase::showMarks);
    connect(&view_, &DatabaseView::currentRowChanged, this, [this](int row) {
        if (row >= 0 && grid_->currentIndex().row() != row)
            grid_->setCurrentIndex(view_.model().index(row, std::max(grid_->currentIndex().column(), 0)));
    });
    connect(grid_->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) { onCurrentCell(current.row()); });
    // The column buttons follow the columns after scrolling, resizing and refilling.
    auto realign = [this] { app_.timer2().start(); };
    connect(grid_->horizontalScrollBar(), &QScrollBar::valueChanged, this, [this, realign] {
        listGen_->hide();
        realign();
    });
    connect(grid_->horizontalHeader(), &QHeaderView::sectionResized, this, realign);
    connect(&view_.model(), &QAbstractItemModel::modelReset, this, realign);
    connect(grid_, &QTableView::clicked, this, [this](const QModelIndex& index) {
        if (index.column() == 6)
            toggleGenreList();
        else
            listGen_->hide();
    });
    AutoSearchAdd& search = app_.autoSearch();
    connect(&search, &AutoSearchAdd::runningChanged, this, [this](bool running) {
        // While the walk runs the button shows the cancel picture: a second click cancels.
        const QPixmap picture = templates_[running ? kCancelPicture : kIdlePicture]->pixmap();
        if (!picture.isNull())
            cmdSearch_->setIcon(QIcon(picture));
        cmdSearch_->setText(running ? QStringLiteral("Cancel") : QStringLiteral("Auto Add"));
        lblSearchProgress_->setText(QString());
        lblSearchProgress_->setVisible(running);
        lblSearchProgress_->raise();
        if (!running)
            AlignButtons();
    });
    connect(&search, &AutoSearchAdd::progress, this,
            [this](const QString& folder, int) { lblSearchProgress_->setToolTip(folder); });
    connect(&search, &AutoSearchAdd::walked, this, [this](int folders, int files) {
        lblSearchProgress_->setText(
            QStringLiteral("Searching: %1 folders, %2 files").arg(folders).arg(files));
        view_.UpdateRecordCount();
    });
    showLabels();
    showMarks();
}

void PanelDatabase::wireMenus(QMainWindow& window) {
    auto action = [&window](const char* name) { return window.findChild<QAction*>(QLatin1String(name)); };
    if (QAction* a = action("mnuCreateDatabase"))
        connect(a, &QAction::triggered, &view_, &DatabaseView::CreateNewDatabase);
    if (QAction* a = action("mnuDefaultDatabase"))
        connect(a, &QAction::triggered, &view_, &DatabaseView::SetDefaultDatabase);
    criteriaMenu_ = window.findChild<QMenu*>(QStringLiteral("mnuCriteria"));
    const std::pair<const char*, void (DatabaseView::*)()> commands[] = {
        {"mnuFilter", &DatabaseView::FilterCommand},
        {"mnuFilterAutoSet", &DatabaseView::FilterAutoSet},
        {"mnuAdd", &DatabaseView::AddCriteria},
        {"mnuExclude", &DatabaseView::ExcludeCriteria},
        {"mnuClearCriteria", &DatabaseView::ClearCriteria},
    };
    for (const auto& [name, slot] : commands)
        if (QAction* a = action(name))
            connect(a, &QAction::triggered, &view_, slot);
    if (QAction* a = action("mnuViewCriteria"))
        connect(a, &QAction::triggered, this, &PanelDatabase::viewCriteria);
    if (QAction* a = action("mnuSearch"))
        connect(a, &QAction::triggered, this, &PanelDatabase::search);
}

void PanelDatabase::showCriteriaMenu(int column) {
    view_.PrepareCriteriaMenu(column);
    if (!criteriaMenu_)
        return;
    auto set = [this](const char* name, const QString& text, bool enabled) {
        if (auto* a = window()->findChild<QAction*>(QLatin1String(name))) {
            if (!text.isNull())
                a->setText(text);
            a->setEnabled(enabled);
        }
    };
    set("mnuFilter", view_.filterCaption(), true);
    set("mnuFilterAutoSet", QString(), view_.filterAutoSetEnabled());
    set("mnuAdd", view_.addCaption(), true);
    set("mnuExclude", view_.excludeCaption(), view_.excludeEnabled());
    set("mnuSearch", view_.searchCaption(), true);
    criteriaMenu_->popup(QCursor::pos());
}

void PanelDatabase::showMarks() {
    const QList<int> marks = view_.marks();
    for (int i = 0; i < buttons_.size(); ++i) {
        const int mark = i < marks.size() ? marks[i] : DatabaseView::Plain;
        buttons_[i]->setProperty("mark", mark);
        static_cast<ColumnButton*>(buttons_[i])->setMark(mark);
        buttons_[i]->setToolTip(mark == DatabaseView::SortMark ? QStringLiteral(" Sorted by this column ")
                                : mark == DatabaseView::FilterMark
                                    ? QStringLiteral(" Filtered: click to remove ")
                                    : QString());
    }
}

void PanelDatabase::showLabels() {
    lblFileType_->setText(view_.fileTypeText());
    lblRecords_->setText(view_.recordsText());
    lblOrder_->setText(view_.orderText());
    lblFilter_->setText(view_.filterText());
    fitRowNumbers();
}

void PanelDatabase::fitRowNumbers() {
    // Wide enough for the largest row number in bold (the current row's number is drawn bold),
    // and fixed: sized by the rows in view, the column (and every column and button right of it)
    // moved whenever a filter changed how many digits they need.
    QHeaderView* header = grid_->verticalHeader();
    QFont bold = header->font();
    bold.setBold(true);
    const QFontMetrics metrics(bold);
    int digit = 0;
    for (char c = '0'; c <= '9'; ++c)
        digit = std::max(digit, metrics.horizontalAdvance(QLatin1Char(c)));
    const int digits =
        static_cast<int>(QString::number(std::max<qint64>(view_.largestRowNumber(), 1)).size());
    const int margin = header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
    const int width = digits * digit + 2 * margin + 8;
    if (header->width() != width || header->minimumWidth() != width) {
        header->setFixedWidth(width);
        app_.timer2().start();
    }
}

void PanelDatabase::AlignButtons() {
    const int gridLeft = grid_->x();
    const int offset = grid_->verticalHeader()->isVisible() ? grid_->verticalHeader()->width() : 0;
    for (int i = 0; i < buttons_.size(); ++i) {
        buttons_[i]->hide();
        arrows_[i]->hide();
        const int left = gridLeft + grid_->frameWidth() + offset + grid_->columnViewportPosition(i);
        buttons_[i]->move(left, buttons_[i]->y());
        arrows_[i]->move(left + twipsToPixels(kArrowOffset), arrows_[i]->y());
        // A column scrolled out on the left, or not wholly in on the right, has no button.
        const bool shown = left > gridLeft && grid_->columnViewportPosition(i) >= 0 &&
                           arrows_[i]->geometry().right() < grid_->geometry().right();
        buttons_[i]->setVisible(shown);
        arrows_[i]->setVisible(shown);
    }
    // A skin's pictures give the buttons under the grid their widths: they follow each other
    // at those widths, so a wide picture never covers its neighbour.
    int x = 0;
    for (QToolButton* b : commandButtons_) {
        b->move(x, b->y());
        x += std::max(b->width(), twipsToPixels(1100)) + twipsToPixels(60);
    }
}

bool PanelDatabase::eventFilter(QObject* watched, QEvent* event) {
    if (watched == listGen_ && event->type() == QEvent::FocusOut)
        listGen_->hide();
    return QWidget::eventFilter(watched, event);
}

void PanelDatabase::onCurrentCell(int row) {
    view_.setCurrentRow(row);
    if (row < 0)
        return;
    const QString path = view_.model().text(row, 0);
    app_.jukebox().browser().showPicture(folderOf(path), {QDir(path).dirName(), view_.model().text(row, 1)});
}

void PanelDatabase::toggleGenreList() {
    if (listGen_->isVisible()) {
        listGen_->hide();
        return;
    }
    const QModelIndex index = grid_->currentIndex();
    const int column = 6;
    const int h = twipsToPixels(1500);
    const int left = grid_->x() + grid_->frameWidth() + grid_->verticalHeader()->width() +
                     grid_->columnViewportPosition(column);
    const int rowTop = grid_->y() + grid_->frameWidth() + grid_->horizontalHeader()->height() +
                       grid_->rowViewportPosition(index.row());
    listGen_->setGeometry(left, std::max(rowTop - h, 0), grid_->columnWidth(column), h);
    listGen_->show();
    listGen_->raise();
    listGen_->setFocus();
}

FrmGeneralPages& PanelDatabase::pages() {
    if (!pages_) {
        pages_ = new FrmGeneralPages(window());
        connect(pages_, &FrmGeneralPages::criteriaRemoveRequested, this, [this](int index) {
            view_.criteria().Remove(index);
            pages_->setCriteria(shownCriteria(view_.criteria().items()));
        });
        connect(pages_, &FrmGeneralPages::addRequested, this, [this](const QString& name) {
            Prompter& prompter = Prompter::current();
            if (name.isEmpty()) {
                prompter.message(QStringLiteral("No file selected"), QStringLiteral("Add/Update"),
                                 MsgButtons::Ok, MsgIcon::Warning);
                return;
            }
            const QString folder = pages_->folder();
            const QString full = folderOf(folder) + name;
            const SongFileFacts facts = probe_.read(full, app_.state().config.PlayFileType, false);
            const bool updated = view_.AddOrUpdateFile(folder, name, facts.seconds);
            prompter.message(updated ? QStringLiteral("File Updated") : QStringLiteral("File Added"),
                             QStringLiteral("Manual Update"), MsgButtons::Ok, MsgIcon::Information);
        });
    }
    return *pages_;
}

void PanelDatabase::manualAdd() {
    FrmGeneralPages& dialog = pages();
    dialog.setMode(FrmGeneralPages::Mode::SingleFile);
    dialog.setPattern(app_.state().config.PlayFileType);
    dialog.setFolder(app_.jukebox().browser().dirPath());
    dialog.exec();
    AlignButtons();
}

void PanelDatabase::viewCriteria() {
    FrmGeneralPages& dialog = pages();
    dialog.setMode(FrmGeneralPages::Mode::Criteria);
    dialog.setCriteria(shownCriteria(view_.criteria().items()));
    dialog.exec();
}

void PanelDatabase::autoSearchClicked() {
    AutoSearchAdd& search = app_.autoSearch();
    if (search.running()) {
        search.cancel();
        return;
    }
    FolderBrowser& browser = app_.jukebox().browser();
    const QString userFolder = browser.dirPath();
    FrmGeneralPages& dialog = pages();
    dialog.setMode(FrmGeneralPages::Mode::SearchPicker);
    dialog.setFolder(userFolder);
    dialog.exec();
    if (!dialog.pickerOk())
        return;
    // The main window moves to the chosen folder without switching the play type.
    const auto moveTo = [this, &browser](const QString& folder) {
        ConfigOptions& config = app_.state().config;
        const int keep = config.AutoDetectFileType;
        config.AutoDetectFileType = 0;
        if (!browser.setDirPath(folder))
            browser.LoadFolder(); // the same folder: its titles again
        config.AutoDetectFileType = keep;
    };
    moveTo(dialog.folder());
    // The walk shows each file's tag in the details panel and keeps the folder list from
    // listing: when it ends, the details shown before and the user's folder come back (or the
    // folder the user went to meanwhile, listed now).
    FileDetails& details = app_.details();
    const QString searchFolder = browser.dirPath();
    const QStringList texts = {details.title(), details.artist(), details.album(), details.year(),
                               details.comment()};
    const int genre = details.genre();
    connect(
        &search, &AutoSearchAdd::finished, this,
        [this, &browser, &details, moveTo, userFolder, searchFolder, texts, genre](int) {
            details.setGenre(genre);
            details.setTitle(texts.at(0));
            details.setArtist(texts.at(1));
            details.setAlbum(texts.at(2));
            details.setYear(texts.at(3));
            details.setComment(texts.at(4));
            moveTo(browser.dirPath() == searchFolder ? userFolder : browser.dirPath());
        },
        Qt::SingleShotConnection);
    search.DoSearch(dialog.folder(), dialog.includeSubfolders());
}

void PanelDatabase::search() {
    app_.timer2().stop();
    frmFound dialog(window());
    SongSearch::Run(view_,
                    {[&dialog](const QString& prompt) { return dialog.askText(prompt); },
                     [this, &dialog](const QString& album, const QString& artist, const QString& title) {
                         return dialog.showMatch(album, artist, title, [this] { view_.AddToQueue(); });
                     }});
}

} // namespace sonarch
