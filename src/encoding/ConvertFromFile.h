#pragma once

#include "app/state/HookTable.h"

#include "app/state/ProgramState.h"

#include <QObject>
#include <QVector>

#include <functional>

namespace sonarch {

class WmEncodingJobs;

// Convert From File: the batch mode in which every queued file of the source type is
// encoded into a WMA or WMV file in the current folder, one job per entry, tagged where the
// output is audio. The two MP3 conversions hand over to the MP3 encoder modes.
class ConvertFromFile : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool menuChecked READ menuChecked NOTIFY menuCheckedChanged)
public:
    enum class SetUp { TypeChange, ChangeTag, Mp3Mode };
    struct Conversion {
        QString Key;        // the option's control name
        QString Caption;    // the option's caption
        QString Progress;   // lblTrackProgress
        QString PlayType;   // the source's play file type
        QString OutputKind; // "WMA", "WMV", or "" for the MP3 modes
        SetUp Before;
    };
    // The ten conversions in the dialog's order.
    static const QVector<Conversion>& Conversions();
    static const Conversion* find(const QString& key);

    static inline const QString kDeviceQuestion =
        QStringLiteral("You have a device encoding session in progress. Abort this session?");
    static inline const QString kNothingToEncode =
        QStringLiteral("Nothing to encode - Click on a title to add it to the queue");
    static inline const QString kComplete = QStringLiteral("Encoding complete.... Files saved in ");
    static inline const QString kStopped = QStringLiteral("Encoding stopped..... Files saved in ");
    static inline const QString kFailed = QStringLiteral("Encoding failed..... Files saved in ");
    static inline const QString kOverwriteQuestion = QStringLiteral("File already exists - overwrite?");

    struct TagTexts {
        QString title, album, artist, year, comment;
    };
    // What the mode needs of the main window, the jukebox and the other encoder modes. An
    // empty hook is a skipped step.
    struct Hooks {
        std::function<QString()> ShowConvertDialog; // frmConvert, modal; the chosen key or ""
        std::function<void()> ShowTagInfo;          // the TAG Info dialog, modal
        // The MP3 encoder modes' side.
        std::function<void()> QuitEncoderMode;
        std::function<void()> SwitchMenu;
        std::function<void(const QString& key)> StartMp3Conversion; // "WAVtoMP3" or "MP3toWAV"
        // The device window.
        std::function<bool()> DeviceSessionActive;
        std::function<void()> AbortDeviceSession;
        // Jukebox and main window.
        std::function<void()> StopAll;
        std::function<void()> StopEncodingJob; // the encoder's StopEncoding
        std::function<void()> SaveSongQueue;
        std::function<void()> ChangeTag;
        std::function<void()> SortAndCaption; // SortByColumn(1) and the file-type caption
        std::function<void()> ClearQueue;
        std::function<void()> LoadSongQueue;
        std::function<void()> SaveMixer;
        std::function<void()> LoadMixer;
        std::function<void()> LoadFolder;
        std::function<void()> GetTitles;
        std::function<void()> StopMp3Player;
        std::function<void(bool encoder)> EncoderLook; // encoder look on, or the player look back
        std::function<void()> PlayPictureBack;
        std::function<void()> ClearSongTime; // the play bar's time of the last converted song
        std::function<int()> SelectedEntry;
        std::function<void(int)> SelectEntry;
        std::function<void()> StartQueueItem;
        std::function<QString()> FolderListPath;
        std::function<void(int)> GetTag;
        std::function<TagTexts()> PanelTag;
        std::function<void(const TagTexts&, const QString& file)> SaveID3; // with the job's genre
        SONARCH_HOOKS(ShowConvertDialog, ShowTagInfo, QuitEncoderMode, SwitchMenu, StartMp3Conversion,
                      DeviceSessionActive, AbortDeviceSession, StopAll, StopEncodingJob, SaveSongQueue,
                      ChangeTag, SortAndCaption, ClearQueue, LoadSongQueue, SaveMixer, LoadMixer, LoadFolder,
                      GetTitles, StopMp3Player, EncoderLook, PlayPictureBack, ClearSongTime, SelectedEntry, SelectEntry,
                      StartQueueItem, FolderListPath, GetTag, PanelTag, SaveID3)
    };

    ConvertFromFile(ProgramState& state, WmEncodingJobs& jobs, QObject* parent = nullptr);
    Hooks& hooks() { return hooks_; }

    // The one check state of "Convert From File": the menu item shows it, the encoder modes
    // set and read it here.
    bool menuChecked() const { return menuChecked_; }
    // The mode's check mark; the MP3 side's QuitEncoderMode clears it when it leaves the mode.
    void setMenuChecked(bool on);

    // The menu item's click.
    void mnuConvertFromFile_Click();
    // With a device encoding prepared or scheduled, asks whether to abort it and, on Yes, ends
    // the session and closes the device window. False when the user keeps the session.
    bool ConfirmAbortDeviceSession();
    // False enters the mode, true leaves it.
    void FileEnc(bool leave);
    // One job for the selected (or first) queue entry; StartQueueItem's work in this mode.
    void StartFileJob();
    // A converted file is finished (the encoder's stopped event in this mode).
    void CompleteFileEnc();
    // The output path of an entry; "Copy" is put before the extension when it would be the source.
    QString OutputFor(int index) const;

Q_SIGNALS:
    void menuCheckedChanged(bool checked);

private:
    void clearQueue();
    // The batch's end: the message, then the output type's queue.
    void endBatch(bool failed);

    ProgramState& state_;
    WmEncodingJobs& jobs_;
    Hooks hooks_;
    bool menuChecked_ = false;
    bool jobStarted_ = false; // from EncodeWM until its file is complete
    int filesMade_ = 0;       // in this batch
};

} // namespace sonarch
