/*
 * Lets the user edit the lookup client's proxy host, port, user name and password. The constructor
 * builds the form and fills in the host, port and user name from the client's options; OK writes
 * the fields to the client and the settings, and Cancel closes without touching either.
 */
#include "cd/ui/ProxyInfo.h"

#include "app/ui/ControlPlacement.h"
#include "cd/CddbSettings.h"
#include "platform/CDDBControl.h"

#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace sonarch {

namespace {
void caption(QWidget* parent, const QString& text, int left, int top) {
    // The parent owns the label and deletes it, so no pointer is kept.
    auto* label = new QLabel(text, parent);
    place(label, left, top, 1000, 255);
}
} // namespace

ProxyInfo::ProxyInfo(CDDBControl& control, QWidget* parent) : QDialog(parent), control_(control) {
    setObjectName(QStringLiteral("ProxyInfo"));
    setWindowTitle(QStringLiteral("Proxy Settings"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setFixedSize(twipsToPixels(4380), twipsToPixels(1770));
    caption(this, QStringLiteral("Proxy Host"), 120, 150);
    host_ = place<QLineEdit>(this, "host", 1140, 120, 1800, 315);
    caption(this, QStringLiteral("Port"), 3060, 150);
    port_ = place<QLineEdit>(this, "port", 3480, 120, 780, 315);
    // The range is that of TCP port numbers; the validator belongs to the box and goes with it.
    port_->setValidator(new QIntValidator(0, 65535, port_));
    caption(this, QStringLiteral("User Name"), 120, 570);
    username_ = place<QLineEdit>(this, "username", 1140, 540, 1800, 315);
    caption(this, QStringLiteral("Password"), 120, 990);
    password_ = place<QLineEdit>(this, "password", 1140, 960, 1800, 315);
    password_->setEchoMode(QLineEdit::Password);
    auto* ok = place<QPushButton>(this, "Command1", 3060, 540, 1200, 315);
    ok->setText(QStringLiteral("OK"));
    ok->setDefault(true);
    auto* cancel = place<QPushButton>(this, "Command2", 3060, 960, 1200, 315);
    cancel->setText(QStringLiteral("Cancel"));

    const CDDBControl::CddbOptions o = control_.GetOptions();
    host_->setText(o.ProxyServer);
    username_->setText(o.ProxyUserName);
    port_->setText(QString::number(o.ProxyPort));
    connect(ok, &QPushButton::clicked, this, &ProxyInfo::Command1_Click);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void ProxyInfo::Command1_Click() {
    // Read afresh, so the options this dialog does not show keep their present values when the
    // whole set is written back.
    CDDBControl::CddbOptions o = control_.GetOptions();
    o.ProxyServer = host_->text().trimmed();
    o.ProxyPassword = password_->text();
    o.ProxyUserName = username_->text();
    // The box takes digits only; an empty box means no port.
    o.ProxyPort = port_->text().toInt();
    // The client gets the values before accept closes the dialog, so a service check that follows
    // already finds the new proxy in the options.
    control_.SetOptions(o);
    CddbSettings::save(o);
    accept();
}

} // namespace sonarch
