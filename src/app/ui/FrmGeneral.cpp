#include "app/ui/FrmGeneral.h"

#include "app/state/Twips.h"

#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace sonarch {

FrmGeneral::FrmGeneral(QWidget* parent) : QWidget(parent, Qt::SplashScreen) {
    setObjectName(QStringLiteral("FrmGeneral"));
    setWindowTitle(QStringLiteral("Sonarch"));
    panels_ = new QStackedWidget(this);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(panels_);

    panelSplash_ = new QWidget(panels_);
    panelSplash_->setObjectName(QStringLiteral("PanelSplash"));
    auto* title = new QLabel(QStringLiteral("Sonarch"), panelSplash_);
    QFont big = title->font();
    big.setPointSize(big.pointSize() * 2);
    big.setBold(true);
    title->setFont(big);
    title->setAlignment(Qt::AlignCenter);
    lblstart_ = new QLabel(panelSplash_);
    lblstart_->setObjectName(QStringLiteral("lblstart"));
    lblstart_->setAlignment(Qt::AlignCenter);
    scmdOk_ = new QPushButton(QStringLiteral("OK"), panelSplash_);
    scmdOk_->setObjectName(QStringLiteral("SScmdOK"));
    connect(scmdOk_, &QPushButton::clicked, this, &QWidget::hide);
    auto* layout = new QVBoxLayout(panelSplash_);
    layout->addStretch();
    layout->addWidget(title);
    layout->addWidget(lblstart_);
    layout->addStretch();
    layout->addWidget(scmdOk_, 0, Qt::AlignRight);
    panels_->addWidget(panelSplash_);
    resize(twipsToPixels(5400), twipsToPixels(2700));
}

void FrmGeneral::showSplash(const QString& status) {
    scmdOk_->hide();
    panels_->setCurrentWidget(panelSplash_);
    setStatus(status);
    show();
}

void FrmGeneral::setStatus(const QString& status) {
    lblstart_->setText(status);
    // The start runs in one pass without yielding; paint the text now so it is seen.
    if (isVisible())
        repaint();
}

QString FrmGeneral::status() const {
    return lblstart_->text();
}

} // namespace sonarch
