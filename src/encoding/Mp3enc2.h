#pragma once

#include "platform/WavInfo.h"

#include <QObject>
#include <QString>

#include <atomic>
#include <memory>
#include <thread>

namespace sonarch {

// The samples of `frames` frames of raw WAV data as floats in -1..1, interleaved.
void wavSamplesToFloat(const WavInfo& info, const char* raw, qint64 frames, float* out);

// The built-in MP3 encoder: libmp3lame in a worker thread. Progress and completion come back to
// the owning (window) thread as signals, so the window never waits for an encode.
class Mp3enc2 : public QObject {
    Q_OBJECT
public:
    explicit Mp3enc2(QObject* parent = nullptr);
    ~Mp3enc2() override;

    // Kbit/s; the start-up value is given in bit/s (128000), the per-file value in kbit/s (128).
    void setBitRate(int rate);
    int bitRate() const { return kbps_; }
    // Kept for the callers that set it; the output rate follows the input WAV's rate, because a
    // forced rate would resample every 48 kHz source without being asked to.
    void setSampleRate(int rate) { sampleRate_ = rate; }
    int sampleRate() const { return sampleRate_; }
    // 0 "Off" (constant bit rate), 1 "Hi", 2 "Mid", 3 "Low".
    void setVbr(int index) { vbr_ = index; }
    int vbr() const { return vbr_; }

    // The next job's files; the result is always 0. Names that are never created let go of the
    // real ones.
    int SetFiles(const QString& input, const QString& output);
    // Sample frames of the input WAV; 0 when it cannot be read (no total).
    qint64 ProgressTotal() const;
    // Starts the job set by SetFiles. EncodeFinished always follows, also after a failure or
    // AbortEncode. The MP3 is written under a work name beside the output and takes the output's
    // name only when it is complete, so a file of that name is replaced only by a finished MP3.
    void Encode();
    // Stops the running job; its incomplete work file is deleted.
    void AbortEncode();

    bool isEncoding() const { return running_; }
    // Whether the last finished job wrote a complete MP3, and why not.
    bool lastSucceeded() const { return lastOk_; }
    QString lastError() const { return lastError_; }
    QString inputFile() const { return input_; }
    QString outputFile() const { return output_; }

Q_SIGNALS:
    void EncodeProgress(qint64 done);
    void EncodeFinished();

private:
    struct Job;
    void join();
    void finish(bool ok, const QString& error);

    int kbps_ = 128;
    int sampleRate_ = 44100;
    int vbr_ = 0;
    QString input_, output_;
    bool running_ = false;
    bool lastOk_ = false;
    QString lastError_;
    std::atomic<bool> abort_{false};
    std::thread worker_;
};

// The encoder panel's progress texts and bar steps.
namespace Mp3Progress {
// " Time.....  mm:ss" for the elapsed seconds: seconds rounded half to even, 60 shown as 00
// without carrying into the minutes.
QString elapsedText(double seconds);
// The whole percent of done/total, the tenths cut off after rounding to tenths (half to even);
// -1 when there is no total.
int wholePercent(qint64 done, qint64 total);
} // namespace Mp3Progress

} // namespace sonarch
