#pragma once

#include <QDialog>

class QComboBox;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;

namespace sonarch {

class DeviceEncoding;

// The "Encode From Device" window: shows the device session's state and forwards the user's
// choices to it. Hidden, it keeps its session; F9 and F10 of the main window drive it then.
class frmLineIn : public QDialog {
    Q_OBJECT
public:
    frmLineIn(DeviceEncoding& device, const QString& mainFolder, QWidget* parent = nullptr);

    // The close step has run in the logic: close and destroy the window.
    void closeFromLogic();
    // Closed for good: its session has ended, though the window object may wait for a dialog
    // of its own to close before it goes.
    bool closing() const { return closing_; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void showState();
    DeviceEncoding& device_;
    QRadioButton* audio_ = nullptr;
    QRadioButton* video_ = nullptr;
    QLineEdit* folder_ = nullptr;
    QLineEdit* fileName_ = nullptr;
    QComboBox* profiles_ = nullptr;
    QLabel* vidInfo_ = nullptr;
    QSpinBox* crop_ = nullptr;
    QLabel* cropLabel_ = nullptr;
    QCheckBox* startCheck_ = nullptr;
    QCheckBox* stopCheck_ = nullptr;
    QCheckBox* autoStop_ = nullptr;
    QComboBox* lists_[6] = {};
    QPushButton* start_ = nullptr;
    QWidget* lamps_[3] = {}; // imgStopped, imgReady, imgRecording
    QLabel* time_ = nullptr;
    QLabel* status_ = nullptr;
    bool closing_ = false;
};

} // namespace sonarch
