#pragma once

#include "app/state/ProgramState.h"
#include "jukebox/FileTypeDialogModel.h"
#include "jukebox/FolderBrowser.h"
#include "jukebox/JukeboxHooks.h"
#include "jukebox/PlayFileTypeChanger.h"
#include "jukebox/SongQueue.h"
#include "jukebox/SongQueueFiles.h"

#include <QObject>

namespace sonarch {

// The jukebox's browsing and queue logic in one place: the song queue and its files, the folder
// browser with its title boxes, the play type and its dialog. Owned by the application object;
// the parts that come later fill in hooks().
class Jukebox : public QObject {
    Q_OBJECT
public:
    explicit Jukebox(ProgramState& state, QObject* parent = nullptr);

    JukeboxHooks& hooks() { return hooks_; }
    SongQueue& queue() { return queue_; }
    SongQueueFiles& files() { return files_; }
    FolderBrowser& browser() { return browser_; }
    PlayFileTypeChanger& typeChanger() { return typeChanger_; }
    FileTypeDialogModel& fileTypeDialog() { return fileTypeDialog_; }

    // "Add all": every title of the current folder that the queue does not hold yet.
    void AddAll();

private:
    ProgramState& state_;
    JukeboxHooks hooks_;
    SongQueue queue_;
    SongQueueFiles files_;
    FolderBrowser browser_;
    PlayFileTypeChanger typeChanger_;
    FileTypeDialogModel fileTypeDialog_;
};

} // namespace sonarch
