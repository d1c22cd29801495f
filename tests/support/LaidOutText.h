#pragma once

class QTextDocument;

namespace sonarch::test {

// The document's last paragraph has lines down to its end. Paragraphs are laid out in order, so
// the document is then laid out whole, by Qt's layout or by one that works a slice at a time.
// Asks nothing of the layout, so the answer does not make it lay anything out.
bool laidOutWhole(const QTextDocument& document);

} // namespace sonarch::test
