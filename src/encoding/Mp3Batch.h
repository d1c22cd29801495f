#pragma once

#include "encoding/EncoderProcess.h"
#include "encoding/Mp3enc2.h"

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

namespace sonarch {

class Sonarch;
class EncoderModes;

// The WAV-to-MP3 batch: the song queue's entries are encoded one after another from the
// selected one, each into the output folder, by the built-in encoder or the outside `lame`
// (the configuration's EncoderChoice, read at every start). A finished file gets its ID3v1
// tag; the last one ends the batch with its message, the MP3 queue and the return to the
// player. An MP3 that already exists is replaced only after a Yes, and only by a finished file.
class Mp3Batch : public QObject {
    Q_OBJECT
public:
    Mp3Batch(Sonarch& app, EncoderModes& modes, QObject* parent = nullptr);

    Mp3enc2& encoder() { return encoder_; }
    EncoderProcess& process() { return process_; }

    // The encoder panel's VBR list index and "Track start title" text (the CD modes read them too).
    void setVbrIndex(int index) { vbr_ = index; }
    int vbrIndex() const { return vbr_; }
    void setTrackTitleBase(const QString& text) { trackTitleBase_ = text; }
    QString trackTitleBase() const { return trackTitleBase_; }

    // Starts the queue's current entry (the player's Play in WAV-to-MP3 mode). Does nothing
    // while a file is being encoded.
    void StartWavToMp3();
    // Stop: ends the running encode; the batch ends after it with "stopped".
    void CheckForBlade();
    bool isRunning() const { return running_; }

    // The number at the start of the bit-rate text ("128 Kbps" gives 128); 0 when none.
    static int leadingNumber(const QString& text);
    // The elapsed-time text of an outside program (" Using Lame ......Time  mm:ss").
    static QString programTimeText(int choice, double seconds);

    static inline const QString kOverwriteQuestion = QStringLiteral("File already exists - overwrite?");

Q_SIGNALS:
    void progressPercent(int percent);
    void elapsedText(const QString& text);
    void activityLightGreen(bool green);
    void trackProgressText(const QString& text);

private:
    void onProgress(qint64 done);
    void onFinished(bool ok, const QString& error);
    // Leaves the current entry unencoded: the next one starts, or the batch ends when files
    // were already made, or (nothing made) the mode waits at this entry.
    void skipEntry();
    void endBatch(bool failed, const QString& error);

    Sonarch& app_;
    EncoderModes& modes_;
    Mp3enc2 encoder_;
    EncoderProcess process_;
    int vbr_ = 0;
    QString trackTitleBase_ = QStringLiteral("Track");
    bool running_ = false;
    int filesMade_ = 0; // in this batch
    int programChoice_ = 0;
    int lastPercent_ = 0;
    QString entryText_;
    QString output_;
    QElapsedTimer started_;
    QTimer programTimer_; // the outside program's elapsed time, every 100 ms
};

} // namespace sonarch
