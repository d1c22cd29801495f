#pragma once

#include <QObject>
#include <QPointer>

namespace sonarch {

class Form1;
class Sonarch;
class frmLineIn;

// The main window's side of the Windows Media encoding: the "Convert From File" and
// "Encode From Device" menu items, their dialogs, and F9/F10 on the device window.
class WmEncodingUi : public QObject {
    Q_OBJECT
public:
    WmEncodingUi(Sonarch& app, Form1& window);

    // The device window while its session may go on; none once it has closed.
    frmLineIn* lineInWindow() const;
    // The "Encode From Device" menu item.
    void mnuLineIn_Click();

private:
    Sonarch& app_;
    Form1& window_;
    QPointer<frmLineIn> lineIn_;
};

} // namespace sonarch
