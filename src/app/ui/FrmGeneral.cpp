/*
 * Drives one frameless window that serves both as the start-up splash and as the About box, and
 * opens web and help pages in the browser. Both modes use the same panel: showSplash() hides the
 * OK button, while showAbout() uncovers the button and the lower part, makes the window taller and
 * blocks the other windows. The button's click handler is the way back, undoing what showAbout()
 * changed so that the next showing starts from the splash layout. The two static browser methods
 * use none of this state and report failures through the Prompter.
 */
#include "app/ui/FrmGeneral.h"

#include "app/state/Twips.h"
#include "platform/BrowserLauncher.h"
#include "platform/Prompter.h"

#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QStackedWidget>
#include <QUrl>
#include <QVBoxLayout>

namespace sonarch {

// Qt::SplashScreen makes this a window of its own even with a parent, so a parent owns it but does
// not contain it.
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
    // Undoes showAbout(). The window is hidden first because Qt applies a changed modality only
    // when a window is next shown. The height returns to 3225 twips, which is 215 pixels.
    connect(scmdOk_, &QPushButton::clicked, this, [this] {
        hide();
        aboutPart_->hide();
        setWindowModality(Qt::NonModal);
        setWindowTitle(QStringLiteral("Sonarch"));
        resize(width(), twipsToPixels(kSplashHeight));
    });

    // The lower part of the panel, seen only in the About box.
    aboutPart_ = new QWidget(panelSplash_);
    aboutPart_->setObjectName(QStringLiteral("PanelAbout"));
    auto* version = new QLabel(QStringLiteral("Sonarch version 5.01"), aboutPart_);
    version->setObjectName(QStringLiteral("lblVersion"));
    version->setAlignment(Qt::AlignCenter);
    auto* notice = new QLabel(QStringLiteral("This product incorporates GStreamer multimedia technologies "
                                             "(gstreamer.freedesktop.org)."),
                              aboutPart_);
    notice->setObjectName(QStringLiteral("lblNotice"));
    notice->setWordWrap(true);
    notice->setAlignment(Qt::AlignCenter);
    QPixmap mark(twipsToPixels(1800), twipsToPixels(900));
    mark.fill(QColor(30, 60, 110));
    {
        // The inner scope ends the painter before the finished picture is handed to the label.
        QPainter painter(&mark);
        painter.setPen(QColor(220, 230, 255));
        painter.drawText(mark.rect(), Qt::AlignCenter, QStringLiteral("GStreamer"));
    }
    auto* picture = new QLabel(aboutPart_);
    picture->setObjectName(QStringLiteral("Image2"));
    picture->setPixmap(mark);
    picture->setAlignment(Qt::AlignCenter);
    auto* aboutLayout = new QVBoxLayout(aboutPart_);
    aboutLayout->addWidget(version);
    aboutLayout->addWidget(notice);
    aboutLayout->addWidget(picture);
    // An explicit hide outlasts the showing of the parent, so the splash comes up without this
    // part until showAbout() shows it.
    aboutPart_->hide();
    auto* layout = new QVBoxLayout(panelSplash_);
    layout->setContentsMargins(9, 6, 9, 6);
    layout->addStretch();
    layout->addWidget(title);
    layout->addWidget(lblstart_);
    layout->addStretch();
    // Hidden widgets take no room in a box layout, so with this button and aboutPart_ hidden the
    // two stretches centre the title and status in the whole panel.
    layout->addWidget(scmdOk_, 0, Qt::AlignRight);
    layout->addWidget(aboutPart_);
    panels_->addWidget(panelSplash_);
    resize(twipsToPixels(5400), twipsToPixels(kSplashHeight));
}

// With the button hidden, keyPressEvent() finds nothing to click, so Enter and Escape cannot
// dismiss the splash.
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

void FrmGeneral::showAbout() {
    setWindowTitle(QStringLiteral("About Sonarch"));
    panels_->setCurrentWidget(panelSplash_);
    panelSplash_->show();
    aboutPart_->show();
    scmdOk_->show();
    // Modal without holding the caller: the main window takes no input until it is closed.
    setWindowModality(Qt::ApplicationModal);
    // 5550 twips make 370 pixels, 155 more than the splash, which gives aboutPart_ its room. The
    // width stays as it is.
    resize(width(), twipsToPixels(kAboutHeight));
    show();
    raise();
    activateWindow();
    scmdOk_->setFocus();
}

void FrmGeneral::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
        // The visible button is what tells the About box from the splash. Going through click()
        // runs the same clean-up as the mouse; a bare hide() would leave the modality, title and
        // height of the About box behind.
        if (scmdOk_->isVisible()) {
            scmdOk_->click();
            return;
        }
        break;
    default:
        break;
    }
    QWidget::keyPressEvent(event);
}

void FrmGeneral::WebConnect(const QString& address) {
    // Captures nothing, so the launcher can still call it after WebConnect() has returned. It
    // serves a rejected address as well.
    auto notOpened = [] {
        Prompter::current().message(QStringLiteral("Web Page not Opened"), QStringLiteral("URL Failed"),
                                    MsgButtons::Ok, MsgIcon::Warning);
    };
    switch (BrowserLauncher::open(address, notOpened)) {
    case BrowserLauncher::Result::Started:
        break;
    case BrowserLauncher::Result::NotFound:
        Prompter::current().message(QStringLiteral("Could not find associated Browser"),
                                    QStringLiteral("Browser Not Found"), MsgButtons::Ok, MsgIcon::Warning);
        break;
    case BrowserLauncher::Result::BadAddress:
        notOpened();
        break;
    }
}

void FrmGeneral::OpenHelpPage(const QString& path) {
    // The path is captured by value because this may run after OpenHelpPage() has returned, when
    // the caller's string may be gone.
    auto notFound = [path] {
        Prompter::current().message(QStringLiteral("Could not find associated Browser") +
                                        QStringLiteral("\n\nThe help file is ") +
                                        QDir::toNativeSeparators(path),
                                    QStringLiteral("Browser Not Found"), MsgButtons::Ok, MsgIcon::Warning);
    };
    // The launcher hands its text over unchanged: the help page goes as a file address.
    if (BrowserLauncher::open(QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded), notFound) !=
        BrowserLauncher::Result::Started)
        notFound();
}

} // namespace sonarch
