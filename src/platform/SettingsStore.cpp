/*
 * Reads and writes single strings in the program's QSettings store through an object made for each
 * call, so nothing is held here between calls.
 */
#include "platform/SettingsStore.h"

#include <QSettings>

namespace sonarch {

namespace {
QString settingKey(const QString& section, const QString& key, const QString& name) {
    return section + QLatin1Char('/') + key + QLatin1Char('/') + name;
}
} // namespace

QString SettingsStore::value(const QString& section, const QString& key, const QString& name,
                             const QString& fallback) {
    QSettings settings(QStringLiteral("Sonarch"), QStringLiteral("Sonarch"));
    return settings.value(settingKey(section, key, name), fallback).toString();
}

bool SettingsStore::setValue(const QString& section, const QString& key, const QString& name,
                             const QString& value) {
    QSettings settings(QStringLiteral("Sonarch"), QStringLiteral("Sonarch"));
    settings.setValue(settingKey(section, key, name), value);
    // QSettings may put off the actual write, so force it now; otherwise the status below could
    // miss a failure.
    settings.sync();
    return settings.status() == QSettings::NoError;
}

} // namespace sonarch
