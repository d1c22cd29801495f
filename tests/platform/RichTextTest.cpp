#include "platform/RichText.h"

#include "support/QtPrinters.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <gtest/gtest.h>

using namespace sonarch;

namespace {

QTextCharFormat formatAt(const QTextDocument& document, int position) {
    QTextCursor cursor(const_cast<QTextDocument*>(&document));
    cursor.setPosition(position + 1); // the format of the character before the cursor
    return cursor.charFormat();
}

Qt::Alignment alignmentOfBlock(const QTextDocument& document, int block) {
    return document.findBlockByNumber(block).blockFormat().alignment() & Qt::AlignHorizontal_Mask;
}

} // namespace

TEST(RichTextTest, WritesAndReadsBackTextFormattingAndAlignment) {
    QTextDocument source;
    QTextCursor cursor(&source);
    QTextCharFormat plain;
    plain.setFontFamilies({QStringLiteral("DejaVu Serif")});
    plain.setFontPointSize(12);
    cursor.insertText(QStringLiteral("Gig {guide} \\ "), plain);
    QTextCharFormat bold = plain;
    bold.setFontWeight(QFont::Bold);
    bold.setFontPointSize(20);
    cursor.insertText(QStringLiteral("Bold"), bold);
    QTextCharFormat fancy = plain;
    fancy.setFontItalic(true);
    fancy.setFontUnderline(true);
    fancy.setForeground(QColor(255, 0, 0));
    cursor.insertText(QStringLiteral(" caf\u00e9 \u20ac \u03a9"), fancy);
    QTextBlockFormat centred;
    centred.setAlignment(Qt::AlignHCenter);
    cursor.insertBlock(centred, plain);
    cursor.insertText(QStringLiteral("middle"), plain);
    QTextBlockFormat right;
    right.setAlignment(Qt::AlignRight);
    cursor.insertBlock(right, plain);
    cursor.insertText(QStringLiteral("end"), plain);

    const QByteArray rtf = RichText::write(source);
    EXPECT_TRUE(rtf.startsWith("{\\rtf1\\ansi"));
    EXPECT_TRUE(rtf.endsWith("}\r\n"));
    // Windows-1252 characters as \'hh, others as \uN with a fallback.
    EXPECT_TRUE(rtf.contains("caf\\'e9 \\'80 \\u937?"));

    QTextDocument back;
    ASSERT_TRUE(RichText::read(rtf, back));
    EXPECT_EQ(back.toPlainText(), source.toPlainText());
    EXPECT_EQ(back.blockCount(), 3);
    EXPECT_EQ(formatAt(back, 0).fontFamilies().toStringList().value(0), QStringLiteral("DejaVu Serif"));
    EXPECT_EQ(formatAt(back, 0).fontPointSize(), 12);
    EXPECT_NE(formatAt(back, 0).fontWeight(), QFont::Bold);
    const int boldAt = int(source.toPlainText().indexOf(QStringLiteral("Bold")));
    EXPECT_EQ(formatAt(back, boldAt).fontWeight(), QFont::Bold);
    EXPECT_EQ(formatAt(back, boldAt).fontPointSize(), 20);
    const int cafeAt = int(source.toPlainText().indexOf(QStringLiteral("caf")));
    EXPECT_TRUE(formatAt(back, cafeAt).fontItalic());
    EXPECT_TRUE(formatAt(back, cafeAt).fontUnderline());
    EXPECT_EQ(formatAt(back, cafeAt).foreground().color(), QColor(255, 0, 0));
    EXPECT_EQ(alignmentOfBlock(back, 0), Qt::AlignLeft);
    EXPECT_EQ(alignmentOfBlock(back, 1), Qt::AlignHCenter);
    EXPECT_EQ(alignmentOfBlock(back, 2), Qt::AlignRight);

    // Writing what was read gives the same file.
    EXPECT_EQ(RichText::write(back), rtf);
}

TEST(RichTextTest, ReadsCommonEditorOutputAndStopsAtTheDocumentsEnd) {
    const QByteArray rtf = "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}"
                           "{\\f1\\froman Times New Roman;}}\r\n"
                           "{\\colortbl ;\\red0\\green128\\blue0;}\r\n"
                           "{\\*\\generator Some Editor 5.1;}{\\info{\\title hidden}}\\viewkind4\\uc1"
                           "\\pard\\qc\\f1\\fs28 Caf\\'e9\\par\r\n"
                           "\\pard\\cf1\\b Gr\\u252\\'fcn\\b0\\cf0  plain\\tab x\\line y\\par\r\n"
                           "}\r\n{\\bc\\255;-bc}\r\n";
    QTextDocument document;
    ASSERT_TRUE(RichText::read(rtf, document));
    // toPlainText shows the line break (U+2028 in the document) as a newline.
    EXPECT_EQ(document.toPlainText(), QStringLiteral("Caf\u00e9\nGr\u00fcn plain\tx\ny\n"));
    EXPECT_EQ(alignmentOfBlock(document, 0), Qt::AlignHCenter);
    EXPECT_EQ(alignmentOfBlock(document, 1), Qt::AlignLeft);
    EXPECT_EQ(formatAt(document, 0).fontFamilies().toStringList().value(0),
              QStringLiteral("Times New Roman"));
    EXPECT_EQ(formatAt(document, 0).fontPointSize(), 14);
    EXPECT_EQ(formatAt(document, 5).foreground().color(), QColor(0, 128, 0));
    EXPECT_EQ(formatAt(document, 5).fontWeight(), QFont::Bold);
    EXPECT_NE(formatAt(document, 10).fontWeight(), QFont::Bold);
}

TEST(RichTextTest, RefusesWhatIsNotRichTextAndLeavesTheDocument) {
    QTextDocument document;
    document.setPlainText(QStringLiteral("kept"));
    for (const QByteArray& bytes :
         {QByteArray(), QByteArray("plain text\r\n"), QByteArray("{\\bc\\255;-bc}")}) {
        EXPECT_FALSE(RichText::read(bytes, document)) << bytes.constData();
        EXPECT_EQ(document.toPlainText(), QStringLiteral("kept"));
    }
}
