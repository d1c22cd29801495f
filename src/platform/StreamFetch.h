#pragma once

#include "platform/StreamLinkPlaylist.h"

#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

class QObject;

namespace sonarch {

// The network work the media player does beside GStreamer, each in the background on the
// caller's thread's event loop, never blocking it. Each answer comes once, unless context is
// destroyed first.
class StreamFetch {
public:
    struct PlaylistAnswer {
        std::optional<StreamLinkPlaylist> playlist; // the streams it names, in order
        bool notFound = false;                      // the address names nothing there (see failure)
        QString failure;                            // why there is no playlist, ending with the address
        bool isStream = false; // the address sends audio itself: it is played as a stream
    };
    // The largest playlist read: a list of a thousand stations is well under it.
    static constexpr qint64 kMaxPlaylistBytes = 1024 * 1024;

    // Fetches a playlist over HTTP within timeoutMs and reads it (M3U, PLS or a stream link).
    static void playlist(QObject* context, const QUrl& address, int timeoutMs,
                         std::function<void(PlaylistAnswer)> done);

    // Why a server that GStreamer could not reach is out of reach: "Host not found",
    // "Connection refused", or "The server cannot be reached" when a try of its own within
    // timeoutMs tells no more.
    static void whyUnreachable(QObject* context, const QUrl& address, int timeoutMs,
                               std::function<void(QString)> done);
};

} // namespace sonarch
