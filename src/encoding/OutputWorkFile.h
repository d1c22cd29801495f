#pragma once

#include <QString>

namespace sonarch {

// Encoders write a new file under a work name beside its final name and give it the final name
// only when it is complete. So a file the user already had is replaced only by a finished file
// (after the overwrite question), and a job that fails or is stopped removes only its own work.
namespace OutputWorkFile {

// The work name of an output: a hidden file in the same folder, so the rename stays on one
// filesystem and the title boxes never list it.
QString workNameFor(const QString& output);
// Gives the finished work file the output's name, replacing a file of that name in one step.
// False (and the work file removed) when that fails.
bool commit(const QString& work, const QString& output);
// Removes an unfinished work file; never touches anything else.
void discard(const QString& work);

} // namespace OutputWorkFile

} // namespace sonarch
