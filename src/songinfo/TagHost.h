#pragma once

#include <QString>

namespace sonarch {

// What the tag operations need of the jukebox: the song queue, the play file type, the output
// choice and the stop command. The jukebox implements it; tests use a small fake.
class TagHost {
public:
    virtual ~TagHost() = default;

    // QueueIndex: the current entry of the song queue (-1 when there is none).
    virtual int queueIndex() const = 0;
    // The file of queue entry index: its folder, its title and the play file type's
    // extension, resolved to the file on disk. Empty when there is no such entry.
    virtual QString entryPath(int index) const = 0;
    // PlayFileType, e.g. "*.MP3".
    virtual QString playFileType() const = 0;
    // DualVoiceOutput: the dual-voice output is chosen. Tagging the playing file then leaves
    // playback running; with the single-voice output it is stopped first.
    virtual bool dualVoiceOutput() const = 0;
    // StopAll: stops playback, returning once the end-of-song handling has run.
    virtual void StopAll() = 0;
};

} // namespace sonarch
