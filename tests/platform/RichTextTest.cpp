/*
 * Feeds RTF bytes to RichText::read, inspects the QTextDocument it fills and, in several tests,
 * passes that document to RichText::write and reads the result back. A save must not drift:
 * writing what was just read has to give the same bytes again. Other tests use hostile or odd
 * input, where read either refuses and leaves the document as it was, or accepts and keeps the
 * text it can make out. The helpers look up formats, table cells and pictures by their place in
 * the document.
 */
#include "platform/RichText.h"

#include "support/OtherEditorPages.h"
#include "support/QtPrinters.h"

#include <QElapsedTimer>
#include <QImage>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>
#include <QUrl>

#include <gtest/gtest.h>

using namespace sonarch;
using namespace sonarch::test;

namespace {

// QTextCursor takes a non-const document, hence the cast, but the cursor is used for reading
// alone. To get the format of character 0 it stands at position 1.
QTextCharFormat formatAt(const QTextDocument& document, int position) {
    QTextCursor cursor(const_cast<QTextDocument*>(&document));
    cursor.setPosition(position + 1); // the format of the character before the cursor
    return cursor.charFormat();
}

// The edge a paragraph keeps to, whether it was named as such or by the text's direction.
Qt::Alignment alignmentOfBlock(const QTextDocument& document, int block) {
    // The mask drops the vertical flags and AlignAbsolute, so results compare directly with
    // AlignLeft, AlignHCenter or AlignRight. A block without an alignment of its own reads as
    // AlignLeft.
    return document.findBlockByNumber(block).blockFormat().alignment() & Qt::AlignHorizontal_Mask &
           ~Qt::AlignAbsolute;
}

// The cells' text of the document's first table, row by row; empty without a table.
QStringList tableCells(const QTextDocument& document) {
    QStringList cells;
    // Looks at the direct children of the root frame, so a table nested in a cell is not found by
    // itself.
    for (QTextFrame* frame : document.rootFrame()->childFrames()) {
        if (auto* table = qobject_cast<QTextTable*>(frame)) {
            for (int row = 0; row < table->rows(); ++row) {
                QStringList texts;
                for (int column = 0; column < table->columns(); ++column) {
                    QTextCursor cell = table->cellAt(row, column).firstCursorPosition();
                    // Selects from the first to the last cursor position of the cell, which takes
                    // in all its paragraphs.
                    cell.setPosition(table->cellAt(row, column).lastPosition(), QTextCursor::KeepAnchor);
                    texts << cell.selectedText();
                }
                cells << texts.join(QLatin1Char('|'));
            }
            break;
        }
    }
    return cells;
}

// The pictures of the document: their image formats in order.
QList<QTextImageFormat> pictures(const QTextDocument& document) {
    QList<QTextImageFormat> found;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            if (it.fragment().charFormat().isImageFormat())
                found.append(it.fragment().charFormat().toImageFormat());
        }
    }
    return found;
}

} // namespace

TEST(RichTextTest, WritesAndReadsBackTextFormattingAndAlignment) {
    QTextDocument source;
    QTextCursor cursor(&source);
    QTextCharFormat plain;
    plain.setFontFamilies({QStringLiteral("DejaVu Serif")});
    plain.setFontPointSize(12);
    // Braces and the backslash are RTF syntax, so the writer has to escape them for this text to
    // survive.
    cursor.insertText(QStringLiteral("Gig {guide} \\ "), plain);
    QTextCharFormat bold = plain;
    bold.setFontWeight(QFont::Bold);
    bold.setFontPointSize(20);
    cursor.insertText(QStringLiteral("Bold"), bold);
    QTextCharFormat fancy = plain;
    fancy.setFontItalic(true);
    fancy.setFontUnderline(true);
    fancy.setForeground(QColor(255, 0, 0));
    // In Windows-1252 the accented e is byte E9 and the euro sign byte 80. Omega is not in that
    // code page, so it is written by its decimal code: U+03A9 is 937.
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
    // One paragraph end too many in the written file would show up as a fourth, empty block.
    EXPECT_EQ(back.blockCount(), 3);
    EXPECT_EQ(formatAt(back, 0).fontFamilies().toStringList().value(0), QStringLiteral("DejaVu Serif"));
    EXPECT_EQ(formatAt(back, 0).fontPointSize(), 12);
    EXPECT_NE(formatAt(back, 0).fontWeight(), QFont::Bold);
    // Both documents have just been found to hold the same text, so a position in the source is
    // valid in the copy.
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
    // RTF gives font sizes in half points, so \fs28 is 14 points.
    EXPECT_EQ(formatAt(document, 0).fontPointSize(), 14);
    // The first paragraph and its end take up positions 0 to 4, so 5 is the G of the green bold
    // word and 10 the p of the plain one.
    EXPECT_EQ(formatAt(document, 5).foreground().color(), QColor(0, 128, 0));
    EXPECT_EQ(formatAt(document, 5).fontWeight(), QFont::Bold);
    EXPECT_NE(formatAt(document, 10).fontWeight(), QFont::Bold);
}

TEST(RichTextTest, RefusesWhatIsNotRichTextAndLeavesTheDocument) {
    QTextDocument document;
    document.setPlainText(QStringLiteral("kept"));
    for (const QByteArray& bytes :
         {QByteArray(), QByteArray("plain text\r\n"), QByteArray("{\\bc\\255;-bc}")}) {
        // The bytes must be recognised as RTF before the document is cleared. The last input
        // starts with a brace as RTF does, but \rtf does not follow.
        EXPECT_FALSE(RichText::read(bytes, document)) << bytes.constData();
        EXPECT_EQ(document.toPlainText(), QStringLiteral("kept"));
    }
}

TEST(RichTextTest, ReadsFontTablesCodePagesAndPicturesAsCommonEditorsWriteThem) {
    QByteArray picture = "{\\*\\shppict{\\pict\\pngblip\\picw10\\pich10\\bin12 ";
    // The length is given because the data contains a zero byte, where a plain C string would
    // stop. It has to agree with the 12 after \bin: the reader must step over exactly that many
    // bytes, since the braces and backslashes among them are not syntax.
    picture += QByteArray("\x89PNG}{\\}{\\\0\x01", 12) + "}}";
    struct Case {
        const char* name;
        QByteArray rtf;
        QString text;
        QStringList families; // of the first character
    } cases[] = {
        {"a word processor's font table with \\panose and \\falt",
         "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1033{\\fonttbl{\\f0\\froman\\fcharset0\\fprq2"
         "{\\*\\panose 02020603050405020304}Times New Roman{\\*\\falt Times};}"
         "{\\f1\\fswiss\\fcharset0\\fprq2{\\*\\panose 020b0604020202020204}Arial;}}"
         "{\\*\\generator Writer;}\\pard\\plain\\f0\\fs24 Serif \\f1 Sans\\par}",
         QStringLiteral("Serif Sans\n"),
         {QStringLiteral("Times New Roman"), QStringLiteral("Times")}},
        {"a Cyrillic page in cp1251 by its code page",
         "{\\rtf1\\ansi\\ansicpg1251\\deff0{\\fonttbl{\\f0\\fnil Arial;}}\\f0 "
         "\\'cf\\'f0\\'e8\\'e2\\'e5\\'f2, "
         "\xec\xe8\xf0!\\par}",
         QString::fromUtf8("Привет, мир!\n"),
         {QStringLiteral("Arial")}},
        {"a Cyrillic font in a Western page by its character set",
         "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}"
         "{\\f1\\fswiss\\fcharset204 Arial Cyr;}}\\f1 \\'c4\\'e0 \\f0 caf\\'e9\\par}",
         QString::fromUtf8("Да café\n"),
         {QStringLiteral("Arial Cyr")}},
        {"a two-byte code page written as escapes",
         "{\\rtf1\\ansi\\ansicpg932{\\fonttbl{\\f0\\fcharset128 MS Gothic;}}\\f0 \\'93\\'fa\\'96\\'7b\\par}",
         QString::fromUtf8("日本\n"),
         {QStringLiteral("MS Gothic")}},
        {"a picture's binary data holding braces, kept as a picture",
         "{\\rtf1\\ansi before " + picture + " after\\par}",
         QStringLiteral("before \uFFFC after\n"),
         {}},
    };
    // How a byte is decoded depends on the font in use and then on the page. In the third case
    // \fcharset204 makes \'c4 a Cyrillic letter although the page is 1252, and after the switch to
    // \f0 the same page gives \'e9 as an accented e. In the Japanese case two escapes, 93 and FA,
    // form one character, so they must be collected before decoding.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTextDocument document;
        ASSERT_TRUE(RichText::read(c.rtf, document));
        EXPECT_EQ(document.toPlainText(), c.text);
        if (!c.families.isEmpty())
            EXPECT_EQ(formatAt(document, 0).fontFamilies().toStringList(), c.families);
    }
}

TEST(RichTextTest, LengthsAndCountsFromTheFileNeverReachPastItsEnd) {
    struct Case {
        const char* name;
        QByteArray rtf;
        QString text;
    } cases[] = {
        {"\\bin longer than the file", "{\\rtf1 kept\\bin999999999 {gone}", QStringLiteral("kept")},
        {"\\bin with a number too large for an int", "{\\rtf1 kept\\bin99999999999999999999 x}",
         QStringLiteral("keptx")},
        {"negative \\bin", "{\\rtf1 a\\bin-5 b}", QStringLiteral("ab")},
        {"a huge \\uc skips a fallback within its group", "{\\rtf1{\\uc2000000000 \\u1044??} ok}",
         QString::fromUtf8("Д ok")},
        {"\\u out of range", "{\\rtf1 a\\u99999999 ?b}", QStringLiteral("ab")},
        {"\\' at the very end", "{\\rtf1 a\\'", QStringLiteral("a")},
        {"unknown code page", "{\\rtf1\\ansicpg99999 caf\\'e9}", QString::fromUtf8("café")},
        {"deep nesting", "{\\rtf1 " + QByteArray(100000, '{') + "deep" + QByteArray(100000, '}') + "}",
         QStringLiteral("deep")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTextDocument document;
        ASSERT_TRUE(RichText::read(c.rtf, document));
        EXPECT_EQ(document.toPlainText(), c.text);
    }
    QTextDocument document;
    ASSERT_TRUE(RichText::read("{\\rtf1\\fs2000000000 huge\\fs-4 tiny}", document));
    // Both sizes are brought into a usable range instead of being passed on. Position 5 lies in
    // the second word, which asked for a negative size.
    EXPECT_LE(formatAt(document, 0).fontPointSize(), 1638);
    EXPECT_GE(formatAt(document, 5).fontPointSize(), 1);
}

TEST(RichTextTest, APageOfEightThousandFormattingRunsReadsInLinearTime) {
    QByteArray rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 ";
    // Each pass adds two runs and 11 characters, so 4000 passes make the 8000 runs and 44000
    // characters.
    for (int i = 0; i < 4000; ++i)
        rtf += "\\b bold\\b0  plain ";
    rtf += "\\par}";
    QTextDocument document;
    QElapsedTimer clock;
    clock.start();
    ASSERT_TRUE(RichText::read(rtf, document));
    // The limit is wall-clock time. It is there to catch a reader whose cost for a run grows with
    // the text already inserted.
    EXPECT_LT(clock.elapsed(), 100);
    // Of the two extra characters one is the paragraph end from \par and the other belongs to the
    // last block, which even an empty document has.
    EXPECT_EQ(document.characterCount(), 4000 * 11 + 2); // "bold plain " each, the paragraph end
    // Position 11 * 3999 = 43989 is the b of the last bold word, and five further on is the p of
    // the plain word after it.
    EXPECT_EQ(formatAt(document, 11 * 3999).fontWeight(), QFont::Bold);
    EXPECT_NE(formatAt(document, 11 * 3999 + 5).fontWeight(), QFont::Bold);
}

// Another editor's page with a table and a picture is shown as a table and a picture, and
// written back with its cells, the picture's own bytes and no font name the page did not hold.
TEST(RichTextTest, AnotherEditorsTableAndPictureAreShownAndWrittenBack) {
    const QByteArray png = smallPng();
    QTextDocument read;
    ASSERT_TRUE(RichText::read(officeTableAndPicturePage(png), read));
    QByteArray written;
    // The first pass checks the other editor's page and the second checks our own output, which
    // the end of the first pass read into the same document.
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass == 0 ? "as the other editor wrote it" : "as written back");
        EXPECT_EQ(tableCells(read), (QStringList{"Cell A1|Cell B1", "Cell A2|Cell B2"}));
        EXPECT_TRUE(read.toPlainText().startsWith(QStringLiteral("Before the table.\nCell A1")));
        EXPECT_TRUE(read.toPlainText().contains(QStringLiteral("A picture: \uFFFC after it.")));
        const QList<QTextImageFormat> shown = pictures(read);
        ASSERT_EQ(shown.size(), 1); // the metafile copy for older readers is not a second one
        // The image format holds just a name. The picture itself is a resource that read must have
        // stored in the document under that name.
        const QImage image =
            read.resource(QTextDocument::ImageResource, QUrl(shown[0].name())).value<QImage>();
        EXPECT_EQ(image.size(), QSize(24, 16));
        EXPECT_EQ(image.pixelColor(20, 12), QColor(Qt::red));
        // 720 twips are half an inch, which is 48 pixels at 96 to the inch.
        EXPECT_DOUBLE_EQ(shown[0].width(), 48); // 720 twips
        EXPECT_TRUE(RichText::unkeptContent(read).isEmpty());

        written = RichText::write(read);
        EXPECT_TRUE(written.contains("\\pngblip")) << written.constData();
        // The first 64 bytes of the original PNG as hex digits. Finding them unbroken shows that
        // the file's own bytes were written and not a new encoding of the decoded image.
        EXPECT_TRUE(written.contains(png.toHex().left(128))) << written.constData();
        EXPECT_TRUE(written.contains("\\intbl")) << written.constData();
        // The font and its alternative must both be kept, with the alternative inside the font's
        // own table entry.
        EXPECT_TRUE(written.contains("Liberation Sans{\\*\\falt Arial};")) << written.constData();
        ASSERT_TRUE(RichText::read(written, read));
    }
    EXPECT_EQ(RichText::write(read), written);
}

// A right-aligned right-to-left paragraph keeps its direction and its edge, also through a save.
TEST(RichTextTest, RightToLeftParagraphsKeepTheirDirectionAndEdge) {
    QTextDocument page;
    ASSERT_TRUE(RichText::read(officeHebrewPage(), page));
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass);
        const QTextBlock hebrew = page.findBlockByNumber(1);
        EXPECT_EQ(hebrew.text(), QString::fromUtf8("שלום עולם"));
        EXPECT_EQ(hebrew.textDirection(), Qt::RightToLeft);
        // Qt mirrors a plain AlignRight in a right-to-left paragraph, which would put the text at
        // the left edge. AlignAbsolute makes it mean the right edge.
        EXPECT_EQ(hebrew.blockFormat().alignment(), Qt::AlignRight | Qt::AlignAbsolute);
        EXPECT_EQ(page.findBlockByNumber(0).textDirection(), Qt::LeftToRight);
        const QByteArray written = RichText::write(page);
        EXPECT_TRUE(written.contains("\\pard\\rtlpar\\qr")) << written.constData();
        ASSERT_TRUE(RichText::read(written, page));
    }
}

// What the box cannot show is named, so that a save can ask first; font makers added by the font
// database are not part of a font's name.
TEST(RichTextTest, NamesWhatItCannotKeepAndReadsFontNamesWithoutTheirMaker) {
    struct Case {
        const char* name;
        QByteArray rtf;
        QStringList unkept;
    } cases[] = {
        {"plain text", "{\\rtf1 text\\par}", {}},
        {"a header", "{\\rtf1{\\header head\\par}text\\par}", {"headers and footers"}},
        {"a link field and a drawing",
         "{\\rtf1{\\field{\\*\\fldinst HYPERLINK \"x\"}{\\fldrslt link}}{\\shp{\\*\\shpinst x}}\\par}",
         {"fields and links", "drawing objects"}},
        {"a comment", "{\\rtf1 text{\\*\\atnid me}{\\*\\annotation note}\\par}", {"comments"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTextDocument document;
        ASSERT_TRUE(RichText::read(c.rtf, document));
        // The list is asked of the document alone, so read has to leave its findings there. They
        // come by kind and not by group: the comment case has two groups but names comments once.
        EXPECT_EQ(RichText::unkeptContent(document), c.unkept);
    }
    QTextDocument document;
    ASSERT_TRUE(RichText::read("{\\rtf1{\\fonttbl{\\f0 C059 [UKWN];}}\\f0 text\\par}", document));
    EXPECT_EQ(formatAt(document, 0).fontFamilies().toStringList(), QStringList{"C059"});
    QTextCharFormat maker;
    maker.setFontFamilies({QStringLiteral("D050000L [URW ]")});
    QTextCursor(&document).insertText(QStringLiteral("more"), maker);
    // Nothing else in this document contains a bracket, so any in the output would come from the
    // maker's name.
    EXPECT_FALSE(RichText::write(document).contains("[")) << RichText::write(document).constData();

    // A font named in letters outside the page's code page comes back by the same name.
    QTextDocument japanese;
    QTextCharFormat gothic;
    // These letters do not exist in Windows-1252, so the font table needs another way to write
    // them than single bytes, and the reader has to undo it.
    gothic.setFontFamilies({QString::fromUtf8("ＭＳ ゴシック")});
    QTextCursor(&japanese).insertText(QStringLiteral("text"), gothic);
    QTextDocument back;
    ASSERT_TRUE(RichText::read(RichText::write(japanese), back));
    EXPECT_EQ(formatAt(back, 0).fontFamilies().toStringList(),
              QStringList{QString::fromUtf8("ＭＳ ゴシック")});
}
