#include "jukebox/ui/SongQueuePanel.h"

#include "jukebox/Jukebox.h"

#include <QListWidget>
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
    int left = 0;
    int buttonHeight = 0;
    for (QWidget* button : std::as_const(buttons_)) {
        const QSize hint = button->sizeHint();
        button->setGeometry(left, 0, hint.width(), hint.height());
        left += hint.width() + 4;
        buttonHeight = std::max(buttonHeight, hint.height());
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
