#pragma once

#include "app/state/HookTable.h"

#include <QString>

#include <functional>

namespace sonarch {

// The calls that the start, the deferred start and the shut-down make into subsystems that
// plug in after the application core: each subsystem sets its entries when it is wired into
// the application object; the program's wiring check names any left empty.
struct SubsystemHooks {
    // Two-voice output.
    std::function<bool(int device)> InitOutput; // opens the two-voice output
    // Song database.
    std::function<void(const QString& path)> MakeDatabase;
    // Opens DatabasePath for the view; the first activation's SortByColumn(1) then fills it.
    std::function<void()> OpenDatabaseView;
    std::function<void(int column)> SortByColumn;
    std::function<void()> AlignButtons;
    // Skins and mini player.
    std::function<void()> LoadSkin;
    std::function<void()> LoadSkinMini;
    std::function<void()> ShowMiniPlayer;
    // Jukebox.
    std::function<void()> SaveSongQueue;
    std::function<void()> ClearQueue;
    std::function<void(const QString& folder, const QString& title)> AppendToQueue;
    std::function<void(int index)> SelectQueueEntry;
    std::function<void()> StartQueueItem;
    std::function<void()> GotoDir;
    // CD reader: its own settings and the stored read speed, at the end of the load.
    std::function<void()> InitCdReader;
    // Web radio, tips.
    std::function<void()> ShowWebRadio;
    std::function<void()> ShowTipOfTheDay;
    // Shut-down steps of components that close with the program.
    std::function<void()> StopMediaPlayer;
    std::function<void()> XaudioStop;
    std::function<void()> CloseCdReader;
    std::function<void()> StopMp3Player;
    std::function<void()> CloseMp3Player;
    std::function<void()> ReleaseEncoder;
    std::function<void()> UnloadOtherWindows;
    SONARCH_HOOKS(InitOutput, MakeDatabase, OpenDatabaseView, SortByColumn, AlignButtons, LoadSkin,
                  LoadSkinMini, ShowMiniPlayer, SaveSongQueue, ClearQueue, AppendToQueue, SelectQueueEntry,
                  StartQueueItem, GotoDir, InitCdReader, ShowWebRadio, ShowTipOfTheDay, StopMediaPlayer,
                  XaudioStop, CloseCdReader, StopMp3Player, CloseMp3Player, ReleaseEncoder,
                  UnloadOtherWindows)
};

// Runs a hook when it is set.
template <typename F, typename... Args> void callHook(const F& hook, Args&&... args) {
    if (hook)
        hook(std::forward<Args>(args)...);
}

} // namespace sonarch
