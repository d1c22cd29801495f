#include "cd/CdModes.h"

#include "app/MixerFile.h"
#include "app/SetupDialogModel.h"
#include "app/Sonarch.h"
#include "app/SubsystemHooks.h"
#include "jukebox/FolderBrowser.h"
#include "jukebox/Jukebox.h"
#include "jukebox/PlayerControl.h"
#include "jukebox/SongQueue.h"
#include "platform/MMCDReaderX.h"
#include "platform/Prompter.h"

namespace sonarch {

CdModes::CdModes(Sonarch& app, MMCDReaderX& reader, QObject* parent)
    : QObject(parent), app_(app), reader_(reader) {}

QString CdModes::TrackTimeText(int frames) {
    const int s = (std::max(frames, 0) / 75) % 3600;
    return QStringLiteral("%1:%2").arg(s / 60, 2, 10, QChar('0')).arg(s % 60, 2, 10, QChar('0'));
}

QString CdModes::TrackTime(int trackId) const {
    return TrackTimeText(reader_.TrackLength(trackId));
}

QString CdModes::PlainRow(int track, const QString& time) {
    // A blank stands where a line break would split the row: queue entries and the queue files
    // are one line each, and the queue refuses titles with line breaks.
    return QStringLiteral(" Track %1   %2 Mns     ").arg(track, 2, 10, QChar('0')).arg(time);
}

QString CdModes::LookupRow(const QString& titleWithBlank, int track, const QString& time) {
    return titleWithBlank + QLatin1Char(' ') + time + QLatin1Char('/') +
           QStringLiteral("%1 ").arg(track, 2, 10, QChar('0'));
}

int CdModes::TrackNumberOf(const QString& row, bool lookupRows) {
    if (lookupRows)
        return row.mid(row.size() - 3, 2).toInt();
    return row.mid(7, 2).toInt();
}

bool CdModes::cdModeOn() const {
    const EncodeModeFlags& m = app_.state().modes;
    return m.CdToWavChecked || m.CdToMp3Mode || m.CdToWmaChecked;
}

void CdModes::mnuCdToWav() {
    EncodeModeFlags& m = app_.state().modes;
    callHook(app_.hooks().SaveSongQueue);
    app_.player().StopAll();
    m.WavToMp3Mode = m.Mp3ToWavMode = m.CdToMp3Mode = false;
    callHook(hooks_.SetTrackProgress, QStringLiteral("Convert CD to WAV"));
    GetAudioTracks(0);
}

void CdModes::mnuCDtoMP3() {
    EncodeModeFlags& m = app_.state().modes;
    callHook(app_.hooks().SaveSongQueue);
    app_.player().StopAll();
    callHook(hooks_.SetTrackProgress, QStringLiteral("Convert CD to MP3"));
    m.CdToWavChecked = false;
    m.Mp3ToWavMode = m.WavToMp3Mode = false;
    GetAudioTracks(1);
}

void CdModes::mnuCDtoWMA() {
    EncodeModeFlags& m = app_.state().modes;
    callHook(app_.hooks().SaveSongQueue);
    app_.player().StopAll();
    m.CdToWavChecked = false;
    m.Mp3ToWavMode = m.WavToMp3Mode = false;
    m.WmOutputKind = QStringLiteral("WMA");
    m.EncodeJobActive = true;
    callHook(hooks_.SetTrackProgress, QStringLiteral("Convert CD to WMA"));
    GetAudioTracks(2);
}

void CdModes::GetAudioTracks(int type) {
    if (hooks_.ConfirmAbortDeviceEncoding && !hooks_.ConfirmAbortDeviceEncoding())
        return;
    if (!app_.setup().cdromInitDone())
        app_.setup().InitCDROM();
    app_.state().cd.TagArtist.clear();
    app_.state().cd.TagAlbum.clear();
    if (cdModeOn())
        leave();
    else
        enter(type);
}

void CdModes::leave() {
    EncodeModeFlags& m = app_.state().modes;
    callHook(hooks_.SetLook, false);
    m.CdToMp3Mode = m.CdToWavChecked = m.CdToWmaChecked = false;
    app_.state().CddbTitlesPresent = false;
    app_.state().cd.CddbTitlesPresent = false;
    app_.jukebox().browser().LoadFolder();
    app_.LoadMixer();
    m.EncodeJobActive = false;
    Q_EMIT modeChanged();
}

void CdModes::enter(int type) {
    ProgramState& s = app_.state();
    MixerFile::SaveMixer(s);
    app_.jukebox().queue().ClearQueue();
    if (type == 0)
        s.modes.CdToWavChecked = true;
    else if (type == 1)
        s.modes.CdToMp3Mode = true;
    else
        s.modes.CdToWmaChecked = true;
    if (!readTracks())
        return;
    Q_EMIT modeChanged();
    app_.jukebox().browser().setTitlePageStart(0);
    app_.jukebox().browser().FillTitles();
    callHook(hooks_.SetLook, true);
    if (s.config.AutoCreateFolders == 1)
        callHook(hooks_.CreateDirectory);
    else if (!s.CddbTitlesPresent)
        callHook(hooks_.ShowTagInfo);
}

bool CdModes::readTracks() {
    ProgramState& s = app_.state();
    for (;;) {
        s.TitleList.clear();
        s.CddbTitlesPresent = false;
        reader_.RefreshDisc();
        if (!reader_.DriveReady()) {
            Prompter::current().message(
                QStringLiteral("Drive not ready, insert a CD, or use Options/Setup to select another drive"),
                QStringLiteral("CD-ROM"), MsgButtons::Ok, MsgIcon::Warning);
            if (hooks_.QuitEncoderMode)
                hooks_.QuitEncoderMode();
            else
                leave();
            return false;
        }
        if (s.config.UseCddbWhenRipping == 1)
            callHook(hooks_.ShowLookupDialog);
        if (!s.TitleList.isEmpty() && !s.TitleList.first().isEmpty())
            s.CddbTitlesPresent = true;
        const int n = int(reader_.Tracks().size());
        if (!s.CddbTitlesPresent)
            s.TitleList = QStringList(n);
        // The lookup may list fewer tracks than the disc: only its rows exist then.
        for (int i = 0; i < n && i < s.TitleList.size(); ++i) {
            const QString time = TrackTime(reader_.Tracks()[i].TrackId);
            s.TitleList[i] =
                s.CddbTitlesPresent ? LookupRow(s.TitleList[i], i + 1, time) : PlainRow(i + 1, time);
        }
        s.cd.CddbTitlesPresent = s.CddbTitlesPresent;
        if (s.CddbTitlesPresent || n > 0)
            return true;
        if (Prompter::current().message(QStringLiteral("Error reading CD drive - Retry?"),
                                        QStringLiteral("CD"), MsgButtons::YesNo,
                                        MsgIcon::Critical) != MsgAnswer::Yes) {
            if (hooks_.QuitEncoderMode)
                hooks_.QuitEncoderMode();
            else
                leave();
            return false;
        }
    }
}

} // namespace sonarch
