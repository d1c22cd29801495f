#include "app/state/Id3v1Tag.h"

#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStringEncoder>

namespace sonarch {

namespace {
constexpr char kMarker[] = "TAG";

QString trimBlanks(const QString& text)
{
    // Only blanks: NUL or other padding written by another program stays part of the value.
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && text.at(start) == QLatin1Char(' '))
        ++start;
    while (end > start && text.at(end - 1) == QLatin1Char(' '))
        --end;
    return text.mid(start, end - start);
}
} // namespace

QString Id3v1Tag::decodeField(const QByteArray& bytes)
{
    QStringDecoder decoder("windows-1252");
    QString text = decoder.isValid() ? decoder.decode(bytes) : QString::fromLatin1(bytes);
    return trimBlanks(text);
}

QByteArray Id3v1Tag::encodeField(const QString& text, int width)
{
    QStringEncoder encoder("windows-1252", QStringConverter::Flag::Default);
    QByteArray bytes = encoder.isValid() ? QByteArray(encoder.encode(text)) : text.toLatin1();
    bytes.truncate(width);
    if (bytes.size() < width)
        bytes.append(QByteArray(width - bytes.size(), ' '));
    return bytes;
}

std::optional<Id3v1Tag> Id3v1Tag::fromBlock(const QByteArray& block)
{
    if (block.size() != kSize || !block.startsWith(kMarker))
        return std::nullopt;
    Id3v1Tag tag;
    tag.title = decodeField(block.mid(3, kTitleWidth));
    tag.artist = decodeField(block.mid(33, kArtistWidth));
    tag.album = decodeField(block.mid(63, kAlbumWidth));
    tag.year = decodeField(block.mid(93, kYearWidth));
    tag.comment = decodeField(block.mid(97, kCommentWidth));
    tag.genre = static_cast<unsigned char>(block.at(127));
    return tag;
}

std::optional<Id3v1Tag> Id3v1Tag::readFromFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() < kSize)
        return std::nullopt;
    if (!file.seek(file.size() - kSize))
        return std::nullopt;
    return fromBlock(file.read(kSize));
}

bool Id3v1Tag::writeToFile(const QString& path) const
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QByteArray content = file.readAll();
    file.close();
    if (content.size() >= kSize && fromBlock(content.right(kSize)))
        content.chop(kSize);
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    out.write(content);
    out.write(toBlock());
    return out.commit();
}

QByteArray Id3v1Tag::toBlock() const
{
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
