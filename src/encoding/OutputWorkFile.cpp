/*
 * Gives encoders a hidden work name, and renames or removes that file when the job ends. begin()
 * notes the work's absolute path in a journal, commit() and discard() strike it out, and
 * removeLeftovers() deletes what a killed run left noted. The journal is read and rewritten whole
 * under one mutex, so encodes on different threads can share it. With no journal path set, the
 * file steps still work and only the notes are skipped.
 */
#include "encoding/OutputWorkFile.h"

#include "platform/TextLineFile.h"

#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <QRegularExpression>
#include <QStringList>

#include <cstdio>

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

// Callers hold journalLock() for this and for writeJournal; neither takes it.
QStringList readJournal() {
    QStringList works;
    TextLineReader reader(journalPath());
    while (!reader.atEnd())
        if (const auto line = reader.text(); line && !line->isEmpty())
            works << *line;
    return works;
}

void writeJournal(const QStringList& works) {
    TextLineWriter writer;
    for (const QString& work : works)
        writer.text(work);
    (void)writer.save(journalPath()); // a journal that cannot be written only loses the clean-up
}

// Limits the clean-up: "/m/.a.mp3.part" passes, while "/m/a.mp3" is not deleted even if the
// journal names it.
bool isWorkName(const QString& path) {
    static const QRegularExpression name(QStringLiteral("^\\..+\\.part$"));
    return name.match(QFileInfo(path).fileName()).hasMatch();
}

// Takes the non-recursive lock itself, so a caller must not hold it.
void forget(const QString& work) {
    const QMutexLocker locker(&journalLock());
    if (journalPath().isEmpty())
        return;
    QStringList works = readJournal();
    if (works.removeAll(work) > 0)
        writeJournal(works);
}

} // namespace

QString workNameFor(const QString& output) {
    const QFileInfo info(output);
    return info.path() + QStringLiteral("/.") + info.fileName() + QStringLiteral(".part");
}

QString begin(const QString& output) {
    const QString work = workNameFor(output);
    const QMutexLocker locker(&journalLock());
    // A line file cannot hold a name with a line break: such a work is not noted.
    if (journalPath().isEmpty() || work.contains(QLatin1Char('\n')) || work.contains(QLatin1Char('\r')))
        return work;
    // Absolute, because the next start may run in another working directory; forget() must be
    // given the same spelling.
    const QString noted = QFileInfo(work).absoluteFilePath();
    QStringList works = readJournal();
    if (!works.contains(noted)) {
        works << noted;
        writeJournal(works);
    }
    return work;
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

void setJournal(const QString& path) {
    const QMutexLocker locker(&journalLock());
    journalPath() = path;
}

// Must run before the first begin(), since works still being written are in the journal too.
int removeLeftovers() {
    const QMutexLocker locker(&journalLock());
    if (journalPath().isEmpty() || !QFile::exists(journalPath()))
        return 0;
    int removed = 0;
    for (const QString& work : readJournal())
        if (isWorkName(work) && QFile::remove(work))
            ++removed;
    writeJournal({});
    return removed;
}

} // namespace sonarch::OutputWorkFile
