#pragma once

#include "encoding/EncoderProcess.h"
#include "encoding/Mp3enc2.h"

#include <QElapsedTimer>
#include <QObject>

namespace sonarch {

class Sonarch;
class EncoderModes;

// The WAV-to-MP3 batch: the song queue's entries are encoded one after another from the
// selected one, each into the output folder, by the built-in encoder or the outside `lame`.
// A finished file gets its ID3v1 tag; the last one ends the batch with its message, the MP3
// queue and the return to the player.
class Mp3Batch : public QObject {
    Q_OBJECT
public:
    Mp3Batch(Sonarch& app, EncoderModes& modes, QObject* parent = nullptr);

    Mp3enc2& encoder() { return encoder_; }
    EncoderProcess& process() { return process_; }

    // 0 built-in, 1 Blade, 2 Lame, 3 Xing (the hidden encoder menus' check).
    void setEncoderChoice(int choice) { choice_ = choice; }
    int encoderChoice() const { return choice_; }
    void setBitRateText(const QString& text) { bitRateText_ = text; }
    void setVbrIndex(int index) { vbr_ = index; }
    void setTrackTitleBase(const QString& text) { trackTitleBase_ = text; }
    void setGenre(int genre) { genre_ = genre; }
    // The panel's choices as the CD-to-MP3 rip reads them for each track.
    QString bitRateText() const { return bitRateText_; }
    int vbrIndex() const { return vbr_; }
    QString trackTitleBase() const { return trackTitleBase_; }

    // Starts the queue's current entry (the player's Play in WAV-to-MP3 mode).
    void StartWavToMp3();
    // Stop: ends the running encode; the batch ends after it with "stopped".
    void CheckForBlade();
    bool isRunning() const { return running_; }

    // The number at the start of the bit-rate text ("128 Kbps" gives 128); 0 when none.
    static int leadingNumber(const QString& text);

Q_SIGNALS:
    void progressPercent(int percent);
    void elapsedText(const QString& text);
    void activityLightGreen(bool green);
    void trackProgressText(const QString& text);

private:
    void onProgress(qint64 done);
    void onFinished(bool ok, const QString& error);
    void endBatch(bool failed, const QString& error);

    Sonarch& app_;
    EncoderModes& modes_;
    Mp3enc2 encoder_;
    EncoderProcess process_;
    int choice_ = 0;
    QString bitRateText_ = QStringLiteral("128 Kbps");
    int vbr_ = 0;
    QString trackTitleBase_ = QStringLiteral("Track");
    int genre_ = -1;
    bool running_ = false;
    int lastPercent_ = 0;
    QString entryText_;
    QString output_;
    QElapsedTimer started_;
};

} // namespace sonarch
