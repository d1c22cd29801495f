#pragma once

#include <QString>

#include <memory>

class QLockFile;

namespace sonarch {

// Finds the writable folder of the program's own files, in this order: the SONARCH_HOME
// environment variable; the current folder when it holds the program file "sonarch" (the
// per-user setting "Pexharn5"/"AppPath"/"Path" is then written with it); the folder saved in that
// setting; else the per-user data folder. The folder is created when missing and made the
// process's current folder. Returns it without a trailing "/".
class ProgramFolder {
public:
    struct Result {
        QString path;
        enum class Source { Environment, CurrentFolder, Setting, UserDataFolder } source;
    };
    static Result locate();

    // The program folder is one running copy's at a time: a second copy would clean up the
    // first one's work files as a crash's leftovers and write its settings over the first's.
    struct Claim {
        std::unique_ptr<QLockFile> lock; // held until destroyed; null when not claimed
        bool heldByRunningCopy = false;  // another copy that is still running holds the folder
    };
    // Claims `folder` for this process. A claim left by a copy that no longer runs (killed, or
    // crashed) is taken over. When the folder cannot hold the claim at all (read-only), the
    // result has neither a lock nor heldByRunningCopy.
    static Claim claim(const QString& folder);
    // The name of the claim's file in the program folder.
    static QString claimFileName();
};

} // namespace sonarch
