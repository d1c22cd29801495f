#include "cd/CdModes.h"

#include "app/MixerFile.h"
#include "app/SetupDialogModel.h"
#include "app/Sonarch.h"
#include "app/SubsystemHooks.h"
#include "cd/DiscLookup.h"
#include "encoding/EncoderModes.h"
#include "encoding/FilingSystem.h"
#include "jukebox/FolderBrowser.h"
#include "jukebox/Jukebox.h"
#include "jukebox/PlayerControl.h"
#include "jukebox/SongQueue.h"
#include "platform/MMCDReaderX.h"
#include "platform/Prompter.h"
#include "songinfo/FileDetails.h"

#include <QDir>
#include <QFileInfo>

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
    menuCommand(0, QStringLiteral("Convert CD to WAV"));
}

void CdModes::mnuCDtoMP3() {
    menuCommand(1, QStringLiteral("Convert CD to MP3"));
}

void CdModes::mnuCDtoWMA() {
    menuCommand(2, QStringLiteral("Convert CD to WMA"));
}

void CdModes::menuCommand(int type, const QString& label) {
    // Entering a CD mode with no disc to read says so before anything is stopped or switched:
    // the song playing goes on and the user stays where they were.
    if (!cdModeOn()) {
        if (!app_.setup().cdromInitDone())
            app_.setup().InitCDROM();
        reader_.RefreshDisc();
        if (!reader_.DriveReady()) {
            driveNotReady();
            return;
        }
    }
    EncodeModeFlags& m = app_.state().modes;
    const bool thisModeOn = type == 0 ? m.CdToWavChecked : type == 1 ? m.CdToMp3Mode : m.CdToWmaChecked;
    // Another mode is left (its queue and levels back) before this one parks them, so
    // Mixer.dat never takes a batch queue in place of the user's.
    if (!thisModeOn)
        app_.encoderModes().SwitchMenu();
    // Inside a CD mode the queue holds the batch's track rows: they are never saved as the
    // play type's queue.
    if (!cdModeOn())
        callHook(app_.hooks().SaveSongQueue);
    app_.player().StopAll();
    m.WavToMp3Mode = m.Mp3ToWavMode = false;
    if (!thisModeOn) {
        if (type == 0) {
            m.CdToMp3Mode = false;
        } else if (type == 2) {
            m.WmOutputKind = QStringLiteral("WMA");
            m.EncodeJobActive = true;
        }
    }
    Q_EMIT trackProgressText(label);
    GetAudioTracks(type);
}

void CdModes::quitEncoderMode() {
    if (hooks_.QuitEncoderMode)
        hooks_.QuitEncoderMode();
    if (cdModeOn()) // the encoder modes could not leave it
        leave();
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
    app_.encoderModes().EncoderLook(EncoderModes::Look::Player);
    m.CdToMp3Mode = m.CdToWavChecked = m.CdToWmaChecked = false;
    app_.state().CddbTitlesPresent = false;
    app_.state().cd.CddbTitlesPresent = false;
    app_.player().setFoldersEnabled(true);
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
    callHook(app_.hooks().StopMp3Player);
    callHook(app_.hooks().CloseMp3Player);
    if (!readTracks())
        return;
    Q_EMIT modeChanged();
    app_.jukebox().browser().setTitlePageStart(0);
    app_.jukebox().browser().FillTitles();
    // The encoder panel with the mode's bit rates (MP3) or profiles (WMA), none for WAV.
    app_.encoderModes().EncoderLook(type == 0   ? EncoderModes::Look::CdToWav
                                    : type == 1 ? EncoderModes::Look::CdToMp3
                                                : EncoderModes::Look::CdToWma);
    if (s.CddbTitlesPresent) {
        const FileDetails& details = app_.details();
        s.wm.WmTitle = details.title();
        s.wm.WmAuthor = details.album();
        s.wm.WmDescription = details.comment();
    }
    if (s.config.AutoCreateFolders == 1)
        CreateDirectory();
    else if (!s.CddbTitlesPresent)
        callHook(hooks_.ShowTagInfo);
}

void CdModes::CreateDirectory() {
    ProgramState& s = app_.state();
    CdTrackInfo& cd = s.cd;
    if ((cd.TagArtist.isEmpty() || cd.TagAlbum.isEmpty()) && !s.modes.CdToWavChecked)
        callHook(hooks_.ShowTagInfo);
    // A name of nothing but characters a folder cannot hold (a server's ".." or "?") would make a
    // folder of blanks: as with file names, a plain name stands in.
    const auto blankWhenCleaned = [](const QString& name) {
        return !name.isEmpty() && FilingSystem::cleanName(name).trimmed().isEmpty();
    };
    if (blankWhenCleaned(cd.TagArtist))
        cd.TagArtist = QStringLiteral("Unknown Artist");
    if (blankWhenCleaned(cd.TagAlbum))
        cd.TagAlbum = cd.TagArtist.isEmpty() ? QStringLiteral("Unknown Album") : cd.TagArtist;
    // The tags written into the rips afterwards carry the same replacements as the folders.
    const QString folder =
        FilingSystem::CreateDirectory(s.config, s.ProgramFolder, cd.TagArtist, cd.TagAlbum);
    if (!QFileInfo(folder).isDir())
        return; // a folder that cannot be made: the rip goes to the folder shown before
    FolderBrowser& browser = app_.jukebox().browser();
    browser.setDirPath(folder);
    if (QDir(browser.dirPath()) == QDir(folder) || !s.start.FolderEventsOn)
        s.CurrentFolder = QDir(folder).absolutePath() + QLatin1Char('/');
}

void CdModes::driveNotReady() {
    Prompter::current().message(DiscLookup::kDriveNotReady, QStringLiteral("CD-ROM"), MsgButtons::Ok,
                                MsgIcon::Warning);
}

bool CdModes::readTracks() {
    ProgramState& s = app_.state();
    for (;;) {
        s.TitleList.clear();
        s.CddbTitlesPresent = false;
        reader_.RefreshDisc();
        if (!reader_.DriveReady()) {
            driveNotReady();
            quitEncoderMode();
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
            quitEncoderMode();
            return false;
        }
    }
}

} // namespace sonarch
