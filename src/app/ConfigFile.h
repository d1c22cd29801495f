#pragma once

#include "app/state/ProgramState.h"

#include <QString>
#include <QStringList>

namespace sonarch {

// Config.dat (the 62 options, one per line in fixed order) and Current.dat (the last folder
// of each play type, 40 lines), both in the program folder.
class ConfigFile {
public:
    // Sets the defaults, reads both files when present and applies the load-time rules to the
    // state: caption, database filter, default drive and media folder (created when missing),
    // database path, info-timer interval, alarm caption, and the Data folder. Components and
    // windows are told by the caller (the two-voice output, timers, menus). A line longer than
    // any item holds is refused (its item keeps the default); problems gets a message naming it.
    static void LoadConfig(ProgramState& state, const QString& timeOfDay, QStringList* problems = nullptr);

    // Writes Config.dat and then Current.dat, each whole; a failed write keeps the old file.
    // Returns false when either could not be written; error then says which and why.
    static bool SaveConfig(const ProgramState& state, QString* error = nullptr);

    // The caption of the idle main window: "Sonarch - File Type : " + type name + three blanks.
    static QString idleCaption(const QString& playFileType);
    // The caption while the alarm is on.
    static QString alarmCaption(const QString& playFileType, const QString& alarmTime,
                                const QString& timeOfDay);
    // What the caption carries while the alarm is on: eleven blanks, "Alarm Time : ", the alarm
    // time, ": Now " and the first five characters of the time of day.
    static QString alarmSuffix(const QString& alarmTime, const QString& timeOfDay);
    // The type name as the caption shows it: at most six characters.
    static QString captionTypeName(const QString& playFileType);

    // The media folder on the program's volume, used when no default directory is set.
    static QString defaultMediaFolder();
    // The root of the volume that holds path (its mount point, ending with "/").
    static QString driveOf(const QString& path);
};

} // namespace sonarch
