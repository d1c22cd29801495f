#include "app/Sonarch.h"

#include "app/AlarmClock.h"
#include "app/ConfigFile.h"
#include "app/DisplayModes.h"
#include "app/HelpMenus.h"
#include "app/KeyShortcuts.h"
#include "app/MixerFile.h"
#include "app/SetupDialogModel.h"
#include "app/UnattendedPrompter.h"
#include "app/UnixSignalWatcher.h"
#include "app/VideoPlacement.h"
#include "app/state/PlayFileTypes.h"
#include "cd/CdAudio.h"
#include "cd/CdModes.h"
#include "database/AutoSearchAdd.h"
#include "database/DatabaseView.h"
#include "encoding/ConvertFromFile.h"
#include "encoding/EncoderModes.h"
#include "encoding/EncoderProfiles.h"
#include "encoding/Mp3Batch.h"
#include "encoding/WmEncoding.h"
#include "jukebox/DjMix.h"
#include "jukebox/Jukebox.h"
#include "jukebox/PlayerControl.h"
#include "jukebox/ToneControl.h"
#include "jukebox/VuMeter.h"
#include "platform/Clock.h"
#include "platform/DefaultFiles.h"
#include "platform/GstSupport.h"
#include "platform/MediaPlayer.h"
#include "platform/OutputWorkFile.h"
#include "platform/ProgramFolder.h"
#include "platform/Prompter.h"
#include "songinfo/FileDetails.h"
#include "songinfo/InfoPages.h"
#include "songinfo/InfoViewer.h"
#include "songinfo/Karaoke.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLockFile>
#include <QThread>

namespace sonarch {

Sonarch::Sonarch(QObject* parent)
    : QObject(parent), jukebox_(std::make_unique<Jukebox>(state_)), details_(std::make_unique<FileDetails>()),
      player_(std::make_unique<PlayerControl>(state_, *jukebox_, dws_, *details_)),
      tone_(std::make_unique<ToneControl>(state_, *player_, dws_, mixer_)),
      vu_(std::make_unique<VuMeter>(state_, *player_, *jukebox_, mixer_)),
      djMix_(std::make_unique<DjMix>(state_, *jukebox_, *player_, dws_)),
      setup_(std::make_unique<SetupDialogModel>(state_)) {
    wirePlayer();
    wireTone();
    wireFrame();
    wireDatabase();
    wireInfo();
    wireEncoding();
    setup_->hooks().SetCaption = [this](const QString& caption) { setCaption(caption); };
    setup_->hooks().SelectedQueueText = [this] {
        const int row = jukebox_->queue().selectedRow();
        return row >= 0 && row < jukebox_->queue().count() ? jukebox_->queue().entry(row).title : QString();
    };
    jukebox_->hooks().SetCaption = [this](const QString& caption) { setCaption(caption); };
    hooks_.InitOutput = [this](int device) { return dws_.InitOutput(device, 2048, 4); };
    jukebox_->hooks().SortByColumn = [this](int column) { SortByColumn(column); };
    hooks_.GotoDir = [this] { jukebox_->browser().GotoDir(); };
    hooks_.SaveSongQueue = [this] { jukebox_->files().SaveSongQueue(); };
    hooks_.ClearQueue = [this] { jukebox_->queue().ClearQueue(); };
    hooks_.AppendToQueue = [this](const QString& folder, const QString& title) {
        jukebox_->queue().Append(folder, title);
    };
    hooks_.SelectQueueEntry = [this](int index) { jukebox_->queue().select(index); };
    connect(&mixer_, &BWMixer::ControlFound, this,
            [this](const QString& kind, const QString&, const QString& name, int id0, int id1, int,
                   int maximum) { onControlFound(kind, name, id0, id1, maximum); });
    CdAudio::install(*this);
    wireEncoders();
    timer2_.setInterval(100);
    timer2_.setSingleShot(true);
    connect(&timer2_, &QTimer::timeout, this, &Sonarch::onTimer2);
}

Sonarch::~Sonarch() = default;

void Sonarch::wireEncoding() {
    encoderModes_ = std::make_unique<EncoderModes>(*this);
    mp3Batch_ = std::make_unique<Mp3Batch>(*this, *encoderModes_);
    PlayerHooks& h = player_->hooks();
    h.StartWavToMp3 = [this] { mp3Batch_->StartWavToMp3(); };
    h.CheckForBlade = [this] { mp3Batch_->CheckForBlade(); };
    h.QuitEncoderMode = [this] { encoderModes_->QuitEncoderMode(); };
}

void Sonarch::wirePlayer() {
    JukeboxHooks& j = jukebox_->hooks();
    PlayerControl& player = *player_;
    FileDetails& details = *details_;
    j.StopAll = [&player] { player.StopAll(); };
    j.StartQueueItem = [&player] { player.StartQueueItem(); };
    j.GetSong = [&player](int index) { player.GetSong(index); };
    j.UseMediaPlayer = [&player] { return player.UseMediaPlayer(); };
    j.BlankInfo = [&details] { details.BlankInfo(); };
    j.ClearSongInfo = [&details] { details.ClearSongInfo(); };
    j.ShowFileDetails = [&details] { details.ShowFileDetails(); };
    j.ShowStreamDetails = [&details](const QString& duration, const QString& status, const QString& comment) {
        details.setDurationCaption(duration);
        details.setCommentCaption(status);
        details.setComment(comment);
    };
    hooks_.StartQueueItem = [&player] { player.StartQueueItem(); };
    hooks_.XaudioStop = [&player] { player.XaudioStop(); };
    hooks_.StopMediaPlayer = [&player] { player.MP().Stop(); };
    hooks_.StopMp3Player = [&player] { player.MP3().Stop(); };
    hooks_.CloseMp3Player = [&player] { player.MP3().CloseFile(); };
}

void Sonarch::wireTone() {
    // GetSong loads the entry QueueIndex, which is the entry it was given.
    player_->hooks().LoadTB = [this](int) { tone_->LoadTB(); };
    player_->hooks().VuPeakToFullScale = [this] { vu_->VuPeakToFullScale(); };
    tone_->SaveMixer = [this] { SaveMixer(); };
}

void Sonarch::wireEncoders() {
    // The encoder modes, Convert From File and the CD modes leave each other's modes and start
    // each other's jobs through these links.
    ConvertFromFile::Hooks& convert = wmEncoding_->convert().hooks();
    convert.SwitchMenu = [this] { encoderModes_->SwitchMenu(); };
    convert.QuitEncoderMode = [this] { encoderModes_->QuitEncoderMode(); };
    convert.StartMp3Conversion = [this](const QString& key) {
        if (key == QLatin1String("WAVtoMP3"))
            encoderModes_->ToggleWavToMp3Mode();
        else if (key == QLatin1String("MP3toWAV"))
            encoderModes_->ToggleMp3ToWavMode();
    };
    convert.PlayPictureBack = [this] { player_->PlayPictureBack(); };
    convert.ClearSongTime = [this] { player_->ClearSongTime(); };
    // Entering a file mode frees the main MP3 player's file, which may be the mode's source.
    const auto stopMp3Player = [this] {
        player_->MP3().Stop();
        player_->MP3().CloseFile();
    };
    convert.StopMp3Player = stopMp3Player;
    // A job's progress is measured against the source's length, read by a player of its own so
    // the main players keep their files.
    wmEncoding_->jobs().hooks().SourceSeconds = [](const QString& source) {
        MediaPlayer probe;
        probe.setFileName(source);
        const double seconds = probe.Duration();
        probe.setFileName(QString());
        return seconds;
    };
    convert.EncoderLook = [this](bool on) {
        using Look = EncoderModes::Look;
        const bool wma = state_.modes.WmOutputKind == QLatin1String("WMA");
        encoderModes_->EncoderLook(!on ? Look::Player : wma ? Look::FileToWma : Look::FileToWmv);
    };
    EncoderModeHooks& modes = encoderModes_->hooks();
    modes.FileEncQuit = [this] { wmEncoding_->convert().FileEnc(true); };
    if (auto* cd = findChild<CdAudio*>()) {
        CdModes& cdModes = cd->modes();
        modes.ToggleCdToMp3Mode = [&cdModes] { cdModes.mnuCDtoMP3(); };
        modes.ToggleCdToWavMode = [&cdModes] { cdModes.mnuCdToWav(); };
        modes.LeaveCdToWma = [&cdModes] { cdModes.GetAudioTracks(2); };
        // Entering or leaving a CD mode asks first when a device encoding is waiting.
        cdModes.hooks().ConfirmAbortDeviceEncoding = [this] {
            return wmEncoding_->convert().ConfirmAbortDeviceSession();
        };
    }
}

void Sonarch::wireFrame() {
    displayModes_ = std::make_unique<DisplayModes>(*this);
    video_ = std::make_unique<VideoPlacement>(*this);
    keys_ = std::make_unique<KeyShortcuts>(state_, *player_, dws_);
    wmEncoding_ = std::make_unique<WmEncoding>(*this);
    alarm_ = std::make_unique<AlarmClock>(state_, jukebox_->queue());
    help_ = std::make_unique<HelpMenus>(state_);
    alarm_->hooks().StartQueueItem = [this] { callHook(hooks_.StartQueueItem); };
    alarm_->hooks().SetCaption = [this](const QString& caption) { setCaption(caption); };
    player_->hooks().GetVideoSize = [this] { video_->GetVideoSize(); };
    player_->hooks().SelectVideoPosn = [this] { video_->SelectVideoPosn(); };
    jukebox_->hooks().SelectVideoPosn = [this] { video_->SelectVideoPosn(); };
    connect(details_.get(), &FileDetails::fileDetailsShown, video_.get(), &VideoPlacement::SelectVideoPosn);
    setup_->hooks().GetVideoSize = [this] { video_->GetVideoSize(); };
    setup_->hooks().SelectVideoPosn = [this] { video_->SelectVideoPosn(); };
    // The alarm check box of Setup switches the alarm timer.
    connect(setup_.get(), &SetupDialogModel::alarmChanged, this,
            [this] { alarm_->setEnabled(state_.config.AlarmOn == 1); });
}

void Sonarch::wireDatabase() {
    database_ = std::make_unique<DatabaseView>(state_);
    autoSearch_ = std::make_unique<AutoSearchAdd>(state_, *database_);
    DatabaseView& view = *database_;
    hooks_.MakeDatabase = [](const QString& path) { DatabaseView::MakeDatabase(path); };
    // The first activation sorts by File right after opening: that sort is the view's one query.
    hooks_.OpenDatabaseView = [&view] { view.OpenDatabaseView(false); };
    hooks_.SortByColumn = [&view](int column) { view.SortByColumn(column); };
    jukebox_->hooks().ClearAutoQueueCriteria = [&view] { view.criteria().Clear(); };
    player_->hooks().DatabasePanelVisible = [&view] { return view.panelOpen(); };
    DatabaseHooks& d = view.hooks();
    d.GetTag2 = [this](const QString& path, QVariantMap& record) { player_->tags().GetTag2(path, record); };
    d.SaveID3 = [this](const QString& file, const QString& title, const QString& album, const QString& artist,
                       const QString& year, const QString& comment, int genre) {
        return player_->tags().SaveID3(file, title, album, artist, year, comment, genre);
    };
    d.AppendToQueue = [this](const QString& folder, const QString& title) {
        return jukebox_->queue().Append(folder, title);
    };
    d.ReplaceQueue = [this](const QList<QueueEntry>& entries) { jukebox_->queue().replaceEntries(entries); };
    d.SaveConfig = [this] { return SaveConfig(); };
    d.SelectVideoPosn = [this] { video_->SelectVideoPosn(); };
    d.CloseInfoPanels = [this] { callHook(player_->hooks().CloseInfoViewer); };
    connect(&view, &DatabaseView::timer2Requested, this, [this] { timer2_.start(); });
}

void Sonarch::wireInfo() {
    infoPages_ = std::make_unique<InfoPages>(state_);
    infoViewer_ = std::make_unique<InfoViewer>(state_, *infoPages_);
    karaoke_ = std::make_unique<Karaoke>(state_, *infoViewer_, dws_, player_->MP3());
    InfoPages& pages = *infoPages_;
    InfoViewer& viewer = *infoViewer_;
    pages.hooks().SelectedQueueRow = [this] { return jukebox_->queue().selectedRow(); };
    jukebox_->hooks().ClearRTF = [&pages] { pages.ClearRTF(); };
    jukebox_->hooks().GetRTF = [&pages] { pages.GetRTF(); };

    PlayerHooks& h = player_->hooks();
    h.LoadRTF = [&pages](const QString& path) { return pages.LoadRTF(path); };
    h.ClearInfoText = [&pages] { pages.ClearRTF(); };
    h.ToggleInfoViewer = [&viewer] { viewer.ToggleInfoViewer(); };
    h.CloseInfoViewer = [&viewer] { viewer.CloseInfoViewer(); };
    h.InfoPanelVisible = [&viewer] { return viewer.panelVisible(); };
    h.InfoViewerOpen = [&viewer] { return viewer.viewerOpen(); };
    h.InfoTimerRunning = [&viewer] { return viewer.tmrInfo().isActive(); };
    h.LockInfoTextForKaraoke = [&viewer] { viewer.lockForKaraoke(); };
    h.InfoCaretPosition = [&viewer] { return viewer.cursor().selectionStart(); };
    h.InfoTextLength = [&viewer] { return viewer.textLength(); };
    h.MoveInfoCaret = [&viewer](int position) { viewer.moveCaret(position); };
    h.ColourInfoText = [&viewer](int start, int length, bool red) { viewer.colourText(start, length, red); };
    h.KaraokeButtonOff = [this] { karaoke_->KaraokeButtonOff(); };
    connect(&viewer, &InfoViewer::karaokeKeyPressed, karaoke_.get(), &Karaoke::KaraokeKey);

    // The window's height and place are the display modes' frame.
    InfoViewer::Hooks& v = viewer.hooks();
    v.screenHeight = [this] {
        const auto& screen = displayModes_->frame().screenHeight;
        return screen ? screen() : 0;
    };
    v.setWindowHeight = [this](int twips) { callHook(displayModes_->frame().setHeight, twips); };
    v.SelectVideoPosn = [this] { video_->SelectVideoPosn(); };
    // At most one of viewer, editor and database panel is open.
    v.DatabasePanelOpen = [this] { return database_->panelOpen(); };
    v.ToggleDatabasePanel = [this] { database_->closePanel(); };
    // The slideshow follows Setup and the Help menu's timer setting.
    connect(help_.get(), &HelpMenus::infoTimerIntervalChanged, &viewer, &InfoViewer::setTimerInterval);
    connect(setup_.get(), &SetupDialogModel::infoTimerChanged, &viewer, &InfoViewer::applyTimerConfig);
}

void Sonarch::setCaption(const QString& caption) {
    if (state_.Caption == caption)
        return;
    state_.Caption = caption;
    Q_EMIT captionChanged(caption);
}

void Sonarch::Start() {
    state_.ProgramFolder = ProgramFolder::locate().path;
    Load();
}

void Sonarch::Load() {
    if (!claimProgramFolder())
        return;
    Q_EMIT startStatus(QStringLiteral("Loading database   "));
    EncoderProfiles::InitProfiles();

    // The sound output needs GStreamer, which may still be loading its plugins on the start's
    // worker thread (all of them, at a user's first start). The windows do not wait for it: the
    // output's steps then run, in their order, as soon as it is ready, and until then the output
    // counts as ready so that the configuration keeps the chosen engine.
    outputPending_ = !gstInitialised();
    if (outputPending_)
        state_.player.DirectSoundReady = 1;
    else
        OpenOutput();

    // The genre lists fill themselves from the genre table when they are built.
    state_.config.MainSkinFolder = state_.ProgramFolder;
    state_.player.PlaySpeed = 100;
    const QString database = state_.ProgramFolder + QStringLiteral("/SonarchData.mdb");
    if (!QFile::exists(database))
        callHook(hooks_.MakeDatabase, database);
    QDir().mkpath(state_.ProgramFolder + QStringLiteral("/CDDBCache"));
    DefaultFiles::copyMissing(state_.ProgramFolder);
    // The work files of a run that was killed while it wrote them go now; only those. Without the
    // folder's claim (a read-only folder) another copy may be writing them: they stay.
    OutputWorkFile::setJournal(state_.ProgramFolder + QStringLiteral("/WorkFiles.dat"));
    if (folderLock_)
        OutputWorkFile::removeLeftovers();

    LoadConfig();
    if (!outputPending_)
        SetUpOutput();

    state_.mixer.VolumeLevel = 35;
    state_.mixer.BassLevel = 50;
    state_.mixer.TrebleLevel = 50;
    LoadMixer();
    state_.player.RestoreVolume = state_.mixer.VolumeLevel;
    const MixerControls& ids = state_.mixerControls;
    mixer_.SetControlValue(ids.BassControlIds[0], ids.BassControlIds[1], 0, state_.mixer.BassLevel);
    mixer_.SetControlValue(ids.TrebleControlIds[0], ids.TrebleControlIds[1], 0, state_.mixer.TrebleLevel);
    state_.player.DefaultTreble = state_.mixer.TrebleLevel;
    state_.player.DefaultBass = state_.mixer.BassLevel;
    tone_->PlaceKnobs();

    callHook(hooks_.LoadSkin);
    callHook(hooks_.LoadSkinMini);
    if (state_.config.PhotoWidth == 0)
        state_.config.PhotoWidth = 3465;
    vu_->showPanelFromConfig();
    callHook(hooks_.InitCdReader);
    Q_EMIT startStatus(QStringLiteral("Initialising Mixer   "));

    if (outputPending_) {
        whenGstReady(this, [this] {
            OpenOutput();
            state_.player.ActiveOutputEngine = state_.config.DualVoiceOutput;
            SetUpOutput();
            outputPending_ = false;
            Q_EMIT outputReady();
        });
    }
}

bool Sonarch::claimProgramFolder() {
    if (folderLock_)
        return true;
    ProgramFolder::Claim claim = ProgramFolder::claim(state_.ProgramFolder);
    if (claim.heldByRunningCopy) {
        // Nothing of the running copy's is touched: no clean-up, and no shut-down that would
        // save this copy's settings over its.
        startRefused_ = shutDownDone_ = true;
        Prompter::current().message(
            QStringLiteral("Sonarch is already running with the program folder %1.\n\n"
                           "Use the copy that is running, or close it first.")
                .arg(QDir::toNativeSeparators(state_.ProgramFolder)),
            QStringLiteral("Sonarch"), MsgButtons::Ok, MsgIcon::Information);
        return false;
    }
    folderLock_ = std::move(claim.lock);
    return true;
}

void Sonarch::OpenOutput() {
    // The two-voice output: device 0, then device 1.
    state_.player.DirectSoundDevice = 0;
    bool opened = hooks_.InitOutput && hooks_.InitOutput(0);
    if (!opened && hooks_.InitOutput) {
        state_.player.DirectSoundDevice = 1;
        opened = hooks_.InitOutput(1);
    }
    if (opened) {
        state_.player.DirectSoundReady = 1;
        Q_EMIT startStatus(QStringLiteral("Direct Sound Init OK   "));
    } else {
        state_.player.DirectSoundReady = 0;
        state_.config.DualVoiceOutput = 0;
        Q_EMIT startStatus(QStringLiteral("Direct Sound Init FAIL   "));
        Prompter::current().message(PlayerControl::kOutputFailText, PlayerControl::kOutputFailTitle,
                                    MsgButtons::Ok, MsgIcon::None);
    }
}

void Sonarch::SetUpOutput() {
    if (state_.config.DualVoiceOutput != 0) {
        dws_.SetBufferSeconds(state_.config.DirectSoundBufferSecs);
        dws_.SetMasterVolume(100);
    } else {
        dws_.CloseOutput();
    }
}

void Sonarch::Activate() {
    if (state_.start.FirstActivationDone) {
        if (state_.start.BackFromMiniPlayer)
            state_.start.BackFromMiniPlayer = false;
        else
            Q_EMIT startStatus(QString());
        return;
    }
    callHook(hooks_.OpenDatabaseView);
    mixer_.InitMixer();
    if (!state_.mixerControls.VuFound)
        state_.config.ShowVuMeter = 0;
    SortByColumn(1);
    state_.start.MainWindowActivated = true;
    state_.start.FolderEventsOn = true;
    callHook(hooks_.GotoDir);
    state_.start.FirstActivationDone = true;
    Q_EMIT activated();
}

void Sonarch::onControlFound(const QString& kind, const QString& name, int id0, int id1, int maximum) {
    VuMeter::ControlFound(state_.mixerControls, kind, name, id0, id1, maximum);
}

void Sonarch::SortByColumn(int column) {
    callHook(hooks_.SortByColumn, column);
    timer2_.start();
}

void Sonarch::onTimer2() {
    callHook(hooks_.AlignButtons);
    timer2_.stop();
    if (!state_.start.DeferredStartPending)
        return;
    state_.start.DeferredStartPending = false;
    // The command-line file plays as soon as the sound output is ready.
    whenGstReady(this, [this] { runDeferredStart(); });
}

void Sonarch::runDeferredStart() {
    // The media player check looks for a Windows control file that never exists here, so
    // it passes without a message, as it does where that file is missing.
    CheckForSong();
    if (!state_.PendingStreamLink.isEmpty())
        callHook(hooks_.ShowWebRadio);
    else if (state_.config.ShowTipsAtStart == 1)
        callHook(hooks_.ShowTipOfTheDay);
}

void Sonarch::CheckForSong() {
    QString line = commandLine_;
    if (line.isEmpty())
        return;
    if (line.startsWith(QLatin1Char('"')))
        line = line.mid(1, line.size() - 2);
    const qsizetype dot = line.lastIndexOf(QLatin1Char('.'));
    const qsizetype slash = line.lastIndexOf(QLatin1Char('/'));
    const QString typeName = dot > slash ? line.mid(dot + 1).toUpper() : QString();

    // The type becomes part of file names and database queries: only known types get in.
    const bool stream = isStreamType(patternFor(typeName));
    if (!stream && !isKnownPlayType(typeName)) {
        Prompter::current().message(QStringLiteral("Sonarch cannot play this kind of file:\n") + line,
                                    QStringLiteral("Open"), MsgButtons::Ok, MsgIcon::Critical);
        return;
    }
    state_.PendingStreamLink.clear();
    if (stream) {
        state_.config.PlayFileType = patternFor(typeName);
        state_.PendingStreamLink = line;
        return;
    }
    // The restored queue of the current type is kept before this file replaces it.
    callHook(hooks_.SaveSongQueue);
    state_.config.PlayFileType = patternFor(typeName);
    state_.TypeFilterClause =
        QStringLiteral(" And [Path\\File] Like \"") + state_.config.PlayFileType + QLatin1Char('"');
    callHook(hooks_.ClearQueue);
    const QString folder = line.left(slash + 1);
    const QString title = line.mid(slash + 1, dot - slash - 1);
    if (hooks_.AppendToQueue) {
        hooks_.AppendToQueue(folder, title);
    } else {
        state_.queue.clear();
        state_.queue.append({folder, title});
    }
    callHook(hooks_.SelectQueueEntry, static_cast<int>(state_.queue.size() - 1));
    callHook(hooks_.StartQueueItem);
}

void Sonarch::LoadConfig() {
    const QString before = state_.Caption;
    QStringList problems;
    ConfigFile::LoadConfig(state_, Clock::now().toString(QStringLiteral("HH:mm:ss")), &problems);
    if (!problems.isEmpty()) {
        // Told once the window is up, not over the splash in the middle of the start.
        QTimer::singleShot(0, this, [problems] {
            Prompter::current().message(problems.join(QLatin1Char('\n')), QStringLiteral("Sonarch"),
                                        MsgButtons::Ok, MsgIcon::Warning);
        });
    }
    alarm_->setEnabled(state_.config.AlarmOn == 1);
    infoViewer_->applyTimerConfig();
    if (state_.Caption != before)
        Q_EMIT captionChanged(state_.Caption);
}

bool Sonarch::SaveConfig() {
    QString error;
    if (ConfigFile::SaveConfig(state_, &error))
        return true;
    Prompter::current().message(QStringLiteral("The configuration could not be saved.\n") + error,
                                QStringLiteral("Save"), MsgButtons::Ok, MsgIcon::Critical);
    return false;
}

void Sonarch::LoadMixer() {
    MixerFile::LoadMixer(state_);
    jukebox_->queue().refresh();
}

bool Sonarch::SaveMixer() {
    QString error;
    if (MixerFile::SaveMixer(state_, &error))
        return true;
    Prompter::current().message(QStringLiteral("The mixer settings and song queue could not be saved.\n") +
                                    error,
                                QStringLiteral("Save"), MsgButtons::Ok, MsgIcon::Critical);
    return false;
}

void Sonarch::waitForPlaybackEnd() {
    // Let the players' end events run so they can clear IsPlaying; never longer than 2 s.
    QElapsedTimer waited;
    waited.start();
    while (state_.player.IsPlaying && waited.elapsed() < 2000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
}

void Sonarch::QueryUnload() {
    if (shutDownDone_)
        return;
    shutDownDone_ = true;
    timer2_.stop();
    // The alarm must not start the queue while the shut-down waits for playback to end; its
    // switch (AlarmOn) is saved as it stands.
    alarm_->timer().stop();
    callHook(hooks_.StopMediaPlayer);
    const MixerControls& ids = state_.mixerControls;
    mixer_.SetControlValue(ids.BassControlIds[0], ids.BassControlIds[1], 0, 50);
    mixer_.SetControlValue(ids.TrebleControlIds[0], ids.TrebleControlIds[1], 0, 50);
    state_.StopRequested = true;
    callHook(hooks_.XaudioStop);
    state_.player.IsPlaying = false;
    dws_.CloseOutput();

    if (state_.modes.anyActive()) {
        // An encoder mode has the player's queue and levels parked in Mixer.dat and its type
        // in SavedPlayFileType: keep those rather than the mode's batch.
        const QString modeType = state_.config.PlayFileType;
        if (!state_.SavedPlayFileType.isEmpty())
            state_.config.PlayFileType = state_.SavedPlayFileType;
        SaveConfig();
        state_.config.PlayFileType = modeType;
    } else {
        SaveConfig();
        SaveMixer();
    }

    callHook(hooks_.CloseCdReader);
    callHook(hooks_.StopMp3Player);
    waitForPlaybackEnd();
    callHook(hooks_.CloseMp3Player);
    callHook(hooks_.ReleaseEncoder);
    callHook(hooks_.UnloadOtherWindows);
}

void Sonarch::QuitProgram() {
    state_.config.StartInMiniPlayer = 0;
    endProgram();
}

void Sonarch::endProgram() {
    QueryUnload();
    // exit() ends the nested loops of open dialogs too. Called with no loop running (a test, or
    // before main() enters its loop) it would make the next loop return at once, so it is not.
    if (QThread::currentThread()->loopLevel() > 0)
        QCoreApplication::exit(0);
}

void Sonarch::watchTerminationSignals() {
    auto* watcher = new UnixSignalWatcher(this);
    connect(watcher, &UnixSignalWatcher::terminationRequested, this, [this] {
        // A signal may come with nobody at the screen: a failed save and anything else the
        // shut-down would tell in a box goes to standard error, so the process still ends.
        const UnattendedPrompter unattended;
        endProgram();
    });
}

} // namespace sonarch
