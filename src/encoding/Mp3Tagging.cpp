/*
 * Derives the ID3v1 tag and the file names of finished MP3s from plain values, without touching a
 * file. finishedTag() prefers the track's own row, then falls back to wider sources such as the
 * queue text or the disc's artist. Its numbered title and finishedFileName() pad the track number
 * alike, so "Track03.MP3" is titled "Track03".
 */
#include "encoding/Mp3Tagging.h"

#include <QLocale>

namespace sonarch::Mp3Tagging {

Id3v1Tag finishedTag(const TagSource& source) {
    Id3v1Tag tag;
    const bool row = source.cd && source.trackIndex >= 0 && source.trackIndex < CdTrackInfo::kTracks;
    // Repeats the null and range checks because the year lookup below uses it without testing row
    // first.
    const auto at = [&](const std::array<QString, CdTrackInfo::kTracks>& rows, int index) {
        return source.cd && index >= 0 && index < CdTrackInfo::kTracks ? rows[size_t(index)] : QString();
    };
    const QString title = row ? at(source.cd->TrackTitles, source.trackIndex) : QString();
    if (!title.isEmpty())
        tag.title = title;
    else if (source.wavToMp3)
        tag.title = source.entryText;
    else if (row)
        tag.title =
            source.trackTitleBase + QStringLiteral("%1").arg(source.trackIndex, 2, 10, QLatin1Char('0'));
    // The conversion's year comes from the TAG Info dialog, kept in row 1.
    const QString yearText = source.cd ? (source.wavToMp3 ? at(source.cd->TrackYears, 1)
                                                          : at(source.cd->TrackYears, source.trackIndex))
                                       : QString();
    bool isNumber = false;
    // Only a plain number counts: " 1999 " is stored as "1999", while "c. 1999" or an empty text
    // leaves the year unset.
    const int year = yearText.trimmed().toInt(&isNumber);
    if (isNumber)
        tag.year = QString::number(year);
    if (source.cd && !source.cd->TagAlbum.isEmpty())
        tag.album = source.cd->TagAlbum;
    const QString artist = row ? at(source.cd->TrackArtists, source.trackIndex) : QString();
    if (!artist.isEmpty())
        tag.artist = artist;
    else if (source.cd && !source.cd->TagArtist.isEmpty())
        tag.artist = source.cd->TagArtist;
    // The fixed English locale keeps the month name independent of the user's language.
    tag.comment =
        QStringLiteral("Created ") + QLocale(QLocale::English).toString(source.today, "dd MMMM yyyy");
    // ID3v1 stores the genre in one byte, so -1 or 256 becomes 0.
    tag.genre = source.genre >= 0 && source.genre <= 255 ? source.genre : 0;
    return tag;
}

QString lookupFileName(const QString& lookupRow) {
    // "Intro  03:15/01 " loses 11 characters and gives "Intro.MP3". qMax is needed because left()
    // with a negative count returns the whole string; a shorter row gives an empty name instead.
    QString name = lookupRow.left(qMax(0, lookupRow.size() - 11));
    for (QChar& c : name) {
        if (QStringLiteral("/:;?<>*\"|\\").contains(c))
            c = QLatin1Char('-');
    }
    return name + QStringLiteral(".MP3");
}

QString finishedFileName(bool wavToMp3, bool lookupTitles, const QString& entryText,
                         const QString& outputFileName, const QString& trackTitleBase, int trackIndex) {
    // A conversion keeps the queue entry's name even when lookup titles are on.
    if (wavToMp3)
        return entryText + QStringLiteral(".MP3");
    if (lookupTitles)
        return outputFileName;
    return trackTitleBase + QStringLiteral("%1.MP3").arg(trackIndex, 2, 10, QLatin1Char('0'));
}

} // namespace sonarch::Mp3Tagging
