/*
 * Encodes the queue's WAV entries to MP3 one by one, driven by signals instead of a loop.
 * StartWavToMp3() prepares one entry and hands it to the built-in encoder or the outside program;
 * both report to onFinished(), which tags a good file and then either selects the next entry and
 * calls StartWavToMp3() again or calls endBatch(). skipEntry() does the same stepping for an entry
 * left out. running_ covers one encode, while filesMade_ counts across the batch.
 */
#include "encoding/Mp3Batch.h"

#include "app/Sonarch.h"
#include "encoding/ConvertFromFile.h"
#include "encoding/EncoderModes.h"
#include "encoding/Mp3Tagging.h"
#include "encoding/WmEncoding.h"
#include "encoding/WmEncodingJobs.h"
#include "jukebox/FolderBrowser.h"
#include "jukebox/Jukebox.h"
#include "jukebox/PlayerControl.h"
#include "jukebox/SongQueue.h"
#include "jukebox/SongQueueFiles.h"
#include "platform/CaseInsensitivePath.h"
#include "platform/Mp3Play.h"
#include "platform/Prompter.h"
#include "songinfo/TagOperations.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

namespace sonarch {

Mp3Batch::Mp3Batch(Sonarch& app, EncoderModes& modes, QObject* parent)
    : QObject(parent), app_(app), modes_(modes) {
    encoder_.setBitRate(128000);
    encoder_.setSampleRate(44100);
    connect(&encoder_, &Mp3enc2::EncodeProgress, this, &Mp3Batch::onProgress);
    // The lambda asks the encoder for its outcome, so both encoders end in the same onFinished(ok,
    // error) call.
    connect(&encoder_, &Mp3enc2::EncodeFinished, this,
            [this] { onFinished(encoder_.lastSucceeded(), encoder_.lastError()); });
    connect(&process_, &EncoderProcess::finished, this, &Mp3Batch::onFinished);
    programTimer_.setInterval(100);
    connect(&programTimer_, &QTimer::timeout, this,
            [this] { Q_EMIT elapsedText(programTimeText(programChoice_, started_.elapsed() / 1000.0)); });
}

int Mp3Batch::leadingNumber(const QString& text) {
    // The pattern is anchored at the start: " 96 Kbps" gives 96 and "Kbps 96" gives 0. A number
    // too large for int also comes out as 0, so callers can treat 0 as no usable rate.
    static const QRegularExpression number(QStringLiteral("^\\s*(\\d+)"));
    const auto match = number.match(text);
    return match.hasMatch() ? match.captured(1).toInt() : 0;
}

QString Mp3Batch::programTimeText(int choice, double seconds) {
    static const char* const names[] = {"", "Blade", "Lame", "Xing"};
    // A choice outside 1 to 3 falls back to "Lame", which also keeps the array index in range. The
    // prefix " Time.....  " is 12 characters long, so mid(12) below leaves just the clock.
    const QString name = choice >= 1 && choice <= 3 ? QLatin1String(names[choice]) : QStringLiteral("Lame");
    // The built-in encoder's text is " Time.....  mm:ss"; the programs' keep its minutes and seconds.
    return QStringLiteral(" Using ") + name + QStringLiteral(" ......Time  ") +
           Mp3Progress::elapsedText(seconds).mid(12);
}

void Mp3Batch::StartWavToMp3() {
    ProgramState& state = app_.state();
    if (running_)
        return;
    SongQueue& queue = app_.jukebox().queue();
    if (queue.count() == 0) {
        // The start has no check of its own; an empty batch gets the conversion's box.
        Prompter::current().message(ConvertFromFile::kNothingToEncode, QStringLiteral("Play"));
        return;
    }
    // The index is used below to read state.queue, so one that is out of range goes back to the
    // first entry, and the queue's selection moves with it.
    if (state.QueueIndex < 0 || state.QueueIndex >= queue.count()) {
        state.QueueIndex = 0;
        queue.select(0);
    }
    // A stop of an earlier batch must not end this one after its first file.
    state.StopRequested = false;
    const QueueEntry entry = state.queue[state.QueueIndex];
    // Kept for onFinished(), which uses it as the tag's title when the track row has none.
    entryText_ = entry.title;
    if (state.OutputFolder.isEmpty())
        state.OutputFolder = state.CurrentFolder;
    const QString input = CaseInsensitivePath::resolve(entry.folder, entry.title + QStringLiteral(".WAV"));
    // The encoder panel's bit-rate list (GetKBPS) is the one place the rate is chosen.
    const BitRateList& rates = app_.wmEncoding().jobs().bitRateList();
    // With no row selected, or a row without a leading number, listed is 0 and the rate falls back
    // to 128.
    const int listed = rates.Selected >= 0 && rates.Selected < rates.Rows.size()
                           ? leadingNumber(rates.Rows.at(rates.Selected))
                           : 0;
    const int kbps = listed > 0 ? listed : 128;
    encoder_.setVbr(vbr_);
    encoder_.setBitRate(kbps);

    // The question comes before anything is opened; the old file stays until a new one is
    // complete, and a No leaves it and this entry alone.
    output_ = CaseInsensitivePath::resolve(state.OutputFolder, entry.title + QStringLiteral(".MP3"));
    if (QFile::exists(output_)) {
        if (Prompter::current().message(kOverwriteQuestion, QStringLiteral("Convert"), MsgButtons::YesNo,
                                        MsgIcon::Warning) != MsgAnswer::Yes) {
            skipEntry();
            return;
        }
        app_.player().MP3().CloseFile(); // it may still hold the file
    }
    WavInfo wav;
    // This check serves both encoders. An unreadable file costs only its own entry, since
    // skipEntry() goes on to the next one.
    if (!readWavInfo(input, wav)) {
        Prompter::current().message(
            QStringLiteral("Encoding failed..... not a WAV file this encoder can read: ") +
                QDir::toNativeSeparators(input),
            QStringLiteral("Encoding"), MsgButtons::Ok, MsgIcon::Critical);
        skipEntry();
        return;
    }

    started_.start();
    // Matches the progressPercent(0) sent below, so onProgress() stays quiet until the percentage
    // leaves 0.
    lastPercent_ = 0;
    // 0 is the built-in encoder; other values are cast to EncoderProcess::Choice. Blade (1) and
    // Xing (3) resolve to no program and so end in the message below.
    const int choice = state.config.EncoderChoice;
    if (choice == 0) {
        programChoice_ = 0;
        encoder_.SetFiles(input, output_);
        Q_EMIT elapsedText(QString());
        encoder_.Encode();
    } else {
        const auto result = process_.start(EncoderProcess::Choice(choice), state.ProgramFolder, state.config,
                                           kbps, input, output_);
        if (result != EncoderProcess::StartResult::Started) {
            // The batch waits at this entry until the user stops it or leaves the mode.
            Prompter::current().message(
                QStringLiteral("Encoder not installed - install the lame package (Debian: apt install lame)"),
                QStringLiteral("Sonarch"));
            return;
        }
        // Remembered past the encode: endBatch() picks its wording from it and decides whether to
        // leave the encoder mode.
        programChoice_ = choice;
        Q_EMIT elapsedText(programTimeText(choice, 0));
        programTimer_.start();
    }
    // The early returns above do not set this, so a refused start does not block the next call.
    running_ = true;
    Q_EMIT activityLightGreen(true);
    Q_EMIT progressPercent(0);
    Q_EMIT trackProgressText(QStringLiteral("Encoding to MP3"));
}

void Mp3Batch::skipEntry() {
    ProgramState& state = app_.state();
    SongQueue& queue = app_.jukebox().queue();
    const int row = state.QueueIndex;
    // In a queue of three, rows 0 and 1 move on and row 2 does not. StartWavToMp3() may come
    // straight back here, so a run of skipped entries nests one call deeper for each.
    if (row < queue.count() - 1 && !state.StopRequested) {
        queue.select(row + 1);
        state.QueueIndex = row + 1;
        StartWavToMp3();
        return;
    }
    // With nothing made there is no closing message, and the queue and mode stay as they are.
    if (filesMade_ > 0)
        endBatch(false, QString());
}

void Mp3Batch::CheckForBlade() {
    // Set before the encode is ended: terminate() waits for the program, and onFinished() runs
    // during that wait and has to see the flag to treat the ending as a stop. With nothing
    // running, the flag lasts only until the next StartWavToMp3() clears it.
    app_.state().StopRequested = true;
    if (process_.isRunning())
        process_.terminate();
    else if (encoder_.isEncoding())
        encoder_.AbortEncode();
}

void Mp3Batch::onProgress(qint64 done) {
    const qint64 total = encoder_.ProgressTotal();
    // Without a known total no percentage can be formed, so the elapsed time is shown instead.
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
    // Has to be cleared before the StartWavToMp3() call below, which returns at once while it is
    // set.
    running_ = false;
    programTimer_.stop();
    ProgramState& state = app_.state();
    Q_EMIT activityLightGreen(false);
    state.modes.EncodeJobActive = false;
    // Once the mode has been left, the finished file gets no tag and the queue does not advance.
    if (!state.modes.WavToMp3Mode && !state.modes.CdToMp3Mode)
        return;
    if (ok) {
        ++filesMade_;
        // The genre chosen in the TAG Info dialog (or the disc lookup's).
        const int genre = app_.player().tags().GetGenreNumber(state.cd);
        Mp3Tagging::TagSource source{&state.cd, 0, true, entryText_, trackTitleBase_, genre};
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
    // A stopped encode also arrives with ok false, so it counts as a failure only when no stop was
    // requested.
    endBatch(!ok && !state.StopRequested, error);
}

void Mp3Batch::endBatch(bool failed, const QString& error) {
    ProgramState& state = app_.state();
    // An outside program's batch has words of its own (the output folder with its final "/")
    // and leaves the encoder mode on until the user quits it; the built-in encoder's ends it.
    const bool outside = programChoice_ != 0;
    filesMade_ = 0;
    encoder_.SetFiles(QStringLiteral("rem.wav"), QStringLiteral("rem.old"));
    QString folder = QDir::toNativeSeparators(state.OutputFolder);
    // An outside batch shows the folder with exactly one closing "/" added if needed; the built-in
    // one drops it, so "/music/" becomes "/music". The size test keeps the root "/" from turning
    // into an empty text.
    if (outside) {
        if (!folder.endsWith(QLatin1Char('/')))
            folder += QLatin1Char('/');
        Q_EMIT elapsedText(QString());
    } else if (folder.size() > 1 && folder.endsWith(QLatin1Char('/'))) {
        folder.chop(1);
    }
    QString text;
    MsgIcon icon = MsgIcon::Information;
    if (failed) {
        // A failed encode is never reported as done: the batch stops at that file.
        text = QStringLiteral("Encoding failed..... ") + error;
        icon = MsgIcon::Critical;
    } else if (outside) {
        text = (state.StopRequested ? QStringLiteral("Encoding stopped....Files saved in ")
                                    : QStringLiteral("Encoding complete....Files saved in ")) +
               folder;
    } else if (state.StopRequested) {
        text = QStringLiteral("Encoding stopped..... Files saved in ") + folder;
    } else {
        text = QStringLiteral("Encoding complete.... Files saved in ") + folder;
    }
    // Cleared only after the message text has been chosen, because the wording depends on it.
    state.StopRequested = false;
    Prompter::current().message(text, QStringLiteral("Encoding"), MsgButtons::Ok, icon);
    // Stays set while the file type, queue and folder are switched over, and through
    // QuitEncoderMode(). An early return added before the last line would leave it set.
    state.modes.SuppressTypeSwitch = true;
    if (outside)
        QDir::setCurrent(state.ProgramFolder);
    state.SavedPlayFileType.clear();
    state.config.PlayFileType = QStringLiteral("*.MP3");
    app_.setCaption(QStringLiteral("Sonarch - File Type : MP3   "));
    app_.jukebox().queue().ClearQueue();
    app_.jukebox().files().LoadSongQueue();
    app_.jukebox().browser().LoadFolder();
    if (!outside)
        modes_.QuitEncoderMode();
    state.modes.SuppressTypeSwitch = false;
}

} // namespace sonarch
