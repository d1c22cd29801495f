/*
 * Writes disc identifiers into MP3 files and reads them back. One test follows a single file
 * through two writes, a read and some inputs that must be refused; the other checks that the audio
 * and the tags already present survive the write and that the result still decodes.
 */
#include "platform/CddbTagger.h"

#include "support/MediaFixtures.h"
#include "support/Mp3Fixture.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace sonarch;

TEST(CddbTagger, AnIdentifierWrittenIntoAnMp3IsReadBackAndReplacedNotDoubled) {
    const QByteArray& mp3 = test::shortMp3Bytes();
    ASSERT_FALSE(mp3.isEmpty());
    QTemporaryDir dir;
    const QString path = dir.path() + "/song.mp3";
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(mp3);
    f.close();

    EXPECT_FALSE(CddbTagger::ReadFromFile(path).has_value());
    // Two writes in a row: the read below must return the second identifier.
    ASSERT_TRUE(CddbTagger::WriteTagToFile(CddbTagger::InitTagFromDisc("rock", 0x0a0b0c0d, 3), path));
    ASSERT_TRUE(CddbTagger::WriteTagToFile(CddbTagger::InitTagFromDisc("jazz", 0x11223344, 7), path));
    const auto id = CddbTagger::ReadFromFile(path);
    ASSERT_TRUE(id.has_value());
    EXPECT_EQ(*id, (CddbFileId{"jazz", 0x11223344, 7}));

    EXPECT_FALSE(CddbTagger::WriteTagToFile({"rock", 1, 1}, dir.path() + "/missing.mp3"));
    // The text form is category, hexadecimal disc id and track number. These lack all or two of
    // the parts, have a non-hex id, or use track 0.
    for (const char* bad : {"", "rock", "rock zz 1", "rock 0a0b0c0d 0"})
        EXPECT_FALSE(CddbFileId::fromText(bad).has_value()) << bad;
}

TEST(CddbTagger, TheFrameLeavesTheAudioAndTheId3v1BlockByteForByteAndTheFileStillPlays) {
    const QByteArray audio = test::shortMp3Bytes();
    const QByteArray v1 = test::id3Block("Title", "Artist", "Album", "2001", "kept", 17);
    // An ID3v2 tag already in front: a text frame of its own.
    QByteArray v2 = QByteArray("ID3\x03\x00\x00", 6) + QByteArray("\x00\x00\x00\x11", 4) +
                    QByteArray("TIT2", 4) + QByteArray("\x00\x00\x00\x07\x00\x00\x00", 7) +
                    QByteArray("Before");
    QTemporaryDir dir;
    // The second round starts the file with a 27-byte tag: a 10-byte header, whose size 0x11 = 17
    // covers a 10-byte frame header, an encoding byte and the six letters of "Before".
    for (bool withV2 : {false, true}) {
        SCOPED_TRACE(withV2 ? "with an ID3v2 tag" : "without an ID3v2 tag");
        const QString path = dir.filePath(withV2 ? "v2.mp3" : "plain.mp3");
        {
            // The block closes the file, so the bytes are on disk before the tagger opens it.
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write((withV2 ? v2 : QByteArray()) + audio + v1);
        }
        ASSERT_TRUE(CddbTagger::WriteTagToFile({"rock", 0x0a0b0c0d, 3}, path));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray after = f.readAll();
        EXPECT_TRUE(after.endsWith(audio + v1)) << "audio and ID3v1 block unchanged";
        EXPECT_TRUE(after.startsWith("ID3"));
        // Searches just the part before the audio, so the word cannot be matched elsewhere.
        if (withV2)
            EXPECT_TRUE(after.left(after.size() - audio.size() - v1.size()).contains("Before"));
        const QByteArray description =
            QStringLiteral("filesrc location=\"%1\" ! mpegaudioparse ! mpg123audiodec ! fakesink")
                .arg(path)
                .toUtf8();
        EXPECT_TRUE(test::runPipeline(description.constData())) << "still decodes";
    }
}
