#pragma once

#include "app/Sonarch.h"
#include "app/ui/Form1.h"
#include "platform/ProgramFolder.h"

#include "support/RecordingPrompter.h"
#include "support/TestEnvironment.h"

#include <memory>

namespace sonarch::test {

// The program as main.cpp builds it, headless, in a fresh program folder: the application
// object, the main window, the load and the last step of loading. Message boxes go to prompter.
struct RunningProgram {
    RecordingPrompter prompter;
    Sonarch app;
    std::unique_ptr<Form1> window;

    RunningProgram() {
        freshProgramFolder();
        app.state().ProgramFolder = ProgramFolder::locate().path;
        window = std::make_unique<Form1>(app);
        app.Load();
        window->Form1Init();
    }
    ~RunningProgram() { window->close(); }
};

} // namespace sonarch::test
