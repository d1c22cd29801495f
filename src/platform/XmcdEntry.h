#pragma once

#include "platform/CDDBControl.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace sonarch {

// The xmcd disc entry, the one text form of a disc: what a server sends for "cddb read", what the
// cache folder holds and what a submission sends. Every reader and writer of entries goes
// through here, so a text survives write -> read unchanged.
//
// Values escape line breaks, tabs and backslashes (\n, \t, \\); a value longer than a line
// continues on further lines of the same keyword, each line (keyword, "=", value part and line
// feed) at most kLineBytes bytes of UTF-8, never splitting a character or an escape.
class XmcdEntry {
public:
    static constexpr int kLineBytes = 256;
    static constexpr int kMaxTracks = 100; // TTITLE0 .. TTITLE99; higher numbers are ignored

    // The entry of disc, lines ending in "\n". A track's artist is written ("Artist / Title") only
    // when it differs from the disc's; Category is not part of the text (it is where it is kept).
    static QByteArray write(const CDDBControl::CddbDisc& disc, const QString& submittedVia);
    // Reads an entry (lines ending in LF or CR LF; a line "." ends it). None when the text holds
    // no DISCID, DTITLE or TTITLE line. Texts come out cleaned and cut (CDDBControl::cleanText);
    // a track whose artist equals the disc's has an empty Artist.
    static std::optional<CDDBControl::CddbDisc> read(const QByteArray& text);

    static QString escaped(const QString& value);
    static QString unescaped(const QString& value);
    // "Artist / Title" split at the first " / "; without one, both are the whole text.
    static void splitTitle(const QString& text, QString& artist, QString& title);
};

} // namespace sonarch
