#pragma once

#include <QWidget>

class QComboBox;
class QLabel;
class QLineEdit;
class QCheckBox;
class QPushButton;
class QProgressBar;

namespace sonarch {

class Form1;
class Mp3Play;
class Sonarch;

// The encoder panel of the main window: track title, bit rate and VBR lists, the progress
// bar with its elapsed time, the status light and text, and the punch controls. It follows the
// encoder modes' look and the MP3 batch's progress; the hidden encoder menus set the encoder.
class PanelCdToMP3 : public QWidget {
    Q_OBJECT
public:
    PanelCdToMP3(Sonarch& app, Form1& window, QWidget* parent);

    // The bit-rate list's MP3 rows, "32 Kbps" to "320 Kbps".
    static QStringList mp3BitRates();

private:
    void applyLook();
    void vbrClicked();
    void chooseEncoder(int choice);
    void openPunchEditor();

    Sonarch& app_;
    Form1& window_;
    QLineEdit* txtTrackTitle_;
    QLabel* label11_;
    QComboBox* cboBitRate_;
    QLabel* lblBtRate_;
    QComboBox* cboSampleRate_;
    QLabel* lblSampleRate_;
    QProgressBar* shape1_;
    QLabel* lblBladeEncTime_;
    QLabel* lblTrackProgress_;
    QLabel* ball_;
    QLabel* lblPunchInOut_;
    QCheckBox* chkUseInOut_;
    QPushButton* cmdSetPunchInOut_;
    QPushButton* imgQuitEncoder_;
    Mp3Play* mp32_; // the punch preview player
};

} // namespace sonarch
