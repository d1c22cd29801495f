/*
 * Reads a song's length and, on request, its clip texts, picking the reader by file type. Stream
 * links return the defaults at once and MP3 files go to a frame index scan. Other types share one
 * media player, made on first need and kept for later calls.
 */
#include "database/SongFileProbe.h"

#include "platform/MediaPlayer.h"
#include "platform/Mp3FrameIndex.h"

#include <cmath>

namespace sonarch {

SongFileProbe::SongFileProbe() = default;
// Defaulted here because the unique_ptr needs the complete MediaPlayer type to delete it.
SongFileProbe::~SongFileProbe() = default;

SongFileFacts SongFileProbe::read(const QString& path, const QString& playFileType, bool withClipInfo) {
    SongFileFacts facts;
    const QString type = playFileType.toUpper();
    if (type == QStringLiteral("*.ASX"))
        return facts;
    if (type == QStringLiteral("*.MP3")) {
        // The MP3 player's length is that of its frame index; reading only the index opens the
        // file once and leaves the tag to the tag reader.
        if (const std::optional<Mp3FrameIndex> index = Mp3FrameIndex::scanFile(path)) {
            const double d = index->durationSeconds();
            if (std::isfinite(d) && d > 0)
                facts.seconds = static_cast<int>(std::nearbyint(d));
        }
        return facts;
    }
    if (!media_)
        media_ = std::make_unique<MediaPlayer>();
    media_->setFileName(path);
    media_->Stop();
    const double d = media_->Duration();
    // 199.9 gives 199 here, where the MP3 branch would give 200; NaN, infinite or non-positive
    // lengths leave 0.
    if (std::isfinite(d) && d > 0)
        facts.seconds = static_cast<int>(std::trunc(d));
    if (withClipInfo) {
        facts.hasClipInfo = true;
        facts.title = media_->GetMediaInfoString(MediaPlayer::ClipTitle);
        facts.author = media_->GetMediaInfoString(MediaPlayer::ClipAuthor);
        facts.description = media_->GetMediaInfoString(MediaPlayer::ClipDescription);
    }
    // The player outlives this call, so its file name is cleared once everything is read.
    media_->setFileName(QString());
    return facts;
}

} // namespace sonarch
