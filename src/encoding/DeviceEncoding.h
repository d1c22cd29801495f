#pragma once

#include "app/state/HookTable.h"

#include "app/state/ProgramState.h"

#include <QObject>
#include <QStringList>
#include <QTimer>

#include <functional>

namespace sonarch {

class WmEncodingJobs;
class WMEncoder;

// Encoding from a device: the "Encode From Device" window's logic (its session state is the
// start button's caption) and the encoder session on the default sound, or sound and video,
// device (EncodeLineIn, StartEncoder, StopEncoder). Nothing of a session is stored.
class DeviceEncoding : public QObject {
    Q_OBJECT
public:
    static inline const QString kInitialise = QStringLiteral("Initialise Encoder");
    static inline const QString kStart = QStringLiteral("Start Encoding");
    static inline const QString kStop = QStringLiteral("Stop Encoding");
    static inline const QString kTitle = QStringLiteral("Device Encoding");

    struct TagTexts {
        QString title, album, artist, year, comment;
    };
    struct Hooks {
        std::function<bool()> WindowVisible;                     // default false
        std::function<void(const QString&)> SetMainCaption;      // the main window's caption
        std::function<void()> LoadOutputTypeQueue;               // ClearQueue and LoadSongQueue
        std::function<void(const QString& folder)> MoveToFolder; // the main folder list (LoadFolder)
        std::function<void(const TagTexts&, const QString& file)> SaveID3; // with the job's genre
        std::function<void()> ClearTag;
        std::function<void()> ShowTagInfo; // the TAG Info dialog, modal
        std::function<void()> CloseWindow; // the window is destroyed after the close step
        SONARCH_HOOKS(WindowVisible, SetMainCaption, LoadOutputTypeQueue, MoveToFolder, SaveID3, ClearTag,
                      ShowTagInfo, CloseWindow)
    };

    DeviceEncoding(ProgramState& state, WMEncoder& encoder, WmEncodingJobs& jobs, QObject* parent = nullptr);
    Hooks& hooks() { return hooks_; }

    // --- The window's state ---
    QString StartCaption() const { return startCaption_; }
    bool StartEnabled() const { return startEnabled_; }
    QString Status() const { return status_; }
    QString TimeText() const { return time_; }
    QString WindowCaption() const { return windowCaption_; }
    QStringList ProfileRows() const { return profiles_; }
    int ProfileRow() const { return profileRow_; }
    QString VidInfo() const { return vidInfo_; }
    bool CropEnabled() const { return cropEnabled_; }
    int CropMaximum() const { return cropMax_; }
    QString CropText() const { return cropText_; }
    bool Recording() const { return recording_; }
    bool Timer1Running() const { return timer1_.isActive(); }
    int Lamp() const { return lamp_; } // 0 imgStopped, 1 imgReady, 2 imgRecording
    qint64 AutoStopSeconds() const { return autoStopSeconds_; }

    // --- The window's controls ---
    QString OutputFolder; // Dir1's path
    QString FileName;     // txtFileName
    // Loading the window: cleared tag values, "00" times, WMA profiles.
    void Load(const QString& mainFolder);
    void ChooseAudioVideo(int option); // 0 Audio, 1 Video
    void GetProfiles();
    void ChooseProfile(int row);
    void SetCrop(int pixels);
    void SetStartSchedule(bool checked, int hour, int minute);
    void SetStopSchedule(bool checked, int hour, int minute);
    void SetAutoStop(bool checked, int minutes, int seconds);
    bool StartScheduled() const { return startChecked_; }
    bool StopScheduled() const { return stopChecked_; }
    bool AutoStopChecked() const { return autoStopChecked_; }
    void StartCLick();
    void cmdSetTag_Click();
    // "Close": true when the window should close, false when it is only hidden (or stays).
    bool cmdQuit_Click();
    // The close step, for every way the window closes.
    void CloseStep();
    // One Timer1 tick (500 ms).
    void Timer1Tick();

    // --- The encoder session ---
    bool DeviceInitFailed = false;
    int CropPixels = 0; // kept for the whole run
    bool ScreenCaptureSource = false;
    QString OutputFileName;
    void EncodeLineIn();
    // False when the encoder did not start recording: the "Encoder Error" box has said why.
    bool StartEncoder();
    void StopEncoder();

Q_SIGNALS:
    void changed();

private:
    void stopAction();
    void startRecording();
    void startFailed();
    QString clockText() const;
    // The session's file: the output folder's file of the typed name and the kind's extension,
    // the one on disk whatever its case.
    QString outputPath() const;
    QString closeText() const;

    ProgramState& state_;
    WMEncoder& encoder_;
    WmEncodingJobs& jobs_;
    Hooks hooks_;
    QTimer timer1_;
    QString startCaption_ = kInitialise;
    bool startEnabled_ = true;
    QString status_, time_, windowCaption_, vidInfo_, cropText_;
    QStringList profiles_;
    int profileRow_ = -1;
    bool cropEnabled_ = false;
    int cropMax_ = 0;
    bool recording_ = false;
    qint64 startSeconds_ = 0;
    int lamp_ = 0;
    bool startChecked_ = false, stopChecked_ = false, autoStopChecked_ = false;
    QString startTime_ = QStringLiteral("00:00"), stopTime_ = QStringLiteral("00:00");
    int autoMin_ = 0, autoSec_ = 0;
    qint64 autoStopSeconds_ = 0;
};

} // namespace sonarch
