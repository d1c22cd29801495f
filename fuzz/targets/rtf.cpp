#include "FuzzTarget.h"

#include "platform/RichText.h"

#include <QTextDocument>

#include <cstdlib>

// Reads a page, writes it back and reads that again: the text must survive the round trip.
SONARCH_FUZZ_TARGET(rtf) {
    QTextDocument page;
    if (!sonarch::RichText::read(input, page))
        return;
    const QByteArray written = sonarch::RichText::write(page);
    QTextDocument again;
    if (!sonarch::RichText::read(written, again) || again.toPlainText() != page.toPlainText())
        std::abort();
}
