/*
 * Sets the program folder and an output hook that just reports success, both before calling Load.
 */
#include "support/LoadedProgram.h"

#include "app/Sonarch.h"
#include "support/TestEnvironment.h"

namespace sonarch::test {

void loadProgram(Sonarch& app) {
    app.state().ProgramFolder = freshProgramFolder();
    app.hooks().InitOutput = [](int) { return true; };
    app.Load();
}

} // namespace sonarch::test
