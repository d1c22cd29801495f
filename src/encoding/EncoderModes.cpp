#include "encoding/EncoderModes.h"

#include "app/Sonarch.h"
#include "app/SubsystemHooks.h"
#include "encoding/ConvertFromFile.h"
#include "encoding/WmEncoding.h"
#include "encoding/WmEncodingJobs.h"
#include "jukebox/FolderBrowser.h"
#include "jukebox/Jukebox.h"
#include "jukebox/PlayFileTypeChanger.h"
#include "jukebox/PlayerControl.h"
#include "jukebox/SongQueue.h"
#include "jukebox/SongQueueFiles.h"
#include "platform/Mp3Play.h"
#include "platform/WMEncoder.h"


namespace sonarch {

EncoderModes::EncoderModes(Sonarch& app, QObject* parent) : QObject(parent), app_(app) {}

bool EncoderModes::checked(const char* menu) const {
    return hooks_.MenuChecked && hooks_.MenuChecked(QLatin1String(menu));
}

void EncoderModes::setChecked(const char* menu, bool on) {
    if (hooks_.SetMenuChecked)
        hooks_.SetMenuChecked(QLatin1String(menu), on);
}

bool EncoderModes::convertChecked() const {
    return app_.wmEncoding().convert().menuChecked();
}

bool EncoderModes::bitRateVisible() const {
    switch (look_) {
    case Look::WavToMp3:
    case Look::CdToMp3:
    case Look::FileToWma:
    case Look::FileToWmv:
    case Look::CdToWma:
        return true;
    default:
        return false;
    }
}

bool EncoderModes::vbrVisible() const {
    return (look_ == Look::WavToMp3 || look_ == Look::CdToMp3) && app_.state().config.EncoderChoice == 0;
}

bool EncoderModes::trackTitleVisible() const {
    // Only the CD modes name their outputs from the track start title.
    return look_ == Look::Player || look_ == Look::CdToWav || look_ == Look::CdToMp3 ||
           look_ == Look::CdToWma;
}

void EncoderModes::EncoderLook(Look look) {
    look_ = look;
    if (look == Look::Player)
        useInOut_ = false;
    // The bit-rate list holds the MP3 rates or the Windows Media profiles of the mode.
    WmEncodingJobs& jobs = app_.wmEncoding().jobs();
    switch (look) {
    case Look::WavToMp3:
    case Look::CdToMp3:
        jobs.GetKBPS(0);
        break;
    case Look::FileToWma:
    case Look::CdToWma:
        jobs.GetKBPS(1);
        break;
    case Look::FileToWmv:
        jobs.GetKBPS(2);
        break;
    default:
        break;
    }
    Q_EMIT lookChanged();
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
        app_.player().MP3().Stop();
        app_.player().MP3().CloseFile();
        app_.SaveMixer();
        // The batch list starts empty; the user fills it from the title boxes.
        app_.jukebox().queue().replaceEntries({});
        modes.CdToWavChecked = false;
        setChecked("mnuCdToWav", false);
        modes.Mp3ToWavMode = false;
        modes.CdToMp3Mode = false;
        modes.WavToMp3Mode = true;
        EncoderLook(Look::WavToMp3);
        // The title boxes list the folder's WAV files while the mode is on.
        app_.jukebox().browser().LoadFolder();
        return;
    }
    modes.WavToMp3Mode = false;
    EncoderLook(Look::Player);
    modes.CdToMp3Mode = false;
    modes.CdToWavChecked = false;
    setChecked("mnuCdToWav", false);
    app_.jukebox().queue().replaceEntries({});
    app_.LoadMixer();
    app_.jukebox().browser().LoadFolder();
    restorePlayFileType();
}

void EncoderModes::ToggleMp3ToWavMode() {
    ProgramState& state = app_.state();
    EncodeModeFlags& modes = state.modes;
    if (!modes.Mp3ToWavMode) {
        app_.SaveMixer();
        app_.player().StopAll();
        // That stop ends what played before the mode; it is no stop of the decode batch, which
        // would otherwise end "stopped" when started without the Play button (F4).
        state.StopRequested = false;
        if (modes.CdToMp3Mode && hooks_.ToggleCdToMp3Mode)
            hooks_.ToggleCdToMp3Mode();
        if (modes.CdToWavChecked && hooks_.ToggleCdToWavMode)
            hooks_.ToggleCdToWavMode();
        if (modes.WavToMp3Mode)
            ToggleWavToMp3Mode();
        modes.CdToWavChecked = false;
        setChecked("mnuCdToWav", false);
        modes.WavToMp3Mode = false;
        modes.CdToMp3Mode = false;
        modes.Mp3ToWavMode = true;
        EncoderLook(Look::Mp3ToWav);
        return;
    }
    app_.LoadMixer();
    modes.Mp3ToWavMode = false;
    EncoderLook(Look::Player);
    modes.CdToMp3Mode = false;
    modes.CdToWavChecked = false;
    setChecked("mnuCdToWav", false);
    app_.jukebox().browser().LoadFolder();
    restorePlayFileType();
}

void EncoderModes::QuitEncoderMode() {
    ProgramState& state = app_.state();
    EncodeModeFlags& modes = state.modes;
    // The rips' work files live in the program's private work folder: a file of the user's
    // named Temp.WAV in the output folder is the user's own and stays.
    app_.player().workFiles().removeAll();
    modes.EncodeJobActive = false;
    Q_EMIT activityLightGreen(false);
    app_.wmEncoding().convert().setMenuChecked(false);
    WMEncoder& encoder = app_.wmEncoding().encoder();
    const int archive = encoder.ArchiveState();
    if (modes.CdToWmaChecked && archive == 1) {
        Q_EMIT trackProgressText(QStringLiteral("Aborting, please wait....."));
        state.StopRequested = true;
        encoder.StopEncoding();
        return;
    }
    if (modes.CdToWmaChecked && archive == 3) {
        app_.player().StopAll();
        state.CddbTitlesPresent = false;
        callHook(app_.player().hooks().AbortExtract);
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
            encoder.StopEncoding();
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
    useInOut_ = false;
    if (look_ != Look::Player)
        EncoderLook(Look::Player);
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
    if (convertChecked() || modes.WavToMp3Mode || modes.Mp3ToWavMode || modes.FileToWmMode)
        QuitEncoderMode();
}

} // namespace sonarch
