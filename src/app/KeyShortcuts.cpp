/*
 * Turns key releases into player actions. The window can ask consumes() first and then pass the
 * key to KeyUp, so both must agree on which keys are taken. The actions go through hooks_, which
 * the constructor binds to the player and the voice output, while MuteOn and StartMixRequest in
 * the shared state carry the result to other code.
 */
#include "app/KeyShortcuts.h"

#include "app/state/ProgramState.h"
#include "app/state/VolumeCurve.h"
#include "jukebox/PlayerControl.h"
#include "platform/Dws2x.h"

namespace sonarch {

namespace {
// These texts are compared exactly with the button's caption, so a change of the caption there has
// to be made here too.
const QString kStartEncoding = QStringLiteral("Start Encoding");
const QString kStopEncoding = QStringLiteral("Stop Encoding");
} // namespace

KeyShortcuts::KeyShortcuts(ProgramState& state, PlayerControl& player, Dws2x& dws, QObject* parent)
    : QObject(parent), state_(state) {
    // The lambdas hold references, so player and dws must live as long as these hooks are in use.
    // The two LineIn hooks are not set here.
    hooks_.StartQueueItem = [&player] { player.StartQueueItem(); };
    hooks_.StopAll = [&player] { player.StopAll(); };
    hooks_.UseMediaPlayer = [&player] { return player.UseMediaPlayer(); };
    hooks_.SetWMVolume = [&player] { player.SetWMVolume(); };
    hooks_.SetMediaVolume = [&player](int hundredths) { player.MP().setVolume(hundredths); };
    hooks_.SetVoiceVolume = [&dws](int voice, int level) { dws.SetVolume(voice, level, level); };
    hooks_.SetMp3Volume = [&player](int level) { player.MP3().SetVolume(level, level); };
}

bool KeyShortcuts::isEnter(int key) {
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

bool KeyShortcuts::isMuteKey(int key) const {
    return key == (state_.config.MuteKey == 0 ? Qt::Key_Space : Qt::Key_F5);
}

bool KeyShortcuts::isStartMixKey(int key) const {
    return state_.config.StartMixKey == 0 ? isEnter(key) : key == Qt::Key_F8;
}

bool KeyShortcuts::consumes(int key) const {
    if (key == Qt::Key_F4)
        return true;
    if (!state_.player.IsPlaying)
        return false;
    return isMuteKey(key) || isStartMixKey(key);
}

bool KeyShortcuts::anotherEntryOrLoop() const {
    // With three entries, index 2 is the last and gives false unless a loop is on.
    return state_.QueueIndex < state_.queue.size() - 1 || state_.player.LoopMode > 0;
}

bool KeyShortcuts::KeyUp(int key) {
    const QString button = hooks_.LineInButtonText ? hooks_.LineInButtonText() : QString();
    if (key == Qt::Key_F9 && button == kStartEncoding && hooks_.LineInStartClick)
        hooks_.LineInStartClick();
    if (key == Qt::Key_F10 && button == kStopEncoding && hooks_.LineInStartClick)
        hooks_.LineInStartClick();

    bool consumed = false;
    if (isMuteKey(key) && state_.player.IsPlaying) {
        consumed = true;
        SoundMuteToggle();
    }
    // The key is consumed during playback even when nothing follows and no mix is requested, in
    // step with consumes().
    if (isStartMixKey(key) && state_.player.IsPlaying) {
        consumed = true;
        if (anotherEntryOrLoop())
            state_.djMix.StartMixRequest = true;
    }
    if (key == Qt::Key_F4) {
        consumed = true;
        if (state_.player.IsPlaying) {
            if (hooks_.StopAll)
                hooks_.StopAll();
        } else if (hooks_.StartQueueItem) {
            hooks_.StartQueueItem();
        }
    }
    return consumed;
}

bool KeyShortcuts::ViewerKeyUp(int key, bool viewerOpen) {
    if (!viewerOpen || !state_.player.IsPlaying)
        return false;
    if (key == Qt::Key_Space) {
        SoundMuteToggle();
        return true;
    }
    // This handler takes Enter and Space whatever MuteKey and StartMixKey say, and does not ask
    // whether another entry follows.
    if (isEnter(key)) {
        // Only when no crossfade already holds both voices.
        if (state_.djMix.CurrentVoice <= 0 || state_.djMix.NextVoice <= 0)
            state_.djMix.StartMixRequest = true;
        return true;
    }
    return false;
}

void KeyShortcuts::setPlayerVolume(int level) {
    // The level goes to the current voice only when two-voice output is both ready and switched
    // on; otherwise the MP3 player gets it.
    if (state_.player.DirectSoundReady == 1 && state_.config.DualVoiceOutput == 1) {
        if (hooks_.SetVoiceVolume)
            hooks_.SetVoiceVolume(state_.djMix.CurrentVoice, level);
    } else if (hooks_.SetMp3Volume) {
        hooks_.SetMp3Volume(level);
    }
}

void KeyShortcuts::MiniMuteToggle(bool& miniMuteOn) {
    setPlayerVolume(miniMuteOn ? state_.mixer.VolumeLevel : state_.config.LowerVolumePercent);
    miniMuteOn = !miniMuteOn;
}

void KeyShortcuts::SoundMuteToggle() {
    // The direction is read once, so the level, the media player and the final MuteOn all follow
    // the same choice.
    const bool restore = state_.MuteOn;
    const int level = restore ? state_.mixer.VolumeLevel : state_.config.LowerVolumePercent;
    setPlayerVolume(level);
    if (hooks_.UseMediaPlayer && hooks_.UseMediaPlayer()) {
        if (restore) {
            if (hooks_.SetWMVolume)
                hooks_.SetWMVolume();
        } else if (hooks_.SetMediaVolume) {
            // The media player's volume is in hundredths of a decibel, so the percentage is
            // converted first.
            hooks_.SetMediaVolume(hundredthsOfDecibelForLevel(state_.config.LowerVolumePercent));
        }
    }
    Q_EMIT volumeKnobShown(level);
    state_.MuteOn = !restore;
}

} // namespace sonarch
