#pragma once

#include "jukebox/ToneControl.h"

#include <QLabel>

namespace sonarch {

// The mixer strip at the left of the title-box panel (PicMixer): the volume, treble and bass
// knobs SliderVolume, SliderTreble and SliderBass on their tracks, and under them the images
// cmdSaveTBDefaults ("Set as defaults") and cmdSaveTB (save treble and bass for the song). Knobs
// are dragged with any mouse button; their place comes from ToneControl.
class ToneSliders : public QLabel {
    Q_OBJECT
public:
    // Placed at the top left of panelTitles, whose coordinates the knob positions use.
    ToneSliders(ToneControl& tone, QWidget* panelTitles);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void placeKnobs();
    QLabel* knob(ToneControl::Knob which) const;

    ToneControl& tone_;
    QLabel* SliderVolume_;
    QLabel* SliderTreble_;
    QLabel* SliderBass_;
    QLabel* cmdSaveTBDefaults_;
    QLabel* cmdSaveTB_;
    int grabY_ = 0; // pixels between the knob's top and the grip point
};

} // namespace sonarch
