#include "songinfo/TagOperations.h"

#include "app/state/CdTrackInfo.h"
#include "app/state/Id3v1Tag.h"
#include "app/state/WmDisplayInfo.h"
#include "platform/Prompter.h"
#include "songinfo/FileDetails.h"
#include "songinfo/Genres.h"
#include "songinfo/TagHost.h"

#include <QFile>
#include <QFileInfo>

namespace sonarch {

namespace {
bool samePath(const QString& a, const QString& b) {
    // Queue entries name their files without regard to case.
    return QFileInfo(a).absoluteFilePath().compare(QFileInfo(b).absoluteFilePath(), Qt::CaseInsensitive) == 0;
}

bool isTaggedPlayType(const QString& playFileType) {
    return playFileType.compare(QLatin1String("*.MP3"), Qt::CaseInsensitive) == 0 ||
           playFileType.compare(QLatin1String("*.WMA"), Qt::CaseInsensitive) == 0;
}
} // namespace

TagOperations::TagOperations(FileDetails& details, TagHost& host) : details_(details), host_(host) {}

void TagOperations::GetTag(int index) {
    const QString path = host_.entryPath(index);
    if (path.isEmpty())
        return;
    if (const std::optional<Id3v1Tag> tag = Id3v1Tag::readFromFile(path)) {
        details_.showTag(*tag);
        details_.setShownFile(path);
    } else if (details_.textsEmpty()) {
        // The blank boxes stand for this untagged file, so the user can give it a tag; boxes
        // still holding another file's texts are not handed over to it.
        details_.setShownFile(path);
    }
}

void TagOperations::GetTag2(const QString& path, QVariantMap& record) {
    if (!isTaggedPlayType(host_.playFileType()))
        return;
    const std::optional<Id3v1Tag> tag = Id3v1Tag::readFromFile(path);
    if (!tag)
        return;
    // The song database's field names.
    record.insert(QStringLiteral("Song Title"), Id3v1Tag::shownText(tag->title));
    record.insert(QStringLiteral("Artist"), Id3v1Tag::shownText(tag->artist));
    record.insert(QStringLiteral("Year"), Id3v1Tag::shownText(tag->year));
    record.insert(QStringLiteral("Album"), Id3v1Tag::shownText(tag->album));
    record.insert(QStringLiteral("Comment"), Id3v1Tag::shownText(tag->comment));
    details_.showTag(*tag);
    details_.setShownFile(path);
    record.insert(QStringLiteral("Genre"), Genres::nameOf(details_.genre()));
}

bool TagOperations::SaveID3(const QString& file, const QString& title, const QString& album,
                            const QString& artist, const QString& year, const QString& comment, int genre) {
    const QString current = host_.entryPath(host_.queueIndex());
    if (!current.isEmpty() && samePath(file, current) && !host_.dualVoiceOutput())
        host_.StopAll();

    QFile out(file);
    if (file.isEmpty() || !out.open(QIODevice::ReadWrite | QIODevice::ExistingOnly) || out.size() == 0) {
        Prompter::current().message(kCantOpenFile, kUpdateId3Title, MsgButtons::Ok, MsgIcon::Critical);
        return false;
    }

    const std::optional<QByteArray> old = Id3v1Tag::readBlock(out);
    const auto field = [&old](const QString& text, int offset, int width) {
        if (!text.isEmpty())
            return Id3v1Tag::encodeField(text, width);
        return Id3v1Tag::fitField(old ? Id3v1Tag::rawField(*old, offset, width) : QByteArray(), width);
    };
    QByteArray block("TAG");
    block += field(title, Id3v1Tag::kTitleOffset, Id3v1Tag::kTitleWidth);
    block += field(artist, Id3v1Tag::kArtistOffset, Id3v1Tag::kArtistWidth);
    block += field(album, Id3v1Tag::kAlbumOffset, Id3v1Tag::kAlbumWidth);
    block += field(year, Id3v1Tag::kYearOffset, Id3v1Tag::kYearWidth);
    block += field(comment, Id3v1Tag::kCommentOffset, Id3v1Tag::kCommentWidth);
    const int genreByte = genre != -1 ? genre
                          : old       ? static_cast<unsigned char>(old->at(Id3v1Tag::kGenreOffset))
                                      : 0;
    block += static_cast<char>(genreByte & 0xFF);

    // Written in place rather than through a copy of the whole file: only the last 128 bytes
    // change, and a song file can be large and still open in a player.
    const qint64 length = out.size();
    const qint64 at = old ? length - Id3v1Tag::kSize : length;
    bool written = out.seek(at) && out.write(block) == block.size() && out.flush();
    if (!written && !old)
        out.resize(length); // a half-appended block would read as audio
    out.close();
    written = written && out.error() == QFileDevice::NoError;
    if (!written)
        Prompter::current().message(kCantWriteFile, kUpdateId3Title, MsgButtons::Ok, MsgIcon::Critical);

    GetTag(host_.queueIndex());
    return written;
}

bool TagOperations::UpdateTag() {
    // Only the file whose tag the panel shows: boxes left empty by a queue entry that was never
    // loaded would otherwise blank every field of that entry's file.
    const QString path = details_.shownFile();
    if (path.isEmpty())
        return false;
    const Id3v1Tag old = Id3v1Tag::readFromFile(path).value_or(Id3v1Tag{});
    // Padded so that an emptied box writes a blank field instead of keeping the old value. A box
    // that still shows the file's value passes nothing, so the field keeps the bytes another
    // program wrote (NUL padding the box does not show).
    const auto padded = [](const QString& text, const QString& stored, int width) {
        return text == Id3v1Tag::shownText(stored) && stored != text ? QString()
                                                                     : text.leftJustified(width, ' ', true);
    };
    return SaveID3(path, padded(details_.title(), old.title, Id3v1Tag::kTitleWidth),
                   padded(details_.album(), old.album, Id3v1Tag::kAlbumWidth),
                   padded(details_.artist(), old.artist, Id3v1Tag::kArtistWidth),
                   padded(details_.year(), old.year, Id3v1Tag::kYearWidth),
                   padded(details_.comment(), old.comment, Id3v1Tag::kCommentWidth), details_.genre());
}

int TagOperations::GetGenreNumber(const CdTrackInfo& cd) const {
    return Genres::GetGenreNumber(cd.CddbTitlesPresent, cd.CddbGenre, details_.genre());
}

void TagOperations::ClearTag(CdTrackInfo& cd, WmDisplayInfo& wm) {
    cd.TrackTitles.fill(QString());
    cd.TrackYears.fill(QString());
    cd.TrackArtists.fill(QString());
    cd.TagArtist.clear();
    cd.TagAlbum.clear();
    wm.WmTitle.clear();
    wm.WmAuthor.clear();
    wm.WmCopyright.clear();
    wm.WmDescription.clear();
}

} // namespace sonarch
