#pragma once

#include "app/state/HookTable.h"

#include <QObject>
#include <QString>

#include <functional>

namespace sonarch {

struct ProgramState;
class PlayerControl;
class Dws2x;

// The keys that work anywhere in the main window, and the information viewer's second handler
// for the same actions. Keys act on release; codes are Qt::Key values (Enter is either
// Key_Return or Key_Enter).
//
// Main window, in this order: F9 starts the prepared device encoding when the device window's
// button reads "Start Encoding", F10 stops it when it reads "Stop Encoding" (neither consumes
// the key); the sound-mute key (Space, or F5 when MuteKey is not 0) toggles the lowered volume
// while playing; the start-mix key (Enter, or F8 when StartMixKey is not 0) requests the
// crossfade while playing when another entry follows or a loop is on; F4 plays or stops.
class KeyShortcuts : public QObject {
    Q_OBJECT
public:
    // What the keys act on. Set to the program's player by the constructor; tests replace them.
    struct Hooks {
        std::function<QString()> LineInButtonText; // the device window's start button; empty when not loaded
        std::function<void()> LineInStartClick;    // that button's click
        std::function<void()> StartQueueItem;
        std::function<void()> StopAll;
        std::function<bool()> UseMediaPlayer;
        std::function<void()> SetWMVolume;                        // the media player to VolumeLevel
        std::function<void(int hundredths)> SetMediaVolume;       // the media player, hundredths of a dB
        std::function<void(int voice, int level)> SetVoiceVolume; // a two-voice output voice, 0..100
        std::function<void(int level)> SetMp3Volume;              // the MP3 player, 0..100
        SONARCH_HOOKS(LineInButtonText, LineInStartClick, StartQueueItem, StopAll, UseMediaPlayer,
                      SetWMVolume, SetMediaVolume, SetVoiceVolume, SetMp3Volume)
    };

    KeyShortcuts(ProgramState& state, PlayerControl& player, Dws2x& dws, QObject* parent = nullptr);

    Hooks& hooks() { return hooks_; }

    // The main window's key release. True when the key was consumed (the focused control must
    // not see it).
    bool KeyUp(int key);
    // Whether KeyUp would consume the key now; lets the window keep the key's press from the
    // focused control as well.
    bool consumes(int key) const;
    // The information viewer's key release, for keys the main window did not consume; acts only
    // while the viewer is open as viewer. True when it acted.
    bool ViewerKeyUp(int key, bool viewerOpen);

    // Lowers the volume to LowerVolumePercent, or restores VolumeLevel when lowered. VolumeLevel
    // itself is unchanged; MuteOn tells which way the next toggle goes.
    void SoundMuteToggle();
    // The mini player's mute key, with the mini player's own state: lowers the volume or puts
    // VolumeLevel back on the two-voice stream or the MP3 player; the knob and MuteOn stay.
    void MiniMuteToggle(bool& miniMuteOn);

    // The volume knob's Top (twips) for a level: (100 - level) x 8.1 + 275.
    static double volumeKnobTop(int level) { return (100 - level) * 8.1 + 275; }

    static bool isEnter(int key);

Q_SIGNALS:
    // The volume knob shows level (the lowered or the restored level).
    void volumeKnobShown(int level);

private:
    bool isMuteKey(int key) const;
    bool isStartMixKey(int key) const;
    bool anotherEntryOrLoop() const;

    ProgramState& state_;
    void setPlayerVolume(int level);

    Hooks hooks_;
};

} // namespace sonarch
