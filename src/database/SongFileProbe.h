#pragma once

#include <QString>

#include <memory>

namespace sonarch {

class MediaPlayer;

// What adding a file to the song database reads from the file itself: its length and, for the
// media player's types, the clip's title, author and description.
struct SongFileFacts {
    int seconds = 0; // 0 when the length cannot be read
    bool hasClipInfo = false;
    QString title, author, description;
};

// Opens song files for reading their facts with readers of its own, so that a search running
// beside playback never takes the playing song's player away.
class SongFileProbe {
public:
    SongFileProbe();
    ~SongFileProbe();

    // MP3: the MP3 player's length (its frame index) rounded to whole seconds (halves to even). Stream links
    // (*.ASX) are never opened. Other types: the media player's length with the fraction cut
    // off, plus the clip information when withClipInfo.
    SongFileFacts read(const QString& path, const QString& playFileType, bool withClipInfo);

private:
    std::unique_ptr<MediaPlayer> media_;
};

} // namespace sonarch
