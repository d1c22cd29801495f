/*
 * Turns knob moves, speed clicks and per-song files into player and mixer settings, and keeps the
 * displayed positions in step. Levels and the playing speed live in the shared ProgramState; this
 * object adds the knob positions, the speed text and the song's stored speed. A drag runs from
 * position to level to engine, a load from file to level to knob and mixer. LoadTB ends with
 * LoadSpeed, so a song's tone and speed are applied together. Speed changes go into PlaySpeed
 * first, because the players and the label take their value from it.
 */
#include "jukebox/ToneControl.h"

#include "jukebox/PlayerControl.h"
#include "platform/BWMixer.h"
#include "platform/CaseInsensitivePath.h"
#include "platform/Dws2x.h"
#include "platform/Prompter.h"
#include "platform/TextLineFile.h"

#include <algorithm>
#include <cmath>

namespace sonarch {

namespace {
// The three tracks lie one below the other without overlap: volume runs from 275 to 1085, treble
// from 1505 to 2315, bass from 2735 to 3545.
constexpr double kVolumeTop = 275;
constexpr double kTrebleTop = 1505;
constexpr double kBassTop = 2735;
constexpr double kTravel = 810; // 100 level units

const QString kTbExtension = QStringLiteral(".TB");
const QString kSpdExtension = QStringLiteral(".SPD");

// The save images are the user's explicit request: a file that could not be written says so.
void save(TextLineWriter& file, const QString& path) {
    if (!file.save(path))
        Prompter::current().message(QStringLiteral("The song's settings could not be saved to ") + path +
                                        QStringLiteral("\n") + file.error(),
                                    QStringLiteral("Save"), MsgButtons::Ok, MsgIcon::Critical);
}

// A level from a song's file, held to the knob's travel (a hand-edited file can hold anything).
int levelFrom(qint64 value) {
    // The clamp works on 64 bits before narrowing, so a huge number becomes 100 and not a wrapped
    // int.
    return int(std::clamp<qint64>(value, 0, 100));
}
} // namespace

double ToneControl::topAtLevel100(Knob knob) {
    switch (knob) {
    case Knob::Volume:
        return kVolumeTop;
    case Knob::Treble:
        return kTrebleTop;
    case Knob::Bass:
        break;
    }
    return kBassTop;
}

// Top grows as the level falls: volume level 50 gives 50 * 8.1 + 275 = 680, and levelForTop turns
// 680 back into 50.
double ToneControl::topForLevel(Knob knob, int level) {
    return (100 - level) * kTwipsPerLevel + topAtLevel100(knob);
}

// A volume Top of 700 gives 100 - 425 / 8.1 = 47.53, so level 48.
int ToneControl::levelForTop(Knob knob, double top) {
    // nearbyint rounds halves to the even neighbour in the default rounding mode.
    return int(std::nearbyint(100 - (top - topAtLevel100(knob)) / kTwipsPerLevel));
}

ToneControl::ToneControl(ProgramState& state, PlayerControl& player, Dws2x& dws, BWMixer& mixer,
                         QObject* parent)
    : QObject(parent), state_(state), player_(player), dws_(dws), mixer_(mixer) {
    setObjectName(QStringLiteral("ToneControl"));
    // The positions are set directly, without a signal, as nothing can be connected to this object
    // yet.
    volumeTop_ = topForLevel(Knob::Volume, state_.mixer.VolumeLevel);
    trebleTop_ = topForLevel(Knob::Treble, state_.mixer.TrebleLevel);
    bassTop_ = topForLevel(Knob::Bass, state_.mixer.BassLevel);
    speedText_ = QString::number(200 - state_.player.PlaySpeed);
    // Fade Stop, its restore and the mute keys move the volume: the knob follows.
    connect(&player_, &PlayerControl::volumeLevelChanged, this,
            [this](int level) { setKnobTop(Knob::Volume, topForLevel(Knob::Volume, level)); });
}

void ToneControl::setKnobTop(Knob knob, double top) {
    double& member = knob == Knob::Volume ? volumeTop_ : knob == Knob::Treble ? trebleTop_ : bassTop_;
    // An exact comparison is enough: the same level yields the same Top, so placing a knob where
    // it already stands sends no signal.
    if (member == top)
        return;
    member = top;
    Q_EMIT knobsChanged();
}

void ToneControl::PlaceKnobs() {
    setKnobTop(Knob::Volume, topForLevel(Knob::Volume, state_.mixer.VolumeLevel));
    setKnobTop(Knob::Treble, topForLevel(Knob::Treble, state_.mixer.TrebleLevel));
    setKnobTop(Knob::Bass, topForLevel(Knob::Bass, state_.mixer.BassLevel));
    showSpeed();
}

// ---------------------------------------------------------------------------------------------
// Knob drag

void ToneControl::KnobPressed() {
    state_.player.KnobDragging = true;
}

void ToneControl::KnobReleased() {
    state_.player.KnobDragging = false;
}

void ToneControl::KnobMouseMove(Knob knob, double topTwips) {
    PlayerState& p = state_.player;
    if (p.KnobDragging) {
        // The knob keeps the clamped position unrounded while the level is rounded, so it can rest
        // between two levels and follow the mouse smoothly.
        const double top = std::clamp(topTwips, topAtLevel100(knob), topAtLevel100(knob) + kTravel);
        setKnobTop(knob, top);
        const int level = levelForTop(knob, top);
        const MixerControls& ids = state_.mixerControls;
        switch (knob) {
        case Knob::Volume:
            state_.mixer.VolumeLevel = level;
            if (p.DirectSoundReady != 0 && state_.config.DualVoiceOutput != 0)
                dws_.SetVolume(state_.djMix.CurrentVoice, level, level);
            else
                player_.MP3().SetVolume(level, level);
            if (player_.UseMediaPlayer())
                player_.SetWMVolume();
            break;
        case Knob::Treble:
            state_.mixer.TrebleLevel = level;
            mixer_.SetControlValue(ids.TrebleControlIds[0], ids.TrebleControlIds[1], 0, level);
            break;
        case Knob::Bass:
            state_.mixer.BassLevel = level;
            mixer_.SetControlValue(ids.BassControlIds[0], ids.BassControlIds[1], 0, level);
            break;
        }
    }
    // A Fade Stop owns the volume to return to; otherwise the end of the song comes back here.
    if (knob == Knob::Volume && !p.FadeStopActive)
        p.RestoreVolume = state_.mixer.VolumeLevel;
}

// ---------------------------------------------------------------------------------------------
// Speed

void ToneControl::setPlaySpeed(int speed) {
    state_.player.PlaySpeed = std::clamp(speed, kFastestSpeed, kSlowestSpeed);
}

void ToneControl::SpeedDown() {
    setPlaySpeed(state_.player.PlaySpeed + 1);
    applySpeedToPlayers();
    showSpeed();
}

void ToneControl::SpeedUp() {
    setPlaySpeed(state_.player.PlaySpeed - 1);
    applySpeedToPlayers();
    showSpeed();
}

void ToneControl::applySpeedToPlayers() {
    const int speed = state_.player.PlaySpeed;
    if (state_.player.DirectSoundReady != 0 && state_.config.DualVoiceOutput != 0) {
        // Speed 100 gives rate 1000, the fastest speed 10 gives 1900 and the slowest 190 gives
        // 100.
        const int rate = 2000 - 10 * speed;
        // The next voice gets the rate as well, so both run at the same speed; voice numbers of 0
        // or less are passed over.
        for (int voice : {state_.djMix.CurrentVoice, state_.djMix.NextVoice}) {
            if (voice > 0)
                dws_.SetRate(voice, rate);
        }
    } else {
        player_.MP3().SetSpeed(speed);
    }
}

void ToneControl::showSpeed() {
    // The label runs opposite to PlaySpeed: 90 shows as "110".
    const QString text = QString::number(200 - state_.player.PlaySpeed);
    if (text == speedText_)
        return;
    speedText_ = text;
    Q_EMIT speedTextChanged(text);
}

void ToneControl::SaveSpeedForSong() {
    // SaveSpeed writes songSpeed_, not PlaySpeed, so the copy has to come first. A later SaveTB
    // writes the same value as its third line.
    songSpeed_ = state_.player.PlaySpeed;
    SaveSpeed();
}

// ---------------------------------------------------------------------------------------------
// Per-song files

QString ToneControl::songFile(int index, const QString& extension) const {
    // An empty result means there is no file to use; the load and save methods return on it before
    // changing anything.
    if (index < 0 || index >= state_.queue.size())
        return {};
    const QueueEntry& entry = state_.queue.at(index);
    // The file belongs beside the song: a title naming another folder (from an edited queue or
    // song-set file) must not make the program read or write there.
    if (entry.title.isEmpty() || entry.title.contains(QLatin1Char('/')) || entry.title == QLatin1String(".."))
        return {};
    if (const SongFiles* files = player_.opening(index))
        return files->companion(extension);
    return CaseInsensitivePath::resolve(entry.folder, entry.title + extension);
}

void ToneControl::LoadTB() {
    const QString path = songFile(state_.QueueIndex, kTbExtension);
    if (path.isEmpty())
        return;
    MixerSettings& m = state_.mixer;
    PlayerState& p = state_.player;
    // The defaults go in first, so a line that gives no number leaves that level at its default.
    // With default treble 50 and 80 in the file, the main window's knob goes to 20 * 8.1 + 1505 =
    // 1667, the mixer gets 80, and TrebleLevel is 50 again at the end.
    m.TrebleLevel = p.DefaultTreble;
    m.BassLevel = p.DefaultBass;
    TextLineReader file(path);
    if (const auto treble = file.number())
        m.TrebleLevel = levelFrom(*treble);
    if (const auto bass = file.number())
        m.BassLevel = levelFrom(*bass);

    // While the mini player shows, the main window's knobs are not moved here; PlaceKnobs sets
    // them later from the levels in the state.
    const bool miniVisible = player_.hooks().MiniVisible && player_.hooks().MiniVisible();
    if (miniVisible) {
        const MiniPlayerLayout& mini = state_.mini;
        Q_EMIT miniToneKnobsPlaced((100 - m.TrebleLevel) * mini.MiniSliderScale + mini.MiniSliderTop,
                                   (100 - m.BassLevel) * mini.MiniSliderScale + mini.MiniSliderTop);
    } else {
        setKnobTop(Knob::Bass, topForLevel(Knob::Bass, m.BassLevel));
        setKnobTop(Knob::Treble, topForLevel(Knob::Treble, m.TrebleLevel));
    }
    const MixerControls& ids = state_.mixerControls;
    mixer_.SetControlValue(ids.BassControlIds[0], ids.BassControlIds[1], 0, m.BassLevel);
    mixer_.SetControlValue(ids.TrebleControlIds[0], ids.TrebleControlIds[1], 0, m.TrebleLevel);

    // The song's levels have reached the knobs and the mixer by now. The state goes back to the
    // defaults, not to what it held before the call.
    m.TrebleLevel = p.DefaultTreble;
    m.BassLevel = p.DefaultBass;
    LoadSpeed();
}

void ToneControl::SaveTB() {
    const QString path = songFile(state_.QueueIndex, kTbExtension);
    if (path.isEmpty())
        return;
    TextLineWriter file;
    // LoadTB reads by position, so treble must come before bass.
    file.number(state_.mixer.TrebleLevel);
    file.number(state_.mixer.BassLevel);
    file.number(songSpeed_);
    save(file, path);
}

void ToneControl::LoadSpeed() {
    const QString path = songFile(state_.QueueIndex, kSpdExtension);
    if (path.isEmpty())
        return;
    // 0 stands for a song without its own speed and plays as 100, so the previous song's speed
    // does not carry over. A stored 250 stays in songSpeed_, but PlaySpeed is held to 190.
    songSpeed_ = 0;
    TextLineReader file(path);
    if (const auto speed = file.number())
        songSpeed_ = int(std::clamp<qint64>(*speed, -32768, 32767)); // a 16-bit number
    setPlaySpeed(songSpeed_ > 0 ? songSpeed_ : 100);
    if (state_.config.DualVoiceOutput == 0)
        player_.MP3().SetSpeed(state_.player.PlaySpeed);
    showSpeed();
}

void ToneControl::SaveSpeed() {
    const QString path = songFile(state_.QueueIndex, kSpdExtension);
    if (path.isEmpty())
        return;
    TextLineWriter file;
    file.number(songSpeed_);
    save(file, path);
}

// An unset SaveMixer is passed over, since calling an empty std::function throws.
void ToneControl::SaveTBDefaults() {
    if (SaveMixer)
        SaveMixer();
}

} // namespace sonarch
