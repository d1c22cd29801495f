#pragma once

#include "app/state/HookTable.h"

#include <QString>

#include <functional>

namespace sonarch {

// What the jukebox's browsing and queue logic asks of other parts of the program: the players,
// the song database, the information pages, the details panel, the mini player and the main
// window. Each is filled in by the part that owns it and the program's wiring check names any left empty. A
// test of the logic alone may leave one empty (it is skipped, a bool hook gives its stated default) or record
// the calls.
struct JukeboxHooks {
    // Main window caption.
    std::function<void(const QString& caption)> SetCaption;
    // True while the main window is shown (not in the mini player); default true.
    std::function<bool()> MainWindowVisible;

    // Players: stop playback or a running job; start the entry QueueIndex; load an entry's
    // details, pictures and per-song levels without playing it.
    std::function<void()> StopAll;
    std::function<void()> StartQueueItem;
    std::function<void(int queueIndex)> GetSong;
    // True when the media player is the engine of the play type (also lays out the details
    // panel for it); default false.
    std::function<bool()> UseMediaPlayer;
    // DJ mix: stops the fade-in ramp of the incoming voice before a crossfade request.
    std::function<void()> DisableFadeIn;

    // Song database: re-query the view for the play type, ordered by a column (1 = File).
    std::function<void(int column)> SortByColumn;
    // Empties the Auto-Queue criteria list.
    std::function<void()> ClearAutoQueueCriteria;

    // Information pages of the folder.
    std::function<void()> ClearRTF;
    std::function<void()> GetRTF;
    // File-details panel.
    std::function<void()> BlankInfo;
    std::function<void()> ClearSongInfo;
    std::function<void()> ShowFileDetails;
    // The details panel's labels and comment for a stream link ("Clip duration", "Status",
    // "Ready.........").
    std::function<void(const QString& durationLabel, const QString& statusLabel, const QString& comment)>
        ShowStreamDetails;
    // Places the video panel again after the corner panel changed.
    std::function<void()> SelectVideoPosn;

    // Mini player: its photo (an empty path empties it) and its loop images.
    std::function<void(const QString& picturePath)> SetMiniPhoto;
    std::function<void()> CheckLoop;
    SONARCH_HOOKS(SetCaption, MainWindowVisible, StopAll, StartQueueItem, GetSong, UseMediaPlayer,
                  DisableFadeIn, SortByColumn, ClearAutoQueueCriteria, ClearRTF, GetRTF, BlankInfo,
                  ClearSongInfo, ShowFileDetails, ShowStreamDetails, SelectVideoPosn, SetMiniPhoto, CheckLoop)
};

} // namespace sonarch
