#pragma once

#include "app/state/HookTable.h"

#include <QObject>
#include <QTimer>

#include <functional>

namespace sonarch {

struct ProgramState;
class SongQueue;

// The alarm clock (tmrAlarm): while on, every 5 s the main window's caption shows the alarm time
// and the time now, and the first tick in the alarm minute at which nothing plays starts the
// song queue, once in that minute. AlarmOn (Config.dat) follows the timer's enabled state.
class AlarmClock : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool enabled READ isEnabled WRITE setEnabled NOTIFY enabledChanged)
public:
    static constexpr int kInterval = 5000; // ms

    struct Hooks {
        std::function<void()> StartQueueItem;
        std::function<void(const QString& caption)> SetCaption;
        SONARCH_HOOKS(StartQueueItem, SetCaption)
    };

    AlarmClock(ProgramState& state, SongQueue& queue, QObject* parent = nullptr);

    Hooks& hooks() { return hooks_; }
    QTimer& timer() { return tmrAlarm_; }

    // Switches the alarm on or off (the Setup dialog, the configuration at start).
    void setEnabled(bool on);
    bool isEnabled() const { return tmrAlarm_.isActive(); }

    // One tick of tmrAlarm (time of day from Clock).
    void tick();

    // The caption of a tick: the type name cut to three characters, three blanks, the selected
    // queue entry, then the alarm time and the time now.
    QString tickCaption(const QString& now) const;

Q_SIGNALS:
    void enabledChanged(bool on);

private:
    ProgramState& state_;
    SongQueue& queue_;
    Hooks hooks_;
    QTimer tmrAlarm_;
    bool AlarmFired = false; // play was started in the current alarm minute
};

} // namespace sonarch
