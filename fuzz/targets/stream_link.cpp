/*
 * Gives the same bytes to the link check (the first 256 at most), the in-memory parser and the
 * file reader.
 */
#include "FuzzTarget.h"

#include "platform/StreamLinkPlaylist.h"

#include <QUrl>

SONARCH_FUZZ_TARGET(stream_link) {
    (void)sonarch::StreamLinkPlaylist::looksLikeLink(input.left(256));
    (void)sonarch::StreamLinkPlaylist::parse(input, QUrl(QStringLiteral("http://127.0.0.1/show.asx")));
    (void)sonarch::StreamLinkPlaylist::readFile(
        sonarch::fuzz::scratchFile(QStringLiteral("show.asx"), input));
}
