/*
 * Judges the layout from the last block alone, reading only the lines it already has.
 */
#include "support/LaidOutText.h"

#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

namespace sonarch::test {

bool laidOutWhole(const QTextDocument& document) {
    const QTextBlock last = document.lastBlock();
    const QTextLayout* layout = last.layout();
    if (!layout || layout->lineCount() == 0)
        return false;
    const QTextLine line = layout->lineAt(layout->lineCount() - 1);
    // A block's length includes its paragraph separator: 5 characters give length 6, so a line
    // ending at 5 is enough.
    return line.textStart() + line.textLength() >= last.length() - 1;
}

} // namespace sonarch::test
