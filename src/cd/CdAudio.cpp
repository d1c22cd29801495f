/*
 * Creates the CD reader, the CD modes, the disc lookup and the ripper, and joins them to the rest
 * of the program by filling hook tables. The player's hooks start and abort a rip, the
 * application's open and close the reader, the Setup dialog's read and change the reader's
 * settings, and the encoder hooks report finished WMA jobs to the ripper. The hooks capture this
 * object or its reader, so they must not be called after it is destroyed. ApplyCddbOptions
 * prepares a lookup, and ApplyDisc turns its result into the program state that CdModes and the
 * ripper read.
 */
#include "cd/CdAudio.h"

#include "app/SetupDialogModel.h"
#include "app/Sonarch.h"
#include "cd/CdModes.h"
#include "cd/CdRipPipeline.h"
#include "cd/CddbSettings.h"
#include "encoding/ConvertFromFile.h"
#include "encoding/EncoderModes.h"
#include "encoding/WmEncoding.h"
#include "jukebox/PlayerControl.h"
#include "platform/CddbTagger.h"
#include "platform/MMCDReaderX.h"
#include "platform/MediaPlayer.h"
#include "platform/Prompter.h"
#include "platform/SettingsStore.h"

namespace sonarch {

// To be called once per application object: a second call would build another reader and ripper
// and point the hooks at those.
CdAudio& CdAudio::install(Sonarch& app) {
    return *new CdAudio(app); // owned by app as its child
}

// The members are built in their declared order, which matters here: CdModes takes the reader, and
// the ripper takes both the reader and the modes.
CdAudio::CdAudio(Sonarch& app)
    : QObject(&app), app_(app), reader_(new MMCDReaderX(this)), modes_(new CdModes(app, *reader_, this)),
      cddb_(new CDDBControl(this)), ripper_(new CdRipPipeline(app, *reader_, *modes_, this)) {
    app_.player().hooks().StartCdExtraction = [this] { ripper_->StartExtraction(); };
    app_.player().hooks().AbortExtract = [this] { ripper_->AbortExtract(); };
    wireSetup();
    wireEncoders();
    app_.hooks().InitCdReader = [this] { InitReader(); };
    app_.hooks().CloseCdReader = [this] {
        // The abort comes first, so the device is not closed while a running extraction has not
        // yet been told to stop.
        reader_->AbortExtract();
        reader_->CloseDevice();
    };
}

// Nothing is released by hand: the four objects are children, deleted by QObject's destructor.
CdAudio::~CdAudio() = default;

void CdAudio::InitReader() {
    reader_->LoadSettings();
    // A reference, so the reset below changes the configuration itself. Row 0 sets no speed, and a
    // stored row 8 stays 8 when no disc is ready; it drops to 0 when the reader refuses it.
    int& speedRow = app_.state().config.CdReadSpeedIndex;
    // At start-up the stored row number itself is the speed value the reader takes.
    if (speedRow > 0 && reader_->DriveReady() && !reader_->SetReadSpeed(speedRow))
        speedRow = 0;
}

CDDBControl::Toc CdAudio::GetCdToc() {
    return CDDBControl::GetCdToc(*reader_);
}

// Starts from the current options, so fields that are not set here keep their values. The result
// is handed back as a whole by SetOptions at the end.
void CdAudio::ApplyCddbOptions() {
    CDDBControl::CddbOptions o = cddb_->GetOptions();
    CddbSettings::load(o);
    o.CacheFolder = app_.state().ProgramFolder + QStringLiteral("/CDDBCache");
    o.OfflineMode = app_.state().config.CddbOffline == 1;
    cddb_->SetOptions(o);
}

// The lookup's track list counts from 0 and the state's arrays from 1, so entry 0 goes to slot 1.
// The loop ends before slot kTracks; tracks beyond that get neither tag texts nor a title row.
void CdAudio::ApplyDisc(const CDDBControl::CddbDisc& disc) {
    ProgramState& s = app_.state();
    CdTrackInfo& cd = s.cd;
    cd.TagArtist = disc.Artist.left(30);
    cd.TagAlbum = disc.Title.left(30);
    cd.CddbGenre = disc.Genre;
    s.TitleList.clear();
    for (int i = 0; i < disc.Tracks.size() && i + 1 < CdTrackInfo::kTracks; ++i) {
        const CDDBControl::CddbTrack& t = disc.Tracks[i];
        cd.TrackTitles[i + 1] = t.Title.left(30);
        // A compilation names an artist per track; where the track has none, the disc's artist
        // stands in. The year works the same way.
        cd.TrackArtists[i + 1] = (t.Artist.isEmpty() ? disc.Artist : t.Artist).left(30);
        cd.TrackYears[i + 1] = (t.Year.isEmpty() ? disc.Year : t.Year).left(4);
        // CdRipPipeline::tagMp3 turns this text back into an identifier when it tags the ripped
        // track.
        cd.TrackTagObjects[i + 1] = CddbFileId{disc.Category, disc.DiscId, i + 1}.toText();
        // Line breaks from the server would split the queue's one-line entries.
        QString title = t.Title;
        // The full title goes into the row, not the 30 characters of the tag, because the row also
        // supplies the file name.
        title.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
        // The closing blank is part of the row layout: "Song " plus the ten characters " 03:25/07
        // " from LookupRow is what TitleOf cuts by eleven to get "Song" back.
        s.TitleList.append(title + QLatin1Char(' '));
    }
}

void CdAudio::wireEncoders() {
    CdModeHooks& h = modes_->hooks();
    h.QuitEncoderMode = [this] { app_.encoderModes().QuitEncoderMode(); };
    h.ConfirmAbortDeviceEncoding = [this] {
        WmEncoding& wm = app_.wmEncoding();
        const ConvertFromFile::Hooks& c = wm.convert().hooks();
        // With no session running there is nothing to ask, and the mode change goes ahead.
        if (!c.DeviceSessionActive || !c.DeviceSessionActive())
            return true;
        // Closing the box without an answer counts as No. CdModes::GetAudioTracks then returns
        // before it changes anything.
        if (Prompter::current().message(
                QStringLiteral("You have a device encoding session in progress. Abort this session?"),
                QStringLiteral("Line-In"), MsgButtons::YesNo, MsgIcon::Information) != MsgAnswer::Yes)
            return false;
        wm.encoder().StopEncoding();
        callHook(c.AbortDeviceSession);
        return true;
    };
    WmEncodingJobs::Hooks& jobs = app_.wmEncoding().jobs().hooks();
    // The finished track is opened in the media player as the encoder's end does; the player
    // starts nothing on it in CD to WMA.
    jobs.PointPlayerAt = [this](const QString& path) { app_.player().MP().setFileName(path); };
    jobs.WMEncComplete = [this] { ripper_->WMEncComplete(); };
    jobs.FinishedCdTrackFile = [this] { return ripper_->FinishedCdTrackFile(); };
}

// These hooks let the Setup dialog's logic work on the reader without knowing its class.
void CdAudio::wireSetup() {
    CdReaderHooks& r = app_.setup().reader();
    MMCDReaderX* x = reader_;
    r.LoadSettings = [x] { x->LoadSettings(); };
    r.SaveSettings = [x] { x->SaveSettings(); };
    r.DeviceCount = [x] { return int(x->Devices().size()); };
    r.DriveName = [x](int i) {
        // A row outside the list gives an empty text instead of a read past its end: with two
        // drives, rows -1 and 2 both do.
        return i >= 0 && i < x->Devices().size() ? x->Devices()[i].DriveLetter : QString();
    };
    r.DeviceName = [x](int i) {
        return i >= 0 && i < x->Devices().size() ? x->Devices()[i].DeviceName : QString();
    };
    r.DeviceIndex = [x] { return x->DeviceIndex; };
    r.SetDeviceIndex = [x](int i) { x->DeviceIndex = i; };
    r.CloseDevice = [x] { x->CloseDevice(); };
    r.OpenDevice = [x] { x->OpenDevice(); };
    r.DetectSpeeds = [x] { x->DetectSpeeds(); };
    r.SpeedCount = [x] { return int(x->Speeds().size()); };
    r.SpeedText = [x](int i) {
        return i >= 0 && i < x->Speeds().size() ? x->Speeds()[i].ItemText : QString();
    };
    // Out of range gives 0 here, as the value is a number.
    r.SpeedValue = [x](int i) { return i >= 0 && i < x->Speeds().size() ? x->Speeds()[i].ItemValue : 0; };
    r.SetReadSpeed = [x](int value) { return x->SetReadSpeed(value); };
    r.DeviceType = [x] { return x->DeviceType; };
    r.SetDeviceType = [x](int t) { x->DeviceType = t; };
    r.CopyMode = [x] { return x->CopyMode; };
    r.SetCopyMode = [x](int m) { x->CopyMode = m; };
    r.OutputType = [x] { return x->OutputType; };
    r.SetOutputType = [x](int type) { x->OutputType = type; };
}

} // namespace sonarch
