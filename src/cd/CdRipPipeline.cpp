/*
 * Rips the queued CD tracks one after another: a track is extracted to a WAV work file, normalised
 * if set, then moved into place or encoded to MP3 or WMA and tagged. The work is asynchronous, and
 * stage_ tells which result is awaited; a result that comes in another stage does not move the
 * batch on. Control runs from StartExtraction through onExtracted, afterNormalize and handOff to
 * onMp3Finished or WMEncComplete, then nextOrEnd picks the next row or ends the batch. Stop is a
 * flag in the program state, read at these points.
 */
#include "cd/CdRipPipeline.h"

#include "app/Sonarch.h"
#include "cd/CdModes.h"
#include "encoding/Mp3Batch.h"
#include "encoding/Mp3Tagging.h"
#include "encoding/WmEncoding.h"
#include "jukebox/FolderBrowser.h"
#include "jukebox/Jukebox.h"
#include "jukebox/PlayerControl.h"
#include "jukebox/SongQueue.h"
#include "jukebox/SongQueueFiles.h"
#include "platform/CaseInsensitivePath.h"
#include "platform/CddbTagger.h"
#include "platform/MMCDReaderX.h"
#include "platform/OutputWorkFile.h"
#include "platform/Prompter.h"
#include "songinfo/TagOperations.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMetaObject>
#include <QPointer>

#include <cmath>
#include <thread>

namespace sonarch {

namespace {

// The header of a plain PCM WAV file: 12 bytes of RIFF header, 24 of format chunk and 8 of data
// chunk header.
constexpr int kWavHeaderBytes = 44;

// 7 becomes "07"; a number of three digits is not cut.
QString twoDigits(int n) {
    return QStringLiteral("%1").arg(n, 2, 10, QChar('0'));
}

// Tests the whole name, ignoring case and outer blanks: "con" and "LPT1" match, "Console" and
// "COM10" do not. The caller passes the name without its extension.
bool reservedName(const QString& name) {
    // Names other systems refuse; a disc copied there later must not lose a track.
    static const QStringList reserved{QStringLiteral("CON"), QStringLiteral("PRN"), QStringLiteral("AUX"),
                                      QStringLiteral("NUL")};
    const QString upper = name.trimmed().toUpper();
    if (reserved.contains(upper))
        return true;
    return upper.size() == 4 &&
           (upper.startsWith(QLatin1String("COM")) || upper.startsWith(QLatin1String("LPT"))) &&
           upper[3].isDigit();
}

} // namespace

// Connects the reader, the modes and both MP3 encoders to the slots that carry a track from one
// stage to the next.
CdRipPipeline::CdRipPipeline(Sonarch& app, MMCDReaderX& reader, CdModes& modes, QObject* parent)
    : QObject(parent), app_(app), reader_(reader), modes_(modes) {
    timer_.setInterval(250);
    connect(&timer_, &QTimer::timeout, this, &CdRipPipeline::onTick);
    encodeTimer_.setInterval(250);
    // The outside program's elapsed time; the media encoder's jobs draw their own progress.
    connect(&encodeTimer_, &QTimer::timeout, this, [this] {
        if (lame_.isRunning()) {
            const double seconds = (QDateTime::currentMSecsSinceEpoch() - encodeStarted_) / 1000.0;
            Q_EMIT elapsedText(Mp3Batch::programTimeText(app_.state().config.EncoderChoice, seconds));
        }
    });
    // Only notes the failure. onExtracted acts on it, so a failed track takes the same way out as
    // a finished one.
    connect(&reader_, &MMCDReaderX::ExtractError, this, [this](const QString& message) {
        extractFailed_ = true;
        extractError_ = message;
    });
    connect(&reader_, &MMCDReaderX::TrackExtracted, this, &CdRipPipeline::onExtracted);
    // Leaving the mode ends the track in hand; the reader and the encoder wind down behind it.
    connect(&modes_, &CdModes::modeChanged, this, [this] {
        // The signal also comes on entering a mode, which needs nothing here. A batch that ends
        // normally has set stage_ to Idle before it leaves the mode, so it stops here too.
        if (modes_.cdModeOn() || stage_ == Idle)
            return;
        AbortExtract();
        if (!workPath_.isEmpty())
            QFile::remove(workPath_);
        // With stage_ back at Idle, a finish signal that still comes from the aborted work is
        // ignored.
        idle();
        app_.player().setFoldersEnabled(true);
    });
    connect(&mp3_, &Mp3enc2::EncodeProgress, this, [this](qint64 done) {
        // A total of 0 means the length is unknown, so the bar stays where it is. With 100 of 400
        // done it stands at a quarter of kProgressBarWidth.
        const qint64 total = mp3_.ProgressTotal();
        if (total > 0)
            Q_EMIT progressChanged(
                int(std::lround(double(kProgressBarWidth) * double(done) / double(total))));
    });
    connect(&mp3_, &Mp3enc2::EncodeFinished, this,
            [this] { onMp3Finished(mp3_.lastSucceeded(), mp3_.lastError()); });
    // Both the built-in encoder and the outside program end in onMp3Finished, so tagging and the
    // move to the next track exist once.
    connect(&lame_, &EncoderProcess::finished, this, &CdRipPipeline::onMp3Finished);
}

CdRipPipeline::~CdRipPipeline() = default;

// A lookup row gives its title: "AC/DC  03:25/07 " becomes "AC-DC.MP3". A plain row has no title,
// so the base text and the track number are used: "Track" and 7 give "Track07.MP3".
QString CdRipPipeline::OutputName(const QString& row, bool lookupRows, int trackNumber,
                                  const QString& trackTitle, const QString& ext) {
    QString name = lookupRows ? CdModes::TitleOf(row) : trackTitle + twoDigits(trackNumber);
    // The slash would be taken as a folder separator; the others are refused by file systems a rip
    // may be copied to.
    for (QChar c : QStringLiteral("/:;?<>*\"|\\"))
        name.replace(c, QLatin1Char('-'));
    for (QChar& c : name) {
        if (c.category() == QChar::Other_Control)
            c = QLatin1Char(' ');
    }
    // A file name holds 255 bytes: long titles in other scripts are cut by their UTF-8 length.
    while (name.toUtf8().size() > 240)
        name.chop(1);
    // chop removes one UTF-16 unit and can leave the first half of a pair, which is no character
    // by itself. The limit of 240 leaves room for additions: " 07" and ".WAV" make 247.
    if (!name.isEmpty() && name.back().isHighSurrogate())
        name.chop(1);
    // A title that is blank, "." or ".." cannot name a file, so the base and number replace it. A
    // reserved title keeps its text and gets the number: "CON" on track 4 becomes "CON 04".
    const QString bare = name.trimmed();
    if (bare.isEmpty() || bare == QLatin1String(".") || bare == QLatin1String(".."))
        name =
            (trackTitle.trimmed().isEmpty() ? QStringLiteral("Track") : trackTitle) + twoDigits(trackNumber);
    else if (reservedName(bare))
        name += QLatin1Char(' ') + twoDigits(trackNumber);
    return name + ext;
}

// Meant for use while a CD mode is on: with neither the WAV nor the MP3 flag set, the answer is
// WMA.
QString CdRipPipeline::modeTitle() const {
    const EncodeModeFlags& m = app_.state().modes;
    return m.CdToWavChecked ? QStringLiteral("CD to WAV")
           : m.CdToMp3Mode  ? QStringLiteral("CD to MP3")
                            : QStringLiteral("CD to WMA");
}

// For messages: "/music/" is shown as "/music". The size test keeps the root folder "/" from
// becoming empty.
QString CdRipPipeline::outputFolderText() const {
    QString folder = app_.state().OutputFolder;
    if (folder.size() > 1 && folder.endsWith(QLatin1Char('/')))
        folder.chop(1);
    return folder;
}

// Starts the selected row. It is reached from the player's Play, from nextOrEnd for the following
// track and from onExtracted for a repeated read, so stage_ has to be Idle before a call that is
// meant to take effect.
void CdRipPipeline::StartExtraction() {
    ProgramState& s = app_.state();
    SongQueue& queue = app_.jukebox().queue();
    if (queue.count() == 0) {
        Prompter::current().message(QStringLiteral("No tracks in song queue"), QStringLiteral("Play"),
                                    MsgButtons::Ok, MsgIcon::Warning);
        return;
    }
    if (stage_ != Idle)
        return; // Play while a rip runs changes nothing
    // After a mode was left in mid-track, stage_ is Idle at once while the reader may still be
    // winding down. It cannot take a second track until then.
    if (reader_.Extracting()) {
        Prompter::current().message(
            QStringLiteral("The CD drive is still finishing the last track. Press Play again in a moment."),
            modeTitle(), MsgButtons::Ok, MsgIcon::Information);
        return;
    }
    if (queue.selectedRow() < 0)
        queue.select(0);
    const int row = std::max(queue.selectedRow(), 0);
    s.QueueIndex = row;
    // Filled only when empty, so a folder that is already set stays the target for the tracks that
    // follow.
    if (s.OutputFolder.isEmpty())
        s.OutputFolder = s.CurrentFolder;
    // A copy of the row's text, because the tags are made from it after the encode, by when the
    // queue may have changed.
    row_ = queue.entry(row).title;
    const bool lookup = s.CddbTitlesPresent;
    trackNumber_ = CdModes::TrackNumberOf(row_, lookup);
    // Track 5 is entry 4 of the reader's list. A number outside the list gives length 0, and
    // onTick then shows an empty bar.
    const int index = trackNumber_ - 1;
    trackLengthFrames_ = index >= 0 && index < reader_.Tracks().size()
                             ? reader_.TrackLength(reader_.Tracks()[index].TrackId)
                             : 0;
    light(true);
    Q_EMIT progressChanged(0);
    Q_EMIT elapsedText(QString());
    Q_EMIT statusChanged(QStringLiteral("Extracting track ") + QString::number(trackNumber_));

    const QString ext = s.modes.CdToWavChecked ? QStringLiteral(".WAV")
                        : s.modes.CdToMp3Mode  ? QStringLiteral(".MP3")
                                               : QStringLiteral(".WMA");
    const QString base = app_.mp3Batch().trackTitleBase();
    QString name = OutputName(row_, lookup, trackNumber_, base, ext);
    // Plain rows already differ by their number; lookup titles can repeat.
    if (lookup) {
        // Two tracks of one title must not land in one file.
        int same = 0;
        for (int i = 0; i < s.TitleList.size(); ++i) {
            const QString other = s.TitleList[i];
            if (!other.isEmpty() && OutputName(other, true, CdModes::TrackNumberOf(other, true), base, ext)
                                            .compare(name, Qt::CaseInsensitive) == 0)
                ++same;
        }
        // The count includes this track's own row, so more than 1 is a clash. The number goes in
        // before the extension: two tracks called "Intro", 1 and 9, become "Intro 01.MP3" and
        // "Intro 09.MP3". The comparison ignores case, so "INTRO" clashes as well.
        if (same > 1)
            name.insert(name.size() - ext.size(), QLatin1Char(' ') + twoDigits(trackNumber_));
    }
    outputPath_ = CaseInsensitivePath::resolve(s.OutputFolder, name);
    if (s.modes.CdToWavChecked)
        ripWavName_ = outputPath_;

    // Checked before the drive starts, so a folder that cannot take the file is reported at once
    // and not after the whole track was read.
    const QFileInfo folder(s.OutputFolder);
    if (!folder.isDir() || !folder.isWritable()) {
        failBatch(QStringLiteral("Track %1 cannot be saved: the folder %2 cannot be written to.")
                      .arg(trackNumber_)
                      .arg(outputFolderText()),
                  modeTitle());
        return;
    }
    // Asked while stage_ is still Idle. Skipping relies on that, because the call queued by
    // nextOrEnd returns in any other stage.
    existed_ = QFileInfo::exists(outputPath_);
    if (existed_ &&
        Prompter::current().message(outputPath_ + QStringLiteral(" already exists. Replace it?"), modeTitle(),
                                    MsgButtons::YesNo, MsgIcon::Question) != MsgAnswer::Yes) {
        // No: this track is skipped, the user's file stays as it is.
        nextOrEnd();
        return;
    }
    // The extraction goes to a private work file: a failed or stopped track never leaves a
    // partial file, or a work file, among the user's.
    workPath_ = app_.player().workFiles().path(s.modes.CdToWavChecked ? QStringLiteral("Rip.WAV")
                                                                      : QStringLiteral("Temp.WAV"));
    if (workPath_.isEmpty()) {
        failBatch(
            QStringLiteral("Track %1 cannot be extracted: no folder for the work file.").arg(trackNumber_),
            modeTitle());
        return;
    }
    // A file left from an earlier track would upset the size check in onExtracted, which must
    // measure this extraction alone.
    QFile::remove(workPath_);
    extractFailed_ = false;
    extractError_.clear();
    // Set before the reader starts, so onExtracted accepts the result however soon it comes.
    stage_ = Extracting;
    app_.player().setFoldersEnabled(false);
    reader_.ExtractTrack(index, workPath_);
    timer_.start();
}

// Only asks the workers to stop. The finish slots then clean up and, when Stop was requested, end
// the batch.
void CdRipPipeline::AbortExtract() {
    reader_.AbortExtract();
    if (mp3_.isEncoding())
        mp3_.AbortEncode();
    if (lame_.isRunning())
        lame_.terminate();
}

void CdRipPipeline::onTick() {
    if (trackLengthFrames_ <= 0) { // no length: no bar rather than a division by zero
        Q_EMIT progressChanged(0);
        return;
    }
    // Both positions are in frames of the disc, so the difference is the progress within the
    // track. At 3750 of 15000 frames the bar is a quarter full.
    const double position = reader_.ExtractPosition() - reader_.ExtractStartPosition();
    Q_EMIT progressChanged(int(std::nearbyint(double(kProgressBarWidth) / trackLengthFrames_ * position)));
}

void CdRipPipeline::light(bool green) {
    app_.player().SetActivityLight(green); // the play bar's Ball
}

// The part that the endings share. The work file and the locked folder list are left to the
// caller, as the endings differ in when they deal with them.
void CdRipPipeline::idle() {
    stage_ = Idle;
    timer_.stop();
    encodeTimer_.stop();
    light(false);
    Q_EMIT elapsedText(QString());
}

// Ends the batch on an error but stays in the CD mode with the same row selected, so Play tries
// that track again. The box comes last: events can run while it is open, and by then the state is
// already settled.
void CdRipPipeline::failBatch(const QString& text, const QString& title) {
    idle();
    if (!workPath_.isEmpty())
        QFile::remove(workPath_);
    app_.player().setFoldersEnabled(true);
    Q_EMIT progressChanged(0);
    Q_EMIT statusChanged(QStringLiteral("Stopped....."));
    Prompter::current().message(text, title, MsgButtons::Ok, MsgIcon::Critical);
}

// The order of the tests matters. Leaving the mode and Stop come before the error and length
// tests, since an aborted extraction can also look failed or short and must be neither reported
// nor read again.
void CdRipPipeline::onExtracted() {
    ProgramState& s = app_.state();
    if (stage_ != Extracting)
        return;
    timer_.stop();
    if (!modes_.cdModeOn()) { // the mode was left while the reader wound down
        QFile::remove(workPath_);
        idle();
        return;
    }
    Q_EMIT progressChanged(0);
    light(false);
    const bool wav = s.modes.CdToWavChecked;
    if (s.StopRequested) {
        QFile::remove(workPath_);
        idle();
        // In the MP3 and WMA modes a stop at this point clears the request and keeps the mode and
        // its queue. In CD to WAV it ends the batch and leaves the mode.
        if (!wav) {
            s.StopRequested = false;
            app_.player().setFoldersEnabled(true);
            Q_EMIT statusChanged(QStringLiteral("Stopped....."));
            return;
        }
        endWavBatch(true);
        return;
    }
    // An error named by the reader ends the batch at once; only a short read without one is tried
    // again.
    if (extractFailed_) {
        failBatch(kExtractFailed + QStringLiteral("\n\nTrack %1: %2").arg(trackNumber_).arg(extractError_),
                  QStringLiteral("Ripper"));
        return;
    }
    // A short read is told by the data: fewer bytes than the track holds.
    const qint64 expected = reader_.OutputBytes(reader_.RequestedFrames()) + kWavHeaderBytes;
    // Both the reader's count and the file on disk have to be complete. At 2352 bytes a frame, 10
    // seconds of CD audio (750 frames) need 1,764,000 bytes plus the header, 1,764,044 in all.
    if (reader_.ExtractedFrames() < reader_.RequestedFrames() || QFileInfo(workPath_).size() < expected) {
        QFile::remove(workPath_);
        // Counts the short reads of this track: a limit of 3 would mean three reads in total. The
        // row is still selected, so StartExtraction repeats the same track, but it needs stage_ at
        // Idle to do so.
        if (++retryCount_ < kMaxShortReads) {
            stage_ = Idle;
            StartExtraction();
            return;
        }
        retryCount_ = 0;
        failBatch(QStringLiteral("Error Reading Track"), QStringLiteral("Extract"));
        return;
    }
    // A complete read clears the count, so the next track has its full number of tries.
    retryCount_ = 0;
    if (s.config.NormalizeAfterRip == 1 && !s.modes.CdToWmaChecked) {
        stage_ = Normalizing;
        // The path and the percentage are copied for the worker thread, so a change in Setup
        // during the pass does not affect it.
        const QString file = workPath_;
        const int percent = s.config.NormalizePercent;
        QPointer<CdRipPipeline> self(this);
        Q_EMIT statusChanged(QStringLiteral("Normalize - scanning for peaks....."));
        // Normalising reads and writes the whole track: off the window thread, with progress.
        std::thread([self, file, percent] {
            int lastWidth = -1;
            int lastPhase = -1;
            NormalizeFile(file, percent, [&](int done, int phase) {
                // Scales done from 0 to 100 onto a width of 3165: 20 gives 633.
                const int width = int(std::lround(3165.0 / 100.0 * done));
                // Reports that would not move the bar or change the phase are dropped, so a long
                // track does not flood the window's event queue.
                if (width == lastWidth && phase == lastPhase)
                    return;
                lastWidth = width;
                const bool newPhase = phase != lastPhase;
                lastPhase = phase;
                // Widgets may be touched on the window thread only, so the signals are sent from a
                // queued call there.
                QMetaObject::invokeMethod(
                    self.data(),
                    [self, width, phase, newPhase, percent] {
                        if (!self)
                            return;
                        if (newPhase)
                            Q_EMIT self->statusChanged(
                                phase == 0 ? QStringLiteral("Normalize - scanning for peaks.....")
                                           : QStringLiteral("Normalizing to %1%......").arg(percent));
                        Q_EMIT self->progressChanged(width);
                    },
                    Qt::QueuedConnection);
            });
            // Posted after the last progress report and to the same receiver, so afterNormalize
            // runs once those reports are handled.
            QMetaObject::invokeMethod(
                self.data(),
                [self] {
                    if (self)
                        self->afterNormalize();
                },
                Qt::QueuedConnection);
        }).detach();
        return;
    }
    handOff();
}

// Repeats the mode and Stop tests of onExtracted, because the user can do either while the worker
// thread runs. If the mode was left, the slot in the constructor has already set stage_ to Idle
// and the first test returns.
void CdRipPipeline::afterNormalize() {
    ProgramState& s = app_.state();
    if (stage_ != Normalizing)
        return;
    Q_EMIT progressChanged(0);
    if (!modes_.cdModeOn()) {
        QFile::remove(workPath_);
        idle();
        return;
    }
    if (s.StopRequested) {
        QFile::remove(workPath_);
        idle();
        if (s.modes.CdToWavChecked) {
            endWavBatch(true);
        } else {
            s.StopRequested = false;
            app_.player().setFoldersEnabled(true);
            Q_EMIT statusChanged(QStringLiteral("Stopped....."));
        }
        return;
    }
    handOff();
}

// Takes the complete work file to its target. CD to WAV is finished here; the other modes start an
// encoder and return, and the batch goes on when that encoder reports its end.
void CdRipPipeline::handOff() {
    ProgramState& s = app_.state();
    if (s.modes.CdToWavChecked) {
        // Replaced only now, once the new track is complete (the user said Yes to replacing it).
        if (!OutputWorkFile::moveInto(workPath_, outputPath_)) {
            failBatch(QStringLiteral("Track %1 could not be saved as %2.").arg(trackNumber_).arg(outputPath_),
                      modeTitle());
            return;
        }
        // nextOrEnd queues a call that does nothing unless stage_ is Idle.
        stage_ = Idle;
        nextOrEnd();
        return;
    }
    // Set before an encoder starts, so that its finish is accepted even if it comes at once.
    stage_ = Encoding;
    encodeStarted_ = QDateTime::currentMSecsSinceEpoch();
    light(true);
    Q_EMIT progressChanged(0);
    if (s.modes.CdToMp3Mode) {
        Mp3Batch& batch = app_.mp3Batch();
        const BitRateList& rates = app_.wmEncoding().jobs().bitRateList();
        // No valid selection gives 0, which both encoder branches below replace by 128 kbit/s.
        const int kbps = rates.Selected >= 0 && rates.Selected < rates.Rows.size()
                             ? Mp3Batch::leadingNumber(rates.Rows.at(rates.Selected))
                             : 0;
        const int choice = s.config.EncoderChoice;
        Q_EMIT statusChanged(QStringLiteral("Encoding to MP3"));
        // Choice 0 is the encoder inside the program. Other choices run an outside program, whose
        // finish comes through the lame_ connection.
        if (choice == 0) {
            mp3_.setVbr(batch.vbrIndex());
            mp3_.setBitRate(kbps > 0 ? kbps : 128);
            mp3_.SetFiles(workPath_, outputPath_);
            if (mp3_.ProgressTotal() <= 0)
                encodeTimer_.start();
            mp3_.Encode();
            return;
        }
        const auto result = lame_.start(EncoderProcess::Choice(choice), s.ProgramFolder, s.config,
                                        kbps > 0 ? kbps : 128, workPath_, outputPath_);
        // These two results mean that no encode was begun and no finish signal is to be waited
        // for, so the batch has to be ended here.
        if (result == EncoderProcess::StartResult::NotInstalled) {
            failBatch(
                QStringLiteral("Encoder not installed - install the lame package (Debian: apt install lame)"),
                QStringLiteral("Encoding"));
            return;
        }
        if (result == EncoderProcess::StartResult::NotAWav) {
            failBatch(QStringLiteral("Track %1 could not be encoded: the extracted audio is not a WAV file.")
                          .arg(trackNumber_),
                      QStringLiteral("Encoding"));
            return;
        }
        // For the outside program the elapsed time is shown from this timer, counted from
        // encodeStarted_.
        encodeTimer_.start();
        return;
    }
    // The job's end comes back through the WMEncComplete hook that CdAudio fills.
    Q_EMIT statusChanged(QStringLiteral("Opening encoder....."));
    app_.wmEncoding().jobs().EncodeWM(workPath_, outputPath_, QStringLiteral("WMA"));
}

// Used for both MP3 and WMA, so a track gets the same texts in either format. row_ and
// trackNumber_ still describe the track just encoded, as the next one has not started.
Id3v1Tag CdRipPipeline::trackTag() const {
    ProgramState& s = app_.state();
    return Mp3Tagging::finishedTag({&s.cd, trackNumber_, false, row_, app_.mp3Batch().trackTitleBase(),
                                    app_.player().tags().GetGenreNumber(s.cd)});
}

void CdRipPipeline::tagMp3(const QString& path) {
    ProgramState& s = app_.state();
    trackTag().writeToFile(path);
    // The slots count from 1, as ApplyDisc fills them, so track numbers 1 to kTracks - 1 are
    // valid. Text that does not convert to an identifier is passed over.
    if (s.CddbTitlesPresent && s.config.AddCddbIdToFile == 1 && trackNumber_ >= 1 &&
        trackNumber_ < CdTrackInfo::kTracks) {
        // The lookup left each track's identifier; a failure to write it leaves a playable,
        // tagged file: skipped.
        if (const auto id = CddbFileId::fromText(s.cd.TrackTagObjects[trackNumber_]))
            CddbTagger::WriteTagToFile(*id, path);
    }
}

// The end of an MP3 encode from either encoder. The work file is removed whatever the result,
// since a repeated track is extracted afresh.
void CdRipPipeline::onMp3Finished(bool ok, const QString& error) {
    ProgramState& s = app_.state();
    if (stage_ != Encoding)
        return;
    if (!s.modes.CdToMp3Mode) { // the mode was left during the encode
        QFile::remove(workPath_);
        idle();
        return;
    }
    encodeTimer_.stop();
    light(false);
    Q_EMIT elapsedText(QString());
    QFile::remove(workPath_);
    // An encode ended by Stop can also arrive as not ok; it is then a stopped batch and not an
    // error.
    if (!ok && !s.StopRequested) {
        failBatch(QStringLiteral("Encoding failed..... Track %1: %2").arg(trackNumber_).arg(error),
                  QStringLiteral("Encoding"));
        return;
    }
    // Tagged before the Stop test, so a track that was completed just as Stop came still gets its
    // tags.
    if (ok)
        tagMp3(outputPath_);
    stage_ = Idle;
    if (s.StopRequested) {
        endMp3Batch(true);
        return;
    }
    nextOrEnd();
}

// Called when a media encoder job ends. The light, timer and status are reset in any case; what
// follows applies to a track this pipeline is encoding.
void CdRipPipeline::WMEncComplete() {
    ProgramState& s = app_.state();
    encodeTimer_.stop();
    light(false);
    Q_EMIT statusChanged(QStringLiteral("Stopped....."));
    if (stage_ != Encoding)
        return;
    QFile::remove(workPath_);
    if (!s.modes.CdToWmaChecked) {
        idle();
        return;
    }
    stage_ = Idle;
    // A failure counts as an error only without a Stop request, as for MP3.
    const bool failed = app_.wmEncoding().jobs().LastJobFailed();
    if (failed && !s.StopRequested) {
        failBatch(QStringLiteral("Encoding failed..... Track %1 could not be encoded to %2")
                      .arg(trackNumber_)
                      .arg(outputPath_),
                  QStringLiteral("Encoding"));
        return;
    }
    // A stopped job may have left no file, and then there is nothing to tag.
    if (QFileInfo::exists(outputPath_)) {
        // The same tag texts as a ripped MP3's, written in the WMA file's own tags.
        TagOperations& tags = app_.player().tags();
        const Id3v1Tag tag = trackTag();
        tags.SaveID3(outputPath_, tag.title, tag.album, tag.artist, tag.year, tag.comment,
                     tags.GetGenreNumber(s.cd));
    }
    if (s.StopRequested) {
        endWmaBatch(true);
        return;
    }
    nextOrEnd();
}

// Callers set stage_ to Idle first. Rows count from 0: with three rows and row 2 selected, 2 + 1
// is not below 3 and the batch ends.
void CdRipPipeline::nextOrEnd() {
    ProgramState& s = app_.state();
    SongQueue& queue = app_.jukebox().queue();
    if (queue.selectedRow() + 1 < queue.count()) {
        queue.select(queue.selectedRow() + 1);
        s.QueueIndex = queue.selectedRow();
        // The next track starts as soon as this one is handed off, on the next turn of the
        // event loop so the window repaints in between.
        QMetaObject::invokeMethod(
            this,
            [this] {
                // Looked up again when the call runs, because the user can act in between. If Play
                // already started the track, stage_ is no longer Idle and the track is not started
                // twice; if the mode was left, nothing starts.
                const EncodeModeFlags& m = app_.state().modes;
                if (!modes_.cdModeOn() || stage_ != Idle)
                    return;
                if (!app_.state().StopRequested)
                    StartExtraction();
                else if (m.CdToWavChecked) // Stop came between two tracks
                    endWavBatch(true);
                else if (m.CdToMp3Mode)
                    endMp3Batch(true);
                else
                    endWmaBatch(true);
            },
            Qt::QueuedConnection);
        return;
    }
    if (s.modes.CdToWavChecked)
        endWavBatch(false);
    else if (s.modes.CdToMp3Mode)
        endMp3Batch(false);
    else
        endWmaBatch(false);
}

// Reports the result, makes WAV the play type, reloads queue and folder and then leaves the mode.
void CdRipPipeline::endWavBatch(bool stopped) {
    ProgramState& s = app_.state();
    // Comes first so that the modeChanged signal sent on leaving the mode finds stage_ at Idle and
    // is not taken for a track broken off.
    idle();
    Prompter::current().message((stopped ? QStringLiteral("Ripping stopped......Files saved in ")
                                         : QStringLiteral("Ripping complete.....Files saved in ")) +
                                    s.OutputFolder,
                                QStringLiteral("CD to WAV"));
    app_.player().setFoldersEnabled(true);
    s.config.PlayFileType = QStringLiteral("*.WAV");
    s.SavedPlayFileType.clear();
    app_.SortByColumn(1);
    app_.setCaption(QStringLiteral("Sonarch - File Type : WAV   "));
    app_.jukebox().queue().ClearQueue();
    app_.jukebox().files().LoadSongQueue();
    app_.jukebox().browser().LoadFolder();
    modes_.GetAudioTracks(0); // leaves the CD-to-WAV mode: the parked queue and levels come back
}

void CdRipPipeline::endMp3Batch(bool stopped) {
    ProgramState& s = app_.state();
    idle();
    Q_EMIT progressChanged(0);
    Prompter::current().message((stopped ? QStringLiteral("Encoding stopped..... Files saved in ")
                                         : QStringLiteral("Encoding complete.... Files saved in ")) +
                                    outputFolderText(),
                                QStringLiteral("Encoding"), MsgButtons::Ok, MsgIcon::Information);
    app_.player().setFoldersEnabled(true);
    s.SavedPlayFileType.clear();
    s.config.PlayFileType = QStringLiteral("*.MP3");
    app_.SortByColumn(1);
    app_.setCaption(QStringLiteral("Sonarch - File Type : MP3   "));
    app_.jukebox().queue().ClearQueue();
    app_.jukebox().files().LoadSongQueue();
    app_.jukebox().browser().LoadFolder();
    // GetAudioTracks works as a switch: with a CD mode on it leaves that mode, and its argument
    // matters only when entering one.
    modes_.GetAudioTracks(1); // leaves the CD-to-MP3 mode
}

void CdRipPipeline::endWmaBatch(bool stopped) {
    ProgramState& s = app_.state();
    idle();
    Q_EMIT progressChanged(0);
    Prompter::current().message((stopped ? QStringLiteral("Encoding stopped..... Files saved in ")
                                         : QStringLiteral("Encoding complete.... Files saved in ")) +
                                    outputFolderText(),
                                QStringLiteral("Encoding"), MsgButtons::Ok, MsgIcon::Information);
    s.CddbTitlesPresent = false;
    app_.player().setFoldersEnabled(true);
    // Done before the queue is loaded, unlike in the other two endings: leaving the mode reloads
    // the parked queue, which would replace a WMA queue loaded earlier.
    modes_.GetAudioTracks(2); // leaves the CD-to-WMA mode; the WMA queue below stays
    s.modes.EncodeJobActive = false;
    s.SavedPlayFileType.clear();
    s.config.PlayFileType = QStringLiteral("*.WMA");
    app_.SortByColumn(1);
    app_.setCaption(QStringLiteral("Sonarch - File Type : WMA   "));
    app_.jukebox().queue().ClearQueue();
    app_.jukebox().files().LoadSongQueue();
    app_.jukebox().browser().LoadFolder();
}

} // namespace sonarch
