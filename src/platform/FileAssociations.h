#pragma once

#include <QString>

#include <array>
#include <optional>

namespace sonarch {

// Makes the program the opener of its media file types on the desktop, or gives the types back
// to their previous openers. The desktop's associations are XDG ones: the program's entry
// "sonarch.desktop" in $XDG_DATA_HOME/applications and the [Default Applications] lines of
// $XDG_CONFIG_HOME/mimeapps.list, one per MIME type of the associated extensions. The previous
// defaults are kept in the backup file Data/FAS.TXT of the program folder: 23 lines, line n the
// previous default of slot n (the desktop ids as mimeapps.list holds them, e.g. "vlc.desktop;"),
// an empty line when there was none.
//
// Every file is written whole (QSaveFile); mimeapps.list keeps every line it holds except the
// [Default Applications] lines of the MIME types handled here.
class FileAssociations {
public:
    struct Slot {
        const char* extension; // ".MP3"
        const char* mimeType;  // "" when the desktop knows no type for it: nothing to associate
    };
    static constexpr int kSlotCount = 23;
    // The associated extensions in backup-line order. ".DWD" takes two slots, so the backup keeps
    // two lines for it; both are read from and written to the same place.
    static const std::array<Slot, kSlotCount>& AssociatedExtensions();

    // The desktop id of the program's entry, and the value written as the default of each type.
    static QString desktopId();
    static QString ownDefaultValue();

    struct Result {
        bool ok = true;
        QString error; // why, when not ok
    };

    // programFolder holds Data/FAS.TXT; programPath (absolute) is started for an opened file.
    FileAssociations(const QString& programFolder, const QString& programPath);

    // makeDefault 1: backs up the current defaults, writes the desktop entry and makes it the
    // default of every associated type. 0: restores the backed-up defaults (a type shared by
    // several extensions takes the first usable value saved for them; a type that had none, or
    // whose saved value holds control characters, loses its default line); the entry stays.
    // The backup is created by the first call of all (a first call with 0 changes no
    // association) and refreshed by every later one: a type another program took over since
    // becomes the new previous default; our own value is never backed up. Nothing is changed
    // when the backup cannot be read, or cannot be written before making the program the
    // default, or mimeapps.list cannot be read; the result then says why.
    Result SetAsDefault(int makeDefault);

    // The default of slot's type (0-based) in mimeapps.list; nullopt when it has none.
    std::optional<QString> ReadExtensionDefault(int slot) const;

    QString backupPath() const;
    static QString applicationsFolder(); // $XDG_DATA_HOME/applications
    static QString desktopEntryPath();
    static QString mimeappsPath(); // $XDG_CONFIG_HOME/mimeapps.list

    // The desktop entry's text for a program path; empty when the path cannot stand in an Exec
    // line (not absolute, or holding control characters).
    static QString desktopEntryText(const QString& programPath);

private:
    QString programFolder_;
    QString programPath_;
};

} // namespace sonarch
