#pragma once

#include "app/state/HookTable.h"

#include <QObject>
#include <QString>

#include <functional>

namespace sonarch {

class Sonarch;

// What the encoder modes need from the parts of the program built elsewhere (CD modes, the
// Windows Media conversion, the hidden menus). The program assigns every
// one (its wiring check names any left empty); in a test an unset hook does nothing.
struct EncoderModeHooks {
    std::function<bool(const QString& menu)> MenuChecked;
    std::function<void(const QString& menu, bool checked)> SetMenuChecked;
    std::function<void()> ToggleCdToMp3Mode;
    std::function<void()> ToggleCdToWavMode;
    std::function<void()> LeaveCdToWma; // GetAudioTracks with type 2
    std::function<void()> FileEncQuit;  // FileEnc with True
    SONARCH_HOOKS(MenuChecked, SetMenuChecked, ToggleCdToMp3Mode, ToggleCdToWavMode, LeaveCdToWma,
                  FileEncQuit)
};

// The main window's two looks and its file encoder modes (WAV to MP3, MP3 to WAV): entering
// parks the levels and queue in Mixer.dat, leaving brings them back; QuitEncoderMode leaves
// whichever mode is on. The window follows lookChanged() and reads the visibility values.
class EncoderModes : public QObject {
    Q_OBJECT
public:
    // The look of the main window: the player's, or the encoder panel as one mode shows it.
    enum class Look { Player, WavToMp3, Mp3ToWav, FileToWma, FileToWmv, CdToWav, CdToMp3, CdToWma };

    explicit EncoderModes(Sonarch& app, QObject* parent = nullptr);

    EncoderModeHooks& hooks() { return hooks_; }

    // Switches the main window to a look: the encoder panel over the corner panel with the
    // controls of that mode (the bit-rate or profile list filled for it), or the player look
    // back. Every encoder and convert mode, the CD modes included, enters and leaves through it.
    void EncoderLook(Look look);
    Look look() const { return look_; }

    // The public starts of the two file modes (Convert From File calls these after preparing
    // its batch).
    void ToggleWavToMp3Mode();
    void ToggleMp3ToWavMode();
    void QuitEncoderMode();
    void SwitchMenu();

    // The look: true while an encoder mode shows its panel.
    bool encoderLook() const { return look_ != Look::Player; }
    bool viewMenuEnabled() const { return !encoderLook(); }
    bool punchControlsVisible() const { return look_ == Look::Mp3ToWav; }
    bool bitRateVisible() const;
    // The VBR list: in the MP3 modes while the built-in encoder is the configured one.
    bool vbrVisible() const;
    bool trackTitleVisible() const;
    bool timeVisible() const { return look_ == Look::Player || look_ == Look::Mp3ToWav; }
    bool useInOutChecked() const { return useInOut_; }
    void setUseInOutChecked(bool on) { useInOut_ = on; }

Q_SIGNALS:
    void lookChanged();
    void trackProgressText(const QString& text);
    void activityLightGreen(bool green);

private:
    bool checked(const char* menu) const;
    void setChecked(const char* menu, bool on);
    bool convertChecked() const;
    void restorePlayFileType();

    Sonarch& app_;
    EncoderModeHooks hooks_;
    Look look_ = Look::Player;
    bool useInOut_ = false;
};

} // namespace sonarch
