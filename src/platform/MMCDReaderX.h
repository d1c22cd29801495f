#pragma once

#include <QObject>
#include <QString>
#include <QVector>

#include <atomic>
#include <functional>
#include <memory>
#include <thread>

namespace sonarch {

// The CD reader: drives (and BIN/CUE images, which read as drives), read speeds, the audio
// tracks of the disc and extraction of one track to a 16-bit stereo 44.1 kHz WAV file.
// Drives come from libcdio; the setting SONARCH_CD_DEVICE (a device path or a .cue file)
// names the only drive when set. Frames are CD sectors, 75 a second, 2352 bytes each.
class MMCDReaderX : public QObject {
    Q_OBJECT
public:
    struct Device {
        QString DeviceName;  // the drive's model name, or the image's file name
        QString DriveLetter; // where the drive is: "/dev/sr0" or the .cue path
    };
    struct Speed {
        QString ItemText;
        int ItemValue = 0; // kB/s-free speed factor, 0 = the drive's maximum
    };
    struct Track {
        int TrackId = 0; // the track number on the disc (1-based)
        int ValueA = 0;  // the track's first sector (LSN)
    };

    explicit MMCDReaderX(QObject* parent = nullptr);
    ~MMCDReaderX() override;

    // The stored defaults: burst copy, automatic drive type.
    int DeviceIndex = 0;
    int DeviceType = 0;
    int CopyMode = 1; // 0 normal, 1 burst copy, 2 sector synchronisation
    int BufferSize = 8192;
    int BlockCount = 26;
    int CopyVolume = 16384;
    bool IgnoreSpeed = false;
    int OutputType = 0; // row of OutputTypes(): the form of the WAV files ExtractTrack writes

    // The forms a track can be extracted in; row 0, the disc's own 44,100 Hz 16 bit stereo, is
    // the one for MP3. Lower rates average neighbouring frames, mono averages the two channels.
    struct OutputFormat {
        int SampleRate;
        int Bits;
        int Channels;
        QString Text; // as the output-type dialog lists it
    };
    static const QVector<OutputFormat>& OutputTypes();
    const OutputFormat& outputFormat() const; // OutputType, or row 0 when out of range
    // Bytes of WAV data that frames of disc audio become in the chosen form.
    qint64 OutputBytes(int frames) const;

    // Device, drive type, copy mode and output type under the settings section "SonarchDAC".
    void LoadSettings();
    void SaveSettings();

    const QVector<Device>& Devices();
    bool OpenDevice(); // opens Devices()[DeviceIndex]; false when there is no such drive
    void CloseDevice();
    void DetectSpeeds();
    const QVector<Speed>& Speeds() const { return speeds_; }
    bool SetReadSpeed(int value); // true when the drive accepted it (an image takes any)

    bool DriveReady();  // an open drive holding a disc with at least one track
    void RefreshDisc(); // re-reads the track list
    const QVector<Track>& Tracks() const { return tracks_; }
    int TrackLength(int trackId) const; // frames; 0 for an unknown track

    // Starts extracting track trackIndex (0-based row of Tracks) into wavPath in a worker
    // thread. Ends with TrackExtracted, or ExtractError then TrackExtracted on failure.
    // Returns false (and starts nothing) while an earlier extraction has not yet reported its
    // end, also one that was aborted and is still winding down.
    bool ExtractTrack(int trackIndex, const QString& wavPath);
    int ExtractStartPosition() const { return extractStart_.load(); }
    int ExtractPosition() const { return extractPosition_.load(); } // sector being read
    bool Extracting() const { return running_; }
    // Sectors of the last finished extraction that reached its file, against the track's
    // length: what tells a short read from a complete one.
    int ExtractedFrames() const { return extractedFrames_; }
    int RequestedFrames() const { return requestedFrames_; }
    // Asks a running extraction to end and returns at once: a drive can sit on a bad sector
    // for many seconds. The partial file is deleted and TrackExtracted follows without an error
    // once the worker has wound down.
    void AbortExtract();

    bool PlayTrack(int valueA, int trackId); // real drives only; false for an image
    void StopAudio();

Q_SIGNALS:
    void TrackExtracted();
    void ExtractError(const QString& message);

private:
    void joinWorker();
    QString currentSource() const;

    QVector<Device> devices_;
    bool devicesRead_ = false;
    QVector<Speed> speeds_;
    QVector<Track> tracks_;
    QVector<int> lengths_;
    void* cdio_ = nullptr; // CdIo_t*
    QString openSource_;
    std::thread worker_;
    bool running_ = false; // from the start until the end is reported, on the owning thread
    int extractedFrames_ = 0;
    int requestedFrames_ = 0;
    std::atomic<bool> abort_{false};
    std::atomic<int> extractStart_{0};
    std::atomic<int> extractPosition_{0};
};

// Normalises a 16-bit PCM WAV file in place so its loudest sample reaches percent (1-100) of
// full scale. progress gets (percent done, phase: 0 scanning for peaks, 1 normalising).
// Returns false for a file it cannot read or write or that is not 16-bit PCM; a silent file is
// left unchanged and counts as done.
bool NormalizeFile(const QString& path, int percent, const std::function<void(int, int)>& progress = {});

} // namespace sonarch
