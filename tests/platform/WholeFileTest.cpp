/*
 * Fills a small filesystem to the brim and checks that writeWholeFile() and TextLineWriter::save()
 * both fail with an error text, while the file already there keeps its bytes.
 */
#include "platform/WholeFile.h"
#include "platform/TextLineFile.h"

#include "support/FileBytes.h"
#include "support/SmallFilesystem.h"

#include <gtest/gtest.h>

using namespace sonarch;

TEST(WholeFile, FullDiskKeepsTheOldFileByteForByteAndReportsTheFailure) {
    test::SmallFilesystem fs(64);
    if (!fs.mounted())
        GTEST_SKIP() << fs.why().toStdString();
    const QString path = fs.path() + QStringLiteral("/Config.dat");
    const QByteArray old = "old contents\r\n";
    // The old contents must go in before fill() takes the remaining space, or there would be no
    // file to preserve.
    ASSERT_TRUE(writeWholeFile(path, old));
    fs.fill();

    QString error;
    EXPECT_FALSE(writeWholeFile(path, QByteArray(40, 'n'), &error));
    EXPECT_TRUE(error.contains(QStringLiteral("Config.dat"))) << error.toStdString();

    TextLineWriter writer;
    writer.text(QStringLiteral("a line that does not fit"));
    EXPECT_FALSE(writer.save(path));
    EXPECT_FALSE(writer.error().isEmpty());

    EXPECT_EQ(test::readFile(path), old);
}
