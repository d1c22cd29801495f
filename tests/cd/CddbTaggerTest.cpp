#include "platform/CddbTagger.h"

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
    ASSERT_TRUE(CddbTagger::WriteTagToFile(CddbTagger::InitTagFromDisc("rock", 0x0a0b0c0d, 3), path));
    ASSERT_TRUE(CddbTagger::WriteTagToFile(CddbTagger::InitTagFromDisc("jazz", 0x11223344, 7), path));
    const auto id = CddbTagger::ReadFromFile(path);
    ASSERT_TRUE(id.has_value());
    EXPECT_EQ(*id, (CddbFileId{"jazz", 0x11223344, 7}));

    EXPECT_FALSE(CddbTagger::WriteTagToFile({"rock", 1, 1}, dir.path() + "/missing.mp3"));
    for (const char* bad : {"", "rock", "rock zz 1", "rock 0a0b0c0d 0"})
        EXPECT_FALSE(CddbFileId::fromText(bad).has_value()) << bad;
}
