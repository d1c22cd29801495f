#pragma once

#include "app/state/Id3v1Tag.h"
#include "platform/Mp3FrameIndex.h"

#include <QByteArray>
#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <gst/gst.h>

#include <memory>
#include <optional>

namespace sonarch {

class PipelineBus;

// The MP3 player component (instances MP3, the song player, and MP32, the punch preview): plays
// an MPEG audio file to the sound output or decodes it into a WAV file. Positions are frame numbers
// (0-based) of the file's own frame index, 1152 or 576 samples each (384 for Layer I), exact for
// variable bit rate files. Events are delivered on the thread that owns the object (the UI thread).
//
// One file is open at a time. The facts about the last file opened (FrameCount, Duration, rates)
// stay readable after CloseFile, until the next OpenFile.
class Mp3Play : public QObject {
    Q_OBJECT
public:
    // OpenFile results.
    enum OpenResult : int {
        Opened = 0,
        FileNotReadable = 1,   // missing or unreadable; FileBitRate and Frequency read 0
        NotMpegAudio = 2,      // no MPEG audio frames; FileBitRate, Frequency and ChannelMode read -1
        OutputNotWritable = 3, // decoding: the WAV's folder is missing or read-only
        DiskFull = 712,        // decoding: not enough free space for the decoded WAV
    };

    explicit Mp3Play(QObject* parent = nullptr);
    ~Mp3Play() override;

    // Opens `path` (closing any open file first, silently). With `wavPath` empty the file is opened
    // for playing; otherwise Play and PlayFrames decode it into `wavPath`, which is written whole
    // when the decode ends (an existing file of that name is replaced only then).
    int OpenFile(const QString& path, const QString& wavPath);
    // Stops without PlayEnded and closes the file. Safe when nothing is open.
    void CloseFile();

    // Plays (or decodes) from the current position to the end; resumes when paused.
    void Play();
    // Plays (or decodes) frames first..last inclusive, clamped to the file; an empty range plays
    // nothing and only reports PlayEnded.
    void PlayFrames(int firstFrame, int lastFrame);
    void Pause();
    // Ends playing or decoding and reports PlayEnded before returning; the position returns to 0.
    // Nothing happens (no event) when nothing plays. A decode stopped early leaves no WAV behind.
    void Stop();
    // Moves to `frame` (clamped); while playing, playing goes on from there.
    void Seek(int frame);

    // Volume levels 0..100 (the volume knob's scale); the callers pass equal levels, the louder is
    // used. Applies at once and to later songs.
    void SetVolume(int left, int right);
    // Speed as the speed buttons count it: 100 normal, smaller faster (95 plays at 105 %). Tempo
    // and pitch change together, as on a turntable. The rate is held between 10 % and 400 %.
    // Applies at once and to later songs; decoding is never sped up.
    void SetSpeed(int speed);

    // Frames between PositionChanged events (1 or more; 32 by default).
    int NotifyInterval() const { return notifyInterval_; }
    void setNotifyInterval(int frames);

    int FileBitRate() const { return bitRate_; }            // bits per second; -1 = no MPEG header found
    int Frequency() const { return frequency_; }            // Hz; -1 = no MPEG header found
    int ChannelMode() const { return channels_; }           // 2 stereo, 1 mono; -1 no MPEG header, 0 no file
    double Duration() const { return duration_; }           // seconds
    int FrameCount() const { return frameCount_; }          // audio frames of the file
    bool isActive() const { return state_ != State::Idle; } // playing, paused or decoding
    bool isPaused() const { return state_ == State::Paused; }
    // Why the last OpenFile failed, or why playing or decoding last broke off, in the user's words.
    QString lastError() const { return lastError_; }

    // ID3 version 1 fields for WriteTag. OpenFile starts them from the file's own tag, so fields
    // not set keep their values. A year of 0 is written blank.
    void SetTagTitle(const QString& text) { tag_.title = text; }
    void SetTagArtist(const QString& text) { tag_.artist = text; }
    void SetTagAlbum(const QString& text) { tag_.album = text; }
    void SetTagComment(const QString& text) { tag_.comment = text; }
    void SetTagYear(int year) { tag_.year = year == 0 ? QString() : QString::number(year); }
    void SetTagGenre(int genre) { tag_.genre = genre & 0xFF; }
    // Writes the fields into the file last opened (normally after CloseFile). False when no file
    // was opened or the file cannot be rewritten; the file is then unchanged.
    bool WriteTag();

Q_SIGNALS:
    // The play position reached `frame`, every NotifyInterval frames (during a fast decode some
    // positions are skipped, never repeated).
    void PositionChanged(int frame);
    // Playing or decoding ended: at the end of the range, by Stop, or after PlayFailed.
    void PlayEnded();
    // Playing or decoding broke off (a decode error, a full disk, no sound output); PlayEnded
    // follows. A decode that fails leaves no WAV behind.
    void PlayFailed(const QString& description);

private:
    enum class State { Idle, Playing, Paused };
    struct FrameSource;

    void start(int firstFrame, int lastFrame);
    // A seek to play frames first..last, less the encoder's delay and padding they take in.
    GstEvent* rangeSeek(int firstFrame, int lastFrame) const;
    bool buildPipeline();
    void teardown();
    void finish(bool completed, const QString& error);
    void onBusMessage(GstMessage* message);
    void pollPosition();
    void applyVolume();
    void applyRate(bool seekNow);
    qint64 currentFrame() const;
    void resetNotify(int frame);
    double rate() const;

    // Which file, as it was, the last reading was of.
    struct Reading {
        QString path;
        qint64 size = 0;
        QDateTime modified;
        bool same(const Reading& other) const {
            return path == other.path && size == other.size && modified == other.modified;
        }
    };
    struct LastRead : Reading {
        QByteArray bytes;
        Mp3FrameIndex index;
        LastRead(const Reading& reading, const QByteArray& b, const Mp3FrameIndex& i)
            : Reading(reading), bytes(b), index(i) {}
    };

    std::shared_ptr<FrameSource> source_;
    std::optional<LastRead> lastRead_;
    QString path_;
    QString wavPath_;
    QString partPath_; // where the decode writes until it completes
    Id3v1Tag tag_;
    QString tagPath_;

    GstElement* pipeline_ = nullptr;
    GstElement* volume_ = nullptr;
    GstElement* pitch_ = nullptr;
    QPointer<PipelineBus> bus_;
    QTimer pollTimer_;
    int pollIntervalMs_ = 100; // between position checks once playing

    State state_ = State::Idle;
    int position_ = 0;  // frame to start from when not playing
    int lastFrame_ = 0; // end of the range being played
    int nextNotify_ = 0;
    int lastReported_ = -1; // frame of the last PositionChanged of this play
    int notifyInterval_ = 32;
    int volumeLevel_ = 100;
    int speed_ = 100;
    int bitRate_ = 0;
    int frequency_ = 0;
    int channels_ = 0;
    double duration_ = 0.0;
    int frameCount_ = 0;
    QString lastError_;
};

} // namespace sonarch
