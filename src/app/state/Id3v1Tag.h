#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace sonarch {

// The 128-byte ID3 version 1 block at the very end of a song file:
// "TAG", title 30, artist 30, album 30, year 4, comment 30, genre byte.
// Texts are stored one byte per character (Windows-1252), blank padded, never NUL padded.
struct Id3v1Tag {
    static constexpr int kSize = 128;
    static constexpr int kTitleWidth = 30;
    static constexpr int kArtistWidth = 30;
    static constexpr int kAlbumWidth = 30;
    static constexpr int kYearWidth = 4;
    static constexpr int kCommentWidth = 30;

    QString title;
    QString artist;
    QString album;
    QString year;
    QString comment;
    int genre = 0; // 0..255

    // Parses a block: exactly 128 bytes starting with "TAG" (upper case). Fields are trimmed of
    // leading and trailing blanks only; other padding (NUL bytes) stays part of the value.
    static std::optional<Id3v1Tag> fromBlock(const QByteArray& block);

    // Reads the block of a file: it counts only where the standard puts it, the last 128 bytes,
    // starting with "TAG". nullopt when the file is missing, unreadable, shorter or untagged.
    static std::optional<Id3v1Tag> readFromFile(const QString& path);

    // The 128 bytes: each text cut or blank-padded to its width, genre as one byte.
    QByteArray toBlock() const;

    // Puts this block at the end of a file: it replaces the file's block when there is one, else
    // it is appended. The file is rewritten whole, so a failure leaves it as it was; false then.
    bool writeToFile(const QString& path) const;

    // One field's bytes: cut or blank-padded to width.
    static QByteArray encodeField(const QString& text, int width);
    static QString decodeField(const QByteArray& bytes);
};

} // namespace sonarch
