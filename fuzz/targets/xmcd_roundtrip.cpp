#include "FuzzTarget.h"

#include "platform/CDDBControl.h"
#include "platform/XmcdEntry.h"

#include <QList>

// Texts a user could type into the disc editor (the input, cut into fields at each 0x1F byte),
// written as an entry and read back: every line is an xmcd line within the length limit, and
// every text comes back as it went in. An artist holding "/" is the format's own ambiguity
// ("Artist / Title"), so artists here hold none.
SONARCH_FUZZ_TARGET(xmcd_roundtrip) {
    using sonarch::CDDBControl;
    using sonarch::XmcdEntry;
    const QList<QByteArray> fields = input.split('\x1f');
    const auto field = [&](int i, int width, bool lines) {
        return CDDBControl::cleanText(QString::fromUtf8(fields.value(i)), width, lines);
    };
    const auto artist = [&](int i) { return field(i, CDDBControl::kTextWidth, false).replace(u'/', u'-'); };
    CDDBControl::CddbDisc disc;
    disc.DiscId = 0x0a0b0c0d;
    disc.Artist = artist(0);
    disc.Title = field(1, CDDBControl::kTextWidth, false);
    disc.Genre = field(2, CDDBControl::kTextWidth, false);
    disc.Notes = field(3, CDDBControl::kNotesWidth, true);
    disc.Year = QString::number(fields.value(4).size() % 3000 + 1);
    disc.Seconds = 100;
    for (int i = 5; i + 2 < fields.size() && disc.Tracks.size() < XmcdEntry::kMaxTracks; i += 3) {
        disc.Tracks.append({field(i, CDDBControl::kTextWidth, false), artist(i + 1), QString(),
                            field(i + 2, CDDBControl::kNotesWidth, true)});
        disc.Offsets.append(150 + 100 * int(disc.Offsets.size()));
    }
    const QByteArray text = XmcdEntry::write(disc, QStringLiteral("fuzz 1"));
    for (const QByteArray& line : text.split('\n')) {
        if (line.size() + 1 > XmcdEntry::kLineBytes || line.contains('\r'))
            __builtin_trap();
        if (!line.isEmpty() && !line.startsWith('#') && line.indexOf('=') <= 0)
            __builtin_trap();
    }
    const std::optional<CDDBControl::CddbDisc> back = XmcdEntry::read(text);
    // Line breaks are kept as line feeds: CR LF, CR and vertical tab each become one.
    const auto lineFeeds = [](QString t) {
        return t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"))
            .replace(u'\r', u'\n')
            .replace(u'\v', u'\n');
    };
    if (!back || back->Artist != disc.Artist || back->Title != disc.Title || back->Genre != disc.Genre ||
        back->Notes != lineFeeds(disc.Notes) || back->Year != disc.Year || back->DiscId != disc.DiscId ||
        back->Offsets != disc.Offsets || back->Tracks.size() != disc.Tracks.size())
        __builtin_trap();
    for (int i = 0; i < disc.Tracks.size(); ++i) {
        const CDDBControl::CddbTrack& want = disc.Tracks[i];
        const CDDBControl::CddbTrack& got = back->Tracks[i];
        if (got.Title != want.Title || got.Notes != lineFeeds(want.Notes) ||
            got.Artist != (want.Artist == disc.Artist ? QString() : want.Artist))
            __builtin_trap();
    }
}
