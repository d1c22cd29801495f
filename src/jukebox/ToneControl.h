#pragma once

#include "app/state/ProgramState.h"

#include <QObject>
#include <QString>

#include <functional>

namespace sonarch {

class BWMixer;
class Dws2x;
class PlayerControl;

// Volume, treble, bass and speed: the three knobs of the main window's mixer strip, the speed
// buttons and label of the play bar, and the per-song files beside each song:
//   <folder><title>.TB   lines: treble, bass, song speed (the third is written, never read)
//   <folder><title>.SPD  line:  speed (100 normal, smaller faster)
// Numbers are written " n " with CR LF line ends. Volume goes to the engine that plays, treble
// and bass to the mixer, speed to the two-voice output or the MP3 player (the media player's
// speed never changes).
//
// Knob positions are the knob's Top inside the title-box panel, in twips: 8.1 twips per level
// unit over a travel of 810 twips, level 100 at the top. A song's own treble and bass live only
// on the knobs and in the mixer; TrebleLevel and BassLevel keep the user's levels, so saving the
// mixer file never turns one song's levels into the defaults.
class ToneControl : public QObject {
    Q_OBJECT
    Q_PROPERTY(double volumeTop READ volumeTop NOTIFY knobsChanged)
    Q_PROPERTY(double trebleTop READ trebleTop NOTIFY knobsChanged)
    Q_PROPERTY(double bassTop READ bassTop NOTIFY knobsChanged)
    Q_PROPERTY(QString speedText READ speedText NOTIFY speedTextChanged)
public:
    enum class Knob { Volume, Treble, Bass };

    static constexpr double kTwipsPerLevel = 8.1;
    // PlaySpeed is held between these (190 %..10 % of normal speed): beyond them the displayed
    // percentage and the two-voice rate would reach zero or go negative.
    static constexpr int kFastestSpeed = 10;
    static constexpr int kSlowestSpeed = 190;

    static inline const QString kSpeedUpTip = QStringLiteral(" Increase Speed ");
    static inline const QString kSpeedDownTip = QStringLiteral(" Decrease Speed ");
    static inline const QString kSaveSpeedTip = QStringLiteral(" Click to save speed for current song ");
    static inline const QString kSaveTBTip = QStringLiteral(" Save treble / bass for song ");
    static inline const QString kSaveDefaultsTip = QStringLiteral(" Set as defaults ");

    // The knob's Top (twips) at level 100; level 0 is 810 twips lower.
    static double topAtLevel100(Knob knob);
    static double topForLevel(Knob knob, int level);
    // The level of a Top, rounded (halves to even); Top is not clamped here.
    static int levelForTop(Knob knob, double top);

    ToneControl(ProgramState& state, PlayerControl& player, Dws2x& dws, BWMixer& mixer,
                QObject* parent = nullptr);

    // Writes Mixer.dat (the defaults become the current treble and bass). Set by the
    // application object; empty: the button does nothing.
    std::function<void()> SaveMixer;

    // --- Knob drag (any of the three) ---
    void KnobPressed();
    void KnobReleased();
    // Every mouse move over a knob, pressed or not; topTwips is where the drag puts the knob.
    // While a knob is held it moves (held to its track) and its level goes to the player or mixer.
    void KnobMouseMove(Knob knob, double topTwips);

    // --- Speed ---
    void SpeedDown(); // PlaySpeed + 1 (slower)
    void SpeedUp();   // PlaySpeed - 1 (faster)
    // The speed label's click: SongSpeed := PlaySpeed, then SaveSpeed.
    void SaveSpeedForSong();

    // --- Per-song files; all act on the queue entry QueueIndex and do nothing without one ---
    // Applies the song's own treble and bass (or the defaults) to the knobs and the mixer, then
    // LoadSpeed.
    void LoadTB();
    // Writes the .TB file: TrebleLevel, BassLevel, SongSpeed. A failed write tells the user.
    void SaveTB();
    // Applies the song's own speed, or 100.
    void LoadSpeed();
    // Writes the .SPD file from SongSpeed. A failed write tells the user.
    void SaveSpeed();

    // "Set as defaults": SaveMixer.
    void SaveTBDefaults();

    // Places the three knobs for VolumeLevel, TrebleLevel, BassLevel and shows PlaySpeed (the
    // start, and the return from the mini player).
    void PlaceKnobs();

    double volumeTop() const { return volumeTop_; }
    double trebleTop() const { return trebleTop_; }
    double bassTop() const { return bassTop_; }
    QString speedText() const { return speedText_; }
    int SongSpeed() const { return songSpeed_; }

    // The per-song file of the entry with that extension (".TB", ".SPD"): the existing file when
    // one matches without regard to case, else folder + title + extension. Empty when the entry
    // has no title, or its title would put the file outside the song's folder.
    QString songFile(int index, const QString& extension) const;

Q_SIGNALS:
    void knobsChanged();
    void speedTextChanged(const QString& text);
    // LoadTB while the mini player shows: its tone knobs' Top (twips, its own scale).
    void miniToneKnobsPlaced(double trebleTop, double bassTop);

private:
    void applySpeedToPlayers();
    void showSpeed();
    void setKnobTop(Knob knob, double top);
    void setPlaySpeed(int speed);

    ProgramState& state_;
    PlayerControl& player_;
    Dws2x& dws_;
    BWMixer& mixer_;
    double volumeTop_ = 0;
    double trebleTop_ = 0;
    double bassTop_ = 0;
    QString speedText_;
    int songSpeed_ = 0;
};

} // namespace sonarch
