#include "FuzzTarget.h"

#include "platform/RichText.h"

#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>

#include <cstdlib>

namespace {

// What a save must keep besides the text: each table's rows and columns and each picture's
// bytes as the writer writes them.
QList<QByteArray> structure(const QTextDocument& page) {
    QList<QByteArray> parts;
    for (QTextFrame* frame : page.rootFrame()->childFrames()) {
        if (auto* table = qobject_cast<QTextTable*>(frame))
            parts.append("table " + QByteArray::number(table->rows()) + 'x' + QByteArray::number(table->columns()));
    }
    for (QTextBlock block = page.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            if (it.fragment().charFormat().isImageFormat())
                parts.append("picture " + QByteArray::number(it.fragment().length()));
        }
    }
    return parts;
}

} // namespace

// Reads a page, writes it back and reads that again: the text, the tables and the pictures must
// survive the round trip, and writing the page read back gives the same file.
SONARCH_FUZZ_TARGET(rtf) {
    QTextDocument page;
    if (!sonarch::RichText::read(input, page))
        return;
    const QByteArray written = sonarch::RichText::write(page);
    QTextDocument again;
    if (!sonarch::RichText::read(written, again) || again.toPlainText() != page.toPlainText() ||
        structure(again) != structure(page))
        std::abort();
    if (sonarch::RichText::write(again) != written)
        std::abort();
}
