#include "platform/RichText.h"

#include <QColor>
#include <QList>
#include <QMap>
#include <QStringDecoder>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>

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

enum class Destination { Text, FontTable, FontAlt, ColourTable, Skip };

struct GroupState {
    Destination destination = Destination::Text;
    int font = -1;
    int halfPoints = 24;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    int colour = 0;
    Qt::Alignment alignment = Qt::AlignLeft;
    int unicodeSkip = 1;
};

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
                    // An ignorable destination; the one we read is a font's alternative name.
                    const bool falt = rtf_.mid(i, 7) == "\\*\\falt" &&
                                      (i + 7 >= rtf_.size() || !std::isalpha(uchar(rtf_.at(i + 7))));
                    state.destination = falt && state.destination == Destination::FontTable
                                            ? Destination::FontAlt
                                            : Destination::Skip;
                    if (state.destination == Destination::FontAlt)
                        i += 7;
                }
            } else if (c == '}') {
                flush(state);
                pendingSkip_ = 0; // a \uN fallback never reaches past its group
                if (state.destination == Destination::FontTable && !entry_.name.isEmpty())
                    endFontEntry();
                if (stack_.isEmpty())
                    break;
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
        cursor_.endEditBlock();
        document_.setUndoRedoEnabled(undo);
    }

private:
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
            // backslashes: skipped whole, never past the end of what the file holds.
            const qsizetype length = hasParam && param > 0 ? param : 0;
            return p + std::min(length, rtf_.size() - p);
        }
        apply(word, hasParam, param, state, depth);
        return p;
    }

    void apply(const QByteArray& word, bool hasParam, int param, GroupState& state, int depth) {
        const bool on = !hasParam || param != 0;
        if (state.destination == Destination::Skip || state.destination == Destination::FontAlt)
            return;
        if (word == "fonttbl") {
            state.destination = Destination::FontTable;
            fontTableDepth_ = depth;
            entry_ = FontEntry{};
        } else if (word == "colortbl") {
            state.destination = Destination::ColourTable;
            colourParts_ = {-1, -1, -1};
        } else if (word == "stylesheet" || word == "info" || word == "pict" || word == "header" ||
                   word == "footer" || word == "headerl" || word == "headerr" || word == "footerl" ||
                   word == "footerr" || word == "object" || word == "listtable" ||
                   word == "listoverridetable" || word == "rsidtbl" || word == "xmlnstbl" ||
                   word == "fldinst" || word == "themedata" || word == "colorschememapping" ||
                   word == "latentstyles" || word == "datastore") {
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
        } else if (word == "line") {
            addChar(QChar::LineSeparator, state);
        } else if (word == "tab") {
            addChar(QLatin1Char('\t'), state);
        } else if (word == "u" && hasParam) {
            if (param >= -32768 && param <= 65535)
                addChar(QChar(char16_t(param < 0 ? param + 65536 : param)), state);
            pendingSkip_ = state.unicodeSkip;
        } else if (word == "uc" && hasParam) {
            // A fallback is a few bytes at most; a larger count would swallow the text after it.
            state.unicodeSkip = std::clamp(param, 0, kMaxUnicodeSkip);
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
            if (word == "pard")
                state.alignment = Qt::AlignLeft;
            else if (word == "ql")
                state.alignment = Qt::AlignLeft;
            else if (word == "qc")
                state.alignment = Qt::AlignHCenter;
            else if (word == "qr")
                state.alignment = Qt::AlignRight;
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
        if (state.destination == Destination::Text)
            pending_ += c;
    }

    void endFontEntry() {
        entry_.name = entry_.name.trimmed();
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
        if (cursor_.blockFormat().alignment() == state.alignment)
            return;
        QTextBlockFormat block = cursor_.blockFormat();
        block.setAlignment(state.alignment);
        cursor_.setBlockFormat(block);
    }

    void flush(const GroupState& state) {
        flushBytes(state);
        if (pending_.isEmpty())
            return;
        alignBlock(state);
        cursor_.insertText(pending_, format(state));
        pending_.clear();
    }

    void addParagraph(const GroupState& state) {
        if (state.destination != Destination::Text)
            return;
        flush(state);
        alignBlock(state);
        QTextCharFormat f = format(state);
        cursor_.insertBlock(QTextBlockFormat(), f);
    }

    static constexpr qsizetype kMaxWord = 32; // control words are at most 32 letters
    static constexpr int kMaxUnicodeSkip = 16;
    static constexpr int kMinHalfPoints = 2;
    static constexpr int kMaxHalfPoints = 3276; // 1638 points, Word's largest size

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
};

QString familyOf(const QTextCharFormat& f, const QTextDocument& document) {
    if (f.hasProperty(QTextFormat::FontFamilies)) {
        const QStringList families = f.fontFamilies().toStringList();
        if (!families.isEmpty() && !families.first().isEmpty())
            return families.first();
    }
    if (f.hasProperty(QTextFormat::FontFamily) && !f.stringProperty(QTextFormat::FontFamily).isEmpty())
        return f.stringProperty(QTextFormat::FontFamily);
    return document.defaultFont().family();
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

QByteArray write(const QTextDocument& document) {
    QStringList fonts;
    QList<QColor> colours;
    const auto fontIndex = [&fonts](const QString& family) {
        qsizetype at = fonts.indexOf(family);
        if (at < 0) {
            fonts.append(family);
            at = fonts.size() - 1;
        }
        return at;
    };
    const auto colourIndex = [&colours](const QColor& colour) {
        const QColor rgb = colour.toRgb();
        for (qsizetype i = 0; i < colours.size(); ++i) {
            if (colours.at(i).rgb() == rgb.rgb())
                return i + 1;
        }
        colours.append(rgb);
        return colours.size();
    };
    fontIndex(document.defaultFont().family());

    QByteArray body;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        if (block != document.begin())
            body += "\\par\r\n";
        body += "\\pard";
        const Qt::Alignment align = block.blockFormat().alignment() & Qt::AlignHorizontal_Mask;
        if (align & Qt::AlignHCenter)
            body += "\\qc";
        else if (align & (Qt::AlignRight))
            body += "\\qr";
        else if (align & Qt::AlignJustify)
            body += "\\qj";
        else
            body += "\\ql";
        bool wroteText = false;
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.isValid())
                continue;
            const QTextCharFormat f = fragment.charFormat();
            body += "\\plain\\f" + QByteArray::number(fontIndex(familyOf(f, document)));
            body += "\\fs" + QByteArray::number(qRound(pointsOf(f, document) * 2));
            if (f.fontWeight() >= QFont::Bold)
                body += "\\b";
            if (f.fontItalic())
                body += "\\i";
            if (f.fontUnderline())
                body += "\\ul";
            if (f.hasProperty(QTextFormat::ForegroundBrush) && f.foreground().style() != Qt::NoBrush)
                body += "\\cf" + QByteArray::number(colourIndex(f.foreground().color()));
            body += ' ' + escaped(fragment.text());
            wroteText = true;
        }
        if (!wroteText) {
            // An empty paragraph keeps the size of its typing format.
            const QTextCharFormat f = block.charFormat();
            body += "\\plain\\f" + QByteArray::number(fontIndex(familyOf(f, document))) + "\\fs" +
                    QByteArray::number(qRound(pointsOf(f, document) * 2)) + ' ';
        }
    }

    QByteArray out = "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl";
    for (qsizetype i = 0; i < fonts.size(); ++i)
        out += "{\\f" + QByteArray::number(i) + "\\fnil " + escaped(fonts.at(i)) + ";}";
    out += "}\r\n{\\colortbl ;";
    for (const QColor& c : colours)
        out += "\\red" + QByteArray::number(c.red()) + "\\green" + QByteArray::number(c.green()) + "\\blue" +
               QByteArray::number(c.blue()) + ';';
    out += "}\r\n\\viewkind4\\uc1\r\n";
    out += body;
    out += "\r\n}\r\n";
    return out;
}

} // namespace sonarch::RichText
