#include "jukebox/DjMix.h"

#include "app/state/ProgramState.h"
#include "jukebox/Jukebox.h"
#include "jukebox/PlayerControl.h"
#include "platform/Dws2x.h"
#include "platform/Prompter.h"

#include <algorithm>
#include <cmath>

namespace sonarch {

namespace {
// Halves to even, as every level of the ramps is rounded.
int roundLevel(double value) {
    return int(std::nearbyint(value));
}
} // namespace

DjMixValues DjMixValues::withDefaults() const {
    DjMixValues v = *this;
    setDjMixDefaults(v);
    return v;
}

DjMix::DjMix(ProgramState& state, Jukebox& jukebox, PlayerControl& player, Dws2x& dws, QObject* parent)
    : QObject(parent), state_(state), jukebox_(jukebox), player_(player), dws_(dws) {
    for (QTimer* timer : {&tmrFadeOut_, &tmrFadeIn_}) {
        timer->setInterval(kTickMs);
        timer->setTimerType(Qt::PreciseTimer);
    }
    connect(&tmrFadeOut_, &QTimer::timeout, this, &DjMix::tmrFadeOut_Timer);
    connect(&tmrFadeIn_, &QTimer::timeout, this, &DjMix::tmrFadeIn_Timer);

    PlayerHooks& h = player_.hooks();
    h.ChangeAudioTypeToDualVoice = [this] {
        ChangeAudioType(true);
        // A song of a type only the two voices play is about to start: without the output it
        // would start on no engine at all, so the standard output takes it, and the user knows.
        if (state_.player.DirectSoundReady == 0) {
            state_.config.DualVoiceOutput = 0;
            state_.player.ActiveOutputEngine = 0;
            Prompter::current().message(PlayerControl::kOutputFailText, PlayerControl::kOutputFailTitle,
                                        MsgButtons::Ok, MsgIcon::Warning);
        }
    };
    h.StartFadeOut = [this] { StartFadeOut(); };
    h.StartFadeIn = [this] { StartFadeIn(); };
    h.StopFadeTimers = [this] { StopFadeTimers(); };
    h.FadeOutRunning = [this] { return fadeOutRunning(); };
    jukebox_.hooks().DisableFadeIn = [this] { tmrFadeIn_.stop(); };
}

// ---------------------------------------------------------------------------------------------
// Settings and engine

DjMixValues DjMix::values() const {
    const ConfigOptions& c = state_.config;
    DjMixValues v;
    v.FadeOutPosition = c.FadeOutPosition;
    v.FadeInTime = c.FadeInTime;
    v.OverlapTime = c.OverlapTime;
    v.LowerVolumePercent = c.LowerVolumePercent;
    v.UseDjMix = c.UseDjMix;
    v.UsePanEffect = c.UsePanEffect;
    v.FadeOutTime = c.FadeOutTime;
    v.DualVoiceOutput = c.DualVoiceOutput;
    v.DirectSoundBufferSecs = c.DirectSoundBufferSecs;
    v.StartOffset = c.StartOffset;
    v.StartMixKey = c.StartMixKey;
    v.MuteKey = c.MuteKey;
    return v;
}

void DjMix::Apply(const DjMixValues& v) {
    ConfigOptions& c = state_.config;
    if (v.DirectSoundBufferSecs != c.DirectSoundBufferSecs && state_.player.ActiveOutputEngine == 1 &&
        c.DualVoiceOutput == 1)
        dws_.SetBufferSeconds(v.DirectSoundBufferSecs);
    c.FadeOutPosition = v.FadeOutPosition;
    c.FadeInTime = v.FadeInTime;
    c.OverlapTime = v.OverlapTime;
    c.LowerVolumePercent = v.LowerVolumePercent;
    c.UseDjMix = v.UseDjMix != 0 ? 1 : 0;
    c.DirectSoundBufferSecs = v.DirectSoundBufferSecs;
    c.FadeOutTime = v.FadeOutTime;
    c.StartOffset = v.StartOffset;
    c.MuteKey = v.MuteKey == 0 ? 0 : 1;
    c.StartMixKey = v.StartMixKey == 0 ? 0 : 1;
    ChangeAudioType(v.DualVoiceOutput != 0);
    // A song that stops by itself after its end would cut every crossfade short.
    if (c.UseDjMix == 1 && jukebox_.queue().stopAfterSong())
        jukebox_.queue().toggleStopAfterSong();
    Q_EMIT stopAfterSongEnabledChanged(stopAfterSongEnabled());
}

bool DjMix::stopAfterSongEnabled() const {
    return state_.config.UseDjMix != 1;
}

void DjMix::ChangeAudioType(bool dualVoice) {
    ConfigOptions& c = state_.config;
    PlayerState& p = state_.player;
    if (!dualVoice) {
        if (c.DualVoiceOutput == 1)
            player_.StopPlaying();
        c.DualVoiceOutput = 0;
        p.ActiveOutputEngine = 0;
        dws_.CloseOutput();
        return;
    }
    if (c.DualVoiceOutput == 0)
        player_.StopPlaying();
    c.DualVoiceOutput = 1;
    if (p.ActiveOutputEngine != 1) {
        p.ActiveOutputEngine = 1;
        p.DirectSoundReady = 0;
        dws_.CloseOutput();
        // A failed opening says nothing here: the next song that needs the output tries again
        // and tells the user when it still cannot be opened.
        if (dws_.InitOutput(p.DirectSoundDevice, 2048, 4))
            p.DirectSoundReady = 1;
        dws_.SetBufferSeconds(c.DirectSoundBufferSecs);
        dws_.SetMasterVolume(100);
        player_.MP3().Stop();
    }
    state_.djMix.MixState = 0;
    Q_EMIT songTrackShown();
}

// ---------------------------------------------------------------------------------------------
// Requests

void DjMix::StartMixNow() {
    const DjMixSettings& mix = state_.djMix;
    if (state_.player.IsPlaying && (mix.CurrentVoice <= 0 || mix.NextVoice <= 0))
        state_.djMix.StartMixRequest = true;
}

// ---------------------------------------------------------------------------------------------
// The ramps

double DjMix::stepFor(int volume, int seconds) {
    if (seconds <= 0)
        return 0;
    return std::max(volume / (seconds * kStepsPerSecond), 1.0);
}

void DjMix::StartFadeOut() {
    DjMixSettings& mix = state_.djMix;
    const qint64 position = dws_.GetPosition(mix.CurrentVoice);
    mix.MixStartPosition = std::max<qint64>(position, 0);
    mix.FadeOutStep = stepFor(state_.mixer.VolumeLevel, state_.config.FadeOutTime);
    mix.FadeOutLevel = state_.mixer.VolumeLevel;
    tmrFadeOut_.start();
}

void DjMix::StartFadeIn() {
    DjMixSettings& mix = state_.djMix;
    mix.FadeInLevel = 0;
    mix.FadeInStep = stepFor(state_.mixer.VolumeLevel, state_.config.FadeInTime);
    tmrFadeIn_.start();
}

void DjMix::StopFadeTimers() {
    tmrFadeIn_.stop();
    tmrFadeOut_.stop();
}

void DjMix::tmrFadeOut_Timer() {
    DjMixSettings& mix = state_.djMix;
    int level = mix.FadeOutStep == 0 ? 0 : roundLevel(mix.FadeOutLevel - mix.FadeOutStep);
    level = std::max(level, 0);
    mix.FadeOutLevel = level;
    if (mix.CurrentVoice > 0)
        dws_.SetVolume(mix.CurrentVoice, level, level);
    if (level == 0 && mix.CurrentVoice > 0 && mix.NextVoice > 0) {
        tmrFadeOut_.stop();
        dws_.CloseStream(mix.CurrentVoice);
        mix.CurrentVoice = mix.NextVoice;
        mix.NextVoice = 0;
        mix.MixState = 0;
    }
    if (mix.MixState == 2)
        return;
    if (!tmrFadeOut_.isActive())
        return;
    if (mix.NextVoice <= 0 && !state_.player.IsPlaying) {
        // The outgoing song reached its end first and its end handling started nothing.
        endMixWithoutNextSong();
        return;
    }
    const qint64 position = std::max<qint64>(dws_.GetPosition(mix.CurrentVoice), 0);
    const double played = double(position - mix.MixStartPosition) / 1000.0;
    if (played >= state_.config.FadeOutTime - state_.config.OverlapTime && mix.NextVoice == 0) {
        // The song ends here as far as the queue is concerned: its end handling starts the next
        // entry, which opens on the second voice while this one keeps fading.
        player_.onStreamEnded();
        if (mix.MixState == 1 && mix.NextVoice <= 0)
            endMixWithoutNextSong();
    }
}

// The end handling started nothing (Stop After Song, the end of the queue, a stop request): the
// outgoing voice is already cut off as far as the display and the queue are concerned, so it is
// closed rather than left sounding on, and the ramp does not run the end handling again.
void DjMix::endMixWithoutNextSong() {
    DjMixSettings& mix = state_.djMix;
    StopFadeTimers();
    if (mix.CurrentVoice > 0)
        dws_.CloseStream(mix.CurrentVoice);
    mix.CurrentVoice = 0;
    mix.MixState = 0;
    player_.setMixText(QString());
    if (player_.hooks().MiniListEnabled)
        player_.hooks().MiniListEnabled(true);
}

void DjMix::tmrFadeIn_Timer() {
    DjMixSettings& mix = state_.djMix;
    const int volume = state_.mixer.VolumeLevel;
    int level = mix.FadeInStep == 0 ? volume : roundLevel(mix.FadeInLevel + mix.FadeInStep);
    level = std::min(level, volume);
    mix.FadeInLevel = level;
    const int voice = mix.NextVoice > 0 ? mix.NextVoice : mix.CurrentVoice;
    if (voice > 0)
        dws_.SetVolume(voice, level, level);
    if (level >= volume) {
        player_.setMixText(QString());
        if (player_.hooks().MiniListEnabled)
            player_.hooks().MiniListEnabled(true);
        tmrFadeIn_.stop();
    }
}

} // namespace sonarch
