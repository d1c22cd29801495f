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
    std::function<int()> ArchiveState;  // 1 running, 3 stopped
    std::function<void()> StopEncoding;
    std::function<void()> AbortExtract;
    std::function<void()> StopMp3Player; // the main MP3 player's Stop and CloseFile
    SONARCH_HOOKS(MenuChecked, SetMenuChecked, ToggleCdToMp3Mode, ToggleCdToWavMode, LeaveCdToWma,
                  FileEncQuit, ArchiveState, StopEncoding, AbortExtract, StopMp3Player)
};

// The main window's two looks and its file encoder modes (WAV to MP3, MP3 to WAV): entering
// parks the levels and queue in Mixer.dat, leaving brings them back; QuitEncoderMode leaves
// whichever mode is on. The window follows lookChanged() and reads the visibility values.
class EncoderModes : public QObject {
    Q_OBJECT
public:
    explicit EncoderModes(Sonarch& app, QObject* parent = nullptr);

    EncoderModeHooks& hooks() { return hooks_; }

    // The public starts of the two file modes (Convert From File calls these after preparing
    // its batch).
    void ToggleWavToMp3Mode();
    void ToggleMp3ToWavMode();
    void QuitEncoderMode();
    void SwitchMenu();

    // The look: true while an encoder mode shows its panel.
    bool encoderLook() const { return encoderLook_; }
    bool viewMenuEnabled() const { return !encoderLook_; }
    bool punchControlsVisible() const { return punchVisible_; }
    bool bitRateVisible() const { return bitRateVisible_; }
    bool vbrVisible() const { return vbrVisible_; }
    bool trackTitleVisible() const { return trackTitleVisible_; }
    bool timeVisible() const { return timeVisible_; }
    bool useInOutChecked() const { return useInOut_; }
    void setUseInOutChecked(bool on) { useInOut_ = on; }

Q_SIGNALS:
    void lookChanged();
    void trackProgressText(const QString& text);
    void activityLightGreen(bool green);

private:
    bool checked(const char* menu) const;
    void setChecked(const char* menu, bool on);
    void playerLook();
    void restorePlayFileType();

    Sonarch& app_;
    EncoderModeHooks hooks_;
    bool encoderLook_ = false;
    bool punchVisible_ = false;
    bool bitRateVisible_ = false;
    bool vbrVisible_ = false;
    bool trackTitleVisible_ = true;
    bool timeVisible_ = true;
    bool useInOut_ = false;
};

} // namespace sonarch
