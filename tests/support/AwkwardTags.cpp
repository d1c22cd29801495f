/*
 * Builds whole MP3 files in memory by appending hand-made tag bytes to one shared audio clip, and
 * pairs each with the values a reader should show. The bytes and the expected values are spelled
 * out separately, so changing one means changing the other. Writing to disk is a second step over
 * the same list, which the caller gets back to compare against.
 */
#include "support/AwkwardTags.h"

#include "support/FileBytes.h"
#include "support/Mp3Fixture.h"

#include <QtEndian>

namespace sonarch::test {

namespace {
QByteArray littleEndian(quint32 value) {
    QByteArray bytes(4, '\0');
    qToLittleEndian(value, bytes.data());
    return bytes;
}

// An APEv2 block (one item and its footer), as some taggers put it before the ID3v1 block.
QByteArray apeBlock() {
    const QByteArray value = "Ape Title";
    // An item is value length, flags, key, NUL, value: 4 + 4 + 5 + 1 + 9 = 23 bytes here.
    const QByteArray item = littleEndian(value.size()) + littleEndian(0) + "Title" + '\0' + value;
    // The size counts the item and the 32-byte footer: 23 + 32 = 55.
    const quint32 size = item.size() + 32;
    const QByteArray footer = "APETAGEX" + littleEndian(2000) + littleEndian(size) + littleEndian(1) +
                              littleEndian(0) + QByteArray(8, '\0');
    return item + footer;
}
} // namespace

QByteArray nulPadded(const QByteArray& text, int width) {
    // The last argument cuts longer text to width, so the fields behind it keep their offsets.
    return text.leftJustified(width, '\0', true);
}

QList<AwkwardTagFile> awkwardTagFiles() {
    const QByteArray& audio = shortMp3Bytes();
    if (audio.isEmpty())
        return {};
    // Both texts must stay exactly 30 bytes: they go in without padding, so another length would
    // shift the year and the genre.
    const QByteArray full30 = "Thirty Characters Exactly Here";
    const QByteArray full30b = "Every Field Is Full To The Rim";
    QList<AwkwardTagFile> set;
    set.append({"NUL-padded",
                QStringLiteral("Nul Padded.mp3"),
                audio + "TAG" + nulPadded("Nul Title") + nulPadded("Nul Artist") + nulPadded("Nul Album") +
                    "2001" + nulPadded("Nul Comment") + char(17),
                true,
                {"Nul Title", "Nul Artist", "Nul Album", "2001", "Nul Comment", 17}});
    set.append({"blank-padded",
                QStringLiteral("Blank Padded.MP3"),
                audio + id3Block("Blank Title", "Blank Artist", "Blank Album", "2002", "Blank Comment", 13),
                true,
                {"Blank Title", "Blank Artist", "Blank Album", "2002", "Blank Comment", 13}});
    set.append({"full-width",
                QStringLiteral("Full Width.Mp3"),
                audio + "TAG" + full30 + full30b + full30b + "2003" + full30b + char(79),
                true,
                {QString::fromLatin1(full30), QString::fromLatin1(full30b), QString::fromLatin1(full30b),
                 "2003", QString::fromLatin1(full30b), 79}});
    // The byte 0x80 is the euro sign in Windows-1252 but a control character in Latin-1, so this
    // case tells the two decodings apart. Its literal is split because a hex escape would
    // otherwise take in the digit 5.
    set.append({"Windows-1252 accents",
                QStringLiteral("Accents.mP3"),
                audio + id3Block("Caf\xe9 M\xfcller", "Zo\xeb & Se\xf1or", "\xc9t\xe9", "2004",
                                 "\x80"
                                 "5 \xbd price",
                                 8),
                true,
                {QString::fromUtf8("Café Müller"), QString::fromUtf8("Zoë & Señor"), QString::fromUtf8("Été"),
                 "2004", QString::fromUtf8("€5 ½ price"), 8}});
    // 3 bytes of "TAG", 124 NUL bytes and the genre make up the 128 bytes of the block.
    set.append({"empty tag",
                QStringLiteral("Empty Tag.mp3"),
                audio + "TAG" + QByteArray(124, '\0') + char(255),
                true,
                {"", "", "", "", "", 255}});
    set.append({"no tag", QStringLiteral("No Tag.MP3"), audio, false, {}});
    set.append(
        {"tag after an APE block",
         QStringLiteral("Ape Block.mp3"),
         audio + apeBlock() + id3Block("Ape Title", "Ape Artist", "Ape Album", "2005", "Ape Comment", 0),
         true,
         {"Ape Title", "Ape Artist", "Ape Album", "2005", "Ape Comment", 0}});
    return set;
}

QList<AwkwardTagFile> writeAwkwardTagFiles(const QString& folder) {
    const QList<AwkwardTagFile> set = awkwardTagFiles();
    for (const AwkwardTagFile& file : set)
        writeFile(folder + QLatin1Char('/') + file.fileName, file.bytes);
    return set;
}

} // namespace sonarch::test
