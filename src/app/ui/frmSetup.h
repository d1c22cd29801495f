#pragma once

#include <QDialog>
#include <QList>

#include <utility>

class QAbstractButton;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QListWidget;
class QScrollBar;

namespace sonarch {

class SetupDialogModel;
struct SetupControls;

// "Setup": the general options dialog. Created once at its first use and only hidden by OK and
// Cancel, so its controls keep their state between showings; the logic is SetupDialogModel,
// whose control state this window shows and to which it forwards every user action.
class frmSetup : public QDialog {
    Q_OBJECT
public:
    explicit frmSetup(SetupDialogModel& model, QWidget* parent = nullptr);

    // Escape: the same as Cancel.
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void showControls();
    // A check box that edits a bool member of the model's controls.
    QCheckBox* addCheck(const char* name, const char* caption, bool SetupControls::*member);
    // Option buttons (QRadioButton) named and captioned in order, ids 0, 1, ...
    QButtonGroup* addOptions(const QStringList& names, const QStringList& captions);

    SetupDialogModel& model_;
    QList<std::pair<QCheckBox*, bool SetupControls::*>> checks_;

    QButtonGroup* optEncoder_ = nullptr;
    QButtonGroup* Option1_ = nullptr;
    QButtonGroup* optBitType_ = nullptr;
    QButtonGroup* lameChannel_ = nullptr;
    QButtonGroup* optXingBitType_ = nullptr;
    QListWidget* lstHour_ = nullptr;
    QListWidget* lstMinute_ = nullptr;
    QLabel* lblAlarmTime_ = nullptr;
    QLabel* lblInfoTimer_ = nullptr;
    QLabel* lblNormalize_ = nullptr;
    QScrollBar* scrInfoTimer_ = nullptr;
    QScrollBar* scrNormalize_ = nullptr;
    QComboBox* cboVideoSize_ = nullptr;
    QComboBox* DevCombo_ = nullptr;
    QComboBox* SpeedCombo_ = nullptr;
    QComboBox* comboDeviceType_ = nullptr;
    QComboBox* Combo1_ = nullptr;
    QComboBox* XingCombo2_ = nullptr;
    QGroupBox* frmLame_ = nullptr;
    QGroupBox* frmXing_ = nullptr;
};

} // namespace sonarch
