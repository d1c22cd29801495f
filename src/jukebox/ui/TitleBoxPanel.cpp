#include "jukebox/ui/TitleBoxPanel.h"

#include "app/state/Twips.h"
#include "jukebox/FolderBrowser.h"

#include <QEvent>
#include <QLabel>
#include <QToolButton>

namespace sonarch {

namespace {
// Geometry in twips, inside the panel: the knobs take the left edge.
constexpr int kBoxLeft = 960;
constexpr int kBoxTop = 150;
constexpr int kBoxWidth = 2400;
constexpr int kBoxHeight = 870;
constexpr int kColumnStep = 2460;
constexpr int kRowStep = 930;
constexpr int kPageLeft = 8520;
constexpr int kPageSize = 450;

} // namespace

TitleBoxPanel::TitleBoxPanel(FolderBrowser& browser, QWidget* parent) : QWidget(parent), browser_(browser) {
    setObjectName(QStringLiteral("PanelTitles"));
    for (int i = 0; i < FolderBrowser::kTitleBoxes; ++i) {
        auto* box = new QLabel(this);
        box->setObjectName(QStringLiteral("Title_%1").arg(i));
        box->setAlignment(Qt::AlignCenter);
        box->setWordWrap(true);
        box->setTextFormat(Qt::PlainText);
        box->setAttribute(Qt::WA_TranslucentBackground);
        QFont bold = box->font();
        bold.setBold(true);
        box->setFont(bold);
        const int row = i / 3;
        const int column = i % 3;
        box->setGeometry(
            twipsRect(kBoxLeft + column * kColumnStep, kBoxTop + row * kRowStep, kBoxWidth, kBoxHeight));
        box->installEventFilter(this);
        boxes_.append(box);
    }

    auto* up = new QToolButton(this);
    up->setObjectName(QStringLiteral("cmdUp"));
    up->setArrowType(Qt::UpArrow);
    up->setAutoRaise(true);
    up->setToolTip(QStringLiteral(" Scroll Up "));
    up->setGeometry(twipsRect(kPageLeft, kBoxTop + kRowStep / 2, kPageSize, kPageSize));
    auto* down = new QToolButton(this);
    down->setObjectName(QStringLiteral("cmdDown"));
    down->setArrowType(Qt::DownArrow);
    down->setAutoRaise(true);
    down->setToolTip(QStringLiteral(" Scroll Down "));
    down->setGeometry(twipsRect(kPageLeft, kBoxTop + 3 * kRowStep, kPageSize, kPageSize));

    connect(up, &QToolButton::clicked, &browser_, &FolderBrowser::PageUp);
    connect(down, &QToolButton::clicked, &browser_, &FolderBrowser::PageDown);
    connect(&browser_, &FolderBrowser::titleBoxesChanged, this, &TitleBoxPanel::showTitles);
    showTitles();
}

void TitleBoxPanel::showTitles() {
    const QStringList titles = browser_.titleBoxes();
    for (int i = 0; i < boxes_.size(); ++i)
        boxes_.at(i)->setText(titles.value(i));
}

bool TitleBoxPanel::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonPress) {
        const int box = boxes_.indexOf(static_cast<QLabel*>(watched));
        if (box >= 0) {
            browser_.TitlePress(box);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace sonarch
