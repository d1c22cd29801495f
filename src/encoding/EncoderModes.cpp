#include "encoding/EncoderModes.h"

#include "app/Sonarch.h"
#include "jukebox/FolderBrowser.h"
#include "jukebox/Jukebox.h"
#include "jukebox/PlayFileTypeChanger.h"
#include "jukebox/PlayerControl.h"
#include "jukebox/SongQueue.h"
#include "jukebox/SongQueueFiles.h"


namespace sonarch {

EncoderModes::EncoderModes(Sonarch& app, QObject* parent) : QObject(parent), app_(app) {}

bool EncoderModes::checked(const char* menu) const {
    return hooks_.MenuChecked && hooks_.MenuChecked(QLatin1String(menu));
}

void EncoderModes::setChecked(const char* menu, bool on) {
    if (hooks_.SetMenuChecked)
        hooks_.SetMenuChecked(QLatin1String(menu), on);
}

void EncoderModes::playerLook() {
    encoderLook_ = false;
    punchVisible_ = false;
    bitRateVisible_ = false;
    vbrVisible_ = false;
    timeVisible_ = true;
    useInOut_ = false;
}

void EncoderModes::restorePlayFileType() {
    ProgramState& state = app_.state();
    if (!state.SavedPlayFileType.isEmpty()) {
        state.config.PlayFileType = state.SavedPlayFileType;
        app_.jukebox().typeChanger().ChangeTag();
        state.SavedPlayFileType.clear();
    } else {
        // A finished batch already put its output type's saved queue in the list.
        app_.jukebox().queue().ClearQueue();
        app_.jukebox().files().LoadSongQueue();
    }
}

void EncoderModes::ToggleWavToMp3Mode() {
    ProgramState& state = app_.state();
    EncodeModeFlags& modes = state.modes;
    if (!modes.WavToMp3Mode) {
        if (hooks_.StopMp3Player)
            hooks_.StopMp3Player();
        punchVisible_ = false;
        app_.SaveMixer();
        // The batch list starts empty; the user fills it from the title boxes.
        app_.jukebox().queue().replaceEntries({});
        trackTitleVisible_ = false;
        modes.CdToWavChecked = false;
        setChecked("mnuCdToWav", false);
        modes.Mp3ToWavMode = false;
        modes.CdToMp3Mode = false;
        encoderLook_ = true;
        vbrVisible_ = checked("mnuInternal");
        bitRateVisible_ = true;
        modes.WavToMp3Mode = true;
        timeVisible_ = false;
        // The title boxes list the folder's WAV files while the mode is on.
        app_.jukebox().browser().LoadFolder();
        Q_EMIT lookChanged();
        return;
    }
    modes.WavToMp3Mode = false;
    playerLook();
    modes.CdToMp3Mode = false;
    modes.CdToWavChecked = false;
    setChecked("mnuCdToWav", false);
    app_.jukebox().queue().replaceEntries({});
    app_.LoadMixer();
    app_.jukebox().browser().LoadFolder();
    restorePlayFileType();
    trackTitleVisible_ = true;
    Q_EMIT lookChanged();
}

void EncoderModes::ToggleMp3ToWavMode() {
    ProgramState& state = app_.state();
    EncodeModeFlags& modes = state.modes;
    if (!modes.Mp3ToWavMode) {
        app_.SaveMixer();
        app_.player().StopAll();
        if (modes.CdToMp3Mode && hooks_.ToggleCdToMp3Mode)
            hooks_.ToggleCdToMp3Mode();
        if (modes.CdToWavChecked && hooks_.ToggleCdToWavMode)
            hooks_.ToggleCdToWavMode();
        if (modes.WavToMp3Mode)
            ToggleWavToMp3Mode();
        punchVisible_ = true;
        encoderLook_ = true;
        trackTitleVisible_ = false;
        vbrVisible_ = false;
        bitRateVisible_ = false;
        timeVisible_ = true;
        modes.CdToWavChecked = false;
        setChecked("mnuCdToWav", false);
        modes.WavToMp3Mode = false;
        modes.CdToMp3Mode = false;
        modes.Mp3ToWavMode = true;
        Q_EMIT lookChanged();
        return;
    }
    app_.LoadMixer();
    modes.Mp3ToWavMode = false;
    playerLook();
    modes.CdToMp3Mode = false;
    modes.CdToWavChecked = false;
    setChecked("mnuCdToWav", false);
    app_.jukebox().browser().LoadFolder();
    restorePlayFileType();
    Q_EMIT lookChanged();
}

void EncoderModes::QuitEncoderMode() {
    ProgramState& state = app_.state();
    EncodeModeFlags& modes = state.modes;
    // The rips' work files live in the program's private work folder: a file of the user's
    // named Temp.WAV in the output folder is the user's own and stays.
    app_.player().workFiles().removeAll();
    modes.EncodeJobActive = false;
    Q_EMIT activityLightGreen(false);
    setChecked("mnuConvertFromFile", false);
    const int archive = hooks_.ArchiveState ? hooks_.ArchiveState() : 3;
    if (modes.CdToWmaChecked && archive == 1) {
        Q_EMIT trackProgressText(QStringLiteral("Aborting, please wait....."));
        state.StopRequested = true;
        if (hooks_.StopEncoding)
            hooks_.StopEncoding();
        return;
    }
    if (modes.CdToWmaChecked && archive == 3) {
        app_.player().StopAll();
        state.CddbTitlesPresent = false;
        if (hooks_.AbortExtract)
            hooks_.AbortExtract();
        if (hooks_.LeaveCdToWma)
            hooks_.LeaveCdToWma();
        return;
    }
    if (modes.FileToWmMode) {
        if (archive == 3) {
            if (hooks_.FileEncQuit)
                hooks_.FileEncQuit();
        } else {
            state.StopRequested = true;
            if (hooks_.StopEncoding)
                hooks_.StopEncoding();
        }
        return;
    }
    state.CddbTitlesPresent = false;
    app_.player().ShowStopPressed();
    app_.player().StopAll();
    if (modes.CdToMp3Mode && hooks_.ToggleCdToMp3Mode)
        hooks_.ToggleCdToMp3Mode();
    if (modes.CdToWavChecked && hooks_.ToggleCdToWavMode)
        hooks_.ToggleCdToWavMode();
    if (modes.WavToMp3Mode)
        ToggleWavToMp3Mode();
    if (modes.Mp3ToWavMode)
        ToggleMp3ToWavMode();
    trackTitleVisible_ = true;
    useInOut_ = false;
    Q_EMIT lookChanged();
}

void EncoderModes::SwitchMenu() {
    const EncodeModeFlags& modes = app_.state().modes;
    // Each test reads the state anew, so a mode the first quit already left is not quit twice.
    if (modes.CdToMp3Mode || checked("mnuCDtoMP3"))
        QuitEncoderMode();
    if (modes.CdToWavChecked || checked("mnuCdToWav"))
        QuitEncoderMode();
    if (modes.CdToWmaChecked || checked("mnuCDtoWMA"))
        QuitEncoderMode();
    if (checked("mnuConvertFromFile") || modes.WavToMp3Mode || modes.Mp3ToWavMode || modes.FileToWmMode)
        QuitEncoderMode();
}

} // namespace sonarch
