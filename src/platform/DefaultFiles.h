#pragma once

#include <QString>

namespace sonarch {

// The default files the program brings with it (tips, help pages), kept in its resources and
// copied into the program folder when missing, so the user can edit the copies.
class DefaultFiles {
public:
    static inline const QString kTips = QStringLiteral("Tips.txt");
    static inline const QString kHelp = QStringLiteral("MP3Help.html");

    // Copies every default file that the program folder lacks. Existing files are left alone.
    static void copyMissing(const QString& programFolder);
    // The path of name in the program folder, copied there first when missing. When the copy
    // cannot be made, the path of the built-in resource (readable, not writable).
    static QString path(const QString& programFolder, const QString& name);
};

} // namespace sonarch
