/*
 * Runs Windows Media encodes: it offers the profiles, keeps the bit rate or profile list, starts
 * file and track jobs and follows the encoder's events to their end. GetKBPS fills list_, whose
 * selected row EncodeWM uses to pick the profile, so it has to come first and for the same kind.
 * EncodeWM only starts the job; Encoder_OnArchiveStateChange runs the progress timer, then commits
 * or discards the work file and calls the hook for the next step. wmJobRunning_, jobOutput_ and
 * deviceOutput_ tell that handler what sort of job has stopped.
 */
#include "encoding/WmEncodingJobs.h"

#include "encoding/EncoderProfiles.h"
#include "platform/OutputWorkFile.h"

#include <QRegularExpression>

#include <cmath>

namespace sonarch {

namespace {

// Profile texts shorten some rates: 44 and 44.1 both mean 44100, and 22 means 22050. Others are
// multiplied, so 48 gives 48000; text that is no number gives 0.
int sampleRateOf(const QString& khz) {
    const double value = khz.toDouble();
    if (value == 44 || value == 44.1)
        return 44100;
    if (value == 11)
        return 11025;
    if (value == 22)
        return 22050;
    return int(value * 1000);
}

} // namespace

WmEncodingJobs::WmEncodingJobs(ProgramState& state, WMEncoder& encoder, QObject* parent)
    : QObject(parent), state_(state), encoder_(encoder) {
    // The name tables are set up before OfferedProfiles() reads them.
    EncoderProfiles::InitProfiles();
    encoder_.SetOfferedProfiles(OfferedProfiles());
    connect(&encoder_, &WMEncoder::OnArchiveStateChange, this, &WmEncodingJobs::Encoder_OnArchiveStateChange);
    connect(&timerEnc_, &QTimer::timeout, this, &WmEncodingJobs::DrawProgress);
}

// Parses the display texts into encoder settings, so new wording in EncoderProfiles can drop a
// profile: rows that do not match are skipped. "64 Kbps 44 Khz Stereo" becomes 64000 bit/s, 44100
// Hz and 2 channels.
QVector<WmEncoderProfile> WmEncodingJobs::OfferedProfiles() {
    static const QRegularExpression audio(QStringLiteral("^(\\d+) Kbps (\\d+) ?Khz (Mono|Stereo)$"));
    static const QRegularExpression picture(
        QStringLiteral("(\\d+) \\* (\\d+) Pixels ([\\d.]+)K[Hh]z (Mono|Stereo)"));
    static const QRegularExpression total(QStringLiteral("(\\d+) (K|M)bps"));
    QVector<WmEncoderProfile> profiles;
    for (const QString& name : EncoderProfiles::WmaProfileNames()) {
        const auto m = audio.match(name);
        if (!m.hasMatch())
            continue;
        profiles.append({name, m.captured(1).toInt() * 1000, sampleRateOf(m.captured(2)),
                         m.captured(3) == QLatin1String("Mono") ? 1 : 2});
    }
    const QStringList& names = EncoderProfiles::WmvProfileNames();
    const QStringList& details = EncoderProfiles::WmvProfileDetails();
    for (int row = 0; row < names.size() && row < details.size(); ++row) {
        const auto m = picture.match(details.at(row));
        const auto t = total.match(details.at(row));
        if (names.at(row).isEmpty() || !m.hasMatch() || !t.hasMatch())
            continue;
        const int channels = m.captured(4) == QLatin1String("Mono") ? 1 : 2;
        // The text gives only the total rate. Audio takes a share set by the channels and video
        // gets the rest, at least 28000: stereo at 250 Kbps leaves 186000, while mono at 50 Kbps
        // would leave 18000 and gets 28000.
        const int audioRate = channels == 1 ? 32000 : 64000;
        const int totalRate = t.captured(1).toInt() * (t.captured(2) == QLatin1String("M") ? 1000000 : 1000);
        profiles.append({names.at(row), audioRate, sampleRateOf(m.captured(3)), channels,
                         m.captured(1).toInt(), m.captured(2).toInt(),
                         std::max(totalRate - audioRate, 28000)});
    }
    return profiles;
}

void WmEncodingJobs::GetKBPS(int kind) {
    // A fresh BitRateList drops the width, positions and video flag of the previous kind; an
    // unknown kind keeps these defaults.
    list_ = BitRateList{};
    switch (kind) {
    case 0:
        list_.Label = QStringLiteral("Bitrate");
        for (int kbps : {32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320})
            list_.Rows.append(QStringLiteral("%1 Kbps").arg(kbps));
        list_.Selected = 8; // "128 Kbps"
        break;
    case 1:
        list_.Label = QStringLiteral("Profile");
        list_.Width = 3240;
        // The list is cut only at its end, so a list row is also the table row that EncodeWM looks
        // up.
        list_.Rows = EncoderProfiles::WmaProfileNames().mid(0, 12);
        list_.Selected = 7; // "64 Kbps 44 Khz Stereo"
        break;
    case 2: {
        list_.Label = QStringLiteral("Profile");
        list_.Width = 3240;
        list_.LabelTop = 315;
        list_.ListTop = 530;
        list_.VidInfoVisible = true;
        // Long names are shown up to their bracket (trailing blanks kept) so the list stays narrow.
        for (int row = 0; row < 16; ++row) {
            // The table must hold at least 16 names. Shortening is for display only, as EncodeWM
            // takes the full name by row.
            const QString name = EncoderProfiles::WmvProfileNames().at(row);
            const int bracket = name.indexOf(QLatin1Char('('));
            list_.Rows.append(name.size() >= 43 && bracket >= 0 ? name.left(bracket) : name);
        }
        list_.Selected = 0;
        list_.ToolTip = list_.Rows.at(0);
        list_.VidInfo = EncoderProfiles::WmvProfileDetails().at(0);
        break;
    }
    default:
        break;
    }
    Q_EMIT changed();
}

void WmEncodingJobs::SelectBitRateRow(int row) {
    if (row < 0 || row >= list_.Rows.size())
        return;
    list_.Selected = row;
    list_.ToolTip = list_.Rows.at(row);
    if (state_.modes.FileToWmMode && state_.modes.WmOutputKind == QLatin1String("WMV") && row < 16)
        list_.VidInfo = EncoderProfiles::WmvProfileDetails().at(row);
    Q_EMIT changed();
}

void WmEncodingJobs::SetTrackProgress(const QString& text) {
    trackProgress_ = text;
    Q_EMIT trackProgressSet(text);
    Q_EMIT changed();
}

void WmEncodingJobs::SetProgressWidth(int twips) {
    progressWidth_ = twips;
    Q_EMIT progressWidthSet(twips);
    Q_EMIT changed();
}

void WmEncodingJobs::EncodeWM(const QString& source, const QString& output, const QString& kind) {
    const double seconds = hooks_.SourceSeconds ? hooks_.SourceSeconds(source) : 0.0;
    wmSourceSeconds_ = qint64(std::nearbyint(seconds)); // halves to even under the default rounding
    released_ = false;
    const bool audioOnly = kind == QLatin1String("WMA");
    encoder_.AddSourceGroup(QStringLiteral("SG_1"));
    encoder_.AddSource(WMEncoder::Audio);
    if (!audioOnly)
        encoder_.AddSource(WMEncoder::Video);
    const WmDisplayInfo& wm = state_.wm;
    encoder_.Description = wm.WmDescription;
    encoder_.Author = wm.WmAuthor;
    const bool fileTitle = hooks_.ConvertFromFileChecked && hooks_.ConvertFromFileChecked() &&
                           state_.UseFileNameAsTitle && hooks_.SelectedQueueText;
    encoder_.Title = fileTitle ? hooks_.SelectedQueueText() : wm.WmTitle;
    encoder_.Copyright = wm.WmCopyright;
    encoder_.Rating = wm.WmRating;
    encoder_.SetInput(WMEncoder::Audio, source);
    if (!audioOnly)
        encoder_.SetInput(WMEncoder::Video, source);
    // The file is written under a work name and takes its own name when it is complete.
    jobOutput_ = output;
    deviceOutput_ = false;
    // begin() journals the work before the encoder starts writing, so a killed run can be cleaned
    // up.
    encoder_.SetLocalFileName(OutputWorkFile::begin(output));
    SetTrackProgress(QStringLiteral("Setting encoder profile....."));

    const QStringList& table =
        audioOnly ? EncoderProfiles::WmaProfileNames() : EncoderProfiles::WmvProfileNames();
    const int row = list_.Selected;
    // A row outside the table, or a name the encoder does not list, means no SetProfile call for
    // this job.
    if (row >= 0 && row < table.size()) {
        const QString wanted = table.at(row);
        for (const WmEncoderProfile& profile : encoder_.Profiles()) {
            if (profile.Name == wanted) {
                encoder_.SetProfile(profile);
                break;
            }
        }
    }
    for (int option = 0; option < 4; ++option)
        encoder_.EnableEncoderOptions(option, true);
    encoder_.StartEncoding();
}

void WmEncodingJobs::Encoder_OnArchiveStateChange(int archive, int state) {
    if (archive != 1)
        return;
    if (state == WMEncoder::Running) {
        SetTrackProgress(state_.modes.WmOutputKind == QLatin1String("WMA")
                             ? QStringLiteral("Encoding to WMA")
                             : QStringLiteral("Encoding to WMV"));
        ballRed_ = false;
        // A device recording gets neither the timer nor wmJobRunning_, so DrawProgress stays idle
        // for it.
        if (!state_.modes.LineInMode) {
            wmJobRunning_ = true;
            timerInterval_ = 1000;
            timerEnabled_ = true;
            timerEnc_.start(timerInterval_);
        }
        Q_EMIT changed();
    } else if (state == WMEncoder::Stopped) {
        timerInterval_ = 100;
        timerEnabled_ = false;
        timerEnc_.stop();
        // Saved before it is cleared: the CD branch below needs it to tell a track job from a late
        // device event.
        const bool fileOrTrackJob = wmJobRunning_;
        wmJobRunning_ = false;
        ReleaseEncInpFile();
        const QString work = encoder_.LocalFileName();
        lastJobMadeFile_ = false;
        // The work file is settled before any hook runs, because CompleteFileEnc may start the
        // next job, which sets jobOutput_ anew. A file that is not this job's work is left alone.
        if (!jobOutput_.isEmpty() && work == OutputWorkFile::workNameFor(jobOutput_)) {
            // A stopped or failed job removes only its own work; a complete one takes its name.
            // A device recording is complete when it is stopped.
            if (encoder_.LastArchiveFailed() || (encoder_.LastArchiveStopped() && !deviceOutput_))
                OutputWorkFile::discard(work);
            else
                lastJobMadeFile_ = OutputWorkFile::commit(work, jobOutput_);
        }
        if (state_.modes.FileToWmMode) {
            // Set before the hook, since the next job's Running event clears it and must have the
            // last word.
            ballRed_ = true; // the file is finished; the completion may start the next one
            SetProgressWidth(ProgressBarWidth);
            if (hooks_.CompleteFileEnc)
                hooks_.CompleteFileEnc();
        } else if (!state_.modes.LineInMode && fileOrTrackJob) {
            // A device session's late stopped event (its window already closed) is no CD track.
            // The CD side knows the track's output name (lookup title or track title and number).
            const QString finished = hooks_.FinishedCdTrackFile ? hooks_.FinishedCdTrackFile() : QString();
            if (hooks_.PointPlayerAt)
                hooks_.PointPlayerAt(finished);
            SetProgressWidth(ProgressBarWidth);
            if (hooks_.WMEncComplete)
                hooks_.WMEncComplete();
            ballRed_ = true;
        } else {
            // A device recording: the device window ends its own session.
            ballRed_ = true;
        }
        Q_EMIT changed();
    }
}

// Marks the job as a recording, for which a stop counts as complete and the file is committed.
// Call it before the encoder starts.
void WmEncodingJobs::SetDeviceOutput(const QString& output) {
    jobOutput_ = output;
    deviceOutput_ = true;
    lastJobMadeFile_ = false;
    encoder_.SetLocalFileName(OutputWorkFile::begin(output));
}

// Meant for a recording that is not running. While one runs, its stopped event deals with the
// file; after a commit nothing bears the work name, so the finished recording stays.
void WmEncodingJobs::DiscardIdleDeviceWork() {
    if (deviceOutput_ && encoder_.ArchiveState() != WMEncoder::Running && !jobOutput_.isEmpty())
        OutputWorkFile::discard(OutputWorkFile::workNameFor(jobOutput_));
}

void WmEncodingJobs::DrawProgress() {
    if (!wmJobRunning_ || wmSourceSeconds_ <= 0)
        return;
    // For a 200 second source this is 5 times FileDuration(), so 20 gives 100 percent; larger
    // values are capped at the full width. The test above keeps the divisor from being zero.
    const double percent = (10.0 * encoder_.FileDuration()) / (double(wmSourceSeconds_) / 100.0);
    if (percent != lastPercent_) {
        SetProgressWidth(int((ProgressBarWidth / 100.0) * std::min(percent, 100.0)));
        lastPercent_ = int(std::lround(percent));
    }
}

void WmEncodingJobs::ReleaseEncInpFile() {
    encoder_.StopEncoding();
    // EncodeWM adds a source group for each job, so the old ones are taken away here, from the
    // last to the first.
    while (encoder_.SourceGroupCount() > 0)
        encoder_.RemoveSourceGroup(encoder_.SourceGroupCount() - 1);
    encoder_.ResetShell();
}

void WmEncodingJobs::RemoveEncSrc() {
    if (encoder_.SourceGroupCount() >= 1)
        encoder_.RemoveSourceGroup(encoder_.SourceGroupCount() - 1);
}

// Repeated calls do nothing until EncodeWM clears released_ for a new job.
void WmEncodingJobs::ReleaseEncoder() {
    if (released_)
        return;
    released_ = true;
    encoder_.StopEncoding();
}

// Callers get the final name instead of the hidden one: with jobOutput_ "/m/a.wma", the encoder's
// "/m/.a.wma.part" is reported as "/m/a.wma".
QString WmEncodingJobs::EncFileName() const {
    // A device session names the encoder's file itself; a file or track job's is its output.
    const QString file = encoder_.LocalFileName();
    if (!jobOutput_.isEmpty() && file == OutputWorkFile::workNameFor(jobOutput_))
        return jobOutput_;
    return file;
}

} // namespace sonarch
