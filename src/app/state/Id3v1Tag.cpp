#include "app/state/Id3v1Tag.h"

#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStringEncoder>

namespace sonarch {

namespace {
constexpr char kMarker[] = "TAG";

template <typename Text> Text trimBlanks(const Text& text) {
    // Only blanks: NUL or other padding written by another program stays part of the value.
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && text.at(start) == ' ')
        ++start;
    while (end > start && text.at(end - 1) == ' ')
        --end;
    return text.mid(start, end - start);
}

QByteArray encodeWindows1252(const QString& text) {
    QStringEncoder encoder("windows-1252", QStringConverter::Flag::Stateless);
    if (!encoder.isValid())
        return text.toLatin1();
    // The converter puts a control character (SUB) where a character has no byte; a question
    // mark is what other tag readers show sensibly. So convert one code point at a time.
    QByteArray bytes;
    const QList<uint> codePoints = text.toUcs4();
    for (const uint codePoint : codePoints) {
        const char32_t single = codePoint;
        const QString one = QString::fromUcs4(&single, 1);
        const QByteArray encoded = encoder.encode(one);
        const bool unmapped = encoded.size() != 1 || (encoded.at(0) == '\x1a' && codePoint != 0x1a);
        bytes += unmapped ? QByteArray("?") : encoded;
    }
    return bytes;
}
} // namespace

QString Id3v1Tag::decodeField(const QByteArray& bytes) {
    QStringDecoder decoder("windows-1252");
    QString text = decoder.isValid() ? decoder.decode(bytes) : QString::fromLatin1(bytes);
    return trimBlanks(text);
}

QByteArray Id3v1Tag::fitField(QByteArray bytes, int width) {
    bytes.truncate(width);
    if (bytes.size() < width)
        bytes.append(QByteArray(width - bytes.size(), ' '));
    return bytes;
}

QByteArray Id3v1Tag::encodeField(const QString& text, int width) {
    return fitField(encodeWindows1252(text), width);
}

QByteArray Id3v1Tag::rawField(const QByteArray& block, int offset, int width) {
    return trimBlanks(block.mid(offset, width));
}

std::optional<Id3v1Tag> Id3v1Tag::fromBlock(const QByteArray& block) {
    if (block.size() != kSize || !block.startsWith(kMarker))
        return std::nullopt;
    Id3v1Tag tag;
    tag.title = decodeField(block.mid(kTitleOffset, kTitleWidth));
    tag.artist = decodeField(block.mid(kArtistOffset, kArtistWidth));
    tag.album = decodeField(block.mid(kAlbumOffset, kAlbumWidth));
    tag.year = decodeField(block.mid(kYearOffset, kYearWidth));
    tag.comment = decodeField(block.mid(kCommentOffset, kCommentWidth));
    tag.genre = static_cast<unsigned char>(block.at(kGenreOffset));
    return tag;
}

std::optional<QByteArray> Id3v1Tag::readBlock(QFile& file) {
    if (file.size() < kSize || !file.seek(file.size() - kSize))
        return std::nullopt;
    QByteArray block = file.read(kSize);
    if (block.size() != kSize || !block.startsWith(kMarker))
        return std::nullopt;
    return block;
}

std::optional<Id3v1Tag> Id3v1Tag::readFromFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::ExistingOnly))
        return std::nullopt;
    const std::optional<QByteArray> block = readBlock(file);
    return block ? fromBlock(*block) : std::nullopt;
}

bool Id3v1Tag::writeToFile(const QString& path) const {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QByteArray content = file.readAll();
    file.close();
    if (content.size() >= kSize && fromBlock(content.right(kSize)))
        content.chop(kSize);
    // The tag's few bytes wait in QSaveFile's buffer, and a write error at the flush inside
    // commit() goes unreported: flush by hand, so a full disk never replaces the song with a
    // copy that lacks its end. (This folder includes nothing of the project, so not the
    // program's shared writer.)
    content += toBlock();
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly) || out.write(content) != content.size() || !out.flush()) {
        out.cancelWriting();
        return false;
    }
    return out.commit();
}

QByteArray Id3v1Tag::toBlock() const {
    QByteArray block(kMarker);
    block += encodeField(title, kTitleWidth);
    block += encodeField(artist, kArtistWidth);
    block += encodeField(album, kAlbumWidth);
    block += encodeField(year, kYearWidth);
    block += encodeField(comment, kCommentWidth);
    block += static_cast<char>(genre & 0xFF);
    return block;
}

} // namespace sonarch
