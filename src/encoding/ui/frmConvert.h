#pragma once

#include <QDialog>

namespace sonarch {

// The "Convert From File" dialog: ten conversion options; OK gives the last clicked option's
// key, Cancel or the title bar's close gives "".
class frmConvert : public QDialog {
    Q_OBJECT
public:
    explicit frmConvert(QWidget* parent = nullptr);

    QString ConvertChoice; // the option last clicked; "" each time the dialog shows
    QString ConvertMode;   // the result

    // Shows the dialog modally and returns the chosen key, or "".
    static QString showModal(QWidget* parent = nullptr);

protected:
    void showEvent(QShowEvent* event) override;
};

} // namespace sonarch
