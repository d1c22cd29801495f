/*
 * Turns the text of link and list files into a StreamLinkPlaylist whose references are resolved to
 * addresses. parse() handles link files: looksLikeLink() first vets the opening bytes, then the
 * text goes to parseReferenceList() or parseAsx(). parseStreamList() reads M3U and PLS text and
 * makes no such check, so its caller decides when it applies. Each reader gives nullopt rather
 * than an empty playlist, so a returned value has at least one entry. Nothing is kept between
 * calls except the compiled patterns and lookup tables.
 */
#include "platform/StreamLinkPlaylist.h"

#include "platform/Windows1252.h"

#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QRegularExpression>

namespace sonarch {

namespace {

// Copies the text between matches unchanged and swaps each entity for its character. The pattern
// needs a closing semicolon, so a bare "&" is never matched and stays as it is.
QString decodeEntities(QString text) {
    static const QRegularExpression entity(QStringLiteral("&(#x[0-9a-fA-F]+|#[0-9]+|[a-zA-Z]+);"));
    QString out;
    qsizetype last = 0;
    for (auto it = entity.globalMatch(text); it.hasNext();) {
        const auto m = it.next();
        const QString name = m.captured(1);
        QString replacement;
        if (name.startsWith(QLatin1String("#x"), Qt::CaseInsensitive))
            replacement = QChar(char16_t(name.mid(2).toUInt(nullptr, 16)));
        else if (name.startsWith(QLatin1Char('#')))
            replacement = QChar(char16_t(name.mid(1).toUInt()));
        else {
            static const QHash<QString, QString> named{{QStringLiteral("amp"), QStringLiteral("&")},
                                                       {QStringLiteral("lt"), QStringLiteral("<")},
                                                       {QStringLiteral("gt"), QStringLiteral(">")},
                                                       {QStringLiteral("quot"), QStringLiteral("\"")},
                                                       {QStringLiteral("apos"), QStringLiteral("'")}};
            // An unknown name falls back to the whole match, so "Rock &amp; Roll &foo;" becomes
            // "Rock & Roll &foo;".
            replacement = named.value(name.toLower(), m.captured(0));
        }
        out += QStringView(text).mid(last, m.capturedStart() - last);
        out += replacement;
        last = m.capturedEnd();
    }
    out += QStringView(text).mid(last);
    return out;
}

// Gives the decoded, trimmed value of the first attribute with this name, ignoring case. A missing
// attribute and an empty one both come back as an empty string.
QString attribute(const QString& attributes, const QString& name) {
    static const QRegularExpression pattern(
        QStringLiteral(R"re((\w+)\s*=\s*(?:"([^"]*)"|'([^']*)'|([^\s"'>]+)))re"));
    for (auto it = pattern.globalMatch(attributes); it.hasNext();) {
        const auto m = it.next();
        if (m.captured(1).compare(name, Qt::CaseInsensitive) == 0) {
            // Groups 2, 3 and 4 are the double-quoted, single-quoted and bare forms. A group that
            // took no part in the match has start -1, while an empty quoted value has a real
            // position, so testing the start finds the form used even for href="".
            for (int group : {2, 3, 4})
                if (m.capturedStart(group) >= 0)
                    return decodeEntities(m.captured(group)).trimmed();
        }
    }
    return {};
}

QUrl resolve(const QString& reference, const QString& base, const QUrl& location) {
    const QUrl url(reference);
    if (!url.scheme().isEmpty() && url.scheme().size() > 1) // "C:" is a drive, not a scheme
        return url;
    const QUrl against = base.isEmpty() ? location : QUrl(base);
    return against.resolved(QUrl(QString(reference).replace(QLatin1Char('\\'), QLatin1Char('/'))));
}

// All RefN lines become alternatives of one single entry, in the order they stand in the text; the
// number N is not looked at.
std::optional<StreamLinkPlaylist> parseReferenceList(const QString& text, const QUrl& location) {
    static const QRegularExpression line(QStringLiteral(R"(^\s*Ref\d+\s*=\s*(\S.*?)\s*$)"),
                                         QRegularExpression::CaseInsensitiveOption |
                                             QRegularExpression::MultilineOption);
    StreamLinkPlaylist playlist;
    StreamLinkPlaylist::Entry entry;
    for (auto it = line.globalMatch(text); it.hasNext();)
        entry.refs.append(resolve(it.next().captured(1), {}, location));
    if (entry.refs.isEmpty())
        return std::nullopt;
    playlist.entries.append(entry);
    return playlist;
}

// A single pass over the tags rather than an XML parse, since real files are often not well
// formed. The state is the open entry, the banner flag and the text field being captured.
// References are resolved as they are met, so a BASE affects only what follows it.
std::optional<StreamLinkPlaylist> parseAsx(const QString& text, const QUrl& location) {
    // Comments are the first alternative, so tags inside them are not seen. The quoted
    // alternatives let a ">" stand inside an attribute value without ending the tag.
    static const QRegularExpression token(
        QStringLiteral(R"re(<!--.*?-->|<\s*(/?)\s*([A-Za-z][\w.-]*)((?:[^>"']|"[^"]*"|'[^']*')*)>)re"),
        QRegularExpression::DotMatchesEverythingOption);
    StreamLinkPlaylist playlist;
    StreamLinkPlaylist::Entry entry;
    bool inEntry = false;
    bool inBanner = false;
    QString entryBase;
    // Points into entry or playlist.show. Both stay put while it is set, because the loop skips
    // all other handling, finishEntry() included, until the field's closing tag.
    QString* capture = nullptr; // the text field being read (TITLE, AUTHOR, ...)
    QString captureTag;
    qsizetype textStart = 0;

    auto info = [&]() -> StreamLinkPlaylist::Info& { return inEntry ? entry.info : playlist.show; };
    auto baseNow = [&] { return inEntry && !entryBase.isEmpty() ? entryBase : playlist.base; };
    // Stores the open entry only if it has a reference, then resets everything that belongs to it,
    // so that its texts and base cannot leak into the next one.
    auto finishEntry = [&] {
        if (!entry.refs.isEmpty())
            playlist.entries.append(entry);
        entry = {};
        entryBase.clear();
        inEntry = false;
    };

    for (auto it = token.globalMatch(text); it.hasNext();) {
        const auto m = it.next();
        if (m.captured(2).isEmpty())
            continue; // comment
        const bool closing = !m.captured(1).isEmpty();
        const QString tag = m.captured(2).toUpper();
        const QString attributes = m.captured(3);
        if (capture) {
            if (closing && tag == captureTag) {
                *capture = decodeEntities(text.mid(textStart, m.capturedStart() - textStart)).simplified();
                capture = nullptr;
            }
            // Tags inside a text field are not acted on; they remain part of the captured text.
            continue;
        }
        if (closing) {
            if (tag == QLatin1String("ENTRY"))
                finishEntry();
            else if (tag == QLatin1String("BANNER"))
                inBanner = false;
            continue;
        }
        if (tag == QLatin1String("ENTRY")) {
            // An ENTRY whose closing tag is missing is ended by the next ENTRY, or after the loop
            // if it is the last.
            if (inEntry)
                finishEntry();
            inEntry = true;
        } else if (tag == QLatin1String("ENTRYREF")) {
            // The link becomes an entry of its own at once, so if it stands inside an open entry
            // it comes before that entry in the list.
            StreamLinkPlaylist::Entry linked;
            linked.refs.append(
                resolve(attribute(attributes, QStringLiteral("href")), playlist.base, location));
            playlist.entries.append(linked);
        } else if (tag == QLatin1String("REF")) {
            const QString href = attribute(attributes, QStringLiteral("href"));
            if (inEntry && !href.isEmpty())
                entry.refs.append(resolve(href, baseNow(), location));
        } else if (tag == QLatin1String("BASE")) {
            (inEntry ? entryBase : playlist.base) = attribute(attributes, QStringLiteral("href"));
        } else if (tag == QLatin1String("BANNER")) {
            // A self-closed BANNER has no closing tag to clear the flag, so it must not set it.
            inBanner = !attributes.trimmed().endsWith(QLatin1Char('/'));
        } else if (tag == QLatin1String("MOREINFO")) {
            const QString href = attribute(attributes, QStringLiteral("href"));
            (inBanner ? playlist.bannerMoreInfo : info().moreInfo) = href;
        } else if (!attributes.trimmed().endsWith(QLatin1Char('/'))) {
            static const QStringList fields{QStringLiteral("TITLE"), QStringLiteral("AUTHOR"),
                                            QStringLiteral("COPYRIGHT"), QStringLiteral("ABSTRACT")};
            // The position in fields selects the member in fieldsOf below, so both lists must keep
            // the same order. Self-closed tags do not get here: capture would wait for a closing
            // tag and swallow what follows.
            const qsizetype field = fields.indexOf(tag);
            if (field >= 0 && !inBanner) {
                StreamLinkPlaylist::Info& target = info();
                QString* fieldsOf[] = {&target.title, &target.author, &target.copyright, &target.description};
                capture = fieldsOf[field];
                captureTag = tag;
                textStart = m.capturedEnd();
            }
        }
    }
    if (inEntry)
        finishEntry();
    if (playlist.entries.isEmpty())
        return std::nullopt;
    return playlist;
}

} // namespace

// Works on the first 512 bytes only, lowercased. Text that opens with an XML declaration counts
// only if "<asx" also appears within those bytes.
bool StreamLinkPlaylist::looksLikeLink(const QByteArray& head) {
    const QByteArray start = head.left(512).trimmed().toLower();
    // Trimmed again after the byte order mark, because blanks behind it were out of reach of the
    // first trim.
    const QByteArray withoutBom = start.startsWith("\xef\xbb\xbf") ? start.mid(3).trimmed() : start;
    return withoutBom.startsWith("<asx") || withoutBom.startsWith("[reference]") ||
           (withoutBom.startsWith("<?xml") && withoutBom.contains("<asx"));
}

std::optional<StreamLinkPlaylist> StreamLinkPlaylist::parse(const QByteArray& bytes, const QUrl& location) {
    if (!looksLikeLink(bytes))
        return std::nullopt;
    QString text = decodeUtf8OrWindows1252(bytes);
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    if (text.trimmed().startsWith(QLatin1String("[Reference]"), Qt::CaseInsensitive))
        return parseReferenceList(text, location);
    return parseAsx(text, location);
}

std::optional<StreamLinkPlaylist> StreamLinkPlaylist::parseStreamList(const QByteArray& bytes,
                                                                      const QUrl& location) {
    QString text = decodeUtf8OrWindows1252(bytes);
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    // CR LF comes first in the pattern so that it counts as one break; a lone CR or LF also ends a
    // line.
    const QStringList lines = text.split(QRegularExpression(QStringLiteral("\\r\\n|\\r|\\n")));
    StreamLinkPlaylist playlist;
    if (text.trimmed().startsWith(QLatin1String("[playlist]"), Qt::CaseInsensitive)) {
        // FileN and TitleN, in the order of N whatever the order of the lines.
        static const QRegularExpression item(QStringLiteral(R"(^\s*(File|Title)(\d+)\s*=\s*(.*?)\s*$)"),
                                             QRegularExpression::CaseInsensitiveOption);
        // Keyed by N, and QMap iterates in key order: File2 written before File1 still comes
        // second. A repeated FileN replaces the earlier one, and a TitleN with no FileN is dropped
        // below.
        QMap<int, Entry> entries;
        for (const QString& line : lines) {
            const auto m = item.match(line);
            if (!m.hasMatch() || m.captured(3).isEmpty())
                continue;
            Entry& entry = entries[m.captured(2).toInt()];
            if (m.captured(1).compare(QLatin1String("File"), Qt::CaseInsensitive) == 0)
                entry.refs = {resolve(m.captured(3), {}, location)};
            else
                entry.info.title = m.captured(3);
        }
        for (const Entry& entry : std::as_const(entries))
            if (!entry.refs.isEmpty())
                playlist.entries.append(entry);
    } else {
        QString title;
        for (const QString& raw : lines) {
            const QString line = raw.trimmed();
            if (line.startsWith(QLatin1String("#EXTINF:"), Qt::CaseInsensitive)) {
                // "#EXTINF:-1,Jazz FM" gives the title "Jazz FM". Without a comma the pending
                // title is cleared.
                const qsizetype comma = line.indexOf(QLatin1Char(','));
                title = comma >= 0 ? line.mid(comma + 1).trimmed() : QString();
            } else if (!line.isEmpty() && !line.startsWith(QLatin1Char('#'))) {
                Entry entry;
                entry.refs = {resolve(line, {}, location)};
                entry.info.title = title;
                playlist.entries.append(entry);
                // A title serves only the next address. Other "#" lines and blank lines leave it
                // waiting.
                title.clear();
            }
        }
    }
    if (playlist.entries.isEmpty())
        return std::nullopt;
    return playlist;
}

bool StreamLinkPlaylist::isStreamListAddress(const QUrl& address) {
    // Only the path is tested, so "/listen.pls?id=3" counts as a list, while a path ending in
    // ".m3u8" does not.
    const QString path = address.path();
    return (address.scheme() == QLatin1String("http") || address.scheme() == QLatin1String("https")) &&
           (path.endsWith(QLatin1String(".m3u"), Qt::CaseInsensitive) ||
            path.endsWith(QLatin1String(".pls"), Qt::CaseInsensitive));
}

bool StreamLinkPlaylist::tooLarge(const QString& path) {
    QFile file(path);
    // The size is tested first, so files within the limit are not even opened. The limit itself is
    // still accepted, matching the test in readFile().
    return file.size() > kMaxFileBytes && file.open(QIODevice::ReadOnly) && looksLikeLink(file.read(512));
}

std::optional<StreamLinkPlaylist> StreamLinkPlaylist::readFile(const QString& path) {
    QFile file(path);
    // peek() leaves the read position at the start, so readAll() below still gets the whole file.
    if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxFileBytes || !looksLikeLink(file.peek(512)))
        return std::nullopt;
    // The absolute path gives relative references a full folder to resolve against, whatever the
    // working directory.
    return parse(file.readAll(), QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()));
}

} // namespace sonarch
