#pragma once

#include "app/state/ConfigOptions.h"

#include <QObject>
#include <QProcess>
#include <QString>
#include <QStringList>

namespace sonarch {

// An outside MP3 encoder program run as a process. Only Lame has a Linux program (`lame`);
// Blade and Xing find nothing. The program is started with an argument list (never a shell
// line), its input is checked to be a real WAV first (lame takes any file named .wav as raw
// audio and succeeds) and its output is checked to be an MP3 afterwards.
class EncoderProcess : public QObject {
    Q_OBJECT
public:
    enum class Choice { Blade = 1, Lame = 2, Xing = 3 };
    enum class StartResult { Started, NotInstalled, NotAWav };

    explicit EncoderProcess(QObject* parent = nullptr);
    ~EncoderProcess() override;

    // The program of a choice: an executable "lame" in the program folder, else on PATH.
    // Empty for Blade and Xing, and when Lame is not there.
    static QString findProgram(Choice choice, const QString& programFolder);
    // Lame's arguments from the encoder settings: bit rate or VBR quality, channel mode,
    // fast, copyright, silent, then the input and output paths.
    static QStringList lameArguments(const ConfigOptions& config, int kbps, const QString& wav,
                                     const QString& mp3);

    StartResult start(Choice choice, const QString& programFolder, const ConfigOptions& config, int kbps,
                      const QString& wav, const QString& mp3);
    bool isRunning() const { return process_.state() != QProcess::NotRunning; }
    // Ends the running program and waits for it (Stop); its incomplete work file is deleted.
    void terminate();

    QString outputFile() const { return mp3_; }
    // The program and arguments of the last start.
    QStringList lastArguments() const { return arguments_; }

Q_SIGNALS:
    // The program ended: ok when it exited normally with 0 and left an MP3 behind.
    void finished(bool ok, const QString& error);

private:
    void onFinished(int exitCode, QProcess::ExitStatus status);

    QProcess process_;
    QString mp3_;
    QString work_;
    QStringList arguments_;
    bool terminated_ = false;
};

// Whether a file starts like an MP3 (an ID3v2 tag or an MPEG audio frame sync).
bool looksLikeMp3(const QString& path);

} // namespace sonarch
