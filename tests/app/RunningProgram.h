#pragma once

#include "app/Sonarch.h"
#include "app/ui/Form1.h"
#include "platform/ProgramFolder.h"

#include "support/RecordingPrompter.h"
#include "support/TestEnvironment.h"

#include <QApplication>
#include <QDialog>
#include <QTimer>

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

// Records and dismisses every modal window the program opens, so a menu item whose dialog runs
// its own event loop returns.
class ModalCatcher {
public:
    ModalCatcher() {
        timer_.setInterval(20);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal)
                return;
            seen << modal->objectName() + QLatin1Char('|') + QLatin1String(modal->metaObject()->className());
            if (auto* dialog = qobject_cast<QDialog*>(modal))
                dialog->reject();
            else
                modal->close();
        });
        timer_.start();
    }
    QStringList seen;

private:
    QTimer timer_;
};

} // namespace sonarch::test
