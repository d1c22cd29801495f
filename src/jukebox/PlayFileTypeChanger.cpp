#include "jukebox/PlayFileTypeChanger.h"

#include "jukebox/FolderBrowser.h"
#include "jukebox/SongQueue.h"
#include "jukebox/SongQueueFiles.h"

namespace sonarch {

PlayFileTypeChanger::PlayFileTypeChanger(ProgramState& state, JukeboxHooks& hooks, SongQueue& queue,
                                         SongQueueFiles& files, FolderBrowser& browser)
    : state_(state), hooks_(hooks), queue_(queue), files_(files), browser_(browser) {}

void PlayFileTypeChanger::mnuFileType_Click(const std::function<void()>& showDialog) {
    // Saved whatever the user then does in the dialog; a failure has been told and the
    // sequence goes on.
    files_.SaveSongQueue();
    const QString before = state_.config.PlayFileType;
    if (showDialog)
        showDialog();
    if (state_.config.PlayFileType == before)
        return;
    if (hooks_.StopAll)
        hooks_.StopAll();
    ChangeTag();
}

void PlayFileTypeChanger::ChangeTag() {
    if (hooks_.SortByColumn)
        hooks_.SortByColumn(1);
    files_.ShowTypeCaption();
    queue_.ClearQueue();
    files_.LoadSongQueue();
    browser_.GotoDir();
}

} // namespace sonarch
