#pragma once

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace sonarch {

// Every writer that makes a file the user will see (encoders, the MP3 decoder, CD rips, device
// recordings) writes it under a work name beside its final name and gives it the final name
// only when it is complete. So a file the user already had is replaced only by a finished file
// (after the overwrite question), and a job that fails or is stopped removes only its own work.
//
// A run that is killed while it writes leaves its work file behind. Each work file begun is
// noted in a journal in the program folder, with the identity of the file made (device, inode
// and, where the file system keeps it, birth time), until it is committed or discarded. The next
// start removes exactly those files that are still the ones this program made; a file of the
// same name made by anyone else is left alone.
namespace OutputWorkFile {

// The work name of an output: a hidden file in the same folder, so the rename stays on one
// filesystem and the title boxes never list it.
QString workNameFor(const QString& output);
// Makes the work file of an output (empty; one left there is emptied) and notes it in the
// journal as this run's work. Returns its name, also when it could not be made: the writer then
// fails to write it and says so. Thread-safe.
QString begin(const QString& output);
// Notes a private work folder this run made (all of it is the program's scratch space), so that
// a killed run's folder goes, with whatever it holds, at the next start. discard() ends it.
void beginFolder(const QString& folder);
// Gives the finished work file the output's name, replacing a file of that name in one step.
// False (and the work file removed) when that fails. The work leaves the journal.
bool commit(const QString& work, const QString& output);
// Removes an unfinished work file; never touches anything else. The work leaves the journal.
// Given a folder of beginFolder(), the folder only leaves the journal (its owner removes it).
void discard(const QString& work);
// Gives a finished file made elsewhere (in a private work folder) the output's name: renamed in
// one step, or, on another file system, copied through the output's work file. False when that
// fails (the output then is as it was). The finished file is gone either way.
bool moveInto(const QString& finished, const QString& output);

// The journal's path, set once by the program at its start; without one nothing is noted.
void setJournal(const QString& path);
// Removes every journalled work file (and private work folder) still present that is still the
// one this program made (a killed run's) and empties the journal. An entry whose file is gone, was replaced,
// or that carries no identity (a journal of an older version) only leaves the journal. Returns how many files
// were removed.
int removeLeftovers();

// What the program made, as a journal line records it.
struct FileIdentity {
    quint64 device = 0;
    quint64 inode = 0;
    qint64 birthMs = -1; // milliseconds since the epoch; -1 where the file system keeps none
    bool operator==(const FileIdentity&) const = default;
};
struct JournalEntry {
    QString path;
    std::optional<FileIdentity> made; // none: an older version's line (a bare path)
};
// The entries of a journal file, in order; lines that name no absolute path are skipped.
std::vector<JournalEntry> readJournal(const QString& path);
// One line of the journal as read back; nullopt for a line that names no absolute path.
std::optional<JournalEntry> parseJournalLine(const QString& line);
QString journalLine(const JournalEntry& entry);
// The identity of the file or folder at path as it is now (a symbolic link is not followed);
// nullopt when there is no regular file or folder there.
std::optional<FileIdentity> identityOf(const QString& path);

} // namespace OutputWorkFile

} // namespace sonarch
