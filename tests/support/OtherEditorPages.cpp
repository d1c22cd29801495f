/*
 * Puts together RTF pages in the wordy style of an office word processor, along with a PNG to
 * place in them. Both page functions start with kHead, which leaves the outermost RTF group open,
 * and must therefore end with the brace that closes it. kParagraph resets the formatting before
 * ordinary text, row writes a table row and hexLines writes picture data.
 */
#include "support/OtherEditorPages.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>

namespace sonarch::test {
namespace {

// The opening an office word processor writes: font table with alternatives, colours, a style
// sheet, document information and page settings, all before the first paragraph.
const QByteArray kHead =
    "{\\rtf1\\ansi\\deff3\\adeflang1025\r\n"
    "{\\fonttbl{\\f0\\froman\\fprq2\\fcharset0 Times New Roman;}{\\f1\\froman\\fprq2\\fcharset2 Symbol;}"
    "{\\f2\\fswiss\\fprq2\\fcharset0 Arial;}{\\f3\\froman\\fprq2\\fcharset0 Liberation Serif{\\*\\falt Times "
    "New "
    "Roman};}{\\f4\\fswiss\\fprq2\\fcharset0 Liberation Sans{\\*\\falt "
    "Arial};}{\\f5\\fnil\\fprq2\\fcharset177 "
    "David CLM;}}\r\n"
    "{\\colortbl;\\red0\\green0\\blue0;\\red0\\green0\\blue128;}\r\n"
    "{\\stylesheet{\\s0\\snext0\\hich\\af5\\dbch\\af5\\afs24\\alang1081\\loch\\f3\\fs24\\lang2057 "
    "Normal;}\r\n{\\s20\\sbasedon0\\snext20\\noline Table Contents;}}{\\*\\generator "
    "Office/7.4.7.2$Linux_X86_64}{\\info{\\creatim\\yr2026\\mo12\\dy18\\hr10\\min5}}{\\*\\userprops}"
    "\\deftab709\r\n\\hyphauto1\\viewscale100\\formshade\\paperh16838\\paperw11906\\margl1134\\margr1134"
    "\\margt1134\\margb1134\\sectd\\sbknone\\pgndec\\sftnnar\\saftnnrlc\\sectunlocked1\\pgwsxn11906\\pghsxn16"
    "838"
    "\r\n{\\*\\ftnsep\\chftnsep}";

// Ends in a control word without a space, so what follows has to start with a delimiter such as
// the brace the pages use.
const QByteArray kParagraph = "\\pgndec\\pard\\plain \\s0\\hich\\af5\\langfe2052\\dbch\\af5\\afs24\\alang1081"
                              "\\ql\\widctlpar\\hyphpar0\\ltrpar\\cf0\\loch\\f3\\fs24\\lang2057\\kerning1";

// The cell definitions with their right edges, 4819 and 9693, come before the contents, as RTF
// requires. The first cell has no right border; the second cell's left border draws the line
// between them. The texts go in unescaped, so they must hold no braces or backslashes of their
// own.
QByteArray row(const QByteArray& left, const QByteArray& right) {
    const QByteArray border = "\\clbrdrt\\brdrs\\brdrw10\\brdrcf1\\clbrdrl\\brdrs\\brdrw10\\brdrcf1"
                              "\\clbrdrb\\brdrs\\brdrw10\\brdrcf1";
    const QByteArray cell =
        "\\pard\\plain \\s20\\intbl\\noline\\ql\\widctlpar\\hyphpar0\\ltrpar\\cf0\\loch\\f4"
        "\\fs24\\lang2057\\kerning1\\dbch\\af5\\langfe2052{\\rtlch \\ltrch\\loch\r\n";
    return "\\trowd\\trql\\trleft-"
           "55\\ltrrow\\trpaddft3\\trpaddt55\\trpaddfl3\\trpaddl55\\trpaddfb3\\trpaddb55"
           "\\trpaddfr3\\trpaddr55" +
           border + "\\cellx4819" + border + "\\clbrdrr\\brdrs\\brdrw10\\brdrcf1\\cellx9693\\pgndec" + cell +
           left + "}\\cell" + cell + right + "}\\cell\\row\\pard";
}

// Breaks the digits after 128, which is 64 bytes a line: 100 bytes give one line of 128 digits and
// one of 72. Empty input gives no line.
QByteArray hexLines(const QByteArray& bytes) {
    QByteArray out;
    const QByteArray hex = bytes.toHex();
    for (qsizetype at = 0; at < hex.size(); at += 128)
        out += hex.mid(at, 128) + "\r\n";
    return out;
}

} // namespace

QByteArray smallPng() {
    QImage image(24, 16, QImage::Format_RGB32);
    image.fill(Qt::red);
    // The painter is a temporary that ends with this statement, so painting is finished before the
    // image is saved.
    QPainter(&image).fillRect(0, 0, 8, 8, Qt::blue);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

// The picture is declared as 24 by 16 pixels, the size smallPng makes, so another png should have
// that size too. It is shown at 720 by 480 twips, which is 36 by 24 points.
QByteArray officeTableAndPicturePage(const QByteArray& png) {
    // The metafile copy is only a header's worth: readers that take the PNG never look at it.
    const QByteArray metafile = QByteArray::fromHex("010009000003220000000000");
    return kHead + kParagraph + "{\\loch\r\nBefore the table.}\r\n\\par " + row("Cell A1", "Cell B1") +
           row("Cell A2", "Cell B2") + kParagraph +
           "{\\loch\r\nA picture: }{\\*\\shppict{\\pict\\picscalex100\\picscaley100\\piccropl0\\piccropr0"
           "\\piccropt0\\piccropb0\\picw24\\pich16\\picwgoal720\\pichgoal480\\pngblip\r\n" +
           hexLines(png) +
           "}}{\\nonshppict{\\pict\\picscalex100\\picscaley100\\picw24\\pich16\\picwgoal720\\pichgoal480"
           "\\wmetafile8\r\n" +
           hexLines(metafile) + "}}{\\loch\r\n after it.}\r\n\\par }";
}

QByteArray officeHebrewPage() {
    return kHead + kParagraph + "{\\loch\r\nLeft to right.}\r\n\\par " +
           "\\pard\\plain \\s0\\rtlpar\\qr\\widctlpar\\hyphpar0\\cf0\\loch\\f5\\fs24{\\rtlch \\ltrch\\loch "
           "\\u1513\\'f9\\u1500\\'ec\\u1493\\'e5\\u1501\\'ed "
           "\\u1506\\'f2\\u1493\\'e5\\u1500\\'ec\\u1501\\'ed}"
           "\r\n\\par " +
           kParagraph + "{\\loch\r\nLeft again.}\r\n\\par }";
}

} // namespace sonarch::test
