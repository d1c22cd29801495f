#pragma once

#include <QByteArray>

class QTextDocument;

namespace sonarch {

// A small RTF codec for the information pages: the subset this program writes and what common
// editors write for simple documents (font table, colour table, sizes, bold, italic, underline,
// character colours, paragraphs, alignment, \'hh bytes in the Windows-1252 code page, \uN).
// Other destinations (pictures, style sheets, document info) are skipped.
namespace RichText {

// Replaces the document's contents with the RTF document at the start of rtf. Whatever follows
// the document's closing brace is ignored. False (document untouched) when rtf does not begin
// with "{\rtf".
bool read(const QByteArray& rtf, QTextDocument& document);

// The document as RTF, ending with the closing brace and CR LF. Characters outside
// Windows-1252 are written as \uN with a "?" fallback.
QByteArray write(const QTextDocument& document);

} // namespace RichText
} // namespace sonarch
