#pragma once

#include <QObject>
#include <QString>
#include <QTimer>
#include <QVector>

#include <gst/gst.h>

namespace sonarch {

class PipelineBus;

// One profile the encoder offers: a name callers match character for character, and the
// encoder settings behind it. A profile without a video size encodes no picture.
struct WmEncoderProfile {
    QString Name;
    int AudioBitRate = 64000; // bit/s
    int SampleRate = 44100;   // Hz
    int Channels = 2;
    int Width = 0; // pixels; 0 for audio-only profiles
    int Height = 0;
    int VideoBitRate = 0; // bit/s
};

// The Windows Media encoder as the program calls it, made with GStreamer: avenc_wmav2 and
// avenc_wmv2 into asfmux. One source group at a time; each source is fed from a file path
// or a device url. Device urls map to the settings SONARCH_AUDIO_SOURCE (default autoaudiosrc)
// and SONARCH_VIDEO_SOURCE (default v4l2src); the screen capture url to ximagesrc.
// Every operation ignores its own failure, as the callers expect; a start that fails sends
// OnError and no state event.
class WMEncoder : public QObject {
    Q_OBJECT
public:
    enum SourceType { Audio = 1, Video = 2 };
    enum ArchiveStates { Running = 1, Stopped = 3 };
    // How long a device input may take to give its first data before it counts as giving none.
    static constexpr int kInputWaitMs = 3000;

    explicit WMEncoder(QObject* parent = nullptr);
    ~WMEncoder() override;

    // Source groups: at most one is used by the program; Add gives its index.
    int SourceGroupCount() const { return groups_; }
    int AddSourceGroup(const QString& name);
    void RemoveSourceGroup(int index);
    // Adds an audio or video source to the last group; false when there is no group.
    bool AddSource(SourceType type);
    bool HasSource(SourceType type) const { return type == Audio ? audioSource_ : videoSource_; }
    // A file path, "DEVICE://Default_Audio_Device", "DEVICE://Default_Video_Device" or
    // "ScreenCap://ScreenCapture1".
    void SetInput(SourceType type, const QString& url);
    // Why the group's device inputs cannot record, or an empty text when each of them gave data
    // within waitMs: an input that cannot be made or opened, fails, ends or gives nothing in that
    // time cannot record. Events go on while it waits.
    QString InputsProblem(int waitMs = kInputWaitMs) const;
    // Pixels cut from each side of the picture (video jobs only).
    void SetCropMargins(int left, int top, int right, int bottom);

    // Display texts, written into the file's ASF tags.
    QString Title, Author, Copyright, Rating, Description;

    QString LocalFileName() const { return localFileName_; }
    void SetLocalFileName(const QString& path) { localFileName_ = path; }

    // The offered profiles, in order; the caller matches by name and hands one to SetProfile.
    void SetOfferedProfiles(const QVector<WmEncoderProfile>& profiles) { profiles_ = profiles; }
    const QVector<WmEncoderProfile>& Profiles() const { return profiles_; }
    void SetProfile(const WmEncoderProfile& profile);
    bool HasProfile() const { return hasProfile_; }
    const WmEncoderProfile& Profile() const { return profile_; }

    // Four options the program sets before each job; kept for the callers' calling order.
    void EnableEncoderOptions(int index, bool on);

    // Starts the archive; OnArchiveStateChange(1, Running) follows once it runs. From a device,
    // InputFlowing follows the first data, or OnError when none comes within kInputWaitMs.
    void StartEncoding();
    // True from StartEncoding until the archive has ended.
    bool HasArchive() const { return pipeline_ != nullptr; }
    // Ends the archive: the file is finished and OnArchiveStateChange(1, Stopped) follows.
    // Without a running archive it does nothing.
    void StopEncoding();
    int ArchiveState() const { return state_; }
    // True when the last archive ended on an error (its file is not complete).
    bool LastArchiveFailed() const { return failed_; }
    // True when the last archive was ended by StopEncoding rather than by its source's end.
    bool LastArchiveStopped() const { return stopping_; }
    // What went wrong in the last archive, as the user can read it; empty when nothing did.
    QString LastErrorText() const { return lastError_; }
    // Seconds of source encoded so far divided by ten (ten times it is the seconds).
    double FileDuration() const;

    // The shell calls the program makes around jobs; they clear leftovers of the last job.
    void ResetShell();

Q_SIGNALS:
    void OnArchiveStateChange(int archive, int state);
    void OnError(int code);
    void InputFlowing();

private:
    void onBusMessage(GstMessage* message);
    void finish();
    void fail(int code, const QString& reason);
    QByteArray sourceDescription(SourceType type) const;

    int groups_ = 0;
    bool audioSource_ = false;
    bool videoSource_ = false;
    QString audioInput_, videoInput_;
    int crop_[4] = {0, 0, 0, 0};
    QString localFileName_;
    QVector<WmEncoderProfile> profiles_;
    WmEncoderProfile profile_;
    bool hasProfile_ = false;
    int state_ = Stopped;
    bool stopping_ = false;
    bool failed_ = false;
    QString lastError_;
    bool flowing_ = false;
    bool fromDevice_ = false;
    QTimer* inputWatch_ = nullptr;
    GstElement* pipeline_ = nullptr;
    PipelineBus* bus_ = nullptr;
};

} // namespace sonarch
