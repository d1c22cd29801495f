#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QUrl>

#include <optional>

namespace sonarch {

// A stream link file (.ASX, .WVX, .WAX and the like) as the media player reads it: the show's
// texts and a list of entries, each with one or more references (alternatives tried in order).
// Both forms in use are read: the XML-like <ASX> form, tolerant of the case of tags, unquoted
// attributes and bare "&", and the older "[Reference]" list of Ref1=, Ref2= lines.
struct StreamLinkPlaylist {
    struct Info {
        QString title;
        QString author;
        QString copyright;
        QString description; // <ABSTRACT>
        QString moreInfo;    // <MOREINFO HREF>
    };
    struct Entry {
        QList<QUrl> refs; // resolved against <BASE> or the link file's own folder
        Info info;
    };

    Info show;
    QString base;           // <BASE HREF> of the show
    QString bannerMoreInfo; // <MOREINFO HREF> inside <BANNER>
    QList<Entry> entries;   // only entries with at least one reference

    // The largest link file read: a list of ten thousand entries is well under it.
    static constexpr qint64 kMaxFileBytes = 8 * 1024 * 1024;

    // Whether the start of a file reads as a stream link rather than media.
    static bool looksLikeLink(const QByteArray& head);
    // Reads link text found at `location` (a file URL or a network address); nullopt when it is
    // not a stream link or names nothing to play.
    static std::optional<StreamLinkPlaylist> parse(const QByteArray& text, const QUrl& location);
    // Reads a plain list of streams found at `location`: M3U (one address a line, "#EXTINF"
    // titles) or PLS ("[playlist]" with File1=, Title1= ...), each stream an entry of its own;
    // nullopt when it names no stream.
    static std::optional<StreamLinkPlaylist> parseStreamList(const QByteArray& text, const QUrl& location);
    // A network address that names such a list (.m3u or .pls, in any case): the media player
    // fetches and reads it rather than playing it.
    static bool isStreamListAddress(const QUrl& address);
    // nullopt also for a link file over kMaxFileBytes (see tooLarge).
    static std::optional<StreamLinkPlaylist> readFile(const QString& path);
    // A file that starts as a stream link but is larger than the program reads.
    static bool tooLarge(const QString& path);
};

} // namespace sonarch
