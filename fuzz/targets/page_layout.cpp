#include "FuzzTarget.h"

#include "platform/RichText.h"
#include "songinfo/PageLayout.h"

#include <QAbstractTextDocumentLayout>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>

#include <cstdlib>
#include <memory>

// The sliced layout of large pages against Qt's own: a page (the input after two bytes that give
// the box's width and where an edit goes) is laid out by both, then edited: each time every line
// must stand where Qt's layout puts it, hits must find the same characters, and the slices must
// come to an end. Then a run is recoloured, which must leave the lines as they were.
namespace {

using sonarch::PageLayout;

// Lays the page out to its end a slice at a time; a layout that never ends is a fault.
void finish(PageLayout& layout) {
    QElapsedTimer clock;
    clock.start();
    while (!layout.finished()) {
        if (clock.elapsed() > 10000)
            std::abort();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
}

// Each line of the page: the characters it holds (as x, width) and where it stands.
QList<QRectF> linesOf(const QTextDocument& page) {
    QList<QRectF> lines;
    for (QTextBlock block = page.begin(); block.isValid(); block = block.next()) {
        const QTextLayout* layout = block.layout();
        for (int i = 0; i < layout->lineCount(); ++i) {
            const QTextLine line = layout->lineAt(i);
            lines.append(QRectF(block.position() + line.textStart(), line.textLength(),
                                layout->position().x() + line.position().x(),
                                layout->position().y() + line.position().y()));
        }
    }
    return lines;
}

void draw(QTextDocument& page) {
    const QSizeF size = page.documentLayout()->documentSize();
    QImage image(std::max(1, int(size.width())), std::min(400, std::max(1, int(size.height()))),
                 QImage::Format_RGB32);
    QPainter painter(&image);
    QAbstractTextDocumentLayout::PaintContext context;
    context.cursorPosition = page.characterCount() / 2;
    context.clip = QRectF(image.rect());
    page.documentLayout()->draw(&painter, context);
}

void compare(QTextDocument& qt, QTextDocument& own) {
    qt.documentLayout()->documentSize(); // Qt's layout lays the page out when asked
    if (qt.blockCount() != own.blockCount())
        std::abort();
    if (own.documentLayout()->documentSize() != qt.documentLayout()->documentSize())
        std::abort();
    for (QTextBlock a = qt.begin(), b = own.begin(); a.isValid() && b.isValid(); a = a.next(), b = b.next()) {
        const QTextLayout* x = a.layout();
        const QTextLayout* y = b.layout();
        if (x->lineCount() != y->lineCount() || x->position() != y->position())
            std::abort();
        for (int i = 0; i < x->lineCount(); ++i) {
            const QTextLine p = x->lineAt(i), q = y->lineAt(i);
            if (p.textStart() != q.textStart() || p.textLength() != q.textLength() ||
                p.position() != q.position())
                std::abort();
        }
    }
    const QSizeF size = qt.documentLayout()->documentSize();
    for (qreal y = -3; y < size.height() + 3; y += 17) {
        for (qreal x = -3; x < size.width() + 3; x += 23) {
            if (own.documentLayout()->hitTest({x, y}, Qt::FuzzyHit) !=
                qt.documentLayout()->hitTest({x, y}, Qt::FuzzyHit))
                std::abort();
        }
    }
    draw(own);
}

} // namespace

SONARCH_FUZZ_TARGET(page_layout) {
    if (input.size() < 2)
        return;
    const int width = 40 + uchar(input.at(0)) * 4;
    const int at = uchar(input.at(1));
    QByteArray rtf = input.mid(2);
    if (!sonarch::RichText::isRichText(rtf))
        rtf = "{\\rtf1\\ansi " + rtf + '}';
    QTextDocument qt;
    auto own = std::make_unique<QTextDocument>();
    sonarch::RichText::read(rtf, qt);
    sonarch::RichText::read(rtf, *own);
    if (!PageLayout::handles(*own))
        return; // the program gives such a page Qt's layout
    auto* layout = new PageLayout(own.get());
    own->setDocumentLayout(layout);
    qt.setTextWidth(width);
    own->setTextWidth(width);
    finish(*layout);
    compare(qt, *own);

    // An edit inside the page, as the editor makes it, and a colour over a run, as karaoke does.
    const int position = at * (own->characterCount() - 1) / 255;
    for (QTextDocument* document : {&qt, own.get()}) {
        QTextCursor cursor(document);
        cursor.setPosition(position);
        cursor.insertText(QStringLiteral("new words\u2028and a line"));
    }
    if (own->documentLayout() != layout)
        return; // handed back to Qt's layout
    finish(*layout);
    compare(qt, *own);
    // A colour keeps the lines where they are (Qt's layout shapes the text again at the colour's
    // ends, which may move a glyph by a fraction of a pixel).
    const QList<QRectF> lines = linesOf(*own);
    for (QTextDocument* document : {&qt, own.get()}) {
        QTextCursor cursor(document);
        cursor.setPosition(position / 2);
        cursor.setPosition(std::min(position / 2 + 7, document->characterCount() - 1),
                           QTextCursor::KeepAnchor);
        QTextCharFormat red;
        red.setForeground(Qt::red);
        cursor.mergeCharFormat(red);
    }
    finish(*layout);
    if (linesOf(*own) != lines)
        std::abort();
    draw(*own);
}
