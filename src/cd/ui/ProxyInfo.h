#pragma once

#include <QDialog>

class QLineEdit;

namespace sonarch {

class CDDBControl;

// "Proxy Settings": the proxy host, port, user name and password that the lookup client uses.
// The password box starts empty: the password is written, never shown.
class ProxyInfo : public QDialog {
    Q_OBJECT
public:
    ProxyInfo(CDDBControl& control, QWidget* parent = nullptr);
    // OK: the four boxes become the client's proxy options (and the stored proxy settings).
    void Command1_Click();

private:
    CDDBControl& control_;
    QLineEdit* host_;
    QLineEdit* port_;
    QLineEdit* username_;
    QLineEdit* password_;
};

} // namespace sonarch
