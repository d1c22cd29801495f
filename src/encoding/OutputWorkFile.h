#pragma once

#include <QString>

namespace sonarch {

// Encoders write a new file under a work name beside its final name and give it the final name
// only when it is complete. So a file the user already had is replaced only by a finished file
// (after the overwrite question), and a job that fails or is stopped removes only its own work.
//
// A run that is killed while it writes leaves its work file behind. Each work file begun is
// noted in a journal in the program folder until it is committed or discarded, so the next start
// finds and removes exactly those, never another program's file of a similar name.
namespace OutputWorkFile {

// The work name of an output: a hidden file in the same folder, so the rename stays on one
// filesystem and the title boxes never list it.
QString workNameFor(const QString& output);
// The work name of an output, noted in the journal as this run's work. Thread-safe.
QString begin(const QString& output);
// Gives the finished work file the output's name, replacing a file of that name in one step.
// False (and the work file removed) when that fails. The work leaves the journal.
bool commit(const QString& work, const QString& output);
// Removes an unfinished work file; never touches anything else. The work leaves the journal.
void discard(const QString& work);

// The journal's path, set once by the program at its start; without one nothing is noted.
void setJournal(const QString& path);
// Removes every journalled work file still present (a killed run's) and empties the journal.
// Returns how many files were removed.
int removeLeftovers();

} // namespace OutputWorkFile

} // namespace sonarch
