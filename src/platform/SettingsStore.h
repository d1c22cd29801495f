#pragma once

#include <QString>

namespace sonarch {

// The per-user settings store (QSettings, native format, organisation and application
// "Sonarch"). Values are addressed as section / key / name, e.g. "Pexharn5" / "AppPath" / "Path".
class SettingsStore {
public:
    static QString value(const QString& section, const QString& key, const QString& name,
                         const QString& fallback = QString());
    // Returns false when the store could not be written.
    static bool setValue(const QString& section, const QString& key, const QString& name,
                         const QString& value);
};

} // namespace sonarch
