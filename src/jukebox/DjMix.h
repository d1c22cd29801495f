#pragma once

#include <QObject>
#include <QTimer>

namespace sonarch {

class Dws2x;
class Jukebox;
class PlayerControl;
struct ProgramState;

// The values the DJ-mix dialog edits (Config.dat items 32 to 44 and the engine choice).
struct DjMixValues {
    int FadeOutPosition = 0;
    int FadeInTime = 0;
    int OverlapTime = 0;
    int LowerVolumePercent = 0;
    int UseDjMix = 0;
    int UsePanEffect = 0;
    int FadeOutTime = 0;
    int DualVoiceOutput = 0;
    int DirectSoundBufferSecs = 0;
    int StartOffset = 0;
    int StartMixKey = 0;
    int MuteKey = 0;

    // Set Defaults: the timing values; the switches, keys and engine are left as given.
    DjMixValues withDefaults() const;
};

// The DJ mix on the two-voice output: the choice of output engine (ChangeAudioType), the
// dialog's OK, and the crossfade itself. The player's progress event starts a crossfade and
// asks for StartFadeOut; the end handling starts the next song on the second voice and asks
// for StartFadeIn. The two 125 ms ramps live here: tmrFadeOut lowers the outgoing voice, runs
// the end handling when the next song is due, and swaps the voices when it reaches silence;
// tmrFadeIn raises the incoming voice to VolumeLevel.
class DjMix : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool stopAfterSongEnabled READ stopAfterSongEnabled NOTIFY stopAfterSongEnabledChanged)
public:
    static constexpr int kTickMs = 125;
    // The steps divide by the seconds x 7 although the ramps tick 8 times a second, so a ramp
    // takes a little longer than its setting; kept, as the mix timing is tuned to it.
    static constexpr double kStepsPerSecond = 7;

    DjMix(ProgramState& state, Jukebox& jukebox, PlayerControl& player, Dws2x& dws,
          QObject* parent = nullptr);

    // The settings as stored; what the dialog opens with.
    DjMixValues values() const;
    // The dialog's OK: applies a changed buffer size to the open output, stores the settings,
    // switches the engine, and makes "Stop After Song" unavailable while the mix is on.
    void Apply(const DjMixValues& values);
    // Switches to the two-voice output (true) or the standard output; a real switch stops
    // playback first. The two-voice side reopens the output only when it was closed.
    void ChangeAudioType(bool dualVoice);

    // "Stop After Song" can be chosen: not while the DJ mix is on.
    bool stopAfterSongEnabled() const;

    // The information viewer's Enter and the mini player's start-mix key: a request while a
    // song plays and at most one voice is open.
    void StartMixNow();

    // The ramps, as the player asks for them.
    void StartFadeOut();
    void StartFadeIn();
    void StopFadeTimers();
    bool fadeOutRunning() const { return tmrFadeOut_.isActive(); }
    bool fadeInRunning() const { return tmrFadeIn_.isActive(); }

    // One tick of each ramp (the timers' events; public for tests).
    void tmrFadeOut_Timer();
    void tmrFadeIn_Timer();

Q_SIGNALS:
    void stopAfterSongEnabledChanged(bool enabled);
    // The dual-voice output was chosen: the song position track and its knob are shown.
    void songTrackShown();

private:
    static double stepFor(int volume, int seconds);
    void endMixWithoutNextSong();

    ProgramState& state_;
    Jukebox& jukebox_;
    PlayerControl& player_;
    Dws2x& dws_;
    QTimer tmrFadeOut_;
    QTimer tmrFadeIn_;
};

} // namespace sonarch
