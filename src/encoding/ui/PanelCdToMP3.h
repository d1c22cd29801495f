#pragma once

#include <QList>
#include <QPointer>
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
// WMV profile details, the progress bar with its elapsed time, the status text, the punch
// controls and Quit Encoder; the status light is the play bar's Ball. It follows the encoder modes' look, the
// MP3 batch's and the media encoder jobs' progress; the hidden encoder menus set the configured encoder.
class PanelCdToMP3 : public QWidget {
    Q_OBJECT
public:
    PanelCdToMP3(Sonarch& app, Form1& window, QWidget* parent);

    // The panel's place on the main window's surface, in pixels.
    static QRect place();

private:
    void applyLook();
    // The main window's player controls the encoder look hides, and shows again as they were.
    void applyWindowLook();
    bool eventFilter(QObject* watched, QEvent* event) override;
    void followJobs();
    // The player's decode (MP3 to WAV) status and bar, and its "Aborting" text.
    void followPlayer();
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
    QLabel* lblPunchInOut_;
    QCheckBox* chkUseInOut_;
    QPushButton* cmdSetPunchInOut_;
    QLabel* imgQuitEncoder_; // an image that takes a click; a skin gives it its picture
    Mp3Play* mp32_;          // the punch preview player
    bool jobsBallRed_ = true;
    QString playerText_;
    double playerBar_ = -1;
    QList<QPointer<QWidget>> hiddenByLook_;
    bool windowInEncoderLook_ = false;
};

} // namespace sonarch
