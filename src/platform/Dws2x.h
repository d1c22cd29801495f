#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QTimer>

#include <gst/gst.h>

#include <map>
#include <memory>
#include <vector>

namespace sonarch {

class PipelineBus;

// The two-voice output used for the DJ mix: every stream ("voice") is its own GStreamer
// pipeline into the sound server, so two songs can play, fade and change speed independently.
// Plays whatever GStreamer decodes (MP3, MP2, MPEG audio, WAV, ...).
//
// Units: positions and lengths in milliseconds of the song, volumes 0..100, rates in
// thousandths of normal speed (1000 normal, 2000 twice as fast; speed changes keep the pitch).
// Lives on the UI thread; every signal is emitted there.
class Dws2x : public QObject {
    Q_OBJECT
public:
    explicit Dws2x(QObject* parent = nullptr);
    ~Dws2x() override;

    // Opens the audio output: device 0 is the configured output (SONARCH_AUDIO_SINK, else the
    // system's), device 1 the system's default output. The buffer arguments are accepted for
    // the callers' sake. True when the device can be opened; any voices of an earlier output
    // are closed first.
    bool InitOutput(int device, int bufferSize, int bufferCount);
    // Closes every voice (no events) and the output; PlayFile fails until the next InitOutput.
    void CloseOutput();
    bool isOutputOpen() const { return outputOpen_; }

    // Seconds of read-ahead the callers ask for. Kept, but not turned into output latency: a
    // longer sink buffer would only delay the volume and rate changes that must act at once.
    void SetBufferSeconds(int seconds);
    int bufferSeconds() const { return bufferSeconds_; }
    // Scales every voice's volume, 0..100.
    void SetMasterVolume(int level);

    // Opens and starts a file on a new voice; returns its handle (>= 1), or -1 when the output is
    // not open or the file is missing or is not media (its first bytes say so). Returns at once:
    // the voice starts sounding when GStreamer has opened it, and a file that turns out to hold
    // no sound it can decode ends at once with StreamEnded. While the output is paused the new
    // voice waits for Resume. A rate <= 0 plays at normal speed.
    int PlayFile(const QString& path, int left, int right, int rate);
    // Starts opening a file that PlayFile is about to be asked for, unheard until then, so that
    // GStreamer's opening runs while the caller still prepares the song; PlayFile for the same path
    // takes the opened voice over. left and right are the volumes PlayFile is expected to give:
    // the first sound the opening decodes passes the voice's volume already, and keeps the level
    // it had then. A voice not taken over by the time the event loop runs again is dropped.
    // Nothing is reported for it.
    void Prepare(const QString& path, int left, int right);
    // Stops and forgets a voice without raising StreamEnded. False for an unknown handle.
    bool CloseStream(int handle);

    // Pause and resume the whole output, every voice at once.
    void Pause();
    void Resume();
    bool isPaused() const { return paused_; }

    // Moves a voice to ms from the start (mode 1; no other mode exists). False for an unknown
    // handle or mode. A voice that had ended plays again from there.
    bool Seek(int handle, qint64 ms, int mode);
    // Both take effect at once. False for an unknown handle (SetRate also for rate <= 0).
    bool SetVolume(int handle, int left, int right);
    bool SetRate(int handle, int rate);

    // The level the voice's pipeline plays at, 0..100 with the master volume applied; -1 for an
    // unknown handle.
    int GetVolume(int handle) const;
    // Milliseconds of the song played so far on the voice; -1 for an unknown handle.
    qint64 GetPosition(int handle) const;
    // Length of a file in ms as the voices measure it; 0 when the file cannot be decoded.
    static qint64 FileLength(const QString& path);

Q_SIGNALS:
    // Raised each time a voice's remaining time passes a whole second, carrying that second
    // count; the caller needs only secondsRemaining. handle and positionMs name the voice and
    // its position at that moment.
    void StreamProgress(int handle, int positionMs, int secondsRemaining);
    // Raised once when a voice reaches the end of its file or fails while playing. The voice
    // stays open (its position at the end) until CloseStream.
    void StreamEnded(int handle);

private:
    struct Voice;

    Voice* voice(int handle) const;
    // A voice's pipeline into the output, not yet given a file, handle or bus watch; nullptr when
    // it cannot be built.
    std::unique_ptr<Voice> buildVoice();
    // Gives a voice that is about to open a file its handle and its bus watch.
    void attach(Voice& v);
    // Keeps the pipeline of a voice that is done with for a later voice, stopped; a voice not
    // worth keeping is simply dropped.
    void recycle(std::unique_ptr<Voice> v);
    void keepSpareVoice();
    // A new voice for path, opening towards state; nullptr when it cannot be built or started.
    std::unique_ptr<Voice> openVoice(const QString& path, int left, int right, double rate, GstState state);
    void dropPrepared();
    void applyVolume(Voice& v) const;
    void onBusMessage(int handle, GstMessage* message);
    // The media type GStreamer finds in a file's first bytes (as "audio/x-wav"); empty when they
    // do not look like media it may play (text, a picture, nothing known).
    static QByteArray mediaType(const QString& path);
    // Gives the voice's pipeline a new output bin, with the voice's own steps, into the sink
    // described. False when it cannot be built. Only while the pipeline is stopped.
    static bool setOutput(Voice& v, const QByteArray& sinkDescription);
    // Links the converter ahead of the voice's own steps, or leaves it out for a song whose
    // samples they take as they are. Only while the voice's pipeline is stopped.
    static void setConverting(Voice& v, bool converting);
    // A voice has prerolled: its length, its sound streams and its rate.
    void opened(int handle);
    void endVoice(int handle);
    void pollProgress();
    void updatePolling();
    static qint64 queryPosition(const Voice& v);
    static bool seekVoice(Voice& v, qint64 ms, double rate);

    bool outputOpen_ = false;
    bool paused_ = false;
    QByteArray sinkDescription_;
    int bufferSeconds_ = 2;
    int masterVolume_ = 100;
    int nextHandle_ = 1;
    std::map<int, std::unique_ptr<Voice>> voices_;
    std::unique_ptr<Voice> prepared_; // opened by Prepare, not yet taken over
    QString preparedPath_;
    std::unique_ptr<Voice> spare_; // built ahead, for the next voice
    // Pipelines of closed voices, for the next voices before spare_: a playbin that has opened a
    // file opens the next one sooner than a new one, as it keeps what it looked up the first time.
    std::vector<std::unique_ptr<Voice>> reusable_;
    QTimer progressTimer_;
};

} // namespace sonarch
