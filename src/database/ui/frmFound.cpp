/*
 * Shows one modal dialog in two guises, a prompt for search text and a display of one match. Both
 * frames are built once in the constructor and share a single layout. askText and showMatch hide
 * one frame, show the other, fill it and block in exec until a button ends the dialog. The answer
 * travels back through text_ for the prompt and through the dialog's result code for the match.
 * The button handlers are connected once, so what differs between calls is kept in the members
 * text_ and addToQueue_.
 */
#include "database/ui/frmFound.h"

#include "app/state/Twips.h"
#include "app/ui/ControlPlacement.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace sonarch {

namespace {
// Auto-default is turned off so that a focused button does not take over the Enter key from the
// one button made the default, Search.
QPushButton* button(const char* name, const QString& caption, QWidget* parent) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QLatin1String(name));
    b->setAutoDefault(false);
    return b;
}
} // namespace

frmFound::frmFound(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmFound"));
    setWindowTitle(QStringLiteral("Search"));
    // With CustomizeWindowHint the title bar gets just what is listed here, a title and no close
    // button.
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFixedSize(twipsToPixels(4305), twipsToPixels(1650));

    frmSearch_ = new QFrame(this);
    frmSearch_->setObjectName(QStringLiteral("frmSearch"));
    auto* s = new QVBoxLayout(frmSearch_);
    lblInfo_ = new QLabel(QStringLiteral("Enter search text -"), frmSearch_);
    lblInfo_->setObjectName(QStringLiteral("lblInfo"));
    txtSearchText_ = new QLineEdit(frmSearch_);
    txtSearchText_->setObjectName(QStringLiteral("txtSearchText"));
    auto* sb = new QHBoxLayout;
    QPushButton* cmdSearch = button("cmdSearch", QStringLiteral("Search"), frmSearch_);
    QPushButton* cmdNoSearch = button("cmdNoSearch", QStringLiteral("Cancel"), frmSearch_);
    cmdSearch->setDefault(true);
    sb->addWidget(cmdSearch);
    sb->addWidget(cmdNoSearch);
    s->addWidget(lblInfo_);
    s->addWidget(txtSearchText_);
    s->addLayout(sb);

    frmResult_ = new QFrame(this);
    frmResult_->setObjectName(QStringLiteral("frmFoundResult"));
    auto* g = new QGridLayout(frmResult_);
    const char* captions[] = {"Album", "Artist", "Title"};
    // The index i is both the grid row and the slot in lblResult_: 0 album, 1 artist, 2 title.
    // showMatch fills the slots in that same order.
    for (int i = 0; i < 3; ++i) {
        auto* caption = new QLabel(QString::fromLatin1(captions[i]), frmResult_);
        caption->setObjectName(QStringLiteral("lblTitle_%1").arg(i));
        lblResult_[i] = new QLabel(frmResult_);
        lblResult_[i]->setObjectName(QStringLiteral("lblResult_%1").arg(i));
        lblResult_[i]->setAlignment(Qt::AlignCenter);
        g->addWidget(caption, i, 0);
        // The value spans columns 1 and 2, because the button row below needs three columns while
        // a caption and its value need two.
        g->addWidget(lblResult_[i], i, 1, 1, 2);
    }
    QPushButton* cmdNext = button("cmdNext", QStringLiteral("Find Next"), frmResult_);
    QPushButton* cmdAdd = button("cmdAdd", QStringLiteral("Add To Queue"), frmResult_);
    QPushButton* cmdCancel = button("cmdCancel", QStringLiteral("Cancel"), frmResult_);
    g->addWidget(cmdNext, 3, 0);
    g->addWidget(cmdAdd, 3, 1);
    g->addWidget(cmdCancel, 3, 2);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(frmSearch_);
    // Both frames sit in the same layout. A hidden widget takes no room there, so the visible
    // frame gets the whole fixed-size dialog.
    layout->addWidget(frmResult_);

    connect(cmdSearch, &QPushButton::clicked, this, [this] {
        text_ = txtSearchText_->text();
        accept();
    });
    connect(cmdNoSearch, &QPushButton::clicked, this, [this] {
        text_.clear();
        reject();
    });
    connect(cmdNext, &QPushButton::clicked, this, &QDialog::accept);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    // Neither accept nor reject is called, so the dialog stays open and the callback can run once
    // per click.
    connect(cmdAdd, &QPushButton::clicked, this, [this] {
        if (addToQueue_)
            addToQueue_();
    });
    centreOnScreen(this);
}

// Returns text_ and ignores exec's result. Because text_ is emptied before exec, closing with Esc,
// which passes through no button handler, gives an empty string just as Cancel does. An empty
// search text is therefore indistinguishable from a cancel.
QString frmFound::askText(const QString& prompt) {
    frmResult_->hide();
    frmSearch_->show();
    lblInfo_->setText(prompt);
    txtSearchText_->clear();
    text_.clear();
    txtSearchText_->setFocus();
    exec();
    return text_;
}

int frmFound::showMatch(const QString& album, const QString& artist, const QString& title,
                        const std::function<void()>& addToQueue) {
    frmSearch_->hide();
    frmResult_->show();
    lblResult_[0]->setText(album);
    lblResult_[1]->setText(artist);
    lblResult_[2]->setText(title);
    addToQueue_ = addToQueue;
    const int result = exec() == QDialog::Accepted ? 1 : 0;
    // Dropped once the dialog has closed, so nothing the callback captured from the caller is held
    // or called beyond this call.
    addToQueue_ = nullptr;
    return result;
}

} // namespace sonarch
