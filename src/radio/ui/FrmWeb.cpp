/*
 * Builds a dialog that edits a list of web addresses with their descriptions, leaving the data to
 * a WebLinks object it owns. User input goes from the controls to WebLinks; its changed signal
 * leads back to refresh, which copies the state into the controls with their signals blocked, so
 * the copy does not echo back as input. The constructor makes its connections before calling Load,
 * and done saves before the dialog goes away.
 */
#include "radio/ui/FrmWeb.h"
#include "app/ui/ControlPlacement.h"

#include "app/state/Twips.h"
#include "radio/WebLinks.h"
#include "radio/ui/FittedTexts.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>

namespace sonarch {

namespace {

QPushButton* button(QWidget* parent, const char* name, const QString& caption, double l, double t) {
    auto* b = place<QPushButton>(parent, name, l, t, 900, 315);
    b->setText(caption);
    return b;
}

QPushButton* picture(QWidget* parent, const char* name, const QString& tip, const QString& text, double t,
                     double w, double h) {
    auto* b = place<QPushButton>(parent, name, 4185, t, w, h);
    b->setToolTip(tip);
    b->setText(text);
    return b;
}

} // namespace

// The WebLinks object is a child of the dialog, so Qt frees it with the window and the reference
// holds as long as the dialog lives. The webConnect callback is handed over before a button can
// ask for it.
FrmWeb::FrmWeb(const QString& programFolder, std::function<void(const QString&)> webConnect, QWidget* parent)
    : QDialog(parent), links_(*new WebLinks(programFolder, this)) {
    links_.WebConnect = std::move(webConnect);
    setObjectName(QStringLiteral("frmWeb"));
    setWindowTitle(QStringLiteral(" Web Links"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(twipsToPixels(4905), twipsToPixels(5205));
    setAttribute(Qt::WA_DeleteOnClose);
    useDialogFont(this);

    place<QLabel>(this, "Label3", 30, 30, 3645, 225)
        ->setText(QStringLiteral("Select a site and press Connect to launch browser"));
    list_ = place<QListWidget>(this, "lstWeb", 30, 300, 4095, 2205);
    list_->setUniformItemSizes(true); // one line per row: a long list is laid out without measuring each
    list_->setStyleSheet(QStringLiteral("background: #000000; color: #00FFFF;"));
    auto* kelvane = picture(this, "imgKelvane", QStringLiteral("Kelvane Home Page"), QStringLiteral("Home"),
                            300, 690, 660);
    auto* cddb = picture(this, "imgCDDB", QStringLiteral(" CDDB The #1 CD Info Source "),
                         QStringLiteral("CDDB"), 1050, 675, 675);
    auto* skins =
        picture(this, "imgSkins", QStringLiteral(" Sonarch Skins "), QStringLiteral("Skins"), 1830, 675, 675);
    place<QLabel>(this, "Label1", 30, 2550, 1755, 195)->setText(QStringLiteral("Enter new web address"));
    address_ = place<QLineEdit>(this, "txtAddress", 30, 2760, 4815, 285);
    place<QLabel>(this, "Label2", 30, 3150, 945, 195)->setText(QStringLiteral("Description"));
    description_ = place<QPlainTextEdit>(this, "txtDescription", 30, 3420, 4815, 1365);
    description_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    for (QWidget* box : {static_cast<QWidget*>(address_), static_cast<QWidget*>(description_)})
        box->setStyleSheet(QStringLiteral("background: #E0E0E0; color: #000000;"));
    add_ = button(this, "cmdAdd", QStringLiteral("Add"), 60, 4830);
    auto* del = button(this, "cmdDelete", QStringLiteral("Delete"), 1005, 4830);
    auto* update = button(this, "cmdUpdate", QStringLiteral("Update"), 1950, 4830);
    auto* connectButton = button(this, "cmdConnect", QStringLiteral("Connect"), 2895, 4830);
    auto* quit = button(this, "cmdQuit", QStringLiteral("Quit"), 3840, 4830);

    widenToCaptions(this);

    connect(address_, &QLineEdit::textChanged, &links_, &WebLinks::setAddressText);
    connect(description_, &QPlainTextEdit::textChanged, this,
            [this] { links_.setDescriptionText(description_->toPlainText()); });
    // Listens for clicks, not for changes of the current row, so a row set by refresh is not taken
    // for the user's choice.
    connect(list_, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { links_.selectRow(list_->row(item)); });
    connect(add_, &QPushButton::clicked, &links_, &WebLinks::Add);
    connect(update, &QPushButton::clicked, &links_, &WebLinks::Update);
    connect(del, &QPushButton::clicked, &links_, &WebLinks::Delete);
    connect(connectButton, &QPushButton::clicked, &links_, &WebLinks::Connect);
    connect(quit, &QPushButton::clicked, this, &QDialog::reject);
    connect(kelvane, &QPushButton::clicked, this, [this] { links_.openPicture(WebLinks::kHomePage); });
    connect(cddb, &QPushButton::clicked, this, [this] { links_.openPicture(WebLinks::kCddbPage); });
    connect(skins, &QPushButton::clicked, this, [this] { links_.openPicture(WebLinks::kSkinsPage); });
    connect(&links_, &WebLinks::changed, this, &FrmWeb::refresh);
    // Load may report changes through the connections made above; the refresh after it fills the
    // controls even when it reports none.
    links_.Load();
    refresh();
}

// Quit, Escape and the title bar's close button all arrive here through reject. Saving comes
// first, since QDialog::done hides the window and, with WA_DeleteOnClose set, leads to the
// deletion that takes links_ with it.
void FrmWeb::done(int result) {
    links_.Save();
    QDialog::done(result);
}

void FrmWeb::refresh() {
    const QSignalBlocker b1(list_), b2(address_), b3(description_);
    QStringList shown;
    for (int i = 0; i < list_->count(); ++i)
        shown << list_->item(i)->text();
    // Rebuilding only on a difference keeps the list's scroll position while the user types in the
    // boxes below.
    if (shown != links_.addresses()) {
        list_->clear();
        list_->addItems(links_.addresses());
    }
    list_->setCurrentRow(links_.selectedRow());
    if (links_.selectedRow() < 0)
        list_->clearSelection();
    // setText moves the cursor to the end, so without this test a refresh during typing would pull
    // the cursor out of the middle of an address.
    if (address_->text() != links_.addressText())
        address_->setText(links_.addressText());
    QString description = links_.descriptionText();
    // The edit box returns its lines parted by a line feed alone. Without this conversion a stored
    // CR LF would make the texts differ at each refresh, and setPlainText would reset the cursor
    // and the undo history.
    description.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    if (description_->toPlainText() != description)
        description_->setPlainText(description);
    add_->setEnabled(links_.addEnabled());
}

} // namespace sonarch
