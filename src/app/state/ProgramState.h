#pragma once

#include "app/state/CdTrackInfo.h"
#include "app/state/CddbDisc.h"
#include "app/state/ConfigOptions.h"
#include "app/state/MixerSettings.h"
#include "app/state/SongQueueData.h"
#include "app/state/WmDisplayInfo.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace sonarch {

// Player state shared by the jukebox, the mini player and the encoders.
struct PlayerState {
    bool IsPlaying = false;
    bool IsPaused = false;
    int PlaySpeed = 100;        // 100 normal; smaller is faster
    int LoopMode = 0;           // 0 off, 1 song set, 2 song
    int DirectSoundReady = 0;   // 1 when the two-voice output opened
    int DirectSoundDevice = 0;  // device given to InitOutput
    int ActiveOutputEngine = 0; // engine the two-voice output is set up for
    int DefaultTreble = 50;     // levels a song without its own tone file returns to
    int DefaultBass = 50;
    int RestoreVolume = 35; // volume to go back to after a fade or mute

    // The loaded song's length, set when it is opened (the web radio sets them for a stream).
    qint64 SongSeconds = 0;    // whole seconds; 0 for a live stream
    qint64 SongTotalUnits = 0; // in the unit of the engine's positions: seconds (media player),
                               // frames (MP3 player), 25.974 ms frames (two-voice output)
    QString SongDurationText;  // "mm:ss"
    qint64 UnitsPerSecond = 0; // position units per second (MP3 player, two-voice output)
    qint64 DirectSoundFrames = 0;
    qint64 DecodeProgressBase = 0; // MP3 to WAV: one percent of the song's frames
    bool MediaErrorRaised = false; // the media player reported an error: its next start gives up once
    bool StreamBuffering = false;  // the media player is filling a stream's buffer
    bool FadeStopActive = false;
    bool KnobDragging = false;     // a knob of the main window is held
    bool SkipMiniNextSong = false; // a crossfade request was taken: the mini list moved already
    int VideoWidth = 0;            // twips; 0 without video
    int VideoHeight = 0;
};

// Karaoke marks of the playing song: pairs of audio position and text position, from index 1.
struct KaraokeMarks {
    QList<qint64> KaraokeFrames = QList<qint64>(2);
    QList<qint64> KaraokeTextPos = QList<qint64>(2);
    qint64 KaraokeIndex = 1; // next mark to highlight or record
    qint64 KaraokeCount = 0; // marks held plus one
    bool KaraokeOn = false;  // a karaoke file was loaded for the song
    bool KaraokeRecording = false;
    bool KaraokeMarkRequest = false;
};

// The crossfade's run state (its options are Config.dat items 32 to 44).
struct DjMixSettings {
    int MixState = 0; // 0 none, 1 requested, 2 second song fading in
    bool StartMixRequest = false;
    int CurrentVoice = 0;
    int NextVoice = 0;
    qint64 MixStartPosition = 0; // ms of CurrentVoice when the crossfade started
    double FadeOutStep = 0;      // volume units per ramp tick; 0 means at once
    double FadeInStep = 0;
    int FadeOutLevel = 0;
    int FadeInLevel = 0;
};

// The encoder modes of the main window: at most one at a time.
struct EncodeModeFlags {
    bool CdToMp3Mode = false;
    bool WavToMp3Mode = false;
    bool Mp3ToWavMode = false;
    bool FileToWmMode = false;
    bool LineInMode = false;
    bool CdToWavChecked = false; // the check of the "CD to WAV" menu
    bool CdToWmaChecked = false; // the check of the "CD to WMA" menu
    QString WmOutputKind = QStringLiteral("WMA");
    // The conversion last chosen in Convert From File ("WAVtoWMA", "MP3toWMA", ...); "" when that
    // dialog was cancelled. Not cleared when the mode ends.
    QString ConvertMode;
    bool EncodeJobActive = false;
    bool SuppressTypeSwitch = false;

    bool anyActive() const {
        return CdToMp3Mode || WavToMp3Mode || Mp3ToWavMode || FileToWmMode || LineInMode || CdToWavChecked ||
               CdToWmaChecked;
    }
};

// Mini-player geometry, set by the mini skin (twips).
struct MiniPlayerLayout {
    int MiniSliderTop = 690;
    int MiniSliderBottom = 1020;
    double MiniSliderScale = 3.3;
    int MiniCollapsedSize = 3270;
    int MiniCollapseVertical = 0;
    int MiniFullWidth = 5850;
    int MiniFullHeight = 1320;
    int MiniRowsPerPage = 5;
};

// The mixer's controls as it reported them (ids 0 until InitMixer has run).
struct MixerControls {
    int TrebleControlIds[2] = {0, 0};
    int BassControlIds[2] = {0, 0};
    int VuControl[3] = {0, 0, 0}; // id0, id1, full scale
    bool VuFound = false;
};

// Flags of the start that gate the folder handlers and the deferred start.
struct StartFlags {
    bool DeferredStartPending = false;
    bool MainWindowActivated = false;
    bool FolderEventsOn = false;
    bool BackFromMiniPlayer = false;
    bool FirstActivationDone = false;
};

// The program-wide state: one instance, owned by the application object.
struct ProgramState {
    ConfigOptions config;
    MixerSettings mixer;

    QList<QueueEntry> queue;
    int QueueIndex = 0;

    QStringList FolderPerFileType = QStringList(41); // rows 1..40 are Current.dat
    QStringList TitleList;                           // names shown in the title boxes

    PlayerState player;
    DjMixSettings djMix;
    EncodeModeFlags modes;
    MiniPlayerLayout mini;
    StartFlags start;
    MixerControls mixerControls;
    KaraokeMarks karaoke;

    QString ProgramFolder; // no trailing "/"
    QString CurrentFolder; // ends with "/"
    QString OutputFolder;  // ends with "/"
    QString SavedPlayFileType;
    QString TypeFilterClause;
    QString Caption; // the main window's caption, used as a status line
    QString PendingStreamLink;
    QString MarqueeText; // the mini player's scrolling title line

    bool StopRequested = false;
    bool PlayWhenReady = false;
    bool SearchRunning = false;
    bool MuteOn = false; // the sound-mute key has lowered the volume

    bool InfoEditorOpen = false;    // the information pages' editor is open
    bool CddbTitlesPresent = false; // TitleList holds disc-lookup track rows, shown whole

    // Tag values for the files a rip, conversion or device job produces.
    CdTrackInfo cd;
    WmDisplayInfo wm;
    bool UseFileNameAsTitle = false;         // a conversion titles each output after its source
    std::optional<CddbDisc> CurrentCddbDisc; // the disc of the last file look-up
};

} // namespace sonarch
