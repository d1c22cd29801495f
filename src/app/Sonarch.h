#pragma once

#include "app/state/ProgramState.h"

#include <QObject>

#include <memory>

namespace sonarch {

class Jukebox;

// The application object: owns the program-wide state and the services, and runs the start and
// the orderly shut-down. Windows get it at construction and call its operations.
class Sonarch : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString caption READ caption NOTIFY captionChanged)
public:
    explicit Sonarch(QObject* parent = nullptr);
    ~Sonarch() override;

    ProgramState& state() { return state_; }
    const ProgramState& state() const { return state_; }
    // Browsing, title boxes, the song queue and its files, the play type.
    Jukebox& jukebox() { return *jukebox_; }

    // Finds the program folder, reads the configuration and mixer files.
    void Start();

    void LoadConfig();
    // Writes Config.dat and Current.dat. An explicit save that fails tells the user.
    bool SaveConfig();
    void LoadMixer();
    bool SaveMixer();

    // The orderly shut-down: stops the players, saves Config.dat, Current.dat and Mixer.dat,
    // and releases the components. Runs once; later calls do nothing.
    void QueryUnload();
    bool shutDownDone() const { return shutDownDone_; }

    QString caption() const { return state_.Caption; }
    void setCaption(const QString& caption);

Q_SIGNALS:
    void captionChanged(const QString& caption);
    // Asks the windows to close; the main window's close runs QueryUnload.
    void quitRequested();

public Q_SLOTS:
    // The File menu's "&Quit": the next start shows the main window.
    void QuitProgram();

private:
    ProgramState state_;
    std::unique_ptr<Jukebox> jukebox_;
    bool shutDownDone_ = false;
};

} // namespace sonarch
