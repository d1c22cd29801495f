#pragma once

#include "app/SubsystemHooks.h"
#include "app/state/ProgramState.h"

#include "platform/BWMixer.h"
#include "platform/Dws2x.h"

#include <QObject>
#include <QTimer>

#include <memory>

class QLockFile;

namespace sonarch {

class AlarmClock;
class AutoSearchAdd;
class DatabaseView;
class DisplayModes;
class EncoderModes;
class Mp3Batch;
class DjMix;
class FileDetails;
class HelpMenus;
class InfoPages;
class InfoViewer;
class Karaoke;
class WmEncoding;
class Jukebox;
class KeyShortcuts;
class PlayerControl;
class ToneControl;
class VuMeter;
class VideoPlacement;
class SetupDialogModel;

// The application object: owns the program-wide state and the services, and runs the start,
// the deferred start and the orderly shut-down. Windows get it at construction and call its
// operations; subsystems plug in through hooks().
class Sonarch : public QObject {
    Q_OBJECT
public:
    explicit Sonarch(QObject* parent = nullptr);
    ~Sonarch() override;

    ProgramState& state() { return state_; }
    const ProgramState& state() const { return state_; }
    SubsystemHooks& hooks() { return hooks_; }
    Dws2x& dws() { return dws_; }
    BWMixer& mixer() { return mixer_; }
    // Browsing, title boxes, the song queue and its files, the play type.
    Jukebox& jukebox() { return *jukebox_; }
    // The playing road: engines, start, transport, end-of-song advance.
    PlayerControl& player() { return *player_; }
    // The file-details panel's state.
    FileDetails& details() { return *details_; }
    // Volume, treble, bass and speed with their per-song files.
    ToneControl& tone() { return *tone_; }
    // The VU meter and its timer.
    VuMeter& vu() { return *vu_; }
    // The main window's frame: display modes, video panel, keys, alarm clock, help.
    DisplayModes& displayModes() { return *displayModes_; }
    VideoPlacement& video() { return *video_; }
    KeyShortcuts& keys() { return *keys_; }
    AlarmClock& alarm() { return *alarm_; }
    HelpMenus& help() { return *help_; }
    // The output engine choice and the DJ-mix crossfade.
    DjMix& djMix() { return *djMix_; }
    // The Setup dialog's logic: options, CD reader settings, file associations.
    SetupDialogModel& setup() { return *setup_; }
    // The song database: its view, filters, Auto-Queue criteria and maintenance.
    DatabaseView& database() { return *database_; }
    // The automatic search and add of the database panel.
    AutoSearchAdd& autoSearch() { return *autoSearch_; }
    // The information pages of the folder, their viewer and editor, and karaoke recording.
    InfoPages& infoPages() { return *infoPages_; }
    InfoViewer& infoViewer() { return *infoViewer_; }
    Karaoke& karaoke() { return *karaoke_; }
    // The file encoder modes and the MP3 encoding batch.
    EncoderModes& encoderModes() { return *encoderModes_; }
    Mp3Batch& mp3Batch() { return *mp3Batch_; }
    // The Windows Media encoder, its jobs, Convert From File and encoding from a device.
    WmEncoding& wmEncoding() { return *wmEncoding_; }

    // The main window's load, in order: profiles, two-voice output, genres, program folder,
    // database, CDDBCache, configuration, levels and mixer file, defaults, skins. Status texts
    // go out through startStatus(). The program folder must have been located (Start or tests).
    void Load();
    // The first activation: database view, mixer controls, Timer2, gates, remembered folder.
    void Activate();

    // Finds the program folder and runs Load (the program's start).
    void Start();

    void LoadConfig();
    // Writes Config.dat and Current.dat. A failure tells the user.
    bool SaveConfig();
    void LoadMixer();
    bool SaveMixer();

    // Re-queries the database view and starts Timer2 (whose first tick after loading runs the
    // deferred start), whether or not a database is there yet.
    void SortByColumn(int column);
    QTimer& timer2() { return timer2_; }

    // The command line: one file path or stream link, optionally in double quotes.
    void setCommandLine(const QString& commandLine) { commandLine_ = commandLine; }
    // Takes the command-line file (queued and started) or stream link (kept for the web radio).
    void CheckForSong();

    // True when Load found the program folder held by another running copy: it told the user
    // and did nothing else, and the program ends without its shut-down (nothing is saved).
    bool startRefused() const { return startRefused_; }

    // The orderly shut-down; runs once, later calls do nothing.
    void QueryUnload();
    bool shutDownDone() const { return shutDownDone_; }
    // The one way out of the program: every quit (either window closed, Quit in either window or
    // the play bar's popup, SIGTERM/SIGINT) comes here. Runs the orderly shut-down, then ends the
    // event loop, so that main() returns; with no loop running only the shut-down runs.
    void endProgram();
    // From here on SIGTERM and SIGINT end the program through endProgram(), with what it would
    // show in a box written to standard error instead. Called by main()
    // once the start is done: a signal during the load still ends the process at once, before
    // anything is saved.
    void watchTerminationSignals();

    QString caption() const { return state_.Caption; }
    void setCaption(const QString& caption);

    // True when the mixer reported a VU-meter control at the first activation.
    bool vuMeterAvailable() const { return state_.mixerControls.VuFound; }

Q_SIGNALS:
    void captionChanged(const QString& caption);
    void startStatus(const QString& text);
    // The sound output's steps of the start have run (they wait for GStreamer when it was
    // still loading its plugins at the end of Load; see outputPending()).
    void outputReady();
    // The first activation is done: the folder handlers are on.
    void activated();

public Q_SLOTS:
    // The File menu's "&Quit": the next start shows the main window.
    void QuitProgram();

public:
    // True from a Load that found GStreamer still loading until the output's steps have run.
    bool outputPending() const { return outputPending_; }

private:
    // The start's sound-output steps: the two-voice output opened (device 0, then 1), and set up
    // or closed by the engine choice of the configuration.
    void OpenOutput();
    void SetUpOutput();
    // Claims the program folder for this run; false (after telling the user) when another
    // running copy holds it.
    bool claimProgramFolder();
    void wirePlayer();
    void wireTone();
    void wireFrame();
    void wireEncoders();
    void wireDatabase();
    void wireInfo();
    void wireEncoding();
    void onTimer2();
    void runDeferredStart();
    void waitForPlaybackEnd();

    void onControlFound(const QString& kind, const QString& name, int id0, int id1, int maximum);

    ProgramState state_;
    Dws2x dws_;
    BWMixer mixer_;
    SubsystemHooks hooks_;
    QTimer timer2_;
    QString commandLine_;
    bool outputPending_ = false;
    std::unique_ptr<Jukebox> jukebox_;
    std::unique_ptr<FileDetails> details_;
    std::unique_ptr<PlayerControl> player_;
    std::unique_ptr<ToneControl> tone_;
    std::unique_ptr<VuMeter> vu_;
    std::unique_ptr<DisplayModes> displayModes_;
    std::unique_ptr<VideoPlacement> video_;
    std::unique_ptr<KeyShortcuts> keys_;
    std::unique_ptr<AlarmClock> alarm_;
    std::unique_ptr<HelpMenus> help_;
    std::unique_ptr<DjMix> djMix_;
    std::unique_ptr<SetupDialogModel> setup_;
    std::unique_ptr<DatabaseView> database_;
    std::unique_ptr<AutoSearchAdd> autoSearch_;
    std::unique_ptr<InfoPages> infoPages_;
    std::unique_ptr<InfoViewer> infoViewer_;
    std::unique_ptr<Karaoke> karaoke_;
    std::unique_ptr<EncoderModes> encoderModes_;
    std::unique_ptr<Mp3Batch> mp3Batch_;
    std::unique_ptr<WmEncoding> wmEncoding_;
    bool shutDownDone_ = false;
    bool startRefused_ = false;
    std::unique_ptr<QLockFile> folderLock_;
};

} // namespace sonarch
