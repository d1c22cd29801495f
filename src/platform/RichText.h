#pragma once

#include <QByteArray>
#include <QStringList>

class QTextDocument;

namespace sonarch {

// A small RTF codec for the information pages: the subset this program writes and what common
// editors write for simple documents (font table with \falt fallbacks, colour table, sizes,
// bold, italic, underline, character colours, paragraphs, alignment, \uN, and text bytes in the
// code page of the font's \fcharset or the document's \ansicpg, Windows-1252 by default),
// right-to-left paragraphs, tables (one level) and pictures, which keep their own bytes and are
// written back as they were read. Other destinations (style sheets, document info) are skipped,
// \binN data with them; what of them the page shows is named by unkeptContent.
// Reading takes time linear in the size of the page; every length in the page is checked
// against what remains of it.
namespace RichText {

// The bytes begin as an RTF document does ("{\rtf"); read accepts exactly these.
bool isRichText(const QByteArray& bytes);

// Replaces the document's contents with the RTF document at the start of rtf. Whatever follows
// the document's closing brace is ignored. False (document untouched) when rtf does not begin
// with "{\rtf".
bool read(const QByteArray& rtf, QTextDocument& document);

// What the last read of this document found and could not keep, named for the user
// ("headers and footers", "embedded objects", ...); empty when the document holds it all.
QStringList unkeptContent(const QTextDocument& document);

// A font family as a page names it: without the maker the font database adds in brackets
// ("Noto Sans [GOOG]" is "Noto Sans").
QString fontFamilyName(const QString& family);

// The document as RTF, ending with the closing brace and CR LF. Characters outside
// Windows-1252 are written as \uN with a "?" fallback.
QByteArray write(const QTextDocument& document);

} // namespace RichText
} // namespace sonarch
