#pragma once

#include <QString>
#include <QStringList>

namespace sonarch {

// A disc as the disc lookup found it: what the tag dialogs and the CD modes take from it.
struct CddbDisc {
    QString Category;        // the lookup service's category, part of the disc's key
    QString DiscId;          // the lookup service's identifier of the disc (8 hex digits)
    QString Artist;          // disc artist
    QString Title;           // disc title (the album)
    QString Year;            // as the service gives it, not checked
    QString Genre;           // the service's genre text
    QString Notes;           // the disc's extended notes
    QStringList TrackTitles; // track 1 first
};

} // namespace sonarch
