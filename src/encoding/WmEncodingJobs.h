#pragma once

#include "app/state/HookTable.h"

#include "app/state/ProgramState.h"
#include "platform/WMEncoder.h"

#include <QObject>
#include <QStringList>
#include <QTimer>

#include <functional>

namespace sonarch {

// The encoder panel's bit-rate / profile list as GetKBPS leaves it. Row numbers are the
// profile tables' row numbers.
struct BitRateList {
    QStringList Rows;
    int Selected = -1;
    QString Label;      // lblBtRate
    int Width = 1590;   // twips
    int LabelTop = 675; // twips
    int ListTop = 900;  // twips
    QString ToolTip;
    QString VidInfo; // lblVidInfo
    bool VidInfoVisible = false;
};

// Windows Media jobs: sets one file or CD-track job up on the encoder (EncodeWM), reacts to
// the encoder's archive events, draws the job's progress and clears the encoder afterwards.
// Device sessions use the same encoder and event handler but build their own sources.
class WmEncodingJobs : public QObject {
    Q_OBJECT
public:
    struct Hooks {
        std::function<double(const QString&)> SourceSeconds; // the source's length; 0 when unknown
        std::function<QString()> SelectedQueueText;          // lstSongs' selected entry
        std::function<bool()> ConvertFromFileChecked;        // mnuConvertFromFile's check mark
        std::function<QString()> FinishedCdTrackFile;        // the CD-to-WMA track's output path
        std::function<void()> CompleteFileEnc;               // a converted file is finished
        std::function<void()> WMEncComplete;                 // a CD-to-WMA track is finished
        std::function<void(const QString&)> PointPlayerAt;   // the media player's FileName
        SONARCH_HOOKS(SourceSeconds, SelectedQueueText, ConvertFromFileChecked, FinishedCdTrackFile,
                      CompleteFileEnc, WMEncComplete, PointPlayerAt)
    };

    WmEncodingJobs(ProgramState& state, WMEncoder& encoder, QObject* parent = nullptr);
    Hooks& hooks() { return hooks_; }

    // The profiles the encoder offers: every row of the WMA and WMV tables, each with the
    // settings its name and details describe.
    static QVector<WmEncoderProfile> OfferedProfiles();

    // Refills the bit-rate list for 0 MP3, 1 WMA, 2 WMV; any other kind leaves it empty.
    void GetKBPS(int kind);
    // The list's click: the row's text becomes the tooltip; in the WMV conversion its details show.
    void SelectBitRateRow(int row);
    const BitRateList& bitRateList() const { return list_; }

    // Sets up and starts one job; kind "WMA" is audio only, anything else audio and video.
    void EncodeWM(const QString& source, const QString& output, const QString& kind);
    // A device session's output: the recording is written under its work name and takes the
    // output's name when the session stops (a stop is how a recording ends), unless the encoder
    // failed. So a file the user had keeps its content until the new recording is whole.
    void SetDeviceOutput(const QString& output);
    // Removes a device session's work file that no running archive will finish (a start that
    // failed); a running archive keeps it until its stopped event.
    void DiscardIdleDeviceWork();
    void Encoder_OnArchiveStateChange(int archive, int state);
    void ReleaseEncInpFile();
    void RemoveEncSrc();
    void ReleaseEncoder();
    // The encoder's output path (a file or track job's final name, not its work name); ""
    // when there is none.
    QString EncFileName() const;

    // One tick of TimerEnc while a job runs: draws the media-encoder progress.
    void DrawProgress();

    bool WmJobRunning() const { return wmJobRunning_; }
    qint64 WmSourceSeconds() const { return wmSourceSeconds_; }
    QString TrackProgress() const { return trackProgress_; }
    int ProgressWidth() const { return progressWidth_; } // Shape1's width in twips
    void SetProgressWidth(int twips);
    int ProgressBarWidth = 3150; // twips
    bool BallRed() const { return ballRed_; }
    bool TimerEncEnabled() const { return timerEnabled_; }
    int TimerEncInterval() const { return timerInterval_; }
    // True when the last job's archive ended on an encoder error.
    bool LastJobFailed() const { return encoder_.LastArchiveFailed(); }
    // True when the last file or track job ran to its source's end (a device session: stopped
    // without an encoder error) and its file has its name; a stopped or failed job leaves no
    // file of its own (and an earlier one untouched).
    bool LastJobMadeFile() const { return lastJobMadeFile_; }

    void SetTrackProgress(const QString& text);

Q_SIGNALS:
    void changed(); // any display state above changed
    // Each time a status text or bar width is set, even to the one it had: the panel's label and
    // bar also show other encoders' progress, so a new batch must be drawn again from these.
    void trackProgressSet(const QString& text);
    void progressWidthSet(int twips);

private:
    ProgramState& state_;
    WMEncoder& encoder_;
    Hooks hooks_;
    BitRateList list_;
    bool wmJobRunning_ = false;
    qint64 wmSourceSeconds_ = 0;
    int lastPercent_ = 0; // carries over from job to job
    QString trackProgress_;
    int progressWidth_ = 0;
    bool ballRed_ = true;
    bool timerEnabled_ = false;
    int timerInterval_ = 100;
    bool released_ = false;
    QTimer timerEnc_;   // draws a running job's progress
    QString jobOutput_;         // the last file, track or device job's output name
    bool deviceOutput_ = false; // jobOutput_ is a device session's
    bool lastJobMadeFile_ = false;
};

} // namespace sonarch
