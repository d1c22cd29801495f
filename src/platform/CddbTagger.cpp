#include "platform/CddbTagger.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTemporaryFile>

#include <id3v2tag.h>
#include <mpegfile.h>
#include <textidentificationframe.h>

#include <cstdio>

namespace sonarch {

namespace {
const char* const kFrameName = "CDDB File ID";

TagLib::String toTag(const QString& s) {
    return TagLib::String(s.toUtf8().constData(), TagLib::String::UTF8);
}
} // namespace

QString CddbFileId::toText() const {
    return QStringLiteral("%1 %2 %3").arg(Category).arg(DiscId, 8, 16, QChar('0')).arg(Track);
}

std::optional<CddbFileId> CddbFileId::fromText(const QString& text) {
    const QStringList parts = text.simplified().split(QLatin1Char(' '));
    if (parts.size() != 3)
        return std::nullopt;
    bool idOk = false, trackOk = false;
    CddbFileId id{parts[0], parts[1].toUInt(&idOk, 16), parts[2].toInt(&trackOk)};
    if (!idOk || !trackOk || id.Track < 1 || id.Category.isEmpty())
        return std::nullopt;
    return id;
}

bool CddbTagger::WriteTagToFile(const CddbFileId& id, const QString& mp3Path) {
    // The frame is written into a copy beside the file, which then replaces it: a write that
    // fails half-way (a full disk) leaves the file as it was. A file the user may not write
    // stays unwritten, although its folder would allow the replacement.
    const QFileInfo info(mp3Path);
    if (!info.isFile() || !info.isWritable())
        return false;
    QTemporaryFile copy(info.absolutePath() + QStringLiteral("/.cddbid-XXXXXX"));
    if (!copy.open())
        return false;
    {
        QFile original(mp3Path);
        if (!original.open(QIODevice::ReadOnly))
            return false;
        while (!original.atEnd()) {
            const QByteArray chunk = original.read(1 << 20);
            if (chunk.isEmpty() || copy.write(chunk) != chunk.size())
                return false;
        }
        if (!copy.flush())
            return false;
    }
    copy.close();
    {
        TagLib::MPEG::File file(QFile::encodeName(copy.fileName()).constData());
        if (!file.isValid())
            return false;
        TagLib::ID3v2::Tag* tag = file.ID3v2Tag(true);
        if (auto* old = TagLib::ID3v2::UserTextIdentificationFrame::find(tag, kFrameName))
            tag->removeFrame(old);
        auto* frame = new TagLib::ID3v2::UserTextIdentificationFrame(TagLib::String::UTF8); // owned by tag
        frame->setDescription(kFrameName);
        frame->setText(toTag(id.toText()));
        tag->addFrame(frame);
        // Only the ID3v2 tag is written, so an ID3v1 tag already in the file stays as it is.
        if (!file.save(TagLib::MPEG::File::ID3v2, TagLib::File::StripNone))
            return false;
    }
    // A short copy means the disk filled up while TagLib rewrote it.
    if (QFileInfo(copy.fileName()).size() < info.size())
        return false;
    copy.setPermissions(QFile(mp3Path).permissions());
    if (::rename(QFile::encodeName(copy.fileName()).constData(), QFile::encodeName(mp3Path).constData()) != 0)
        return false;
    copy.setAutoRemove(false);
    return true;
}

std::optional<CddbFileId> CddbTagger::ReadFromFile(const QString& mp3Path) {
    TagLib::MPEG::File file(QFile::encodeName(mp3Path).constData());
    if (!file.isValid() || !file.hasID3v2Tag())
        return std::nullopt;
    auto* frame = TagLib::ID3v2::UserTextIdentificationFrame::find(file.ID3v2Tag(), kFrameName);
    if (!frame || frame->fieldList().size() < 2)
        return std::nullopt;
    return CddbFileId::fromText(QString::fromStdString(frame->fieldList()[1].to8Bit(true)));
}

} // namespace sonarch
