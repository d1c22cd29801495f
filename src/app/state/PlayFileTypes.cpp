/*
 * Converts between play-type patterns such as "*.MP3" and bare type names, and looks the names up
 * in a table of descriptions. The table is built once, on the first call, and shared by reference.
 * The two lookups match differently: folderRowFor takes any row that begins with the name,
 * isKnownPlayType wants the whole first word.
 */
#include "app/state/PlayFileTypes.h"

namespace sonarch {

const QStringList& FileTypeNames() {
    static const QStringList rows = [] {
        QStringList list = {
            QStringLiteral("AIFF Audio Interchange"),
            QStringLiteral("AIF Audio Interchange"),
            QStringLiteral("AIFC Audio Interchange"),
            QStringLiteral("ASX Windows Media Streaming Audio/Video"),
            QStringLiteral("AVI Audio Video Interleave"),
            QStringLiteral("DWD Diamond Digitized"),
            QStringLiteral("M1V Mpeg Audio"),
            QStringLiteral("MID Musical Instrument Interface"),
            QStringLiteral("MOV Apple QuickTime Movie"),
            QStringLiteral("MP2 Mpeg Audio Layer 2"),
            QStringLiteral("MP3 Mpeg Audio Layer 3"),
            QStringLiteral("MPEG Mpeg Audio Layer 1"),
            QStringLiteral("MPG Mpeg Audio Layer 1"),
            QStringLiteral("WAV Windows Audio"),
            QStringLiteral("WMA Windows Media Audio"),
            QStringLiteral("WMV Windows Media Video"),
            QStringLiteral("RA Real Audio"),
            QStringLiteral("DWD Diamondware Digitized"),
            QStringLiteral("SA Softsound ATELP"),
            QStringLiteral("WAX Windows Media"),
            QStringLiteral("MPA Mpeg Audio Layer 1"),
            QStringLiteral("RMI Windows Media"),
            QStringLiteral("QT Apple QuickTime"),
            QStringLiteral("AU Unix Audio"),
            QStringLiteral("SND Sound File"),
        };
        // The empty rows keep every index below kFileTypeRows valid, which the loop in
        // folderRowFor relies on.
        while (list.size() < kFileTypeRows)
            list.append(QString());
        return list;
    }();
    return rows;
}

// Undoes patternFor. Text of two characters or fewer gives an empty name.
QString typeNameOf(const QString& playFileType) {
    return playFileType.mid(2);
}

QString extensionOf(const QString& playFileType) {
    return playFileType.mid(1);
}

QString patternFor(const QString& typeName) {
    return QStringLiteral("*.") + typeName;
}

int folderRowFor(const QString& typeName) {
    // Every string starts with the empty string, so an empty name would otherwise match row 1.
    if (typeName.isEmpty())
        return -1;
    const QStringList& rows = FileTypeNames();
    for (int row = 1; row < kFileTypeRows; ++row) {
        // Compared with case, and the first match wins: "MPE" finds the MPEG row, 11, and "DWD"
        // finds row 5, not its second entry at 17. "mp3" finds nothing.
        if (rows.at(row).startsWith(typeName))
            return row;
    }
    return -1;
}

bool isKnownPlayType(const QString& typeName) {
    const QString name = typeName.toUpper();
    if (name.isEmpty())
        return false;
    // MPE has a dialog option but no description row of its own.
    if (name == QLatin1String("MPE"))
        return true;
    for (const QString& row : FileTypeNames()) {
        // The whole first word must match, so a fragment such as "MP" is refused here although
        // folderRowFor would find a row for it.
        if (!row.isEmpty() && row.section(QLatin1Char(' '), 0, 0) == name)
            return true;
    }
    return false;
}

bool isStreamType(const QString& playFileType) {
    static const QStringList streamTypes = {QStringLiteral("ASX"), QStringLiteral("ASF"),
                                            QStringLiteral("WVX"), QStringLiteral("VOD"),
                                            QStringLiteral("SMI"), QStringLiteral("SAMI")};
    return streamTypes.contains(typeNameOf(playFileType));
}

} // namespace sonarch
