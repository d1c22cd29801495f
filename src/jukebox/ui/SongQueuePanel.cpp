#include "jukebox/ui/SongQueuePanel.h"

#include "jukebox/Jukebox.h"

#include <QEvent>
#include <QListWidget>
#include <QScopedValueRollback>
#include <QSignalBlocker>
#include <QToolButton>

namespace sonarch {

SongQueuePanel::SongQueuePanel(Jukebox& jukebox, QWidget* parent) : QWidget(parent), jukebox_(jukebox) {
    setObjectName(QStringLiteral("PanelQueue"));
    const auto addButton = [this](const char* name, const QString& text, const QString& tip) {
        auto* button = new QToolButton(this);
        button->setObjectName(QLatin1String(name));
        button->setText(text);
        button->setToolTip(tip);
        button->setFocusPolicy(Qt::NoFocus);
        button->installEventFilter(this);
        buttons_.append(button);
        return button;
    };
    QToolButton* addAll =
        addButton("cmdAddAll", QStringLiteral("Add All"), QStringLiteral(" Add all titles "));
    QToolButton* remove = addButton("cmdDelete", QStringLiteral("Remove"), QStringLiteral(" Remove song "));
    QToolButton* clear =
        addButton("cmdDeleteAll", QStringLiteral("Clear"), QStringLiteral(" Clear song queue "));

    lstSongs_ = new QListWidget(this);
    lstSongs_->setObjectName(QStringLiteral("lstSongs"));
    // One line of text per row: with every row the same height, a queue of thousands is laid
    // out without measuring each title.
    lstSongs_->setUniformItemSizes(true);
    // There is no Next button: the queue is the way to skip.
    lstSongs_->setToolTip(QStringLiteral(" Song queue: while a song plays, click another to skip to it "));

    SongQueue& queue = jukebox_.queue();
    connect(addAll, &QToolButton::clicked, &jukebox_, &Jukebox::AddAll);
    connect(remove, &QToolButton::clicked, &queue, &SongQueue::RemoveEntry);
    connect(clear, &QToolButton::clicked, &queue, &SongQueue::ClearQueue);
    // Only the user's own choice of a row selects an entry: a view makes its first row current
    // (without selecting it) on any focus-in that is not a mouse click, and following the
    // current row would start that entry on its own.
    connect(lstSongs_, &QListWidget::itemSelectionChanged, this, [this] {
        const QList<QListWidgetItem*> chosen = lstSongs_->selectedItems();
        if (!chosen.isEmpty())
            jukebox_.queue().select(lstSongs_->row(chosen.first()));
    });
    connect(&queue, &SongQueue::queueChanged, this, &SongQueuePanel::showEntries);
    connect(&queue, &SongQueue::selectionChanged, this, &SongQueuePanel::showSelection);
    showEntries();
}

void SongQueuePanel::resizeEvent(QResizeEvent* /*event*/) {
    layoutButtons();
}

bool SongQueuePanel::eventFilter(QObject* watched, QEvent* event) {
    // A skin load gives a button its picture and size; the row is laid out again around it.
    if (event->type() == QEvent::Resize && !layingOut_)
        layoutButtons();
    return QWidget::eventFilter(watched, event);
}

void SongQueuePanel::layoutButtons() {
    const QScopedValueRollback guard(layingOut_, true);
    // A skinned button is its picture; an unskinned one needs room for its text. The row is
    // spread over the panel's width and shrinks the gaps, then the buttons, to stay inside it.
    QList<QSize> sizes;
    int total = 0;
    int buttonHeight = 0;
    for (QWidget* button : std::as_const(buttons_)) {
        auto* tool = static_cast<QToolButton*>(button);
        const QSize size = tool->icon().isNull() ? tool->sizeHint() : tool->iconSize();
        sizes.append(size);
        total += size.width();
        buttonHeight = std::max(buttonHeight, size.height());
    }
    const int gaps = int(buttons_.size()) - 1;
    const int gap = gaps > 0 ? std::clamp((width() - total) / gaps, 0, 4) : 0;
    const double shrink =
        total + gap * gaps > width() && total > 0 ? double(width() - gap * gaps) / total : 1.0;
    int left = 0;
    for (qsizetype i = 0; i < buttons_.size(); ++i) {
        const int w =
            i == buttons_.size() - 1 && shrink < 1.0 ? width() - left : int(sizes.at(i).width() * shrink);
        buttons_.at(i)->setGeometry(left, 0, std::max(0, w), buttonHeight);
        left += w + gap;
    }
    lstSongs_->setGeometry(0, buttonHeight + 4, width(), height() - buttonHeight - 4);
}

void SongQueuePanel::showEntries() {
    const QSignalBlocker block(lstSongs_);
    lstSongs_->clear();
    lstSongs_->addItems(jukebox_.queue().titles());
    showSelection();
}

void SongQueuePanel::showSelection() {
    const QSignalBlocker block(lstSongs_);
    lstSongs_->setCurrentRow(jukebox_.queue().selectedRow());
    if (jukebox_.queue().selectedRow() < 0)
        lstSongs_->clearSelection();
}

} // namespace sonarch
