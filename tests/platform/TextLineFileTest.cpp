/*
 * Runs TextLineReader with a limit of 8 bytes over small files and compares the lines it yields.
 * linesRead() writes the bytes to a fresh folder, reads until text() returns nothing, and puts a
 * marker in place of each line the reader refused.
 */
#include "platform/TextLineFile.h"

#include "support/FileBytes.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

namespace sonarch {
namespace {

// What a reader with a limit of 8 bytes a line gives for each line of a file.
QStringList linesRead(const QByteArray& bytes, QList<qint64>* refused = nullptr) {
    const QString path = test::writeFile(test::freshFolder("lines") + "/file.dat", bytes);
    TextLineReader reader(path, 8);
    QStringList lines;
    // A refused line still yields a value, so the loop goes on; lastLineTooLong() speaks of the
    // line just read and has to be asked before the next call.
    while (const std::optional<QString> line = reader.text())
        lines << (reader.lastLineTooLong() ? QStringLiteral("<refused>") : *line);
    if (refused)
        *refused = reader.tooLongLines();
    return lines;
}

TEST(TextLineReader, TakesLinesUpToItsLimitAndStepsOverLongerOnesWhole) {
    // Line ends do not count towards the limit, and bytes count instead of characters: four é are
    // 8 bytes and pass, five are 10 and are refused.
    struct Case {
        const char* name;
        QByteArray bytes;
        QStringList lines;
    } cases[] = {
        {"empty file", "", {}},
        {"CR LF and LF ends", "a\r\nb\nc\r\n", {"a", "b", "c"}},
        {"no final line end", "a\r\nlast", {"a", "last"}},
        {"an empty line", "a\r\n\r\nb\r\n", {"a", "", "b"}},
        {"exactly the limit", "12345678\r\n12345678", {"12345678", "12345678"}},
        {"one byte more", "123456789\r\nnext\r\n", {"<refused>", "next"}},
        {"far longer", QByteArray(3 * 1024 * 1024, 'x') + "\r\nnext\r\n", {"<refused>", "next"}},
        {"longer and last", "a\r\n" + QByteArray(100000, 'x'), {"a", "<refused>"}},
        {"a CR alone stays", "a\rb\r\n", {"a\rb"}},
        {"UTF-8 counts bytes",
         "\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\r\n\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\r\n",
         {QStringLiteral("\u00e9\u00e9\u00e9\u00e9"), "<refused>"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(linesRead(c.bytes), c.lines);
    }
    QList<qint64> refused;
    linesRead("ok\r\n123456789\r\nok\r\n" + QByteArray(20, 'y') + "\r\n", &refused);
    // Lines are numbered from 1, so the refused ones here are 2 and 4.
    EXPECT_EQ(refused, (QList<qint64>{2, 4}));
}

} // namespace
} // namespace sonarch
