/*
 * Builds the tip dialog in one pass: a white panel with a drawn bulb, a heading and the tip text,
 * and below it a row with the check box and two buttons. The constructor connects the widgets and
 * the TipOfTheDay object in both directions, opens that object, then copies its text and check
 * state into the widgets. From then on a new tip comes in by signal, and clicks go back the same
 * way.
 */
#include "app/ui/frmTip.h"

#include "app/TipOfTheDay.h"
#include "app/state/Twips.h"
#include "app/ui/ControlPlacement.h"

#include <QCheckBox>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace sonarch {

namespace {
// Drawn in code, so no image file is needed. The glass spans y 2 to 22 and the grey base starts at
// y 22, centred under it at x 16.
QPixmap bulb() {
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(QColor(250, 220, 60));
    painter.setPen(QColor(120, 90, 0));
    painter.drawEllipse(6, 2, 20, 20);
    painter.setBrush(QColor(150, 150, 150));
    painter.drawRect(11, 22, 10, 7);
    return pixmap;
}
} // namespace

// CustomizeWindowHint drops the default window decorations, so the title and the close button have
// to be asked for by name.
frmTip::frmTip(TipOfTheDay* tips, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                          Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      tips_(tips) {
    // From here Qt deletes tips together with the dialog, so the caller must not use the pointer
    // after the dialog is gone.
    tips_->setParent(this);
    setObjectName(QStringLiteral("frmTip"));
    setWindowTitle(QStringLiteral("Tip of the Day"));

    auto* frame = new QFrame(this);
    frame->setObjectName(QStringLiteral("Frame1"));
    frame->setFrameShape(QFrame::StyledPanel);
    // Without this the frame would not paint its Window colour, and the white palette set below
    // would not show.
    frame->setAutoFillBackground(true);
    QPalette white = frame->palette();
    white.setColor(QPalette::Window, Qt::white);
    frame->setPalette(white);
    auto* picture = new QLabel(frame);
    picture->setObjectName(QStringLiteral("imgTip"));
    picture->setPixmap(bulb());
    auto* heading = new QLabel(QStringLiteral("      Did you know......"), frame);
    heading->setObjectName(QStringLiteral("lblTipHeading"));
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    lblTip_ = new QLabel(frame);
    lblTip_->setObjectName(QStringLiteral("lblTip"));
    lblTip_->setWordWrap(true);
    lblTip_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Keeps the tip area from collapsing when the text is short or empty.
    lblTip_->setMinimumHeight(twipsToPixels(1500));
    auto* headingRow = new QHBoxLayout;
    headingRow->addWidget(picture);
    headingRow->addWidget(heading, 1);
    auto* frameLayout = new QVBoxLayout(frame);
    frameLayout->addLayout(headingRow);
    frameLayout->addWidget(lblTip_, 1);

    Check1_ = new QCheckBox(QStringLiteral("Show tips on startup"), this);
    Check1_->setObjectName(QStringLiteral("Check1"));
    auto* next = new QPushButton(QStringLiteral("Next Tip"), this);
    next->setObjectName(QStringLiteral("cmdNextTip"));
    auto* close = new QPushButton(QStringLiteral("Close"), this);
    close->setObjectName(QStringLiteral("cmdClose"));
    close->setDefault(true);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(Check1_);
    bottom->addStretch();
    bottom->addWidget(next);
    bottom->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(frame, 1);
    layout->addLayout(bottom);

    // Connected before Open(), so a change signalled while it runs already reaches the widgets.
    // The copies after Open() cover values it sets without a signal.
    connect(tips_, &TipOfTheDay::tipTextChanged, lblTip_, &QLabel::setText);
    connect(tips_, &TipOfTheDay::showAtStartChanged, Check1_, &QCheckBox::setChecked);
    // clicked comes from the user's action and not from setChecked, so a state set by the logic is
    // not sent back to it.
    connect(Check1_, &QCheckBox::clicked, tips_, &TipOfTheDay::setShowAtStart);
    connect(next, &QPushButton::clicked, tips_, &TipOfTheDay::NextTip);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    tips_->Open();
    lblTip_->setText(tips_->tipText());
    Check1_->setChecked(tips_->showAtStart());

    setFixedSize(twipsToPixels(6000), twipsToPixels(3600));
    centreOnScreen(this);
}

} // namespace sonarch
