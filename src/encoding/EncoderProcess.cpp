/*
 * Runs the outside encoder on one WAV at a time. start() finds the program, checks the input,
 * points the program at a work file and returns once the process is up; the outcome arrives later
 * in onFinished(), which discards or commits the work file before it emits finished(). mp3_, work_
 * and terminated_ carry a single run from start() to onFinished(), so a new start() has to wait
 * until the previous run has ended.
 */
#include "encoding/EncoderProcess.h"

#include "encoding/Mp3enc2.h"
#include "platform/OutputWorkFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace sonarch {

bool looksLikeMp3(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray head = file.read(4);
    if (head.size() < 4)
        return false;
    // A frame sync is eleven set bits: the whole first byte and the top three of the second. FF FB
    // passes because FB & E0 is E0, while FF 1B gives 00 and fails. The quint8 casts matter
    // because a signed char of FF would compare as -1.
    return head.startsWith("ID3") || (quint8(head[0]) == 0xFF && (quint8(head[1]) & 0xE0) == 0xE0);
}

EncoderProcess::EncoderProcess(QObject* parent) : QObject(parent) {
    connect(&process_, &QProcess::finished, this, &EncoderProcess::onFinished);
}

EncoderProcess::~EncoderProcess() {
    if (isRunning()) {
        process_.kill();
        process_.waitForFinished(3000);
    }
}

QString EncoderProcess::findProgram(Choice choice, const QString& programFolder) {
    if (choice != Choice::Lame)
        return {};
    if (!programFolder.isEmpty()) {
        const QDir dir(programFolder);
        for (const QFileInfo& info : dir.entryInfoList(QDir::Files | QDir::Executable)) {
            // The whole file name is compared without regard to case, so "LAME" matches and
            // "lame.exe" does not.
            if (info.fileName().compare(QLatin1String("lame"), Qt::CaseInsensitive) == 0)
                return info.absoluteFilePath();
        }
    }
    return QStandardPaths::findExecutable(QStringLiteral("lame"));
}

QStringList EncoderProcess::lameArguments(const ConfigOptions& config, int kbps, const QString& wav,
                                          const QString& mp3) {
    QStringList args;
    if (config.LameFixedBitRate == 1)
        args << QStringLiteral("-b") << QString::number(kbps);
    else
        args << QStringLiteral("-V") << QString::number(config.LameVbrQuality);
    // The high-quality switch is passed in mode 1 only. A value outside 1 to 3 adds no "-m", which
    // leaves the channel mode to lame.
    switch (config.LameChannelMode) {
    case 1:
        args << QStringLiteral("-m") << QStringLiteral("j");
        if (config.LameHighQuality == 1)
            args << QStringLiteral("-h");
        break;
    case 2:
        args << QStringLiteral("-m") << QStringLiteral("s");
        break;
    case 3:
        args << QStringLiteral("-m") << QStringLiteral("m");
        break;
    default:
        break;
    }
    if (config.LameFast == 1)
        args << QStringLiteral("-f");
    if (config.LameCopyright == 1)
        args << QStringLiteral("-c");
    // lame knows no "--": absolute paths start with "/", so a name starting with "-" is never
    // read as an option.
    args << QStringLiteral("-S") << QFileInfo(wav).absoluteFilePath() << QFileInfo(mp3).absoluteFilePath();
    return args;
}

EncoderProcess::StartResult EncoderProcess::start(Choice choice, const QString& programFolder,
                                                  const ConfigOptions& config, int kbps, const QString& wav,
                                                  const QString& mp3) {
    // Both checks come before any member is changed, so a refused start leaves outputFile() and
    // lastArguments() at the previous run.
    const QString program = findProgram(choice, programFolder);
    if (program.isEmpty())
        return StartResult::NotInstalled;
    WavInfo info;
    if (!readWavInfo(wav, info))
        return StartResult::NotAWav;
    mp3_ = mp3;
    // The program writes a work file; it takes the MP3's name only once it is complete.
    work_ = OutputWorkFile::begin(mp3);
    // Without this reset a run that follows a stopped one would be reported as "stopped" too.
    terminated_ = false;
    process_.setWorkingDirectory(QFileInfo(wav).absolutePath());
    process_.setProcessChannelMode(QProcess::MergedChannels);
    arguments_ = lameArguments(config, kbps, wav, work_);
    process_.start(program, arguments_);
    if (!process_.waitForStarted(5000)) {
        // QProcess emits no finished() for a program that failed to start, so onFinished() cannot
        // clean up the work file in that case.
        OutputWorkFile::discard(work_);
        return StartResult::NotInstalled;
    }
    return StartResult::Started;
}

void EncoderProcess::terminate() {
    if (!isRunning())
        return;
    // Set before the wait, because onFinished() runs inside waitForFinished() and reads it there.
    terminated_ = true;
    process_.terminate();
    if (!process_.waitForFinished(3000)) {
        process_.kill();
        process_.waitForFinished(3000);
    }
}

void EncoderProcess::onFinished(int exitCode, QProcess::ExitStatus status) {
    QString error;
    if (terminated_)
        error = QStringLiteral("stopped");
    else if (status != QProcess::NormalExit || exitCode != 0)
        error = QStringLiteral("lame failed (exit code %1)").arg(exitCode);
    else if (!looksLikeMp3(work_))
        error = QStringLiteral("lame wrote no MP3");
    if (!error.isEmpty()) {
        // Only this run's work file goes; a file of the MP3's name is never touched.
        OutputWorkFile::discard(work_);
    } else if (!OutputWorkFile::commit(work_, mp3_)) {
        error = QStringLiteral("cannot write %1").arg(mp3_);
    }
    Q_EMIT finished(error.isEmpty(), error);
}

} // namespace sonarch
