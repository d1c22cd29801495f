#include "platform/OutputWorkFile.h"

#include "platform/TextLineFile.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <QRegularExpression>

#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace sonarch::OutputWorkFile {

namespace {

QMutex& journalLock() {
    static QMutex lock;
    return lock;
}

QString& journalPath() {
    static QString path;
    return path;
}

void writeJournal(const std::vector<JournalEntry>& entries) {
    TextLineWriter writer;
    for (const JournalEntry& entry : entries)
        writer.text(journalLine(entry));
    (void)writer.save(journalPath()); // a journal that cannot be written only loses the clean-up
}

void forget(const QString& work) {
    const QMutexLocker locker(&journalLock());
    if (journalPath().isEmpty())
        return;
    std::vector<JournalEntry> entries = readJournal(journalPath());
    if (std::erase_if(entries, [&](const JournalEntry& e) { return e.path == work; }) > 0)
        writeJournal(entries);
}

void note(const QString& work) {
    const QMutexLocker locker(&journalLock());
    // A line file cannot hold a name with a line break: such a work is not noted.
    if (journalPath().isEmpty() || !fitsOnOneLine(work))
        return;
    const JournalEntry entry{QFileInfo(work).absoluteFilePath(), identityOf(work)};
    if (!entry.made)
        return;
    std::vector<JournalEntry> entries = readJournal(journalPath());
    std::erase_if(entries, [&](const JournalEntry& e) { return e.path == entry.path; });
    entries.push_back(entry);
    writeJournal(entries);
}

} // namespace

QString workNameFor(const QString& output) {
    const QFileInfo info(output);
    return info.path() + QStringLiteral("/.") + info.fileName() + QStringLiteral(".part");
}

QString begin(const QString& output) {
    const QString work = workNameFor(output);
    // The file is made here, not by the writer, so that the journal can say which file it is:
    // every writer then opens it for writing, which keeps the same file.
    const int fd =
        ::open(QFile::encodeName(work).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd >= 0) {
        ::close(fd);
        note(work);
    }
    return work;
}

void beginFolder(const QString& folder) {
    note(folder);
}

bool commit(const QString& work, const QString& output) {
    // rename() replaces the target atomically; QFile::rename refuses an existing target.
    const bool renamed =
        std::rename(QFile::encodeName(work).constData(), QFile::encodeName(output).constData()) == 0;
    if (!renamed)
        QFile::remove(work);
    forget(QFileInfo(work).absoluteFilePath());
    return renamed;
}

void discard(const QString& work) {
    if (work.isEmpty())
        return;
    QFile::remove(work);
    forget(QFileInfo(work).absoluteFilePath());
}

bool moveInto(const QString& finished, const QString& output) {
    if (std::rename(QFile::encodeName(finished).constData(), QFile::encodeName(output).constData()) == 0)
        return true;
    const QString work = begin(output);
    QFile in(finished);
    QFile out(work);
    bool copied = in.open(QIODevice::ReadOnly) && out.open(QIODevice::WriteOnly);
    QByteArray block;
    while (copied && !(block = in.read(1 << 20)).isEmpty())
        copied = out.write(block) == block.size();
    copied = copied && in.error() == QFileDevice::NoError && out.flush();
    out.close();
    QFile::remove(finished);
    if (!copied) {
        discard(work);
        return false;
    }
    return commit(work, output);
}

void setJournal(const QString& path) {
    const QMutexLocker locker(&journalLock());
    journalPath() = path;
}

int removeLeftovers() {
    const QMutexLocker locker(&journalLock());
    if (journalPath().isEmpty() || !QFile::exists(journalPath()))
        return 0;
    int removed = 0;
    for (const JournalEntry& entry : readJournal(journalPath())) {
        // Removed only when it is still the very file the program made: a name alone is no proof,
        // as another program may have put a file of that name there since.
        if (!entry.made)
            continue;
        const std::optional<FileIdentity> now = identityOf(entry.path);
        if (!now || *now != *entry.made)
            continue;
        const bool gone =
            QFileInfo(entry.path).isDir() ? QDir(entry.path).removeRecursively() : QFile::remove(entry.path);
        if (gone)
            ++removed;
    }
    writeJournal({});
    return removed;
}

std::vector<JournalEntry> readJournal(const QString& path) {
    std::vector<JournalEntry> entries;
    TextLineReader reader(path);
    while (!reader.atEnd())
        if (const auto line = reader.text())
            if (auto entry = parseJournalLine(*line))
                entries.push_back(std::move(*entry));
    return entries;
}

std::optional<JournalEntry> parseJournalLine(const QString& line) {
    // The program never notes a name that cannot be written back on one line.
    if (!fitsOnOneLine(line))
        return std::nullopt;
    // "<device> <inode> <birth ms>" TAB path; an older version wrote the bare path.
    static const QRegularExpression record(QStringLiteral("^(\\d{1,20}) (\\d{1,20}) (-1|\\d{1,15})\\t(/.*)$"),
                                           QRegularExpression::DotMatchesEverythingOption);
    if (const QRegularExpressionMatch m = record.match(line); m.hasMatch()) {
        bool deviceOk = false, inodeOk = false, birthOk = false;
        FileIdentity made{m.captured(1).toULongLong(&deviceOk), m.captured(2).toULongLong(&inodeOk),
                          m.captured(3).toLongLong(&birthOk)};
        if (deviceOk && inodeOk && birthOk)
            return JournalEntry{m.captured(4), made};
    }
    if (line.startsWith(QLatin1Char('/')))
        return JournalEntry{line, std::nullopt};
    return std::nullopt;
}

QString journalLine(const JournalEntry& entry) {
    if (!entry.made)
        return entry.path;
    return QStringLiteral("%1 %2 %3\t%4")
        .arg(entry.made->device)
        .arg(entry.made->inode)
        .arg(entry.made->birthMs)
        .arg(entry.path);
}

std::optional<FileIdentity> identityOf(const QString& path) {
    struct stat info {};
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0 ||
        !(S_ISREG(info.st_mode) || S_ISDIR(info.st_mode)))
        return std::nullopt;
    const QDateTime birth = QFileInfo(path).birthTime();
    return FileIdentity{quint64(info.st_dev), quint64(info.st_ino),
                        birth.isValid() ? birth.toMSecsSinceEpoch() : -1};
}

} // namespace sonarch::OutputWorkFile
