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
    std::array<QString, kTracks> TrackTagObjects; // the track's disc identifier ("rock 0a0b0c0d 3")
    QString TagArtist;                         // disc artist, 30
    QString TagAlbum;                          // disc title, 30
    QString CddbGenre;                         // genre text of the last looked-up disc
    bool CddbTitlesPresent = false;            // the CD track list holds looked-up titles
};

} // namespace sonarch
