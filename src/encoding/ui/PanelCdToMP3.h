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

// The encoder panel of the main window, placed over the corner panel at the top right (never
// over the play bar or the folder lists): track title, bit-rate or profile list, VBR list, the
// WMV profile details, the progress bar with its elapsed time, the status light and text, the
// punch controls and Quit Encoder. It follows the encoder modes' look, the MP3 batch's and the
// media encoder jobs' progress; the hidden encoder menus set the configured encoder.
class PanelCdToMP3 : public QWidget {
    Q_OBJECT
public:
    PanelCdToMP3(Sonarch& app, Form1& window, QWidget* parent);

    // The panel's place on the main window's surface, in pixels.
    static QRect place();

private:
    void applyLook();
    void followJobs();
    void vbrClicked();
    void chooseEncoder(int choice);
    void openPunchEditor();
    void setLight(bool green);

    Sonarch& app_;
    Form1& window_;
    QLineEdit* txtTrackTitle_;
    QLabel* label11_;
    QComboBox* cboBitRate_;
    QLabel* lblBtRate_;
    QComboBox* cboSampleRate_;
    QLabel* lblSampleRate_;
    QLabel* lblVidInfo_;
    QWidget* ssPanel2_;
    QProgressBar* shape1_;
    QLabel* lblBladeEncTime_;
    QLabel* lblTrackProgress_;
    QLabel* ball_;
    QLabel* lblPunchInOut_;
    QCheckBox* chkUseInOut_;
    QPushButton* cmdSetPunchInOut_;
    QPushButton* imgQuitEncoder_;
    Mp3Play* mp32_;         // the punch preview player
    QString jobsText_;      // the media encoder jobs' status text last shown
    int jobsProgress_ = -1; // and their bar width
};

} // namespace sonarch
