#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

class QFile;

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

    // Where each text field starts inside the block; the genre byte is the last one.
    static constexpr int kTitleOffset = 3;
    static constexpr int kArtistOffset = kTitleOffset + kTitleWidth;
    static constexpr int kAlbumOffset = kArtistOffset + kArtistWidth;
    static constexpr int kYearOffset = kAlbumOffset + kAlbumWidth;
    static constexpr int kCommentOffset = kYearOffset + kYearWidth;
    static constexpr int kGenreOffset = kSize - 1;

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

    // The raw 128 bytes of an open file's block, by the same rule as readFromFile. Leaves the
    // file position at an unspecified place.
    static std::optional<QByteArray> readBlock(QFile& file);

    // A text field's bytes as stored in a block, leading and trailing blanks removed and nothing
    // else. A writer that keeps a field copies these back, so padding another program wrote
    // (NUL bytes, characters our code page would not round-trip) survives byte for byte.
    static QByteArray rawField(const QByteArray& block, int offset, int width);

    // The 128 bytes: each text cut or blank-padded to its width, genre as one byte.
    QByteArray toBlock() const;

    // Puts this block at the end of a file: it replaces the file's block when there is one, else
    // it is appended. The file is rewritten whole, so a failure leaves it as it was; false then.
    bool writeToFile(const QString& path) const;

    // One field's bytes: cut or blank-padded to width. Characters Windows-1252 cannot hold
    // become '?'.
    static QByteArray encodeField(const QString& text, int width);
    static QString decodeField(const QByteArray& bytes);

    // A field's value as it is shown and edited: the text before the first NUL (taggers end a
    // field there and pad with NULs; an ID3v1.1 comment keeps a track number after it), without
    // the blanks before that NUL. A value without a NUL is returned as it is. A writer that gets
    // this text back unchanged keeps the field's stored bytes.
    static QString shownText(const QString& value);
    // Bytes cut or blank-padded to width.
    static QByteArray fitField(QByteArray bytes, int width);
};

} // namespace sonarch
