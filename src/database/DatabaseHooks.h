#pragma once

#include "app/state/HookTable.h"

#include "app/state/SongQueueData.h"

#include <QList>
#include <QString>
#include <QVariantMap>

#include <functional>

namespace sonarch {

// What the song database asks of the rest of the program. Each is filled in by the
// application object; the program's wiring check names any left empty
// (in a test of the view alone an empty hook is skipped, a bool hook counting as a failure).
struct DatabaseHooks {
    // Tag columns of a record being added, from the file's ID3v1 block.
    std::function<void(const QString& path, QVariantMap& record)> GetTag2;
    // Writes the file's ID3v1 block; empty texts and genre -1 keep the file's values.
    std::function<bool(const QString& file, const QString& title, const QString& album, const QString& artist,
                       const QString& year, const QString& comment, int genre)>
        SaveID3;
    // The song queue: append one entry, or replace every entry.
    std::function<bool(const QString& folder, const QString& title)> AppendToQueue;
    std::function<void(const QList<QueueEntry>& entries)> ReplaceQueue;
    std::function<bool()> SaveConfig;
    // Re-places the video panel after the database panel opened or closed.
    std::function<void()> SelectVideoPosn;
    // Closes the information viewer and editor when open.
    std::function<void()> CloseInfoPanels;
    SONARCH_HOOKS(GetTag2, SaveID3, AppendToQueue, ReplaceQueue, SaveConfig, SelectVideoPosn, CloseInfoPanels)
};

} // namespace sonarch
