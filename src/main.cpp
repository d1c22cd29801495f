#include "app/Sonarch.h"
#include "app/ui/Form1.h"
#include "app/ui/FrmGeneral.h"
#include "platform/GstSupport.h"
#include "platform/ProgramFolder.h"
#include "platform/TextLineFile.h"

#include <QApplication>

// Main: the splash, the main window's load, and the run.
int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Sonarch"));
    QApplication::setOrganizationName(QStringLiteral("Sonarch"));
    // The program ends only through Sonarch::endProgram, never because a window was the last one
    // (the mini player is a tool window and does not count as one).
    QApplication::setQuitOnLastWindowClosed(false);
    // GStreamer loads its plugins meanwhile; the start waits for it only where it needs sound.
    sonarch::startGstInitialisation();

    auto splash = std::make_unique<sonarch::FrmGeneral>();
    splash->showSplash(QStringLiteral("Loading configuration parameters......"));

    sonarch::Sonarch app;
    app.state().ProgramFolder = sonarch::ProgramFolder::locate().path;
    // The start-in-mini-player item decides, before anything else loads, which window shows.
    sonarch::TextLineReader config(app.state().ProgramFolder + QStringLiteral("/Config.dat"));
    if (const auto first = config.number())
        app.state().config.StartInMiniPlayer = static_cast<int>(*first);
    QObject::connect(&app, &sonarch::Sonarch::startStatus, splash.get(), &sonarch::FrmGeneral::setStatus);

    QStringList arguments = QApplication::arguments();
    arguments.removeFirst();
    app.setCommandLine(arguments.join(QLatin1Char(' ')));

    sonarch::Form1 window(app);
    app.Load();
    if (app.startRefused())
        return 1;
    window.Form1Init();
    // The splash stays with its texts until the sound output's steps have run.
    if (app.outputPending())
        QObject::connect(&app, &sonarch::Sonarch::outputReady, splash.release(), &QObject::deleteLater);
    else
        splash.reset();

    app.watchTerminationSignals();
    const int code = app.shutDownDone() ? 0 : QApplication::exec();
    app.QueryUnload();
    return code;
}
