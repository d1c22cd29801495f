#pragma once

#include "app/state/ProgramState.h"

#include <QList>
#include <QObject>
#include <QTimer>

namespace sonarch {

class BWMixer;
class Jukebox;
class PlayerControl;

// The VU meter: 19 LEDs in the play bar (PanelVU, in place of the song position track while
// "VU Meter" is checked) lit every 10 ms (TimerMix) from the mixer's peak level while a song
// plays. Full scale is the meter control's maximum as the mixer reports it; every end of a song
// on the two-voice output makes it the loudest level ever read (VuPeakMax, kept in Config.dat),
// so the meter adapts to the output. While the main window is hidden the mini player's LEDs are
// drawn instead (miniLedsChanged).
class VuMeter : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool panelShown READ panelShown NOTIFY panelShownChanged)
    Q_PROPERTY(QList<int> leds READ leds NOTIFY ledsChanged)
public:
    // The picture of an LED: unlit, or lit in the colour of its place.
    enum Led { Purple = 0, Green = 1, Amber = 2, Red = 3 };
    static constexpr int kLedCount = 19;
    static constexpr int kTimerMixMs = 10;

    // The LEDs for a level on a meter of that full scale: LED i is lit when level >= i x unit,
    // unit = full scale / 18 rounded (halves to even); 0..9 green, 10..14 amber, 15..18 red.
    static QList<int> ledsForLevel(int level, int fullScale);
    static QList<int> unlit();

    // The mixer's report of one control: "Treble" and "Bass" by exact name; the peak meter by
    // the kind text, whatever its name.
    static void ControlFound(MixerControls& ids, const QString& kind, const QString& name, int id0, int id1,
                             int maximum);

    VuMeter(ProgramState& state, PlayerControl& player, Jukebox& jukebox, BWMixer& mixer,
            QObject* parent = nullptr);

    // The View menu's "VU Meter": shown replaces the song position track (ShowVuMeter 1).
    void setVuMeterShown(bool shown);
    // The start: the panel as the configuration says, ShowVuMeter unchanged.
    void showPanelFromConfig();

    // One tick of TimerMix (public for tests): nothing unless a song plays.
    void TimerMix_Timer();
    // The end of a song on the two-voice output: full scale := VuPeakMax (once one was read).
    void VuPeakToFullScale();

    bool panelShown() const { return panelShown_; }
    QList<int> leds() const { return leds_; }
    // The mini player put its LEDs out (a skin load): the next tick draws them again.
    void miniLedsPutOut() { miniLeds_ = unlit(); }
    bool timerMixRunning() const { return timerMix_.isActive(); }

Q_SIGNALS:
    void panelShownChanged(bool shown);
    void ledsChanged(const QList<int>& leds);
    // The mini player's LEDs, while the main window is hidden.
    void miniLedsChanged(const QList<int>& leds);

private:
    void followPlayer();
    void draw(const QList<int>& leds);
    bool mainWindowVisible() const;

    ProgramState& state_;
    PlayerControl& player_;
    Jukebox& jukebox_;
    BWMixer& mixer_;
    QTimer timerMix_;
    bool panelShown_ = false;
    QList<int> leds_;
    QList<int> miniLeds_;
    int lastLevel_ = 0;
};

} // namespace sonarch
