#pragma once

#include "app/state/HookTable.h"

#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>

namespace sonarch {

class CdModes;
class MMCDReaderX;
class Sonarch;

// The encoders' part of a CD-to-MP3 or CD-to-WMA rip, filled by the encoding subsystems. Each
// gets the extracted work file and the output path; its completion starts the next queue entry.
struct CdEncodeHooks {
    std::function<void(const QString& wavPath, const QString& mp3Path)> EncodeMp3;
    std::function<void(const QString& wavPath, const QString& wmaPath)> EncodeWma;
    SONARCH_HOOKS(EncodeMp3, EncodeWma)
};

// Carries one queued CD track at a time from the disc to a file: extraction through the reader
// (progress every 250 ms), the stop request, normalising, and in CD to WAV the next track and
// the end of the batch. The queue holds track rows (see CdModes).
class CdRipPipeline : public QObject {
    Q_OBJECT
public:
    static constexpr int kProgressBarWidth = 3150; // twips

    CdRipPipeline(Sonarch& app, MMCDReaderX& reader, CdModes& modes, QObject* parent = nullptr);

    CdEncodeHooks& hooks() { return hooks_; }
    QString TrackTitle = QStringLiteral("Track"); // txtTrackTitle: base name without lookup titles

    // The CD branch of StartQueueItem: extracts the selected (else the first) queue entry.
    void StartExtraction();
    void AbortExtract();

    // The file a queue row becomes: base name without folder, the ten characters that cannot be
    // in a file name replaced by "-". ext is ".WAV", ".MP3" or ".WMA".
    static QString OutputName(const QString& row, bool lookupRows, int trackNumber, const QString& trackTitle,
                              const QString& ext);
    QString RipWavName() const { return ripWavName_; }

Q_SIGNALS:
    void progressChanged(int widthTwips);    // Shape1
    void statusChanged(const QString& text); // lblTrackProgress

private:
    void onTick();
    void onExtracted();
    void endWavBatch(bool stopped);

    Sonarch& app_;
    MMCDReaderX& reader_;
    CdModes& modes_;
    CdEncodeHooks hooks_;
    QTimer timer_;
    bool startNextTrack_ = false;
    bool extractFailed_ = false;
    int trackNumber_ = 0;
    int trackLengthFrames_ = 0;
    QString ripWavName_;
    QString outputPath_;
};

} // namespace sonarch
