#pragma once

#include <QString>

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
};

} // namespace sonarch
