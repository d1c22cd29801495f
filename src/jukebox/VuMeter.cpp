/*
 * Shows the sound level as a row of coloured LEDs in the main window or the mini player. The
 * player's displayChanged starts and stops a timer; each tick during play reads the level from the
 * mixer, turns it into colours and hands them to the display in view. The control numbers and the
 * full scale come from the shared MixerControls, which ControlFound fills, so it has to run before
 * the readings mean anything.
 */
#include "jukebox/VuMeter.h"

#include "jukebox/Jukebox.h"
#include "jukebox/PlayerControl.h"
#include "platform/BWMixer.h"

#include <cmath>

namespace sonarch {

namespace {
constexpr int kFirstAmber = 10;
constexpr int kFirstRed = 15;
} // namespace

QList<int> VuMeter::ledsForLevel(int level, int fullScale) {
    // One unit is the step from LED to LED, and LED 0 needs only level 0. With full scale 180 the
    // unit is 10, so level 95 lights LEDs 0 to 9, all green, and level 100 adds the first amber
    // one.
    const int unit = int(std::nearbyint(fullScale / 18.0));
    QList<int> leds(kLedCount, Purple);
    for (int i = 0; i < kLedCount; ++i) {
        if (level >= i * unit)
            leds[i] = i < kFirstAmber ? Green : i < kFirstRed ? Amber : Red;
    }
    return leds;
}

QList<int> VuMeter::unlit() {
    return QList<int>(kLedCount, Purple);
}

void VuMeter::ControlFound(MixerControls& ids, const QString& kind, const QString& name, int id0, int id1,
                           int maximum) {
    if (name == QLatin1String("Treble")) {
        ids.TrebleControlIds[0] = id0;
        ids.TrebleControlIds[1] = id1;
    } else if (name == QLatin1String("Bass")) {
        ids.BassControlIds[0] = id0;
        ids.BassControlIds[1] = id1;
    }
    // Tested apart from the name, so one control can fill both a tone pair and the VU entry; a
    // later match overwrites an earlier one.
    if (kind.contains(QLatin1String(BWMixer::kVuKind))) {
        ids.VuControl[0] = id0;
        ids.VuControl[1] = id1;
        ids.VuControl[2] = maximum;
        ids.VuFound = true;
    }
}

VuMeter::VuMeter(ProgramState& state, PlayerControl& player, Jukebox& jukebox, BWMixer& mixer,
                 QObject* parent)
    : QObject(parent), state_(state), player_(player), jukebox_(jukebox), mixer_(mixer), leds_(unlit()),
      miniLeds_(unlit()) {
    setObjectName(QStringLiteral("VuMeter"));
    timerMix_.setInterval(kTimerMixMs);
    connect(&timerMix_, &QTimer::timeout, this, &VuMeter::TimerMix_Timer);
    connect(&player_, &PlayerControl::displayChanged, this, &VuMeter::followPlayer);
}

bool VuMeter::mainWindowVisible() const {
    const auto& hook = jukebox_.hooks().MainWindowVisible;
    return !hook || hook();
}

void VuMeter::followPlayer() {
    // Without this test, a displayChanged during play would call start() on the running QTimer,
    // which restarts its interval and delays the tick.
    if (player_.vuTimerOn() == timerMix_.isActive())
        return;
    if (player_.vuTimerOn()) {
        timerMix_.start();
        return;
    }
    timerMix_.stop();
    // The end of a song puts every LED out, the mini player's too while it shows.
    if (leds_ != unlit()) {
        leds_ = unlit();
        Q_EMIT ledsChanged(leds_);
    }
    const auto& miniVisible = player_.hooks().MiniVisible;
    if (miniVisible && miniVisible()) {
        miniLeds_ = unlit();
        Q_EMIT miniLedsChanged(miniLeds_);
    }
}

void VuMeter::TimerMix_Timer() {
    if (!state_.player.IsPlaying)
        return;
    MixerControls& ids = state_.mixerControls;
    // A failed read keeps the level of the tick before.
    if (const auto level = mixer_.GetControlValue(ids.VuControl[0], ids.VuControl[1], 0))
        lastLevel_ = *level;
    if (lastLevel_ > state_.config.VuPeakMax)
        state_.config.VuPeakMax = lastLevel_;
    draw(ledsForLevel(lastLevel_, ids.VuControl[2]));
}

void VuMeter::draw(const QList<int>& leds) {
    // Only the display in view is updated, and it is compared with its own last colours; the other
    // keeps its old ones meanwhile.
    if (mainWindowVisible()) {
        if (leds == leds_)
            return;
        leds_ = leds;
        Q_EMIT ledsChanged(leds_);
    } else {
        if (leds == miniLeds_)
            return;
        miniLeds_ = leds;
        Q_EMIT miniLedsChanged(miniLeds_);
    }
}

// With a peak of 90 in place of a full scale of 180 the unit drops from 10 to 5, so level 50
// already reaches the first amber LED.
void VuMeter::VuPeakToFullScale() {
    // A full scale of 0 would light every LED in silence: before any level was read, keep the
    // mixer's own full scale.
    if (state_.config.VuPeakMax > 0)
        state_.mixerControls.VuControl[2] = state_.config.VuPeakMax;
}

void VuMeter::setVuMeterShown(bool shown) {
    // Stored before the early return, so the config takes the choice even when the panel already
    // looks that way.
    state_.config.ShowVuMeter = shown ? 1 : 0;
    if (panelShown_ == shown)
        return;
    panelShown_ = shown;
    Q_EMIT panelShownChanged(shown);
}

void VuMeter::showPanelFromConfig() {
    const bool shown = state_.config.ShowVuMeter == 1;
    if (panelShown_ == shown)
        return;
    panelShown_ = shown;
    Q_EMIT panelShownChanged(shown);
}

} // namespace sonarch
