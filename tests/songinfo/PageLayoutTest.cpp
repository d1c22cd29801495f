#include "songinfo/PageLayout.h"

#include "platform/RichText.h"

#include <QAbstractTextDocumentLayout>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextLayout>
#include <QTextList>
#include <QTextTable>

#include <gtest/gtest.h>

using namespace sonarch;

namespace {

QByteArray runs(int pairs) {
    QByteArray rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 ";
    for (int i = 0; i < pairs; ++i)
        rtf += "\\b bold\\b0  plain ";
    return rtf + "\\par}";
}

// Hebrew words ("shalom") as a page writes them, enough to wrap in the box.
QByteArray hebrewWords(int words) {
    QByteArray text;
    for (int i = 0; i < words; ++i)
        text += "\\u1513?\\u1500?\\u1493?\\u1501? ";
    return text;
}

// The pages the layout has to place exactly as Qt's layout does: what the page files hold, and
// what the editor can make of them.
struct Page {
    const char* name;
    bool rtf;
    QByteArray source;
};

const Page kPages[] = {
    {"one paragraph of formatting runs", true, runs(600)},
    {"right-to-left paragraphs at either edge, and Hebrew in a left-to-right one", true,
     "{\\rtf1\\ansi{\\fonttbl{\\f0\\fcharset177 Arial;}}\\f0\\fs20\\pard\\rtlpar\\qr " + hebrewWords(14) +
         "\\par\\pard\\rtlpar\\ql " + hebrewWords(14) + "\\par\\pard\\rtlpar " + hebrewWords(3) +
         "and English\\par\\pard\\qr " + hebrewWords(4) + "\\par\\pard " + hebrewWords(2) + "\\par}"},
    {"aligned paragraphs, sizes, colours and empty lines", true,
     "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}{\\f1 Courier New;}}{\\colortbl;\\red200\\green0\\blue0;}"
     "\\f0\\fs20 Left {\\b bold} and {\\i italic} and {\\ul under} words that run on past the width of the "
     "box "
     "so that they wrap.\\par\\qc\\fs40 Centred and larger, wrapping over more than one line of the page "
     "box.\\par"
     "\\par\\qr\\f1\\fs16\\cf1 Right, small, coloured text in another font that wraps as well, a line or "
     "two.\\par"
     "\\qj\\f0\\fs24 Justified text spreads its words over the whole width of every line but its last one, "
     "which keeps its natural spacing as any paragraph's last line does.\\par\\ql Last.\\par}"},
    {"margins, indents, line heights, tabs, a long word and right to left", false,
     "<p style='margin-top:6px; margin-bottom:9px; margin-left:20px; text-indent:15px'>First paragraph with "
     "margins and a first line indent that wraps onto a second line of text.</p>"
     "<p style='margin-top:14px; line-height:150%'>Taller lines, a line height of one and a half, over "
     "several lines of text in the page box.</p>"
     "<p style='-qt-block-indent:2; line-height:30px'>Indented twice, lines of a fixed thirty pixels.</p>"
     "<p>Averyveryverylongwordwithoutanyplacetobreakitthatiswiderthanthewholepageboxonitsown and more.</p>"
     "<pre>Tabs\tand\tspaces   kept, lines not broken here even when this line is very long indeed and "
     "more</pre>"
     "<p dir='rtl'>\u05e9\u05dc\u05d5\u05dd \u05e2\u05d5\u05dc\u05dd and some English in a right to left "
     "paragraph that wraps onto more lines.</p>"
     "<p style='background-color:#ffe0a0' align='center'>A coloured paragraph.</p><p></p>"},
};

constexpr int kWidth = 300;

std::unique_ptr<QTextDocument> load(const Page& page) {
    auto document = std::make_unique<QTextDocument>();
    if (page.rtf)
        RichText::read(page.source, *document);
    else
        document->setHtml(QString::fromUtf8(page.source));
    return document;
}

bool waitFinished(PageLayout& layout) {
    QElapsedTimer clock;
    clock.start();
    while (!layout.finished() && clock.elapsed() < 20000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return layout.finished();
}

QImage render(QTextDocument& document, int cursorAt, int selectFrom, int selectTo, int height = 0) {
    const QSizeF size = document.documentLayout()->documentSize();
    QImage image(kWidth, height > 0 ? height : int(size.height()) + 2, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    QAbstractTextDocumentLayout::PaintContext context;
    context.cursorPosition = cursorAt;
    QAbstractTextDocumentLayout::Selection selection;
    selection.cursor = QTextCursor(&document);
    selection.cursor.setPosition(selectFrom);
    selection.cursor.setPosition(selectTo, QTextCursor::KeepAnchor);
    selection.format.setBackground(Qt::darkBlue);
    selection.format.setForeground(Qt::white);
    context.selections = {selection};
    context.clip = QRectF(0, 0, image.width(), image.height());
    document.documentLayout()->draw(&painter, context);
    return image;
}

// Every block, line and pixel of the page, hits and the caret's places, as Qt's layout has them.
TEST(PageLayout, PlacesEveryLineWhereQtsLayoutDoes) {
    for (const Page& page : kPages) {
        SCOPED_TRACE(page.name);
        auto qt = load(page);
        auto own = load(page);
        auto* layout = new PageLayout(own.get());
        own->setDocumentLayout(layout);
        ASSERT_TRUE(PageLayout::handles(*own));
        qt->setTextWidth(kWidth);
        own->setTextWidth(kWidth);
        ASSERT_TRUE(waitFinished(*layout));
        ASSERT_EQ(own->documentLayout(), layout);

        EXPECT_EQ(own->documentLayout()->documentSize(), qt->documentLayout()->documentSize());
        int lines = 0;
        for (QTextBlock a = qt->begin(), b = own->begin(); a.isValid() && b.isValid();
             a = a.next(), b = b.next()) {
            SCOPED_TRACE(a.blockNumber());
            EXPECT_EQ(own->documentLayout()->blockBoundingRect(b),
                      qt->documentLayout()->blockBoundingRect(a));
            ASSERT_EQ(b.layout()->lineCount(), a.layout()->lineCount());
            for (int i = 0; i < a.layout()->lineCount(); ++i, ++lines) {
                const QTextLine x = a.layout()->lineAt(i), y = b.layout()->lineAt(i);
                EXPECT_EQ(y.textStart(), x.textStart());
                EXPECT_EQ(y.textLength(), x.textLength());
                EXPECT_EQ(y.position(), x.position());
                EXPECT_EQ(y.naturalTextRect(), x.naturalTextRect());
            }
        }
        EXPECT_GT(lines, 4);
        const QSizeF size = qt->documentLayout()->documentSize();
        for (qreal y = -5; y < size.height() + 5; y += 7) {
            for (qreal x = -5; x < kWidth + 5; x += 13) {
                for (Qt::HitTestAccuracy accuracy : {Qt::FuzzyHit, Qt::ExactHit})
                    ASSERT_EQ(own->documentLayout()->hitTest({x, y}, accuracy),
                              qt->documentLayout()->hitTest({x, y}, accuracy))
                        << x << ", " << y;
            }
        }
        const int length = qt->characterCount();
        EXPECT_EQ(render(*own, length / 2, length / 5, length / 3),
                  render(*qt, length / 2, length / 5, length / 3));
    }
}

// The large page is laid out a slice at a time, never all at once, and is whole in the end; a
// repeated width keeps the lines, a new one lays the page out again.
TEST(PageLayout, LaysALongParagraphOutInSlicesAndKeepsItAtTheSameWidth) {
    QTextDocument document;
    RichText::read(runs(4000), document);
    auto* layout = new PageLayout(&document);
    document.setDocumentLayout(layout);
    document.setTextWidth(kWidth);
    EXPECT_FALSE(layout->finished()) << "one slice at once";
    EXPECT_GT(document.begin().layout()->lineCount(), 0) << "the top of the page is there at once";
    EXPECT_GT(layout->documentSize().height(), 1000) << "the height the part laid out promises";
    // Drawn between slices, the part laid out shows and the rest still follows.
    int shown = 0;
    while (!layout->finished()) {
        const QImage top = render(document, 0, 0, 0, 100);
        bool inked = false;
        for (int y = 0; y < top.height() && !inked; ++y)
            for (int x = 0; x < top.width() && !inked; ++x)
                inked = top.pixel(x, y) != qRgb(255, 255, 255);
        shown += inked ? 1 : 0;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    EXPECT_GT(shown, 1);
    const QSizeF whole = layout->documentSize();
    const QTextLine last = document.begin().layout()->lineAt(document.begin().layout()->lineCount() - 1);
    EXPECT_EQ(last.textStart() + last.textLength(), document.begin().length() - 1);

    document.setTextWidth(kWidth);
    EXPECT_TRUE(layout->finished());
    EXPECT_EQ(layout->documentSize(), whole);
    document.setTextWidth(kWidth + 100);
    EXPECT_FALSE(layout->finished());
    ASSERT_TRUE(waitFinished(*layout));
    EXPECT_LT(layout->documentSize().height(), whole.height());

    // A text box that takes the page draws it with its caret between slices and asks where the
    // caret is; the page ends whole at the box's width.
    QTextEdit box;
    box.resize(kWidth, 200);
    box.show();
    box.setDocument(&document);
    box.setTextCursor(QTextCursor(&document));
    EXPECT_FALSE(layout->finished());
    while (!layout->finished()) {
        box.viewport()->repaint();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    EXPECT_EQ(document.pageSize().width(), box.viewport()->width());
}

// Edits while the page is still being laid out, and after: the page ends laid out as Qt's
// layout lays out the edited text.
TEST(PageLayout, EditsDuringAndAfterTheLayoutEndAsQtsLayoutWould) {
    const QByteArray source = runs(3000);
    QTextDocument document;
    RichText::read(source, document);
    auto* layout = new PageLayout(&document);
    document.setDocumentLayout(layout);
    document.setTextWidth(kWidth);
    ASSERT_FALSE(layout->finished());
    QTextCursor cursor(&document);
    cursor.setPosition(10);
    cursor.insertText(QStringLiteral("inserted words "));
    cursor.insertBlock();
    cursor.setPosition(document.characterCount() - 40);
    cursor.setPosition(document.characterCount() - 20, QTextCursor::KeepAnchor);
    cursor.removeSelectedText(); // in the part not laid out yet
    cursor.setPosition(5);
    cursor.setPosition(30, QTextCursor::KeepAnchor);
    QTextCharFormat italic;
    italic.setFontItalic(true);
    cursor.mergeCharFormat(italic);
    ASSERT_TRUE(waitFinished(*layout));
    cursor.setPosition(200);
    cursor.setPosition(220, QTextCursor::KeepAnchor);
    cursor.removeSelectedText(); // once whole
    ASSERT_TRUE(waitFinished(*layout));

    std::unique_ptr<QTextDocument> qt(document.clone());
    qt->setTextWidth(kWidth);
    EXPECT_EQ(layout->documentSize(), qt->documentLayout()->documentSize());
    for (QTextBlock a = qt->begin(), b = document.begin(); a.isValid() && b.isValid();
         a = a.next(), b = b.next()) {
        ASSERT_EQ(b.layout()->lineCount(), a.layout()->lineCount());
        EXPECT_EQ(document.documentLayout()->blockBoundingRect(b),
                  qt->documentLayout()->blockBoundingRect(a));
    }
}

// Karaoke colours the word sung and moves the caret to it: the lines stay as they are, drawn in
// the new colours. An edit deep in a long paragraph is laid out at once down to the caret, which
// the box then finds in its line, and the rest follows.
TEST(PageLayout, AColourKeepsTheLinesAndAnEditIsLaidOutDownToTheCaretAtOnce) {
    QTextDocument document;
    RichText::read(runs(4000), document);
    auto* layout = new PageLayout(&document);
    document.setDocumentLayout(layout);
    document.setTextWidth(kWidth);
    ASSERT_TRUE(waitFinished(*layout));
    const int lines = document.begin().layout()->lineCount();

    QTextCursor sung = document.find(QStringLiteral("plain"), 30000);
    ASSERT_TRUE(sung.hasSelection());
    QTextCharFormat red;
    red.setForeground(Qt::red);
    sung.mergeCharFormat(red);
    EXPECT_TRUE(layout->finished());
    EXPECT_EQ(document.begin().layout()->lineCount(), lines);
    std::unique_ptr<QTextDocument> qt(document.clone());
    qt->setTextWidth(kWidth);
    qt->documentLayout()->documentSize();
    EXPECT_EQ(render(document, 30000, 29000, 29990, 0), render(*qt, 30000, 29000, 29990, 0));

    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    sung.mergeCharFormat(bold); // wider: the lines change
    EXPECT_FALSE(layout->finished());
    ASSERT_TRUE(waitFinished(*layout));

    QTextCursor typing(&document);
    typing.setPosition(40000);
    typing.insertText(QStringLiteral("typed "));
    EXPECT_FALSE(layout->finished());
    EXPECT_TRUE(document.begin().layout()->lineForTextPosition(typing.position()).isValid());
    ASSERT_TRUE(waitFinished(*layout));
    qt.reset(document.clone());
    qt->setTextWidth(kWidth);
    EXPECT_EQ(layout->documentSize(), qt->documentLayout()->documentSize());
    EXPECT_EQ(document.begin().layout()->lineCount(), qt->begin().layout()->lineCount());
}

// The document replaced whole while its layout is under way, as a page read into the shown
// document or a cleared box does: the new text is laid out as Qt's layout would lay it out.
TEST(PageLayout, ADocumentReplacedDuringTheLayoutIsLaidOutAnew) {
    const std::function<void(QTextDocument&)> replacements[] = {
        [](QTextDocument& d) { d.clear(); },
        [](QTextDocument& d) { d.setPlainText(QStringLiteral("A few plain words.")); },
        [](QTextDocument& d) { RichText::read(runs(700), d); },
        [](QTextDocument& d) { QTextCursor(&d).insertText(QStringLiteral("x")), d.undo(), d.undo(); },
    };
    for (const auto& replace : replacements) {
        QTextDocument document;
        RichText::read(runs(3000), document);
        auto* layout = new PageLayout(&document);
        document.setDocumentLayout(layout);
        document.setTextWidth(kWidth);
        ASSERT_FALSE(layout->finished());
        replace(document);
        ASSERT_TRUE(waitFinished(*layout));
        std::unique_ptr<QTextDocument> qt(document.clone());
        qt->setTextWidth(kWidth);
        EXPECT_EQ(layout->documentSize(), qt->documentLayout()->documentSize());
        EXPECT_EQ(document.begin().layout()->lineCount(), qt->begin().layout()->lineCount());
    }
}

// A table, a list or a picture is Qt's layout's work: the document goes back to it and shows them.
TEST(PageLayout, HandsADocumentWithWhatItDoesNotLayOutBackToQtsLayout) {
    const std::function<void(QTextCursor&)> additions[] = {
        [](QTextCursor& c) { c.insertTable(2, 2); },
        [](QTextCursor& c) { c.insertList(QTextListFormat::ListDisc); },
        [](QTextCursor& c) { c.insertHtml(QStringLiteral("<hr>")); },
        [](QTextCursor& c) { c.insertImage(QStringLiteral("missing.png")); },
    };
    for (const auto& add : additions) {
        QTextDocument document;
        RichText::read(runs(50), document);
        document.setDocumentLayout(new PageLayout(&document));
        document.setTextWidth(kWidth);
        QTextCursor cursor(&document);
        cursor.movePosition(QTextCursor::End);
        add(cursor);
        QCoreApplication::processEvents();
        EXPECT_EQ(qobject_cast<PageLayout*>(document.documentLayout()), nullptr);
        EXPECT_GT(document.documentLayout()->documentSize().height(), 0);
    }
}

} // namespace
