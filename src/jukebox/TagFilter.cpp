#include "jukebox/TagFilter.h"

#include <QStringList>

namespace sonarch {

QString TagFilter(const QString& FlNm) {
    // Deliberately narrower than the dialog's options: only types common enough to decide a
    // whole folder switch the play type.
    static const QStringList recognised = {
        QStringLiteral("MP3"), QStringLiteral("MPG"), QStringLiteral("MPEG"), QStringLiteral("WMA"),
        QStringLiteral("WMV"), QStringLiteral("WAV"), QStringLiteral("AVI"),  QStringLiteral("MID"),
        QStringLiteral("MOV"), QStringLiteral("DWD"), QStringLiteral("SA"),   QStringLiteral("ASX"),
    };
    const qsizetype dot = FlNm.lastIndexOf(QLatin1Char('.'));
    if (dot < 0)
        return QString();
    const QString extension = FlNm.mid(dot + 1).toUpper();
    return recognised.contains(extension) ? extension : QString();
}

} // namespace sonarch
