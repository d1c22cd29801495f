/*
 * Loads and saves the options and the folder of each play type as plain text lines. Only the
 * position in kItems ties a line of Config.dat to its option, and LoadConfig and SaveConfig both
 * walk that table, so they agree. LoadConfig works in layers: defaults first, then the lines
 * found, then rules that fill or correct values, so each rule sees what the file held.
 */
#include "app/ConfigFile.h"

#include "platform/TextLineFile.h"

#include <QDir>
#include <QStandardPaths>
#include <QStorageInfo>

#include <variant>

namespace sonarch {

namespace {

using Item = std::variant<int ConfigOptions::*, QString ConfigOptions::*>;

// The file order of Config.dat. Persisted: never reorder, only append.
const Item kItems[] = {
    &ConfigOptions::StartInMiniPlayer,  &ConfigOptions::ShowVuMeter,
    &ConfigOptions::DatabasePath,       &ConfigOptions::PhotoWidth,
    &ConfigOptions::EncoderChoice,      &ConfigOptions::MainSkinFolder,
    &ConfigOptions::StopAfterSong,      &ConfigOptions::InfoTimerInterval,
    &ConfigOptions::InfoTimerOn,        &ConfigOptions::MiniSkinFolder,
    &ConfigOptions::AlarmTime,          &ConfigOptions::AlarmOn,
    &ConfigOptions::LameFixedBitRate,   &ConfigOptions::LameVbrQuality,
    &ConfigOptions::LameChannelMode,    &ConfigOptions::LameFast,
    &ConfigOptions::LameHighQuality,    &ConfigOptions::LameCopyright,
    &ConfigOptions::UseCddbWhenRipping, &ConfigOptions::NormalizeAfterRip,
    &ConfigOptions::NormalizePercent,   &ConfigOptions::XingVbr,
    &ConfigOptions::XingVbrQuality,     &ConfigOptions::XingCopyright,
    &ConfigOptions::XingOriginal,       &ConfigOptions::XingHighFrequency,
    &ConfigOptions::XingBestSampleRate, &ConfigOptions::XingSimpleStereo,
    &ConfigOptions::XingMono,           &ConfigOptions::DefaultDrive,
    &ConfigOptions::DefaultDirectory,   &ConfigOptions::FadeOutPosition,
    &ConfigOptions::FadeInTime,         &ConfigOptions::OverlapTime,
    &ConfigOptions::LowerVolumePercent, &ConfigOptions::UseDjMix,
    &ConfigOptions::UsePanEffect,       &ConfigOptions::FadeOutTime,
    &ConfigOptions::DualVoiceOutput,    &ConfigOptions::DirectSoundBufferSecs,
    &ConfigOptions::StartOffset,        &ConfigOptions::FadeTimeSpare,
    &ConfigOptions::StartMixKey,        &ConfigOptions::MuteKey,
    &ConfigOptions::AutoCreateFolders,  &ConfigOptions::FoldersFromDefaultDir,
    &ConfigOptions::UseAlbumFolder,     &ConfigOptions::UseArtistFolder,
    &ConfigOptions::AddCddbIdToFile,    &ConfigOptions::ConfigSpare1,
    &ConfigOptions::ConfigSpare2,       &ConfigOptions::ConfigSpare3,
    &ConfigOptions::CddbOffline,        &ConfigOptions::VuPeakMax,
    &ConfigOptions::AutoShowInfo,       &ConfigOptions::CdReadSpeedIndex,
    &ConfigOptions::PlayFileType,       &ConfigOptions::VideoSize,
    &ConfigOptions::AutoDetectFileType, &ConfigOptions::SetAsDefaultPlayer,
    &ConfigOptions::TipIndex,           &ConfigOptions::ShowTipsAtStart,
};
// Stops the build when an entry is added or dropped without this number changing. It can't notice
// two entries that swapped places, which would load each other's lines.
static_assert(std::size(kItems) == 62);

void applyDefaults(ConfigOptions& c) {
    c.AlarmTime = QStringLiteral("00:00");
    c.ShowTipsAtStart = 1;
    c.LameFixedBitRate = 1;
    c.UseCddbWhenRipping = 1;
    c.NormalizePercent = 98;
    c.NormalizeAfterRip = 1;
    setDjMixDefaults(c);
    // Set after setDjMixDefaults, so these two values stand whatever that call puts there.
    c.DualVoiceOutput = 1;
    c.UseDjMix = 0;
    c.AutoCreateFolders = 1;
    c.FoldersFromDefaultDir = -1;
    c.UseAlbumFolder = 1;
    c.UseArtistFolder = 1;
    c.AddCddbIdToFile = 1;
    c.AutoShowInfo = 0;
    c.EncoderChoice = 0;
    c.CdReadSpeedIndex = 0;
    c.PlayFileType = QStringLiteral("*.MP3");
    c.VideoSize = 0;
    c.AutoDetectFileType = 1;
    // These five are read into working values that start empty; the rules below fill them.
    c.StopAfterSong = 0;
    c.InfoTimerInterval = 0;
    c.InfoTimerOn = 0;
    c.AlarmTime.clear();
    c.AlarmOn = 0;
}

QString configPath(const ProgramState& state) {
    return state.ProgramFolder + QStringLiteral("/Config.dat");
}

QString currentPath(const ProgramState& state) {
    return state.ProgramFolder + QStringLiteral("/Current.dat");
}

} // namespace

// Skips the leading "*." of the pattern: "*.MP3" gives "MP3". A pattern of two characters or fewer
// gives an empty name.
QString ConfigFile::captionTypeName(const QString& playFileType) {
    return playFileType.mid(2, 6);
}

QString ConfigFile::idleCaption(const QString& playFileType) {
    return QStringLiteral("Sonarch - File Type : ") + captionTypeName(playFileType) + QStringLiteral("   ");
}

// For "*.MP3", an alarm at 07:30 and the time 06:15:40 this starts with "MP3" and ends with "Alarm
// Time : 07:30: Now 06:15", the seconds being cut off.
QString ConfigFile::alarmCaption(const QString& playFileType, const QString& alarmTime,
                                 const QString& timeOfDay) {
    return captionTypeName(playFileType) + QStringLiteral("   Sonarch           Alarm Time : ") + alarmTime +
           QStringLiteral(": Now ") + timeOfDay.left(5);
}

QString ConfigFile::alarmSuffix(const QString& alarmTime, const QString& timeOfDay) {
    return QStringLiteral("           Alarm Time : ") + alarmTime + QStringLiteral(": Now ") +
           timeOfDay.left(5);
}

QString ConfigFile::driveOf(const QString& path) {
    // The root is empty when no volume can be found for the path, and "/" then stands in. A mount
    // point such as "/mnt/music" gets its closing slash here, while "/" already has one.
    QString root = QStorageInfo(path).rootPath();
    if (root.isEmpty())
        root = QStringLiteral("/");
    if (!root.endsWith(QLatin1Char('/')))
        root += QLatin1Char('/');
    return root;
}

QString ConfigFile::defaultMediaFolder() {
    const QString music = QStandardPaths::writableLocation(QStandardPaths::MusicLocation);
    return music.isEmpty() ? QDir::homePath() + QStringLiteral("/Music") : music;
}

void ConfigFile::LoadConfig(ProgramState& state, const QString& timeOfDay, QStringList* problems) {
    ConfigOptions& c = state.config;
    applyDefaults(c);
    state.djMix.MixState = 0;

    // No item holds more than a path: a longer line is refused and its item keeps the default,
    // so it is not written back either.
    TextLineReader config(configPath(state));
    for (const Item& item : kItems) {
        // A file with fewer lines than the table ends the loop here, and the later items keep
        // their defaults. This is why new items can only go at the end of the table.
        if (config.atEnd())
            break;
        if (std::holds_alternative<int ConfigOptions::*>(item)) {
            // The line is read before lastLineTooLong is asked, since the answer concerns that
            // line. A line that yields no number stores 0 and not the default; only a line that is
            // too long leaves the default alone.
            const qint64 value = config.number().value_or(0);
            if (!config.lastLineTooLong())
                c.*std::get<int ConfigOptions::*>(item) = static_cast<int>(value);
        } else {
            const QString value = config.text().value_or(QString());
            if (!config.lastLineTooLong())
                c.*std::get<QString ConfigOptions::*>(item) = value;
        }
    }

    TextLineReader current(currentPath(state));
    // Rows run from 1 to 40, as SaveConfig writes them. When the file ends early, the remaining
    // rows keep what the state already held.
    for (int row = 1; row <= 40 && !current.atEnd(); ++row)
        state.FolderPerFileType[row] = current.text().value_or(QString());
    if (problems) {
        for (const TextLineReader* file : {&config, &current})
            if (!file->tooLongLines().isEmpty())
                problems->append(tooLongLinesMessage(file == &config ? configPath(state) : currentPath(state),
                                                     file->tooLongLines(), file->maxLineBytes()));
    }

    state.Caption = idleCaption(c.PlayFileType);
    // For "*.MP3" the clause reads: And [Path\File] Like "*.MP3". It begins with a blank and
    // "And", so it can only extend a condition that stands before it.
    state.TypeFilterClause = QStringLiteral(" And [Path\\File] Like \"") + c.PlayFileType + QLatin1Char('"');
    // Replaces whatever the file held for this option. Its line is still read and written, because
    // dropping it would shift every item after it.
    c.DefaultDrive = driveOf(state.ProgramFolder);
    // Only the folder chosen here is created; a directory named in the file is taken as it stands.
    if (c.DefaultDirectory.isEmpty()) {
        c.DefaultDirectory = defaultMediaFolder();
        QDir().mkpath(c.DefaultDirectory);
    }
    // DirectSoundReady has to be settled before LoadConfig is called. The 0 goes into the option
    // itself, so a later SaveConfig writes it to the file, and ActiveOutputEngine below must be
    // set after this correction.
    if (state.player.DirectSoundReady == 0)
        c.DualVoiceOutput = 0;
    state.player.ActiveOutputEngine = c.DualVoiceOutput;
    // Must come before the alarm caption is built, which would otherwise show no alarm time.
    if (c.AlarmTime.isEmpty())
        c.AlarmTime = QStringLiteral("00:00");
    // Just the value 1 counts as on; 2 or -1 becomes 0. The alarm caption then replaces the idle
    // one set above.
    if (c.AlarmOn == 1)
        state.Caption = alarmCaption(c.PlayFileType, c.AlarmTime, timeOfDay);
    else
        c.AlarmOn = 0;
    // A missing line and a stored 0 both end up as 10000, so 0 can't be used to mean no interval.
    if (c.InfoTimerInterval == 0)
        c.InfoTimerInterval = 10000;
    if (c.InfoTimerOn != 1)
        c.InfoTimerOn = 0;
    if (c.StopAfterSong != 1)
        c.StopAfterSong = 0;
    if (c.DatabasePath.isEmpty())
        c.DatabasePath = state.ProgramFolder + QStringLiteral("/SonarchData.mdb");
    QDir().mkpath(state.ProgramFolder + QStringLiteral("/Data"));
}

// Saves one file after the other, not both as a unit: if Config.dat fails, Current.dat isn't
// tried, and if Current.dat fails, the new Config.dat is already in place.
bool ConfigFile::SaveConfig(const ProgramState& state, QString* error) {
    const ConfigOptions& c = state.config;
    TextLineWriter config;
    for (const Item& item : kItems) {
        if (std::holds_alternative<int ConfigOptions::*>(item))
            config.number(c.*std::get<int ConfigOptions::*>(item));
        else
            config.text(c.*std::get<QString ConfigOptions::*>(item));
    }
    if (!config.save(configPath(state))) {
        if (error)
            *error = QStringLiteral("Config.dat: ") + config.error();
        return false;
    }

    TextLineWriter current;
    // A row without an entry is written as an empty line, so there are always 40 lines and each
    // folder keeps its row number.
    for (int row = 1; row <= 40; ++row)
        current.text(state.FolderPerFileType.value(row));
    if (!current.save(currentPath(state))) {
        if (error)
            *error = QStringLiteral("Current.dat: ") + current.error();
        return false;
    }
    return true;
}

} // namespace sonarch
