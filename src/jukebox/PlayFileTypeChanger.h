#pragma once

#include "app/state/ProgramState.h"
#include "jukebox/JukeboxHooks.h"

#include <functional>

namespace sonarch {

class FolderBrowser;
class SongQueue;
class SongQueueFiles;

// Applies a new play type: the database view, the caption, the type's own queue and the folder
// last browsed for it.
class PlayFileTypeChanger {
public:
    PlayFileTypeChanger(ProgramState& state, JukeboxHooks& hooks, SongQueue& queue, SongQueueFiles& files,
                        FolderBrowser& browser);

    // File menu "Select Play File Type": saves the current type's queue, runs the dialog
    // (showDialog shows it modally; its OK stores the choice in PlayFileType), and when the type
    // changed stops playback and applies the new type.
    void mnuFileType_Click(const std::function<void()>& showDialog);

    // Applies the type already stored in PlayFileType, without saving the old queue and without
    // stopping (the encoder modes park and restore the queue themselves).
    void ChangeTag();

private:
    ProgramState& state_;
    JukeboxHooks& hooks_;
    SongQueue& queue_;
    SongQueueFiles& files_;
    FolderBrowser& browser_;
};

} // namespace sonarch
