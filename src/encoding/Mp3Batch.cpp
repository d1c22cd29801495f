#include "encoding/Mp3Batch.h"

#include "app/Sonarch.h"
#include "encoding/EncoderModes.h"
#include "encoding/Mp3Tagging.h"
#include "jukebox/FolderBrowser.h"
#include "jukebox/Jukebox.h"
#include "jukebox/SongQueue.h"
#include "jukebox/SongQueueFiles.h"
#include "platform/Prompter.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

namespace sonarch {

Mp3Batch::Mp3Batch(Sonarch& app, EncoderModes& modes, QObject* parent)
    : QObject(parent), app_(app), modes_(modes) {
    encoder_.setBitRate(128000);
    encoder_.setSampleRate(44100);
    connect(&encoder_, &Mp3enc2::EncodeProgress, this, &Mp3Batch::onProgress);
    connect(&encoder_, &Mp3enc2::EncodeFinished, this,
            [this] { onFinished(encoder_.lastSucceeded(), encoder_.lastError()); });
    connect(&process_, &EncoderProcess::finished, this, &Mp3Batch::onFinished);
}

int Mp3Batch::leadingNumber(const QString& text) {
    static const QRegularExpression number(QStringLiteral("^\\s*(\\d+)"));
    const auto match = number.match(text);
    return match.hasMatch() ? match.captured(1).toInt() : 0;
}

void Mp3Batch::StartWavToMp3() {
    ProgramState& state = app_.state();
    if (running_ || state.QueueIndex < 0 || state.QueueIndex >= state.queue.size())
        return;
    // A stop of an earlier batch must not end this one after its first file.
    state.StopRequested = false;
    const QueueEntry entry = state.queue[state.QueueIndex];
    entryText_ = entry.title;
    if (state.OutputFolder.isEmpty())
        state.OutputFolder = state.CurrentFolder;
    const QString input = entry.folder + entry.title + QStringLiteral(".WAV");
    output_ = state.OutputFolder + entry.title + QStringLiteral(".MP3");
    const int kbps = leadingNumber(bitRateText_);
    started_.start();
    lastPercent_ = 0;
    if (choice_ == 0) {
        encoder_.setVbr(vbr_);
        encoder_.setBitRate(kbps);
        encoder_.SetFiles(input, output_);
        encoder_.Encode();
    } else {
        const auto result = process_.start(EncoderProcess::Choice(choice_), state.ProgramFolder, state.config,
                                           kbps, input, output_);
        if (result == EncoderProcess::StartResult::NotInstalled) {
            Prompter::current().message(
                QStringLiteral("Encoder not installed - install the lame package (Debian: apt install lame)"),
                QStringLiteral("Sonarch"));
            return;
        }
        if (result == EncoderProcess::StartResult::NotAWav) {
            Prompter::current().message(QStringLiteral("Not a WAV file: ") + input,
                                        QStringLiteral("Encoding"), MsgButtons::Ok, MsgIcon::Critical);
            return;
        }
    }
    running_ = true;
    Q_EMIT activityLightGreen(true);
    Q_EMIT progressPercent(0);
    Q_EMIT trackProgressText(QStringLiteral("Encoding to MP3"));
}

void Mp3Batch::CheckForBlade() {
    app_.state().StopRequested = true;
    if (process_.isRunning())
        process_.terminate();
    else if (encoder_.isEncoding())
        encoder_.AbortEncode();
}

void Mp3Batch::onProgress(qint64 done) {
    const qint64 total = encoder_.ProgressTotal();
    if (total <= 0) {
        Q_EMIT elapsedText(Mp3Progress::elapsedText(started_.elapsed() / 1000.0));
        return;
    }
    const int percent = Mp3Progress::wholePercent(done, total);
    if (percent != lastPercent_) {
        lastPercent_ = percent;
        Q_EMIT progressPercent(percent);
    }
}

void Mp3Batch::onFinished(bool ok, const QString& error) {
    running_ = false;
    ProgramState& state = app_.state();
    Q_EMIT activityLightGreen(false);
    state.modes.EncodeJobActive = false;
    if (!state.modes.WavToMp3Mode && !state.modes.CdToMp3Mode)
        return;
    if (ok) {
        Mp3Tagging::TagSource source{&state.cd, 0, true, entryText_, trackTitleBase_, genre_};
        Mp3Tagging::finishedTag(source).writeToFile(output_);
    }
    SongQueue& queue = app_.jukebox().queue();
    const int row = state.QueueIndex;
    if (ok && !state.StopRequested && row < queue.count() - 1) {
        queue.select(row + 1);
        state.QueueIndex = row + 1;
        StartWavToMp3();
        return;
    }
    endBatch(!ok && !state.StopRequested, error);
}

void Mp3Batch::endBatch(bool failed, const QString& error) {
    ProgramState& state = app_.state();
    encoder_.SetFiles(QStringLiteral("rem.wav"), QStringLiteral("rem.old"));
    QString folder = QDir::toNativeSeparators(state.OutputFolder);
    if (folder.size() > 1 && folder.endsWith(QLatin1Char('/')))
        folder.chop(1);
    QString text;
    MsgIcon icon = MsgIcon::Information;
    if (failed) {
        // A failed encode is never reported as done: the batch stops at that file.
        text = QStringLiteral("Encoding failed..... ") + error;
        icon = MsgIcon::Critical;
    } else if (state.StopRequested) {
        text = QStringLiteral("Encoding stopped..... Files saved in ") + folder;
    } else {
        text = QStringLiteral("Encoding complete.... Files saved in ") + folder;
    }
    state.StopRequested = false;
    Prompter::current().message(text, QStringLiteral("Encoding"), MsgButtons::Ok, icon);
    state.modes.SuppressTypeSwitch = true;
    state.SavedPlayFileType.clear();
    state.config.PlayFileType = QStringLiteral("*.MP3");
    app_.setCaption(QStringLiteral("Sonarch - File Type : MP3   "));
    app_.jukebox().queue().ClearQueue();
    app_.jukebox().files().LoadSongQueue();
    app_.jukebox().browser().LoadFolder();
    modes_.QuitEncoderMode();
    state.modes.SuppressTypeSwitch = false;
}

} // namespace sonarch
