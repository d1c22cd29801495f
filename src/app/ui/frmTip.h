#pragma once

#include <QDialog>

class QCheckBox;
class QLabel;

namespace sonarch {

class TipOfTheDay;

// The "Tip of the Day" dialog: the tip in lblTip under "Did you know......", the check box
// Check1 "Show tips on startup", and the buttons cmdNextTip and cmdClose. It shows the logic's
// tip and forwards the buttons and the check box to it.
class frmTip : public QDialog {
    Q_OBJECT
public:
    // tips is owned by the dialog. Open() runs as the dialog is created.
    frmTip(TipOfTheDay* tips, QWidget* parent = nullptr);

private:
    TipOfTheDay* tips_;
    QLabel* lblTip_ = nullptr;
    QCheckBox* Check1_ = nullptr;
};

} // namespace sonarch
