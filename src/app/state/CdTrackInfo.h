#pragma once

#include <QString>

#include <array>

namespace sonarch {

// Per-track tag data of the current disc, filled by the disc lookup or the "TAG Info" dialog
// and used to name and tag ripped tracks. Texts hold at most their tag field's width.
struct CdTrackInfo {
    static constexpr int kTracks = 91; // rows 0..90

    std::array<QString, kTracks> TrackTitles;  // 30 characters
    std::array<QString, kTracks> TrackArtists; // 30: the track artist, else the disc artist
    std::array<QString, kTracks> TrackYears;   // 4: the track year, else the disc year
    QString TagArtist;                         // disc artist, 30
    QString TagAlbum;                          // disc title, 30
    QString CddbGenre;                         // genre text of the last looked-up disc
    QString CddbCategory;                      // the looked-up disc's key: category and id,
    quint32 CddbDiscId = 0;                    // written into ripped MP3 files as their identifier
    bool CddbTitlesPresent = false;            // the CD track list holds looked-up titles
};

} // namespace sonarch
