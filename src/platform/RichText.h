#pragma once

#include <QByteArray>

class QTextDocument;

namespace sonarch {

// A small RTF codec for the information pages: the subset this program writes and what common
// editors write for simple documents (font table with \falt fallbacks, colour table, sizes,
// bold, italic, underline, character colours, paragraphs, alignment, \uN, and text bytes in the
// code page of the font's \fcharset or the document's \ansicpg, Windows-1252 by default).
// Other destinations (pictures, style sheets, document info) are skipped, \binN data with them.
// Reading takes time linear in the size of the page; every length in the page is checked
// against what remains of it.
namespace RichText {

// The bytes begin as an RTF document does ("{\rtf"); read accepts exactly these.
bool isRichText(const QByteArray& bytes);

// Replaces the document's contents with the RTF document at the start of rtf. Whatever follows
// the document's closing brace is ignored. False (document untouched) when rtf does not begin
// with "{\rtf".
bool read(const QByteArray& rtf, QTextDocument& document);

// The document as RTF, ending with the closing brace and CR LF. Characters outside
// Windows-1252 are written as \uN with a "?" fallback.
QByteArray write(const QTextDocument& document);

} // namespace RichText
} // namespace sonarch
