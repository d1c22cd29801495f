/*
 * Turns a disc record into xmcd text and back. Writing puts the frame offsets, length and revision
 * into "#" comment lines and the rest into "KEY=value" lines, where a long value is spread over
 * several lines with the same key. Reading first joins the raw bytes of equal keys, and only
 * afterwards decodes, unescapes, splits and cleans them, so the steps of writing are undone in
 * reverse order. Both directions share the escape rules and the " / " that parts artist from
 * title.
 */
#include "platform/XmcdEntry.h"

#include <QList>
#include <QMap>
#include <QStringDecoder>

namespace sonarch {

namespace {

const QString kSeparator = QStringLiteral(" / ");

// Servers that did not switch to protocol level 6 send Latin-1.
QString decoded(const QByteArray& bytes) {
    // Stateless, so an incomplete sequence at the end is an error and selects the Latin-1 reading.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (utf8.hasError())
        return QString::fromLatin1(bytes);
    return text;
}

// "KEY=" lines of value: escaped, then cut into parts of whole characters and whole escapes.
void writeValue(QByteArray& out, const QByteArray& keyword, const QString& value) {
    const QByteArray prefix = keyword + '=';
    const qsizetype room = XmcdEntry::kLineBytes - prefix.size() - 1; // the line feed
    const QString text = XmcdEntry::escaped(value);
    QByteArray part;
    bool wrote = false;
    // A backslash travels with the character after it, and a surrogate pair stays together, since
    // half a pair has no valid UTF-8 form. Readers that unescape or decode line by line therefore
    // still get whole units.
    for (qsizetype i = 0; i < text.size();) {
        qsizetype n = 1;
        if (text[i] == QLatin1Char('\\') && i + 1 < text.size())
            n = 2;
        else if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            n = 2;
        const QByteArray piece = text.mid(i, n).toUtf8();
        if (part.size() + piece.size() > room) {
            out += prefix + part + '\n';
            part.clear();
            wrote = true;
        }
        part += piece;
        i += n;
    }
    // An empty value still gets its "KEY=" line.
    if (!part.isEmpty() || !wrote)
        out += prefix + part + '\n';
}

// Accepts the stem plus one to three more characters that form a number below kMaxTracks:
// "TTITLE12" gives 12, a bare "TTITLE" is refused. The upper limit also bounds the track list that
// read builds from these numbers. On false, number may have been overwritten.
bool numberAfter(const QByteArray& key, const char* stem, int& number) {
    const QByteArray s(stem);
    if (!key.startsWith(s) || key.size() == s.size() || key.size() > s.size() + 3)
        return false;
    bool ok = false;
    number = key.mid(s.size()).toInt(&ok);
    return ok && number >= 0 && number < XmcdEntry::kMaxTracks;
}

} // namespace

// Line breaks of every kind handled here end up as the same escape, so a text with CR LF, a lone
// CR or a vertical tab reads back with plain line feeds.
QString XmcdEntry::escaped(const QString& value) {
    QString out;
    out.reserve(value.size());
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value[i];
        if (c == QLatin1Char('\\'))
            out += QStringLiteral("\\\\");
        else if (c == QLatin1Char('\t'))
            out += QStringLiteral("\\t");
        else if (c == QLatin1Char('\r') && i + 1 < value.size() && value[i + 1] == QLatin1Char('\n'))
            continue; // CR LF is one line break
        else if (c == QLatin1Char('\n') || c == QLatin1Char('\r') || c == QLatin1Char('\v'))
            out += QStringLiteral("\\n");
        else
            out += c;
    }
    return out;
}

// One pass from left to right, consuming both characters of an escape, so an escaped backslash
// followed by the letter n stays a backslash and an n rather than becoming a line break. A
// backslash before any other character, or at the end, is kept as it is.
QString XmcdEntry::unescaped(const QString& raw) {
    QString out;
    out.reserve(raw.size());
    for (qsizetype i = 0; i < raw.size(); ++i) {
        const QChar c = raw[i];
        if (c == QLatin1Char('\\') && i + 1 < raw.size()) {
            const QChar next = raw[i + 1];
            if (next == QLatin1Char('n') || next == QLatin1Char('t') || next == QLatin1Char('\\')) {
                out += next == QLatin1Char('n')   ? QLatin1Char('\n')
                       : next == QLatin1Char('t') ? QLatin1Char('\t')
                                                  : next;
                ++i;
                continue;
            }
        }
        out += c;
    }
    return out;
}

// Cuts at the first separator: "A / B / C" gives artist "A" and title "B / C". Without a separator
// both receive the whole text.
void XmcdEntry::splitTitle(const QString& text, QString& artist, QString& title) {
    const qsizetype at = text.indexOf(kSeparator);
    if (at < 0) {
        artist = title = text;
        return;
    }
    artist = text.left(at);
    title = text.mid(at + kSeparator.size());
}

QByteArray XmcdEntry::write(const CDDBControl::CddbDisc& disc, const QString& submittedVia) {
    QByteArray out = "# xmcd\n#\n# Track frame offsets:\n";
    // The offsets must follow their heading directly, because read stops collecting them at the
    // first comment that is not a number.
    for (int offset : disc.Offsets)
        out += "#\t" + QByteArray::number(offset) + '\n';
    out += "#\n# Disc length: " + QByteArray::number(disc.Seconds) +
           " seconds\n#\n# Revision: " + QByteArray::number(disc.Revision) +
           "\n# Submitted via: " + submittedVia.toUtf8() + "\n#\n";
    // The id is padded to eight hex digits, so 0x1234 is written as 00001234.
    out += "DISCID=" + QByteArray::number(disc.DiscId, 16).rightJustified(8, '0') + '\n';
    writeValue(out, "DTITLE", disc.Artist + kSeparator + disc.Title);
    writeValue(out, "DYEAR", disc.Year);
    writeValue(out, "DGENRE", disc.Genre);
    for (int i = 0; i < disc.Tracks.size(); ++i) {
        const CDDBControl::CddbTrack& t = disc.Tracks[i];
        // A title holding the separator needs the artist in front, or it would read back split.
        const bool ownArtist = !t.Artist.isEmpty() && t.Artist != disc.Artist;
        const QString artist = ownArtist ? t.Artist : disc.Artist;
        writeValue(out, "TTITLE" + QByteArray::number(i),
                   ownArtist || t.Title.contains(kSeparator) ? artist + kSeparator + t.Title : t.Title);
    }
    writeValue(out, "EXTD", disc.Notes);
    for (int i = 0; i < disc.Tracks.size(); ++i)
        writeValue(out, "EXTT" + QByteArray::number(i), disc.Tracks[i].Notes);
    out += "PLAYORDER=\n";
    return out;
}

// Gives nothing unless the text holds a DISCID, DTITLE or numbered TTITLE line; other keys alone
// do not make an entry.
std::optional<CDDBControl::CddbDisc> XmcdEntry::read(const QByteArray& text) {
    using C = CDDBControl;
    C::CddbDisc disc;
    QByteArray discId, dtitle, dyear, dgenre, extd;
    QMap<int, QByteArray> titles, notes;
    bool any = false, inOffsets = false;
    for (QByteArray line : text.split('\n')) {
        if (line.endsWith('\r'))
            line.chop(1);
        // A lone dot ends the entry, as in a server reply; what follows is ignored.
        if (line == ".")
            break;
        if (line.startsWith('#')) {
            const QByteArray comment = line.mid(1).trimmed();
            bool number = false;
            const int value = comment.toInt(&number);
            if (inOffsets && number) {
                // Surplus or negative offsets are skipped without ending the list.
                if (disc.Offsets.size() < kMaxTracks && value >= 0)
                    disc.Offsets.append(value);
                continue;
            }
            inOffsets = comment.startsWith("Track frame offsets");
            // Takes the first word after the label: "Disc length: 3600 seconds" gives 3600. Text
            // that is not a number gives 0.
            const auto field = [&comment](const char* name) {
                return comment.mid(qsizetype(qstrlen(name))).trimmed().split(' ').value(0).toInt();
            };
            if (comment.startsWith("Disc length:"))
                disc.Seconds = std::max(0, field("Disc length:"));
            else if (comment.startsWith("Revision:"))
                disc.Revision = std::max(0, field("Revision:"));
            continue;
        }
        inOffsets = false;
        const qsizetype eq = line.indexOf('=');
        if (eq <= 0)
            continue;
        const QByteArray key = line.left(eq).trimmed().toUpper();
        const QByteArray value = line.mid(eq + 1);
        int n = 0;
        if (key == "DISCID") {
            // Values are appended as raw bytes, so a character or an escape cut between two lines
            // is whole again before it is decoded.
            discId += value;
            any = true;
        } else if (key == "DTITLE") {
            dtitle += value;
            any = true;
        } else if (key == "DYEAR") {
            dyear += value;
        } else if (key == "DGENRE") {
            dgenre += value;
        } else if (key == "EXTD") {
            extd += value;
        } else if (numberAfter(key, "TTITLE", n)) {
            titles[n] += value;
            any = true;
        } else if (numberAfter(key, "EXTT", n)) {
            notes[n] += value;
        }
    }
    if (!any)
        return std::nullopt;

    const auto textOf = [](const QByteArray& raw, int width, bool lines = false) {
        return C::cleanText(unescaped(decoded(raw)), width, lines);
    };
    bool ok = false;
    // The field may list several ids separated by commas; the first one counts.
    disc.DiscId = discId.split(',').value(0).trimmed().toUInt(&ok, 16);
    if (!ok)
        disc.DiscId = 0;
    QString artist, title;
    // The split comes before cleaning, so the width limit is applied to artist and title
    // separately and not to the joined text.
    splitTitle(unescaped(decoded(dtitle)), artist, title);
    disc.Artist = C::cleanText(artist, C::kTextWidth);
    disc.Title = C::cleanText(title, C::kTextWidth);
    // A year that is zero or not a plain number becomes an empty text.
    const uint year = decoded(dyear).trimmed().toUInt();
    disc.Year = year ? QString::number(year) : QString();
    disc.Genre = textOf(dgenre, C::kTextWidth);
    disc.Notes = textOf(extd, C::kNotesWidth, true);
    // The higher of the two counts wins: 10 offsets and a TTITLE11 line make 12 tracks, as
    // numbering starts at 0. Notes do not extend the list, so an EXTT number beyond it is dropped.
    int count = int(disc.Offsets.size());
    if (!titles.isEmpty())
        count = std::max(count, titles.lastKey() + 1);
    disc.Tracks.resize(count);
    for (int i = 0; i < count; ++i) {
        C::CddbTrack& t = disc.Tracks[i];
        // A track without a title line yields empty bytes here and so an empty title.
        const QString full = unescaped(decoded(titles.value(i)));
        if (full.contains(kSeparator)) {
            QString trackArtist, trackTitle;
            splitTitle(full, trackArtist, trackTitle);
            t.Artist = C::cleanText(trackArtist, C::kTextWidth);
            t.Title = C::cleanText(trackTitle, C::kTextWidth);
            // An empty track artist stands for the disc artist, which is also how write takes it.
            if (t.Artist == disc.Artist)
                t.Artist.clear();
        } else {
            t.Title = C::cleanText(full, C::kTextWidth);
        }
        t.Notes = textOf(notes.value(i), C::kNotesWidth, true);
    }
    return disc;
}

} // namespace sonarch
