#pragma once

#include <QString>
#include <QStringList>

#include <memory>

class QTemporaryDir;

namespace sonarch {

// The work files of rip and encode jobs (the extracted "Temp.WAV" and the like): made in a
// private folder of this run, never beside the user's files, and only the files this run made
// are ever deleted. The folder is journalled as work (see OutputWorkFile), so a killed run's goes
// at the next start. No encoder program is copied anywhere.
class WorkFiles {
public:
    WorkFiles();
    ~WorkFiles();

    // The path of a work file of that name in the private folder (created on first use), noted
    // as made by this run. Empty when the private folder cannot be made.
    QString path(const QString& name);
    // Deletes every noted work file that exists; returns how many were deleted.
    int removeAll();
    QStringList created() const { return created_; }

private:
    std::unique_ptr<QTemporaryDir> folder_;
    QStringList created_;
};

} // namespace sonarch
