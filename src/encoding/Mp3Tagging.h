#pragma once

#include "app/state/CdTrackInfo.h"
#include "app/state/Id3v1Tag.h"

#include <QDate>
#include <QString>

namespace sonarch {

// The names and ID3v1 tags of the MP3 files a rip or conversion batch makes.
namespace Mp3Tagging {

// What a finished file's tag is made from.
struct TagSource {
    const CdTrackInfo* cd = nullptr;
    int trackIndex = 0;
    bool wavToMp3 = false;  // a WAV-to-MP3 conversion (Convert From File)
    QString entryText;      // the queue entry's text
    QString trackTitleBase; // the "Track start title" box
    int genre = -1;         // -1 keeps no genre (0 is written)
    QDate today = QDate::currentDate();
};

// The tag: title, year, album, artist, "Created DD MMMM YYYY" and genre; a track index
// outside the per-track rows sets no title, year or artist from them.
Id3v1Tag finishedTag(const TagSource& source);

// The file name (without folder) a lookup row gives: the row without its last 11 characters
// (two blanks, "mm:ss", "/", two-digit track, a blank) plus ".MP3", each of / : ; ? < > * " | and backslash
// replaced by "-".
QString lookupFileName(const QString& lookupRow);

// The output name of the built-in encoder's finished file inside the output folder.
QString finishedFileName(bool wavToMp3, bool lookupTitles, const QString& entryText,
                         const QString& outputFileName, const QString& trackTitleBase, int trackIndex);

} // namespace Mp3Tagging

} // namespace sonarch
