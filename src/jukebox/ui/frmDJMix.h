#pragma once

#include "jukebox/DjMix.h"

#include <QDialog>

class QButtonGroup;
class QCheckBox;
class QLabel;
class QLineEdit;
class QScrollBar;
class QSlider;

namespace sonarch {

// "DJ Mix / Output Settings": the crossfade timings, the lowered volume, the mix and mute keys,
// the buffer size and the output engine. Each number sits in a read-only box beside a small
// scroll bar used as a spin button; OK reads the boxes. Filled from the stored settings when
// created (a new dialog per showing); OK applies through DjMix, Cancel changes nothing.
class frmDJMix : public QDialog {
    Q_OBJECT
public:
    explicit frmDJMix(DjMix& djMix, QWidget* parent = nullptr);

    // Applies the selected output engine only.
    void ChangeAudioType();

    void accept() override;

private:
    struct Spin {
        QLineEdit* box = nullptr;
        QScrollBar* bar = nullptr;
    };
    Spin addSpin(const char* boxName, const char* barName, const QString& before, const QString& after,
                 int minimum, int maximum);
    void load(const DjMixValues& v);
    void setDefaults();
    void onFadeTimeChanged(int seconds);
    DjMixValues edited() const;

    DjMix& djMix_;
    DjMixValues loaded_;
    Spin fadeOutPosn_, fadeInTime_, overlap_, lowerVolume_, fadeTime_, startOffset_;
    QCheckBox* chkAutoChangover_ = nullptr;
    QCheckBox* chkPanEffect_ = nullptr;
    QButtonGroup* optoutputdevice_ = nullptr;
    QButtonGroup* optStartMix_ = nullptr;
    QButtonGroup* optVolumeKey_ = nullptr;
    QSlider* SliderBuffer_ = nullptr;
    QLabel* lblBuffer_ = nullptr;
};

} // namespace sonarch
