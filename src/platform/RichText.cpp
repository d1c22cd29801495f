#include "platform/RichText.h"

#include <QBuffer>
#include <QColor>
#include <QImage>
#include <QList>
#include <QMap>
#include <QPainter>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>
#include <QUrl>
#include <QVariant>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <numeric>

namespace sonarch::RichText {
namespace {

// Windows-1252 bytes 0x80..0x9F; 0 where the code page leaves a byte undefined.
constexpr char16_t kCp1252High[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                      0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                      0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

QChar fromCp1252(uchar byte) {
    if (byte >= 0x80 && byte < 0xA0)
        return kCp1252High[byte - 0x80] ? QChar(kCp1252High[byte - 0x80]) : QChar(0xFFFD);
    return QChar(byte);
}

int toCp1252(QChar c) {
    const char16_t u = c.unicode();
    if (u < 0x80 || (u >= 0xA0 && u <= 0xFF))
        return u;
    for (int i = 0; i < 32; ++i) {
        if (kCp1252High[i] == u)
            return 0x80 + i;
    }
    return -1;
}

enum class Destination { Text, FontTable, FontAlt, ColourTable, Picture, Skip };

struct GroupState {
    Destination destination = Destination::Text;
    int font = -1;
    int halfPoints = 24;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    int colour = 0;
    // \ql and \qr name the edge the lines keep to, whichever way the paragraph runs; a paragraph
    // without either keeps to the edge its text starts from.
    Qt::Alignment alignment = Qt::AlignLeft;
    Qt::LayoutDirection direction = Qt::LayoutDirectionAuto;
    bool inTable = false;
    int unicodeSkip = 1;
};

// A picture as the page holds it: its kind (the control word naming its data, such as
// "pngblip" or "wmetafile8"), its data and its sizes, written back as they were read.
struct Picture {
    QByteArray kind;
    QByteArray data;
    QByteArray hex;                    // hex digits not yet turned into data
    int width = 0, height = 0;         // \picw, \pich
    int goalWidth = 0, goalHeight = 0; // \picwgoal, \pichgoal: twips
    int scaleX = 100, scaleY = 100;    // \picscalex, \picscaley: per cent
};

// A picture's own bytes and kind ride on its image format, for the writer.
constexpr int kPictureKind = QTextFormat::UserProperty + 0x100;
constexpr int kPictureData = kPictureKind + 1;
constexpr int kPictureSize = kPictureKind + 2; // \picw, \pich as read
constexpr int kTableTwips = kPictureKind + 3;  // a table's width in the page it came from
constexpr char kUnkeptProperty[] = "richTextUnkept";

// The text codec of a Windows code page number, invalid when neither Qt nor ICU knows it.
QStringDecoder decoderFor(int codePage) {
    for (const QByteArray& name :
         {"windows-" + QByteArray::number(codePage), "cp" + QByteArray::number(codePage),
          "IBM" + QByteArray::number(codePage)}) {
        QStringDecoder decoder(name.constData());
        if (decoder.isValid())
            return decoder;
    }
    return {};
}

// The code page a font's \fcharset stands for; 0 where the document's own code page applies.
int codePageOfCharset(int charset) {
    switch (charset) {
    case 77:
        return 10000;
    case 128:
        return 932;
    case 129:
        return 949;
    case 134:
        return 936;
    case 136:
        return 950;
    case 161:
        return 1253;
    case 162:
        return 1254;
    case 163:
        return 1258;
    case 177:
        return 1255;
    case 178:
        return 1256;
    case 186:
        return 1257;
    case 204:
        return 1251;
    case 222:
        return 874;
    case 238:
        return 1250;
    case 255:
        return 437;
    default:
        return 0; // ANSI, default, symbol and unknown sets
    }
}

struct FontEntry {
    QString name;
    QString alternative; // \falt: the font to use when the named one is missing
    int codePage = 0;
};

// Reads in one pass over the bytes. The text goes into the document through one cursor inside
// one edit block, so the document lays itself out once at the end instead of after every run
// (which made pages with many formatting runs take quadratic time).
class Reader {
public:
    Reader(const QByteArray& rtf, QTextDocument& document) : rtf_(rtf), document_(document) {}

    void run() {
        const bool undo = document_.isUndoRedoEnabled();
        document_.setUndoRedoEnabled(false);
        document_.clear();
        cursor_ = QTextCursor(&document_);
        cursor_.beginEditBlock();
        GroupState state;
        int depth = 0;
        qsizetype i = 0;
        while (i < rtf_.size()) {
            const char c = rtf_.at(i);
            if (c == '{') {
                flush(state);
                stack_.append(state);
                ++depth;
                ++i;
                if (state.destination == Destination::FontTable && depth == fontTableDepth_ + 1)
                    entry_ = FontEntry{};
                if (rtf_.mid(i, 2) == "\\*") {
                    // An ignorable destination; the ones we read are a font's alternative name
                    // and a picture (whose \\nonshppict twin, a copy for older readers, is not).
                    const bool falt = isWord(i + 2, "falt");
                    if (falt && state.destination == Destination::FontTable) {
                        state.destination = Destination::FontAlt;
                        i += 7;
                    } else if (!isWord(i + 2, "shppict")) {
                        if (state.destination == Destination::Text && isWord(i + 2, "annotation"))
                            noteUnkept(QStringLiteral("comments"));
                        state.destination = Destination::Skip;
                    }
                }
            } else if (c == '}') {
                flush(state);
                pendingSkip_ = 0; // a \uN fallback never reaches past its group
                if (state.destination == Destination::FontTable && !entry_.name.isEmpty())
                    endFontEntry();
                if (stack_.isEmpty())
                    break;
                if (depth == 1 && state.destination == Destination::Text)
                    endLastParagraph(state); // the document ends here
                if (state.destination == Destination::Picture &&
                    stack_.constLast().destination != Destination::Picture)
                    endPicture(stack_.constLast());
                state = stack_.takeLast();
                if (state.destination != Destination::FontTable && state.destination != Destination::FontAlt)
                    fontTableDepth_ = -1;
                ++i;
                if (--depth == 0)
                    break; // the document ends here; anything after it is not ours
            } else if (c == '\\') {
                i = controlWord(i + 1, state, depth);
            } else if (c == '\r' || c == '\n') {
                ++i;
            } else {
                addByte(uchar(c), state);
                ++i;
            }
        }
        flush(state);
        if (depth > 0 && state.destination == Destination::Text)
            endLastParagraph(state); // a document cut short ends here
        cursor_.endEditBlock();
        document_.setUndoRedoEnabled(undo);
        document_.setProperty(kUnkeptProperty, unkept_);
    }

private:
    // The control word at i (just after its backslash) is word, whole.
    bool isWord(qsizetype i, const QByteArray& word) const {
        if (rtf_.mid(i, 1) != "\\" || rtf_.mid(i + 1, word.size()) != word)
            return false;
        const qsizetype after = i + 1 + word.size();
        return after >= rtf_.size() || !std::isalpha(uchar(rtf_.at(after)));
    }

    void noteUnkept(const QString& what) {
        if (!unkept_.contains(what))
            unkept_.append(what);
    }

    qsizetype controlWord(qsizetype i, GroupState& state, int depth) {
        if (i >= rtf_.size())
            return i;
        const char c = rtf_.at(i);
        if (!std::isalpha(uchar(c))) {
            switch (c) {
            case '\'': {
                bool ok = false;
                const int byte = rtf_.mid(i + 1, 2).toInt(&ok, 16);
                if (ok)
                    addByte(uchar(byte), state);
                return std::min(i + 3, rtf_.size());
            }
            case '\\':
            case '{':
            case '}':
                addChar(QChar(uchar(c)), state);
                break;
            case '~':
                addChar(QChar(0xA0), state);
                break;
            case '_':
                addChar(QChar(0x2011), state);
                break;
            case '\r':
            case '\n':
                addParagraph(state);
                break;
            default: // \-, \* and other symbols carry no text of their own
                break;
            }
            return i + 1;
        }
        qsizetype end = i;
        while (end < rtf_.size() && end - i < kMaxWord && std::isalpha(uchar(rtf_.at(end))))
            ++end;
        const QByteArray word = rtf_.mid(i, end - i);
        bool hasParam = false;
        int param = 0;
        qsizetype p = end;
        if (p < rtf_.size() && (rtf_.at(p) == '-' || std::isdigit(uchar(rtf_.at(p))))) {
            qsizetype q = p + 1;
            while (q < rtf_.size() && std::isdigit(uchar(rtf_.at(q))))
                ++q;
            // A number too long for an int is no parameter at all.
            param = rtf_.mid(p, q - p).toInt(&hasParam);
            if (!hasParam)
                param = 0;
            p = q;
        }
        if (p < rtf_.size() && rtf_.at(p) == ' ')
            ++p;
        if (word == "bin") {
            // Binary data (a picture's bytes) of the given length, which may hold braces and
            // backslashes: taken or skipped whole, never past the end of what the file holds.
            const qsizetype length = std::min<qsizetype>(hasParam && param > 0 ? param : 0, rtf_.size() - p);
            if (state.destination == Destination::Picture) {
                picture_.data += QByteArray::fromHex(std::exchange(picture_.hex, QByteArray()));
                picture_.data += rtf_.mid(p, length);
            }
            return p + length;
        }
        apply(word, hasParam, param, state, depth);
        return p;
    }

    void apply(const QByteArray& word, bool hasParam, int param, GroupState& state, int depth) {
        const bool on = !hasParam || param != 0;
        if (state.destination == Destination::Skip)
            return;
        if (state.destination == Destination::Picture) {
            pictureWord(word, hasParam, param);
            return;
        }
        if (word == "u" && hasParam) {
            // In a font's name and its alternative as in the text.
            if (param >= -32768 && param <= 65535)
                addChar(QChar(char16_t(param < 0 ? param + 65536 : param)), state);
            pendingSkip_ = state.unicodeSkip;
            return;
        }
        if (word == "uc" && hasParam) {
            // A fallback is a few bytes at most; a larger count would swallow the text after it.
            state.unicodeSkip = std::clamp(param, 0, kMaxUnicodeSkip);
            return;
        }
        if (state.destination == Destination::FontAlt)
            return;
        if (word == "pict") {
            flush(state);
            state.destination =
                state.destination == Destination::Text ? Destination::Picture : Destination::Skip;
            picture_ = Picture{};
            return;
        }
        if (state.destination == Destination::Text) {
            // What the page holds and the box cannot: the user is asked before a save drops it.
            if (word == "header" || word == "footer" || word == "headerl" || word == "headerr" ||
                word == "headerf" || word == "footerl" || word == "footerr" || word == "footerf")
                noteUnkept(QStringLiteral("headers and footers"));
            else if (word == "object")
                noteUnkept(QStringLiteral("embedded objects"));
            else if (word == "shp" || word == "do")
                noteUnkept(QStringLiteral("drawing objects"));
            else if (word == "field")
                noteUnkept(QStringLiteral("fields and links"));
            else if (word == "nestcell")
                noteUnkept(QStringLiteral("tables inside tables"));
            else if (word == "footnote")
                noteUnkept(QStringLiteral("footnotes"));
        }
        if (word == "fonttbl") {
            state.destination = Destination::FontTable;
            fontTableDepth_ = depth;
            entry_ = FontEntry{};
        } else if (word == "colortbl") {
            state.destination = Destination::ColourTable;
            colourParts_ = {-1, -1, -1};
        } else if (word == "stylesheet" || word == "info" || word == "header" || word == "footer" ||
                   word == "headerl" || word == "headerr" || word == "footerl" || word == "footerr" ||
                   word == "headerf" || word == "footerf" || word == "nonshppict" || word == "objdata" ||
                   word == "listtable" || word == "listoverridetable" || word == "rsidtbl" ||
                   word == "xmlnstbl" || word == "fldinst" || word == "themedata" ||
                   word == "colorschememapping" || word == "latentstyles" || word == "datastore") {
            flush(state);
            state.destination = Destination::Skip;
        } else if (state.destination == Destination::FontTable) {
            if (word == "f" && hasParam) {
                if (!entry_.name.isEmpty())
                    endFontEntry();
                fontNumber_ = param;
            } else if (word == "fcharset" && hasParam) {
                entry_.codePage = codePageOfCharset(param);
            } else if (word == "cpg" && hasParam) {
                entry_.codePage = param;
            }
        } else if (state.destination == Destination::ColourTable) {
            const int part = std::clamp(param, 0, 255);
            if (word == "red")
                colourParts_[0] = part;
            else if (word == "green")
                colourParts_[1] = part;
            else if (word == "blue")
                colourParts_[2] = part;
        } else if (word == "ansicpg" && hasParam) {
            flushBytes(state);
            if (QStringDecoder decoder = decoderFor(param); decoder.isValid())
                documentCodePage_ = param;
        } else if (word == "deff" && hasParam) {
            defaultFont_ = param;
        } else if (word == "par" || word == "sect") {
            addParagraph(state);
        } else if (word == "cell") {
            endCell(state);
        } else if (word == "row") {
            flush(state);
            if (table_ || state.inTable) {
                if (!table_)
                    ensureCell();
                rowEnded_ = true;
                column_ = 0;
            }
        } else if (word == "trowd") {
            rowEdges_.clear();
            rowBorders_ = false;
        } else if (word == "cellx" && hasParam) {
            if (rowEdges_.size() < kMaxColumns)
                rowEdges_.append(std::clamp(param, 0, kMaxTwips));
        } else if (word.startsWith("clbrdr") || word.startsWith("trbrdr")) {
            rowBorders_ = true;
        } else if (word == "line") {
            addChar(QChar::LineSeparator, state);
        } else if (word == "tab") {
            addChar(QLatin1Char('\t'), state);
        } else if (word == "lquote" || word == "rquote" || word == "ldblquote" || word == "rdblquote" ||
                   word == "bullet" || word == "endash" || word == "emdash" || word == "emspace" ||
                   word == "enspace") {
            static const QMap<QByteArray, char16_t> symbols = {
                {"lquote", 0x2018},    {"rquote", 0x2019},  {"ldblquote", 0x201C},
                {"rdblquote", 0x201D}, {"bullet", 0x2022},  {"endash", 0x2013},
                {"emdash", 0x2014},    {"emspace", 0x2003}, {"enspace", 0x2002}};
            addChar(QChar(symbols.value(word)), state);
        } else {
            flush(state);
            if (word == "pard") {
                state.alignment = Qt::AlignLeft;
                state.direction = Qt::LayoutDirectionAuto;
                state.inTable = false;
            } else if (word == "ql")
                state.alignment = Qt::AlignLeft | Qt::AlignAbsolute;
            else if (word == "qc")
                state.alignment = Qt::AlignHCenter;
            else if (word == "qr")
                state.alignment = Qt::AlignRight | Qt::AlignAbsolute;
            else if (word == "rtlpar")
                state.direction = Qt::RightToLeft;
            else if (word == "ltrpar")
                state.direction = Qt::LeftToRight;
            else if (word == "intbl")
                state.inTable = true;
            else if (word == "qj")
                state.alignment = Qt::AlignJustify;
            else if (word == "plain") {
                state.font = -1;
                state.halfPoints = 24;
                state.bold = state.italic = state.underline = false;
                state.colour = 0;
            } else if (word == "f" && hasParam)
                state.font = param;
            else if (word == "fs" && hasParam)
                state.halfPoints = std::clamp(param, kMinHalfPoints, kMaxHalfPoints);
            else if (word == "b")
                state.bold = on;
            else if (word == "i")
                state.italic = on;
            else if (word == "ul")
                state.underline = on;
            else if (word == "ulnone")
                state.underline = false;
            else if (word == "cf" && hasParam)
                state.colour = param;
        }
    }

    // The code page of the text at hand: the font's character set, else the document's.
    int codePageOf(const GroupState& state) const {
        const int font = state.font >= 0 ? state.font : defaultFont_;
        const auto it = fonts_.constFind(font);
        return it != fonts_.constEnd() && it->codePage != 0 ? it->codePage : documentCodePage_;
    }

    // A byte of text in the current code page. Bytes are gathered and decoded together, so a
    // character of a two-byte code page written as two \'hh escapes comes out whole.
    void addByte(uchar byte, const GroupState& state) {
        if (pendingSkip_ > 0) {
            --pendingSkip_;
            return;
        }
        if (byte < 0x80 && pendingBytes_.isEmpty()) {
            addChar(QChar(byte), state);
            return;
        }
        const int codePage = codePageOf(state);
        if (codePage != bytesCodePage_)
            flushBytes(state);
        bytesCodePage_ = codePage;
        pendingBytes_ += char(byte);
    }

    void flushBytes(const GroupState& state) {
        if (pendingBytes_.isEmpty())
            return;
        QString text;
        if (bytesCodePage_ != 1252) {
            auto [it, added] = decoders_.try_emplace(bytesCodePage_, decoderFor(bytesCodePage_));
            if (it->second.isValid())
                text = it->second.decode(pendingBytes_);
        }
        if (text.isEmpty()) {
            for (const char b : std::as_const(pendingBytes_))
                text += fromCp1252(uchar(b));
        }
        pendingBytes_.clear();
        for (const QChar c : std::as_const(text))
            addDecoded(c, state);
    }

    void addChar(QChar c, const GroupState& state) {
        flushBytes(state);
        if (pendingSkip_ > 0) {
            --pendingSkip_;
            return;
        }
        addDecoded(c, state);
    }

    void addDecoded(QChar c, const GroupState& state) {
        if (state.destination == Destination::FontTable) {
            if (c == QLatin1Char(';'))
                endFontEntry();
            else
                entry_.name += c;
            return;
        }
        if (state.destination == Destination::FontAlt) {
            if (c != QLatin1Char(';'))
                entry_.alternative += c;
            return;
        }
        if (state.destination == Destination::ColourTable) {
            if (c == QLatin1Char(';')) {
                colours_.append(colourParts_[0] < 0
                                    ? QColor()
                                    : QColor(colourParts_[0], colourParts_[1] < 0 ? 0 : colourParts_[1],
                                             colourParts_[2] < 0 ? 0 : colourParts_[2]));
                colourParts_ = {-1, -1, -1};
            }
            return;
        }
        if (state.destination == Destination::Picture) {
            if (std::isxdigit(c.unicode() < 0x80 ? int(c.unicode()) : 0))
                picture_.hex += char(c.unicode());
            return;
        }
        // Control characters are no text a page shows (a word processor drops them too); a
        // tab is written as a control word and read back as one.
        if (state.destination == Destination::Text && (c.unicode() >= 0x20 || c == QLatin1Char('\t')))
            pending_ += c;
    }

    void endFontEntry() {
        const auto control = [](QChar c) { return c.unicode() < 0x20; };
        entry_.name.removeIf(control);
        entry_.alternative.removeIf(control);
        entry_.name = fontFamilyName(entry_.name.trimmed());
        entry_.alternative = entry_.alternative.trimmed();
        if (fontNumber_ >= 0 && (!entry_.name.isEmpty() || !entry_.alternative.isEmpty()))
            fonts_.insert(fontNumber_, entry_);
        entry_ = FontEntry{};
    }

    QTextCharFormat format(const GroupState& state) const {
        QTextCharFormat f;
        const int font = state.font >= 0 ? state.font : defaultFont_;
        if (const auto it = fonts_.constFind(font); it != fonts_.constEnd()) {
            QStringList families;
            if (!it->name.isEmpty())
                families.append(it->name);
            if (!it->alternative.isEmpty() && it->alternative != it->name)
                families.append(it->alternative);
            f.setFontFamilies(families);
        }
        f.setFontPointSize(state.halfPoints / 2.0);
        f.setFontWeight(state.bold ? QFont::Bold : QFont::Normal);
        f.setFontItalic(state.italic);
        f.setFontUnderline(state.underline);
        if (state.colour > 0 && state.colour < colours_.size() && colours_.at(state.colour).isValid())
            f.setForeground(colours_.at(state.colour));
        return f;
    }

    void alignBlock(const GroupState& state) {
        QTextBlockFormat block = cursor_.blockFormat();
        bool changed = false;
        if (block.alignment() != state.alignment) {
            block.setAlignment(state.alignment);
            changed = true;
        }
        const bool hasDirection = block.hasProperty(QTextFormat::LayoutDirection);
        if (state.direction == Qt::LayoutDirectionAuto
                ? hasDirection
                : !hasDirection || block.layoutDirection() != state.direction) {
            if (state.direction == Qt::LayoutDirectionAuto)
                block.clearProperty(QTextFormat::LayoutDirection);
            else
                block.setLayoutDirection(state.direction);
            changed = true;
        }
        if (changed)
            cursor_.setBlockFormat(block);
    }

    // Puts the cursor where the paragraph at hand goes: in its table's cell, or after the table
    // that the paragraph follows; then gives the paragraph its format.
    void place(const GroupState& state) {
        if (state.inTable)
            ensureCell();
        else
            leaveTable();
        alignBlock(state);
    }

    void flush(const GroupState& state) {
        flushBytes(state);
        if (pending_.isEmpty())
            return;
        place(state);
        cursor_.insertText(pending_, format(state));
        pending_.clear();
    }

    void addParagraph(const GroupState& state) {
        if (state.destination != Destination::Text)
            return;
        flush(state);
        place(state);
        QTextCharFormat f = format(state);
        markEmpty(f);
        cursor_.insertBlock(QTextBlockFormat(), f);
    }

    // A paragraph without text takes the format in force at its end, its mark's, as the size of
    // its line; a page written back then gives each empty line the size it had.
    void markEmpty(const QTextCharFormat& f) {
        if (cursor_.block().length() == 1)
            cursor_.setBlockCharFormat(f);
    }

    // The last paragraph, which no \par ends: after a table it is the one Qt keeps there.
    void endLastParagraph(const GroupState& state) {
        if (!state.inTable)
            leaveTable();
        markEmpty(format(state));
    }

    // Tables. A row is defined (\trowd, \cellx) before its cells; each cell's last paragraph
    // ends with \cell and the row with \row. Rows and cells are made as their text comes, so a
    // page of stray \row words makes no table.
    void startTable() {
        // The paragraph a \par opened before the table is the one Qt keeps before every table.
        const QTextBlock block = cursor_.block();
        if (block.length() == 1 && block.previous().isValid() &&
            !QTextCursor(block.previous()).currentTable())
            cursor_.deletePreviousChar();
        const int columns = std::max<int>(1, int(rowEdges_.size()));
        QTextTableFormat format;
        format.setCellSpacing(0);
        format.setCellPadding(2);
        format.setBorderCollapse(true);
        format.setBorder(rowBorders_ ? 1 : 0);
        // The columns keep their shares of the row, and the row fits the box whatever its width.
        QList<int> twips;
        int left = 0;
        for (const int edge : std::as_const(rowEdges_)) {
            twips.append(std::max(edge - left, kMinCellTwips));
            left = std::max(left, edge);
        }
        const int total = std::accumulate(twips.cbegin(), twips.cend(), 0);
        if (twips.size() == columns && total > 0) {
            QList<QTextLength> widths;
            for (const int width : std::as_const(twips))
                widths.append(QTextLength(QTextLength::PercentageLength, 100.0 * width / total));
            format.setColumnWidthConstraints(widths);
            format.setProperty(kTableTwips, total);
        }
        format.setWidth(QTextLength(QTextLength::PercentageLength, 100));
        table_ = cursor_.insertTable(1, columns, format);
        row_ = column_ = placedRow_ = placedColumn_ = 0;
        rowEnded_ = false;
    }

    void ensureCell() {
        if (!table_) {
            startTable();
        } else if (rowEnded_) {
            rowEnded_ = false;
            if (qint64(table_->rows() + 1) * table_->columns() > kMaxCells) {
                // A table too large to show whole goes on as another one.
                leaveTable();
                startTable();
            } else {
                ++row_;
                table_->appendRows(1);
                if (rowEdges_.size() > table_->columns())
                    table_->appendColumns(int(rowEdges_.size()) - table_->columns());
            }
        }
        column_ = std::min(column_, kMaxColumns - 1);
        if (column_ >= table_->columns()) {
            if (qint64(table_->rows()) * (column_ + 1) > kMaxCells)
                column_ = table_->columns() - 1;
            else
                table_->appendColumns(column_ + 1 - table_->columns());
        }
        if (placedRow_ != row_ || placedColumn_ != column_ || !cursor_.currentTable()) {
            cursor_.setPosition(table_->cellAt(row_, column_).lastCursorPosition().position());
            placedRow_ = row_;
            placedColumn_ = column_;
        }
    }

    void endCell(const GroupState& state) {
        flush(state);
        if (!table_ && !state.inTable)
            return;
        ensureCell();
        markEmpty(format(state));
        ++column_;
    }

    void leaveTable() {
        if (!table_)
            return;
        cursor_.setPosition(table_->lastPosition() + 1);
        table_ = nullptr;
    }

    // Pictures: kept with their own bytes, so a save writes back what was read, and shown where
    // Qt can draw them (PNG, JPEG), else as a grey box of their size.
    void pictureWord(const QByteArray& word, bool hasParam, int param) {
        static const QByteArray kinds[] = {"pngblip", "jpegblip", "emfblip", "wmetafile",
                                           "macpict", "dibitmap", "wbitmap", "pmmetafile"};
        for (const QByteArray& kind : kinds) {
            if (word == kind) {
                picture_.kind = hasParam ? word + QByteArray::number(param) : word;
                return;
            }
        }
        const int value = std::clamp(param, 0, kMaxTwips);
        if (word == "picw")
            picture_.width = value;
        else if (word == "pich")
            picture_.height = value;
        else if (word == "picwgoal")
            picture_.goalWidth = value;
        else if (word == "pichgoal")
            picture_.goalHeight = value;
        else if (word == "picscalex")
            picture_.scaleX = std::clamp(param, 1, 1000);
        else if (word == "picscaley")
            picture_.scaleY = std::clamp(param, 1, 1000);
    }

    void endPicture(const GroupState& parent) {
        Picture picture = std::exchange(picture_, Picture{});
        picture.data += QByteArray::fromHex(picture.hex);
        if (picture.data.isEmpty() || parent.destination != Destination::Text)
            return;
        flush(parent);
        place(parent);
        QImage image;
        if (picture.kind == "pngblip" || picture.kind == "jpegblip")
            image.loadFromData(picture.data);
        const QSize natural = image.isNull() ? QSize(picture.width, picture.height) : image.size();
        const auto shown = [](int goal, int size, int scale) {
            const double pixels = goal > 0 ? goal / 15.0 : size > 0 ? size : 32;
            return std::clamp(pixels * scale / 100.0, 1.0, double(kMaxPicturePixels));
        };
        const double width = shown(picture.goalWidth, natural.width(), picture.scaleX);
        const double height = shown(picture.goalHeight, natural.height(), picture.scaleY);
        if (image.isNull()) {
            image = QImage(16, 16, QImage::Format_RGB32);
            image.fill(QColor(200, 200, 200));
            QPainter painter(&image);
            painter.setPen(QColor(120, 120, 120));
            painter.drawRect(0, 0, 15, 15);
        }
        const QString name = QStringLiteral("page-picture-%1").arg(++pictures_);
        document_.addResource(QTextDocument::ImageResource, QUrl(name), image);
        QTextImageFormat f;
        f.merge(format(parent));
        f.setObjectType(QTextFormat::ImageObject);
        f.setName(name);
        f.setWidth(width);
        f.setHeight(height);
        f.setProperty(kPictureKind, picture.kind.isEmpty() ? QByteArray("wmetafile8") : picture.kind);
        f.setProperty(kPictureData, picture.data);
        f.setProperty(kPictureSize, QSize(picture.width, picture.height));
        cursor_.insertImage(f);
    }

    static constexpr qsizetype kMaxWord = 32; // control words are at most 32 letters
    static constexpr int kMaxUnicodeSkip = 16;
    static constexpr int kMinHalfPoints = 2;
    static constexpr int kMaxHalfPoints = 3276; // 1638 points, Word's largest size
    static constexpr int kMaxColumns = 63;      // as many as word processors make
    static constexpr int kMaxCells = 100000;
    static constexpr int kMaxTwips = 31680; // 22 inches, the widest page
    static constexpr int kMinCellTwips = 15;
    static constexpr int kMaxPicturePixels = kMaxTwips / 15; // as wide as the widest page

    const QByteArray& rtf_;
    QTextDocument& document_;
    QTextCursor cursor_;
    QList<GroupState> stack_;
    QString pending_;
    QByteArray pendingBytes_;
    int bytesCodePage_ = 1252;
    int documentCodePage_ = 1252;
    std::map<int, QStringDecoder> decoders_;
    QMap<int, FontEntry> fonts_;
    FontEntry entry_;
    int fontNumber_ = -1;
    int fontTableDepth_ = -1;
    int defaultFont_ = 0;
    QList<QColor> colours_;
    std::array<int, 3> colourParts_ = {-1, -1, -1};
    int pendingSkip_ = 0;
    QStringList unkept_;
    QTextTable* table_ = nullptr;
    QList<int> rowEdges_; // \cellx of the row being defined: right edges, twips
    bool rowBorders_ = false;
    bool rowEnded_ = false;
    int row_ = 0, column_ = 0, placedRow_ = 0, placedColumn_ = 0;
    Picture picture_;
    int pictures_ = 0;
};

QString familyOf(const QTextCharFormat& f, const QTextDocument& document) {
    if (f.hasProperty(QTextFormat::FontFamilies)) {
        const QStringList families = f.fontFamilies().toStringList();
        if (!families.isEmpty() && !families.first().isEmpty())
            return fontFamilyName(families.first());
    }
    if (f.hasProperty(QTextFormat::FontFamily) && !f.stringProperty(QTextFormat::FontFamily).isEmpty())
        return fontFamilyName(f.stringProperty(QTextFormat::FontFamily));
    return fontFamilyName(document.defaultFont().family());
}

double pointsOf(const QTextCharFormat& f, const QTextDocument& document) {
    if (f.hasProperty(QTextFormat::FontPointSize) && f.fontPointSize() > 0)
        return f.fontPointSize();
    const double size = document.defaultFont().pointSizeF();
    return size > 0 ? size : 10;
}

QByteArray escaped(const QString& text) {
    QByteArray out;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u == '\\' || u == '{' || u == '}') {
            out += '\\';
            out += char(u);
        } else if (u == '\t') {
            out += "\\tab ";
        } else if (u == QChar::LineSeparator || u == '\n' || u == QChar::ParagraphSeparator) {
            out += "\\line ";
        } else if (u == 0xA0) {
            out += "\\~";
        } else if (u == QChar::ObjectReplacementCharacter || u == '\r') {
            continue;
        } else if (u >= 0x20 && u < 0x7F) {
            out += char(u);
        } else if (const int byte = toCp1252(c); byte >= 0x80) {
            out += "\\'" + QByteArray::number(byte, 16).rightJustified(2, '0');
        } else {
            out += "\\u" + QByteArray::number(qint16(u)) + '?';
        }
    }
    return out;
}

} // namespace

bool isRichText(const QByteArray& bytes) {
    return bytes.startsWith("{\\rtf");
}

bool read(const QByteArray& rtf, QTextDocument& document) {
    if (!isRichText(rtf))
        return false;
    Reader(rtf, document).run();
    return true;
}

QStringList unkeptContent(const QTextDocument& document) {
    return document.property(kUnkeptProperty).toStringList();
}

QString fontFamilyName(const QString& family) {
    // The font database tells apart fonts of one name from several makers as "Name [Maker]".
    static const QRegularExpression maker(QStringLiteral("^(.*\\S)\\s*\\[[^\\[\\]]*\\]$"));
    const QRegularExpressionMatch match = maker.match(family);
    return match.hasMatch() ? match.captured(1) : family;
}

namespace {

class Writer {
    static constexpr int kTableTwipsDefault = 9000; // a table as wide as a page's text
public:
    explicit Writer(const QTextDocument& document) : document_(document) {
        fontIndex(fontFamilyName(document.defaultFont().family()));
    }

    QByteArray run() {
        for (QTextBlock block = document_.begin(); block.isValid();) {
            if (QTextTable* table = outerTable(block)) {
                writeTable(*table);
                block = document_.findBlock(table->lastPosition() + 1);
                continue;
            }
            paragraph(block, false);
            block = block.next();
            if (block.isValid())
                body_ += "\\par\r\n";
        }

        QByteArray out = "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl";
        for (qsizetype i = 0; i < fonts_.size(); ++i) {
            out += "{\\f" + QByteArray::number(i) + "\\fnil " + escaped(fonts_.at(i));
            if (const QString alternative = alternatives_.value(fonts_.at(i)); !alternative.isEmpty())
                out += "{\\*\\falt " + escaped(alternative) + '}';
            out += ";}";
        }
        out += "}\r\n{\\colortbl ;";
        for (const QColor& c : std::as_const(colours_))
            out += "\\red" + QByteArray::number(c.red()) + "\\green" + QByteArray::number(c.green()) +
                   "\\blue" + QByteArray::number(c.blue()) + ';';
        out += "}\r\n\\viewkind4\\uc1\r\n";
        out += body_;
        out += "\r\n}\r\n";
        return out;
    }

private:
    qsizetype fontIndex(const QString& family) {
        qsizetype at = fonts_.indexOf(family);
        if (at < 0) {
            fonts_.append(family);
            at = fonts_.size() - 1;
        }
        return at;
    }

    qsizetype colourIndex(const QColor& colour) {
        const QColor rgb = colour.toRgb();
        for (qsizetype i = 0; i < colours_.size(); ++i) {
            if (colours_.at(i).rgb() == rgb.rgb())
                return i + 1;
        }
        colours_.append(rgb);
        return colours_.size();
    }

    // A font's second family is the one to use where the first is missing.
    void noteAlternative(const QTextCharFormat& f) {
        const QStringList families = f.fontFamilies().toStringList();
        if (families.size() > 1 && !families.at(1).isEmpty())
            alternatives_.insert(fontFamilyName(families.at(0)), fontFamilyName(families.at(1)));
    }

    // The table a block of the page's own frame belongs to, if any; a table inside a table's
    // cell is written as that cell's paragraphs.
    QTextTable* outerTable(const QTextBlock& block) const {
        QTextFrame* frame = QTextCursor(block).currentFrame();
        QTextFrame* root = document_.rootFrame();
        while (frame && frame != root && frame->parentFrame() != root)
            frame = frame->parentFrame();
        return frame && frame != root ? qobject_cast<QTextTable*>(frame) : nullptr;
    }

    void writeTable(const QTextTable& table) {
        const QTextTableFormat format = table.format();
        const QList<QTextLength> widths = format.columnWidthConstraints();
        const bool borders = format.border() > 0;
        const int total =
            format.hasProperty(kTableTwips) ? format.intProperty(kTableTwips) : kTableTwipsDefault;
        for (int row = 0; row < table.rows(); ++row) {
            body_ += "\\trowd\\trgaph30";
            int edge = 0;
            for (int column = 0; column < table.columns(); ++column) {
                const QTextLength width = widths.value(column);
                edge += width.type() == QTextLength::FixedLength ? std::max(15, qRound(width.rawValue() * 15))
                        : width.type() == QTextLength::PercentageLength
                            ? qRound(total * width.rawValue() / 100)
                            : total / table.columns();
                edge = std::min(edge, 31680);
                if (borders)
                    body_ += "\\clbrdrt\\brdrs\\brdrw10\\clbrdrl\\brdrs\\brdrw10\\clbrdrb\\brdrs\\brdrw10"
                             "\\clbrdrr\\brdrs\\brdrw10";
                body_ += "\\cellx" + QByteArray::number(edge);
            }
            body_ += "\r\n";
            for (int column = 0; column < table.columns(); ++column) {
                const QTextTableCell cell = table.cellAt(row, column);
                if (cell.row() == row && cell.column() == column) {
                    // Every paragraph of the cell, those of a table inside it too.
                    QTextBlock block = document_.findBlock(cell.firstPosition());
                    while (block.isValid() && block.position() <= cell.lastPosition()) {
                        paragraph(block, true);
                        block = block.next();
                        if (block.isValid() && block.position() <= cell.lastPosition())
                            body_ += "\\par\r\n";
                    }
                } else {
                    body_ += "\\pard\\intbl"; // covered by a merged cell: its text is in that one
                }
                body_ += "\\cell\r\n";
            }
            body_ += "\\row\r\n";
        }
    }

    void paragraph(const QTextBlock& block, bool inTable) {
        const QTextBlockFormat blockFormat = block.blockFormat();
        body_ += "\\pard";
        if (inTable)
            body_ += "\\intbl";
        if (blockFormat.hasProperty(QTextFormat::LayoutDirection) &&
            blockFormat.layoutDirection() == Qt::RightToLeft)
            body_ += "\\rtlpar";
        // The file names the edge the lines keep to; an alignment by the text's direction is
        // written as the edge it gives.
        const Qt::Alignment align = blockFormat.alignment() & Qt::AlignHorizontal_Mask;
        if (align & Qt::AlignHCenter) {
            body_ += "\\qc";
        } else if (align & Qt::AlignJustify) {
            body_ += "\\qj";
        } else {
            bool right = align & Qt::AlignRight;
            if (!(align & Qt::AlignAbsolute) && block.textDirection() == Qt::RightToLeft)
                right = !right;
            body_ += right ? "\\qr" : "\\ql";
        }
        bool wroteText = false;
        QByteArray lastText; // the format of the run written last, when it was text
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.isValid())
                continue;
            const QTextCharFormat f = fragment.charFormat();
            QByteArray run = "\\plain\\f" + QByteArray::number(fontIndex(familyOf(f, document_)));
            noteAlternative(f);
            run += "\\fs" + QByteArray::number(qRound(pointsOf(f, document_) * 2));
            if (f.fontWeight() >= QFont::Bold)
                run += "\\b";
            if (f.fontItalic())
                run += "\\i";
            if (f.fontUnderline())
                run += "\\ul";
            if (f.hasProperty(QTextFormat::ForegroundBrush) && f.foreground().style() != Qt::NoBrush)
                run += "\\cf" + QByteArray::number(colourIndex(f.foreground().color()));
            if (f.isImageFormat()) {
                body_ += run;
                for (qsizetype i = 0; i < fragment.text().size(); ++i)
                    picture(f.toImageFormat());
                lastText.clear();
            } else if (run == lastText) {
                // Runs that differ only in what a page does not hold are one run in the file.
                body_ += escaped(fragment.text());
            } else {
                body_ += run + ' ' + escaped(fragment.text());
                lastText = run;
            }
            wroteText = true;
        }
        if (!wroteText) {
            // An empty paragraph keeps the size of its typing format.
            const QTextCharFormat f = block.charFormat();
            body_ += "\\plain\\f" + QByteArray::number(fontIndex(familyOf(f, document_))) + "\\fs" +
                     QByteArray::number(qRound(pointsOf(f, document_) * 2)) + ' ';
        }
    }

    // A picture read from a page goes back with its own bytes; one the page got otherwise (a
    // paste) as PNG.
    void picture(const QTextImageFormat& image) {
        QByteArray kind = image.property(kPictureKind).toByteArray();
        QByteArray data = image.property(kPictureData).toByteArray();
        QSize size = image.property(kPictureSize).toSize();
        if (data.isEmpty()) {
            const QVariant resource = document_.resource(QTextDocument::ImageResource, QUrl(image.name()));
            QImage picture = resource.value<QImage>();
            if (picture.isNull() && resource.typeId() == QMetaType::QByteArray)
                picture.loadFromData(resource.toByteArray());
            if (picture.isNull())
                return;
            QBuffer buffer(&data);
            buffer.open(QIODevice::WriteOnly);
            picture.save(&buffer, "PNG");
            kind = "pngblip";
            size = picture.size();
        }
        const double width = image.width() > 0 ? image.width() : size.width();
        const double height = image.height() > 0 ? image.height() : size.height();
        body_ += "{\\pict\\" + kind + "\\picw" + QByteArray::number(size.width()) + "\\pich" +
                 QByteArray::number(size.height()) + "\\picwgoal" + QByteArray::number(qRound(width * 15)) +
                 "\\pichgoal" + QByteArray::number(qRound(height * 15)) + "\r\n";
        const QByteArray hex = data.toHex();
        for (qsizetype at = 0; at < hex.size(); at += 128)
            body_ += hex.mid(at, 128) + "\r\n";
        body_ += '}';
    }

    const QTextDocument& document_;
    QStringList fonts_;
    QMap<QString, QString> alternatives_;
    QList<QColor> colours_;
    QByteArray body_;
};

} // namespace

QByteArray write(const QTextDocument& document) {
    return Writer(document).run();
}

} // namespace sonarch::RichText
