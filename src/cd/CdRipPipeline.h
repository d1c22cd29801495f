#pragma once

#include "app/state/Id3v1Tag.h"
#include "encoding/EncoderProcess.h"
#include "encoding/Mp3enc2.h"

#include <QObject>
#include <QString>
#include <QTimer>

namespace sonarch {

class CdModes;
class MMCDReaderX;
class Sonarch;

// Carries one queued CD track at a time from the disc to a file: extraction through the reader
// into a private work file (progress every 250 ms), the short-read retry, normalising off the
// window thread, then by mode the move into the output folder (WAV), the built-in or outside
// MP3 encoder with the tags and the disc identifier (MP3) or the media encoder (WMA), the next
// track and the end of the batch. The queue holds track rows (see CdModes).
class CdRipPipeline : public QObject {
    Q_OBJECT
public:
    static constexpr int kProgressBarWidth = 3150; // twips
    static constexpr int kMaxShortReads = 6;
    // The ripper's failure; it names the menu items that lead to the setting and to the help.
    static inline const QString kExtractFailed =
        QStringLiteral("Ripper error, cannot extract audio, check the output type is valid (Options > "
                       "General Setup > Select Output Type). If you still have problems, read Trouble "
                       "Shooting in the help file (Help > Contents and Index)");

    CdRipPipeline(Sonarch& app, MMCDReaderX& reader, CdModes& modes, QObject* parent = nullptr);
    ~CdRipPipeline() override;

    // The CD branch of StartQueueItem: extracts the selected (else the first) queue entry.
    void StartExtraction();
    // Stop: asks the reader and the MP3 encoder to end and returns at once; their ends report
    // the stop.
    void AbortExtract();
    // The media encoder finished a CD-to-WMA track (its archive stopped).
    void WMEncComplete();
    // The path of the CD-to-WMA track being encoded.
    QString FinishedCdTrackFile() const { return outputPath_; }

    // The file a queue row becomes: base name without folder and ext (".WAV", ".MP3", ".WMA").
    // Looked-up titles come from a server: path separators, the other characters a file name
    // cannot hold, control characters and "." / ".." never reach the file system; an empty or
    // reserved title takes the track number instead.
    static QString OutputName(const QString& row, bool lookupRows, int trackNumber, const QString& trackTitle,
                              const QString& ext);
    QString RipWavName() const { return ripWavName_; }
    bool busy() const { return stage_ != Idle; }

Q_SIGNALS:
    void progressChanged(int widthTwips);    // Shape1
    void statusChanged(const QString& text); // lblTrackProgress
    void elapsedText(const QString& text);   // lblBladeEncTime; empty hides it

private:
    enum Stage { Idle, Extracting, Normalizing, Encoding };

    void onTick();
    void onExtracted();
    void afterNormalize();
    void handOff();
    void onMp3Finished(bool ok, const QString& error);
    // The tag texts of the track just ripped, for an MP3's tag and a WMA's alike.
    Id3v1Tag trackTag() const;
    void tagMp3(const QString& path);
    void nextOrEnd();
    void endWavBatch(bool stopped);
    void endMp3Batch(bool stopped);
    void endWmaBatch(bool stopped);
    // A failure stops the batch with a message; the mode stays on for another Play.
    void failBatch(const QString& text, const QString& title);
    void idle();
    void light(bool green);
    QString modeTitle() const;
    QString outputFolderText() const;

    Sonarch& app_;
    MMCDReaderX& reader_;
    CdModes& modes_;
    Mp3enc2 mp3_;
    EncoderProcess lame_;
    QTimer timer_;
    QTimer encodeTimer_;
    qint64 encodeStarted_ = 0;
    Stage stage_ = Idle;
    bool extractFailed_ = false;
    QString extractError_;
    int retryCount_ = 0;
    int trackNumber_ = 0;
    int trackLengthFrames_ = 0;
    QString row_;
    QString ripWavName_;
    QString workPath_;
    QString outputPath_;
    bool existed_ = false;
};

} // namespace sonarch
