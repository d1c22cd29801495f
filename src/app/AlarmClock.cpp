/*
 * Runs a repeating timer whose tick rewrites the caption and starts the queue when the clock shows
 * the alarm time. Whether that timer runs is itself the on/off state, and setEnabled mirrors it
 * into the options. An unset hook is skipped.
 */
#include "app/AlarmClock.h"

#include "app/ConfigFile.h"
#include "app/state/ProgramState.h"
#include "jukebox/SongQueue.h"
#include "platform/Clock.h"

namespace sonarch {

AlarmClock::AlarmClock(ProgramState& state, SongQueue& queue, QObject* parent)
    : QObject(parent), state_(state), queue_(queue) {
    tmrAlarm_.setObjectName(QStringLiteral("tmrAlarm"));
    tmrAlarm_.setInterval(kInterval);
    connect(&tmrAlarm_, &QTimer::timeout, this, &AlarmClock::tick);
}

void AlarmClock::setEnabled(bool on) {
    state_.config.AlarmOn = on ? 1 : 0;
    // The option is written before this return, so it becomes 0 or 1 even when the timer needs no
    // change.
    if (on == isEnabled())
        return;
    if (on)
        tmrAlarm_.start();
    else
        tmrAlarm_.stop();
    Q_EMIT enabledChanged(on);
}

QString AlarmClock::tickCaption(const QString& now) const {
    const int row = queue_.selectedRow();
    const QString entry = row >= 0 && row < queue_.count() ? queue_.entry(row).title : QString();
    return state_.config.PlayFileType.mid(2, 3) + QStringLiteral("   ") + entry +
           ConfigFile::alarmSuffix(state_.config.AlarmTime, now);
}

void AlarmClock::tick() {
    const QString now = Clock::now().toString(QStringLiteral("HH:mm"));
    if (hooks_.SetCaption)
        hooks_.SetCaption(tickCaption(now));
    const bool alarmMinute = state_.config.AlarmTime == now;
    if (alarmMinute && !state_.player.IsPlaying && !AlarmFired) {
        // Marked first: the start may run a long time (a media player waiting to be ready).
        AlarmFired = true;
        if (hooks_.StartQueueItem)
            hooks_.StartQueueItem();
    }
    // With an alarm at 07:30 the mark holds through 07:30:59, and the first tick from 07:31 on
    // clears it.
    if (AlarmFired && !alarmMinute)
        AlarmFired = false;
}

} // namespace sonarch
