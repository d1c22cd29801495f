#include "cd/CdRipPipeline.h"

#include "app/Sonarch.h"
#include "cd/CdModes.h"
#include "jukebox/Jukebox.h"
#include "jukebox/SongQueue.h"
#include "platform/MMCDReaderX.h"
#include "platform/Prompter.h"

#include <QDir>
#include <QFile>

#include <cmath>

namespace sonarch {

namespace {
QString tempWav(const ProgramState& s) {
    return s.OutputFolder + QStringLiteral("Temp.WAV");
}
} // namespace

CdRipPipeline::CdRipPipeline(Sonarch& app, MMCDReaderX& reader, CdModes& modes, QObject* parent)
    : QObject(parent), app_(app), reader_(reader), modes_(modes) {
    timer_.setInterval(250);
    connect(&timer_, &QTimer::timeout, this, &CdRipPipeline::onTick);
    connect(&reader_, &MMCDReaderX::ExtractError, this, [this](const QString&) { extractFailed_ = true; });
    connect(&reader_, &MMCDReaderX::TrackExtracted, this, &CdRipPipeline::onExtracted);
}

QString CdRipPipeline::OutputName(const QString& row, bool lookupRows, int trackNumber,
                                  const QString& trackTitle, const QString& ext) {
    QString name = lookupRows ? CdModes::TitleOf(row)
                              : trackTitle + QStringLiteral("%1").arg(trackNumber, 2, 10, QChar('0'));
    // Disc titles come from a server: none of them may reach the file system as a path.
    for (QChar c : QStringLiteral("/:;?<>*\"|\\"))
        name.replace(c, QLatin1Char('-'));
    return name + ext;
}

void CdRipPipeline::StartExtraction() {
    ProgramState& s = app_.state();
    SongQueue& queue = app_.jukebox().queue();
    if (queue.count() == 0)
        return;
    if (queue.selectedRow() < 0)
        queue.select(0);
    const int row = std::max(queue.selectedRow(), 0);
    if (s.OutputFolder.isEmpty())
        s.OutputFolder = s.CurrentFolder;
    const QString title = queue.entry(row).title;
    trackNumber_ = CdModes::TrackNumberOf(title, s.CddbTitlesPresent);
    const int index = trackNumber_ - 1;
    trackLengthFrames_ = index >= 0 && index < reader_.Tracks().size()
                             ? reader_.TrackLength(reader_.Tracks()[index].TrackId)
                             : 0;
    Q_EMIT progressChanged(0);
    Q_EMIT statusChanged(QStringLiteral("Extracting track ") + QString::number(trackNumber_));
    if (s.modes.CdToWavChecked) {
        ripWavName_ = s.CurrentFolder + OutputName(title, s.CddbTitlesPresent, trackNumber_, TrackTitle,
                                                   QStringLiteral(".WAV"));
        outputPath_ = ripWavName_;
    } else {
        outputPath_ = tempWav(s);
    }
    QFile::remove(outputPath_);
    extractFailed_ = false;
    reader_.ExtractTrack(index, outputPath_);
    timer_.start();
}

void CdRipPipeline::AbortExtract() {
    reader_.AbortExtract();
}

void CdRipPipeline::onTick() {
    if (startNextTrack_) {
        timer_.stop();
        startNextTrack_ = false;
        StartExtraction();
        return;
    }
    if (trackLengthFrames_ <= 0) { // no length: no bar rather than a division by zero
        Q_EMIT progressChanged(0);
        return;
    }
    const double position = reader_.ExtractPosition() - reader_.ExtractStartPosition();
    Q_EMIT progressChanged(int(std::nearbyint(double(kProgressBarWidth) / trackLengthFrames_ * position)));
}

void CdRipPipeline::onExtracted() {
    ProgramState& s = app_.state();
    if (!modes_.cdModeOn())
        return;
    Q_EMIT progressChanged(0);
    timer_.stop();
    const bool wav = s.modes.CdToWavChecked;
    if (s.StopRequested) {
        QFile::remove(tempWav(s));
        if (!wav) {
            s.StopRequested = false;
            return;
        }
        endWavBatch(true);
        return;
    }
    if (extractFailed_) {
        Q_EMIT statusChanged(QStringLiteral("Ripper error"));
        return;
    }
    if (s.config.NormalizeAfterRip == 1) {
        const QString file = wav ? ripWavName_ : (s.modes.CdToMp3Mode ? tempWav(s) : QString());
        if (!file.isEmpty() && QFile::exists(file))
            NormalizeFile(file, s.config.NormalizePercent);
    }
    SongQueue& queue = app_.jukebox().queue();
    const QString row = queue.entry(std::max(queue.selectedRow(), 0)).title;
    if (wav) {
        if (queue.selectedRow() + 1 < queue.count()) {
            queue.select(queue.selectedRow() + 1);
            startNextTrack_ = true;
            timer_.start();
        } else {
            endWavBatch(false);
        }
    } else if (s.modes.CdToMp3Mode) {
        Q_EMIT statusChanged(QStringLiteral("Encoding to MP3"));
        if (hooks_.EncodeMp3)
            hooks_.EncodeMp3(tempWav(s), s.OutputFolder + OutputName(row, s.CddbTitlesPresent, trackNumber_,
                                                                     TrackTitle, QStringLiteral(".MP3")));
    } else {
        Q_EMIT statusChanged(QStringLiteral("Opening encoder....."));
        if (hooks_.EncodeWma)
            hooks_.EncodeWma(tempWav(s), s.OutputFolder + OutputName(row, s.CddbTitlesPresent, trackNumber_,
                                                                     TrackTitle, QStringLiteral(".WMA")));
    }
}

void CdRipPipeline::endWavBatch(bool stopped) {
    ProgramState& s = app_.state();
    Prompter::current().message((stopped ? QStringLiteral("Ripping stopped......Files saved in ")
                                         : QStringLiteral("Ripping complete.....Files saved in ")) +
                                    s.OutputFolder,
                                QStringLiteral("CD to WAV"));
    s.config.PlayFileType = QStringLiteral("*.WAV");
    s.SavedPlayFileType.clear();
    s.Caption = QStringLiteral("Sonarch - File Type : WAV   ");
    modes_.GetAudioTracks(0); // leaves the CD-to-WAV mode: queue and levels come back
}

} // namespace sonarch
