#pragma once

#include "app/state/ProgramState.h"
#include "jukebox/PlayerHooks.h"
#include "jukebox/SongFiles.h"
#include "jukebox/WorkFiles.h"
#include "platform/MediaPlayer.h"
#include "platform/Mp3Play.h"
#include "songinfo/TagHost.h"
#include "songinfo/TagOperations.h"

#include <QObject>
#include <QTimer>

#include <optional>

namespace sonarch {

class Dws2x;
class FileDetails;
class Jukebox;

// The playing road of the main window: chooses the engine for the play type (UseMediaPlayer),
// opens a queue entry (GetSong) with its details, length, pictures and pages, starts it
// (StartQueueItem), follows the three players' events, runs the transport (StopAll,
// TogglePause, Fade Stop, the position knob) and moves the queue on at a song's end
// (FinishSong). It owns the media player MP and the MP3 player MP3 and plays on the two-voice
// output it is given. Its display state (time label, button pictures by ImageListB index, lamp,
// knob) is exposed as properties for the play bar; it never creates a widget.
//
// Three engines: the media player (WMA, video, the other types, streams); the MP3 player (MP3 on
// the standard output, and MP3-to-WAV decoding); the two-voice output (every type that is not the
// media player's when the dual-voice output is chosen). A song or job at a time: StartQueueItem
// starts the current entry; the players' end events run FinishSong, which starts the next one.
class PlayerControl : public QObject, public TagHost {
    Q_OBJECT
    Q_PROPERTY(QString timeText READ timeText NOTIFY displayChanged)
    Q_PROPERTY(int playPicture READ playPicture NOTIFY displayChanged)
    Q_PROPERTY(int stopPicture READ stopPicture NOTIFY displayChanged)
    Q_PROPERTY(int fadePicture READ fadePicture NOTIFY displayChanged)
    Q_PROPERTY(int pausePicture READ pausePicture NOTIFY displayChanged)
    Q_PROPERTY(int stereoPicture READ stereoPicture NOTIFY displayChanged)
    Q_PROPERTY(bool lampGreen READ lampGreen NOTIFY displayChanged)
    Q_PROPERTY(double knobLeft READ knobLeft NOTIFY displayChanged)
    Q_PROPERTY(bool knobEnabled READ knobEnabled NOTIFY displayChanged)
    Q_PROPERTY(bool speedButtonsShown READ speedButtonsShown NOTIFY displayChanged)
    Q_PROPERTY(bool videoPanelVisible READ videoPanelVisible NOTIFY displayChanged)
    Q_PROPERTY(bool foldersEnabled READ foldersEnabled NOTIFY displayChanged)
    Q_PROPERTY(bool shuffleVisible READ shuffleVisible NOTIFY displayChanged)
    Q_PROPERTY(bool vuTimerOn READ vuTimerOn NOTIFY displayChanged)
    Q_PROPERTY(QString mixText READ mixText NOTIFY displayChanged)
    Q_PROPERTY(QString trackProgress READ trackProgress NOTIFY displayChanged)
    Q_PROPERTY(double decodeBarWidth READ decodeBarWidth NOTIFY displayChanged)
    Q_PROPERTY(bool punchRangeUsed READ punchRangeUsed NOTIFY displayChanged)
public:
    // The media-error box for a file, host or address that cannot be found; the station
    // browser's status repeats it.
    static inline const QString kOpenErrorText =
        QStringLiteral("Open Error - File Not Found / No Internet Connection");
    // The box for a clip that cannot be opened: kOpenErrorText, and for a network stream a
    // second line with what happened.
    static QString openErrorText(const MediaPlayer& mp);

    // ImageListB pictures of the play bar, by their fixed index.
    enum Picture {
        PlayUp = 1,
        PlayDown = 2,
        StopUp = 3,
        StopDown = 4,
        FadeUp = 5,
        FadeDown = 6,
        PauseUp = 7,
        PauseDown = 8,
        PauseLit = 9,
        PauseLitDown = 10,
        Mono = 17,
        Stereo = 18,
        PlayPlaying = 24,
    };
    // The song knob's Left runs over 176 pixels of 15 twips.
    static constexpr double kKnobStart = 3705;
    static constexpr double kKnobEnd = 6345;
    static constexpr double kKnobTravel = 176;
    // Two-voice output frames, ms each.
    static constexpr double kDirectSoundFrameMs = 25.974;

    static inline const QString kOutputFailText = QStringLiteral("Sonarch could not open the sound output");
    static inline const QString kOutputFailTitle = QStringLiteral("Sound Output");

    PlayerControl(ProgramState& state, Jukebox& jukebox, Dws2x& dws, FileDetails& details,
                  QObject* parent = nullptr);
    ~PlayerControl() override;

    PlayerHooks& hooks() { return hooks_; }
    MediaPlayer& MP() { return mp_; }
    Mp3Play& MP3() { return mp3_; }
    TagOperations& tags() { return tags_; }
    WorkFiles& workFiles() { return workFiles_; }

    // --- Engine choice and opening ---
    // True when the media player plays the current play type in the current mode. Also lays
    // out the details panel and the speed buttons for it, and may switch the output (DWD and
    // SA need the two-voice output; a chosen two-voice output that cannot be opened falls back
    // to the standard output, with a message).
    bool UseMediaPlayer();
    // Prepares queue entry index: opens it in the MP3 player or the media player (or measures
    // it for the two-voice output), fills the details, the length and the indicators, shows its
    // picture and pages. False: nothing to prepare in this mode, the queue is empty, or the file
    // did not open (the user has been told).
    bool GetSong(int index);
    // Applies VolumeLevel to the media player.
    void SetWMVolume();
    void LoadSongPhoto(int index);
    void LoadSongPages(int index);
    void BuildMarquee();

    // --- Start ---
    // Starts the current entry (the Play button's release and every direct start). Does nothing
    // while a song plays or is paused.
    void StartQueueItem();
    // The Play button's press: the pressed picture, and a stop request is cleared.
    void PlayPressed();
    // The Stop button's press: the pressed picture.
    void ShowStopPressed();
    // The Play button shows its normal picture again (a finished encoding job).
    // The status light Ball for the encoders: green while a file is encoded, red otherwise.
    void SetActivityLight(bool green);
    void PlayPictureBack();
    // Blanks the play bar's song time: a finished batch's last song is no loaded song.
    void ClearSongTime();

    // --- Transport ---
    // Stops playback (or aborts the running rip or encode job) and returns once the engine's
    // end handling has run, or after 2 s. Inert while paused. (Also the tag writer's stop.)
    void StopAll() override;
    void StopPlaying() { StopAll(); }
    void TogglePause();
    void PausePressed();
    void FadePressed();
    // Fade Stop: lowers the volume by 2 every 100 ms, then stops; the next entry is not started.
    void FadeStop();
    // Closes both two-voice voices, ends a crossfade, and runs the end handling as if the
    // stream had ended.
    void XaudioStop();
    // The position knob: press, drag to a Left in twips (held to the track), release seeks.
    void KnobPressed();
    void KnobMoved(double leftTwips);
    void KnobReleased();

    // --- End of song ---
    enum class Variant { Mp3, DirectSound };
    void FinishSong(Variant variant);

    // --- Player events (connected to the components; public for the web radio and tests) ---
    void onPositionChanged(int frame);
    void onPlayEnded();
    void onStreamProgress(int secondsRemaining);
    void onStreamEnded();
    void onReadyStateChange(int state);
    void onEndOfStream();
    void onPlayStateChange(int oldState, int newState);
    void onMediaError();
    void endStreamBuffering();

    // Display state.
    QString timeText() const { return timeText_; }
    int playPicture() const { return playPicture_; }
    int stopPicture() const { return stopPicture_; }
    int fadePicture() const { return fadePicture_; }
    int pausePicture() const { return pausePicture_; }
    int stereoPicture() const { return stereoPicture_; } // 0 none, Mono, Stereo
    bool lampGreen() const { return lampGreen_; }
    double knobLeft() const { return knobLeft_; } // twips
    bool knobEnabled() const { return knobEnabled_; }
    bool speedButtonsShown() const { return speedButtonsShown_; }
    bool videoPanelVisible() const { return videoPanelVisible_; }
    bool foldersEnabled() const { return foldersEnabled_; }
    // The rips disable the folder and drive lists while they write into the folder shown.
    void setFoldersEnabled(bool on) { set(foldersEnabled_, on); }
    bool shuffleVisible() const { return shuffleVisible_; }
    bool vuTimerOn() const { return vuTimerOn_; }
    QString mixText() const { return mixText_; }
    void setMixText(const QString& text) { set(mixText_, text); }
    QString trackProgress() const { return trackProgress_; }
    double decodeBarWidth() const { return decodeBarWidth_; } // twips
    bool punchRangeUsed() const { return punchRangeUsed_; }
    bool fadeTimerRunning() const { return timer1_.isActive(); }
    bool positionTimerRunning() const { return tmrMPlayer_.isActive(); }
    // The web radio: a stopped station ends the media player's position display, and a
    // stream's length, known once its buffer is full, decides whether the knob can seek.
    void stopMediaPositionTimer() { tmrMPlayer_.stop(); }
    void setKnobEnabled(bool enabled) { set(knobEnabled_, enabled); }

    // The duration text of a length in whole seconds: "mm:ss", three digits from 100 minutes.
    static QString durationText(qint64 seconds);

    // The files of the entry at index while it is being opened or started (its folder listed
    // once for all the steps); nullptr at other times or for another entry.
    const SongFiles* opening(int index) const;

    // TagHost.
    int queueIndex() const override;
    QString entryPath(int index) const override;
    QString playFileType() const override;
    bool dualVoiceOutput() const override;

Q_SIGNALS:
    void displayChanged();
    void playingChanged(bool playing);
    // VolumeLevel changed (Fade Stop, its restore): the volume knob follows.
    void volumeLevelChanged(int level);
    // A position display: position and total in the engine's units, elapsed whole seconds. The
    // mini player's digits and knob follow it.
    void positionShown(qint64 position, qint64 total, qint64 elapsedSeconds);
    // The song's length as opened ("mm:ss"): the mini player's total digits.
    void songOpened(const QString& durationText);
    // The web radio's buffering display: status text and bar width in twips (-1 hides it).
    void bufferingShown(const QString& status, double barWidth);
    // The media player's time label text, for the web radio's own label.
    void mediaTimeShown(const QString& text);

private:
    struct KnobMemory {
        double main = 0;
    };

    QString entryTitle(int index) const;
    QString entryFolder(int index) const;
    QString typeUpper() const;
    bool dualVoice() const { return state_.config.DualVoiceOutput != 0; }
    bool ensureOutputForDualVoice();
    void switchToDualVoice();
    void showMediaPlayerStart();
    void startSong();
    void startDirectSound(const QString& file);
    void loadKaraokeFile();
    void finishKaraokeRecording(qint64 closingFrames);
    void updateKaraoke(qint64 position, bool scrollAhead);
    void updatePositionDisplay(qint64 position, qint64 elapsed, qint64 total, KnobMemory& memory);
    void showStereo(int channelMode);
    void stopEngine();
    void clearPause();
    void releasePause();
    void waitForStop();
    void setPlaying(bool playing);
    void setVolumeLevel(int level);
    void onTimer1();
    void onMPlayerTick();
    void decodeCompletion(bool stopped);
    QString dirPathText() const;

    template <typename T> void set(T& member, const T& value) {
        if (member == value)
            return;
        member = value;
        Q_EMIT displayChanged();
    }

    ProgramState& state_;
    Jukebox& jukebox_;
    Dws2x& dws_;
    FileDetails& details_;
    PlayerHooks hooks_;
    MediaPlayer mp_;
    Mp3Play mp3_;
    TagOperations tags_;
    WorkFiles workFiles_;
    QTimer timer1_;     // Fade Stop ramp, or stream buffering
    QTimer tmrMPlayer_; // media player position display

    KnobMemory mp3Memory_;
    KnobMemory dwsMemory_;
    double mediaKnobMemory_ = 0;
    bool mediaEndHandled_ = true; // the media player's clip has had its end handling
    int songLoads_ = 0;           // GetSong calls that got past the mode and queue tests
    int openFailuresShown_ = 0;   // GetSong calls that told the user the entry does not open
    // The entry being opened or started, for the steps of that opening only: a later opening
    // looks at the folder afresh.
    std::optional<SongFiles> opening_;
    // Makes opening_ the entry at index's files for the rest of the calling scope, unless it
    // already is (the outer scope of a start then keeps it).
    class OpeningScope;

    QString timeText_;
    int playPicture_ = PlayUp;
    int stopPicture_ = StopUp;
    int fadePicture_ = FadeUp;
    int pausePicture_ = PauseUp;
    int stereoPicture_ = 0;
    bool lampGreen_ = false;
    double knobLeft_ = kKnobStart;
    bool knobEnabled_ = true;
    bool speedButtonsShown_ = true;
    bool videoPanelVisible_ = false;
    bool foldersEnabled_ = true;
    bool shuffleVisible_ = true;
    bool vuTimerOn_ = false;
    QString mixText_;
    QString trackProgress_;
    double decodeBarWidth_ = 0;
    bool punchRangeUsed_ = false;
};

} // namespace sonarch
