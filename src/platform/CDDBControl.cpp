/*
 * Finds the disc entry for a CD's table of contents or for an MP3 file, and sends edited entries
 * to a CDDB server. A lookup turns the track offsets into a disc id, tries the cache folder, then
 * asks the server; a single match is completed at once through GetFullDisc, which also fills the
 * cache. Client data, options, results and the last error share one mutex, held only for short
 * copies and updates, so network and file work runs on snapshots without it. Most operations clear
 * the error first, so callers read lastError after the call it belongs to.
 */
#include "platform/CDDBControl.h"

#include "app/state/Id3v1Tag.h"
#include "platform/CddbConnection.h"
#include "platform/CddbTagger.h"
#include "platform/MMCDReaderX.h"
#include "platform/XmcdEntry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutexLocker>
#include <QRegularExpression>
#include <QSaveFile>
#include <QUrl>

#include <cddb/cddb.h>
#include <mpegfile.h>

#include <cmath>
#include <memory>

namespace sonarch {

namespace {

// The comparison is case-sensitive, so "Rock" does not pass for "rock". The loop ends before
// CDDB_CAT_INVALID, which marks the end of the real categories.
bool knownCategory(const QString& category) {
    for (int i = 0; i < CDDB_CAT_INVALID; ++i)
        if (category == QLatin1String(CDDB_CATEGORY[i]))
            return true;
    return false;
}

// Destroying a libcddb disc also frees the tracks added to it, so one deleter covers everything
// libDiscOf builds.
struct DiscDeleter {
    void operator()(cddb_disc_t* d) const { cddb_disc_destroy(d); }
};
using LibDisc = std::unique_ptr<cddb_disc_t, DiscDeleter>;

// Always eight lowercase digits with leading zeros, as 0x200c801 gives "0200c801". Cache file
// names and server commands both use this form, and ReadDiscFromFile skips cache names of another
// length.
QString hexId(quint32 id) {
    return QStringLiteral("%1").arg(id, 8, 16, QChar('0'));
}

// The cache folder holds one entry file per disc, CacheFolder/category/discid, in the xmcd form.
QString cachePath(const CDDBControl::CddbOptions& o, const QString& category, quint32 id) {
    return o.CacheFolder + QLatin1Char('/') + category + QLatin1Char('/') + hexId(id);
}

std::optional<CDDBControl::CddbDisc> cacheRead(const CDDBControl::CddbOptions& o, const QString& category,
                                               quint32 id) {
    // The category becomes a folder name in the path, so an unknown one is turned away before a
    // path is built from it.
    if (o.CacheFolder.isEmpty() || !knownCategory(category))
        return std::nullopt;
    QFile file(cachePath(o, category, id));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    std::optional<CDDBControl::CddbDisc> disc = XmcdEntry::read(file.read(CddbConnection::kMaxAnswerBytes));
    // The place in the cache decides the identity of the entry: category and id come from the path
    // asked for, whatever the text inside says.
    if (disc) {
        disc->Category = category;
        disc->DiscId = id;
    }
    return disc;
}

// The category under which the cache holds the disc id, or empty.
QString cacheFind(const CDDBControl::CddbOptions& o, quint32 id) {
    if (o.CacheFolder.isEmpty())
        return {};
    // If several categories hold the same id, the first in libcddb's order wins. Only the file's
    // presence is tested here; an entry that cannot be read makes cacheRead fail later, and
    // GetFullDisc then turns to the server when it is online.
    for (int i = 0; i < CDDB_CAT_INVALID; ++i) {
        const QString category = QLatin1String(CDDB_CATEGORY[i]);
        if (QFileInfo(cachePath(o, category, id)).isFile())
            return category;
    }
    return {};
}

// Failures are silent on purpose of the signature: there is no result, so a cache that cannot be
// written does not spoil a lookup or a submission that has succeeded.
void cacheStore(const CDDBControl::CddbOptions& o, const CDDBControl::CddbDisc& disc, const QString& via) {
    if (o.CacheFolder.isEmpty() || !knownCategory(disc.Category))
        return;
    if (!QDir().mkpath(o.CacheFolder + QLatin1Char('/') + disc.Category))
        return;
    // QSaveFile writes to a temporary file and puts it in place on commit, so a reader finds
    // either the old entry or the complete new one, not half of it.
    QSaveFile file(cachePath(o, disc.Category, disc.DiscId));
    if (file.open(QIODevice::WriteOnly)) {
        file.write(XmcdEntry::write(disc, via));
        file.commit();
    }
}

LibDisc libDiscOf(const CDDBControl::Toc& toc) {
    LibDisc disc(cddb_disc_new());
    for (int offset : toc.Offsets) {
        cddb_track_t* t = cddb_track_new();
        cddb_track_set_frame_offset(t, offset);
        // The disc takes ownership of the track here, so the track is not destroyed separately.
        cddb_disc_add_track(disc.get(), t);
    }
    // The length is unsigned in libcddb; a negative value would turn into a huge one, hence the
    // floor at 0.
    cddb_disc_set_length(disc.get(), unsigned(std::max(0, toc.Seconds)));
    return disc;
}

// Lengths of a disc's tracks in seconds, from its offsets and its length.
QVector<int> trackSeconds(const CDDBControl::CddbDisc& disc) {
    QVector<int> lengths;
    for (int i = 0; i < disc.Offsets.size(); ++i) {
        // A track ends where the next begins, the last one at the end of the disc; 75 frames make
        // a second. With offsets 150 and 15150 and a length of 400 s, the tracks last (15150 -
        // 150) / 75 = 200 s and (30000 - 15150) / 75 = 198 s.
        const int end = i + 1 < disc.Offsets.size() ? disc.Offsets[i + 1] : disc.Seconds * 75;
        lengths.append((end - disc.Offsets[i]) / 75);
    }
    return lengths;
}

} // namespace

// Category and id together, since the same id may occur in more than one category; for example
// "misc 0200c801".
QString CDDBControl::CddbDisc::key() const {
    return QStringLiteral("%1 %2").arg(Category).arg(DiscId, 8, 16, QChar('0'));
}

CDDBControl::CDDBControl(QObject* parent) : QObject(parent) {
    // Registration with the meta-type system lets a CddbDisc travel through queued signals between
    // threads.
    qRegisterMetaType<CddbDisc>();
}

CDDBControl::~CDDBControl() {
    ShutdownService();
}

// Number and key only have to be non-empty for lookup and SubmitDisc to go ahead; the version is
// what is handed to the connection and written into stored entries. The fourth argument is
// ignored.
void CDDBControl::SetClientInfo(const QString& number, const QString& key, const QString& version,
                                const QString&) {
    QMutexLocker lock(&mutex_);
    clientNumber_ = number;
    clientKey_ = key;
    clientVersion_ = version;
}

// Returns a copy. The longer operations take one at their start, so options changed meanwhile do
// not alter the server or cache folder halfway through.
CDDBControl::CddbOptions CDDBControl::GetOptions() const {
    QMutexLocker lock(&mutex_);
    return options_;
}

void CDDBControl::SetOptions(const CddbOptions& options) {
    QMutexLocker lock(&mutex_);
    options_ = options;
}

CDDBControl::UserInfo CDDBControl::GetUserInfo() const {
    QMutexLocker lock(&mutex_);
    return user_;
}

void CDDBControl::SetUserInfo(const UserInfo& info) {
    QMutexLocker lock(&mutex_);
    user_ = info;
}

CddbError CDDBControl::lastError() const {
    QMutexLocker lock(&mutex_);
    return error_;
}

void CDDBControl::setError(quint32 number, const QString& description) {
    QMutexLocker lock(&mutex_);
    error_ = {number, description};
}

// Replaces control and invisible formatting characters with blanks one for one, then cuts to width
// UTF-16 units. With keepLines, carriage return, line feed and vertical tab survive as well.
QString CDDBControl::cleanText(const QString& value, int width, bool keepLines) {
    QString out = value;
    for (QChar& c : out) {
        const ushort u = c.unicode();
        const bool line = u == '\r' || u == '\n' || u == '\v';
        // A tab is text the entry format carries (\t) and every field can hold: it stays.
        if ((u < 0x20 || (u >= 0x7F && u < 0xA0) || c.category() == QChar::Other_Format) && u != '\t' &&
            !(keepLines && line))
            c = QLatin1Char(' ');
    }
    // A cut never leaves half of a character outside the basic plane.
    if (out.size() > width && width > 0 && out[width - 1].isHighSurrogate())
        --width;
    return out.left(width);
}

// The entry's own genre text goes first; the category stands in when there is none.
QString CDDBControl::GenreName(const CddbDisc& disc) {
    return disc.Genre.isEmpty() ? disc.Category : disc.Genre;
}

// The id depends on the start of every track and on the total length, so both must be set before
// the calculation. A single track at offset 150 on a disc of 202 s gives 0200c801: digit sum 2 of
// the start second, 200 s (c8) of playing time, 1 track.
quint32 CDDBControl::DiscIdOf(const Toc& toc) {
    LibDisc d = libDiscOf(toc);
    cddb_disc_calc_discid(d.get());
    return cddb_disc_get_discid(d.get());
}

CDDBControl::Toc CDDBControl::GetCdToc(MMCDReaderX& reader) {
    Toc toc;
    // The drive is read afresh before the tracks are asked for, so a disc changed since the last
    // call is noticed. Without a ready drive or tracks the result stays empty, which lookup
    // reports as a disc without tracks.
    reader.RefreshDisc();
    if (!reader.DriveReady() || reader.Tracks().isEmpty())
        return toc;
    const auto& tracks = reader.Tracks();
    for (const MMCDReaderX::Track& t : tracks)
        toc.Offsets.append(t.ValueA + 150); // the lookup counts the 2-second lead-in
    const MMCDReaderX::Track& last = tracks.constLast();
    // The end of the last track is the length of the disc, lead-in included. A last track at 15000
    // that is 14850 frames long gives (15000 + 14850 + 150) / 75 = 400 s.
    toc.Seconds = (last.ValueA + reader.TrackLength(last.TrackId) + 150) / 75;
    return toc;
}

// Returns 1 when lookups can be made and 0 when the server cannot be reached, with the reason in
// lastError. Offline mode counts as ready without any connection being tried.
int CDDBControl::ServiceReady(int) {
    const CddbOptions o = GetOptions();
    setError(0);
    if (o.OfflineMode)
        return 1;
    QString version;
    {
        QMutexLocker lock(&mutex_);
        version = clientVersion_;
    }
    // The same road as a lookup: directly or through the proxy, greeting and introduction.
    CddbConnection connection(o, version);
    if (!connection.open()) {
        QMutexLocker lock(&mutex_);
        error_ = connection.error();
        return 0;
    }
    return 1;
}

int CDDBControl::LookupDisc(const Toc& toc, int flags) {
    // lookup takes the mutex itself, so the lock below waits until it has returned. Only the error
    // is cleared there; the code stays NoMatch.
    const int code = lookup(toc, flags);
    // Offline, a disc missing from the cache is a plain no-match.
    QMutexLocker lock(&mutex_);
    if (options_.OfflineMode && error_.Number == kErrNotFound)
        error_ = {};
    return code;
}

// Returns One with the complete entry stored, Several with short ones stored, or NoMatch. NoMatch
// with no error set means that the server answered and has no such disc; every other cause leaves
// its error behind.
int CDDBControl::lookup(const Toc& toc, int) {
    const CddbOptions o = GetOptions();
    QString version;
    {
        QMutexLocker lock(&mutex_);
        // Old results go first, so a lookup that fails early does not leave the previous disc's
        // matches to be taken for its own.
        lookupResult_.clear();
        error_ = {};
        version = clientVersion_;
        if (clientNumber_.isEmpty() || clientKey_.isEmpty()) {
            error_ = {kErrNoClient, QStringLiteral("The CDDB client number or key is not set.")};
            return NoMatch;
        }
    }
    if (toc.isEmpty()) {
        setError(kErrNoData, QStringLiteral("The disc has no tracks."));
        return NoMatch;
    }
    const quint32 id = DiscIdOf(toc);
    QVector<CddbDisc> found;
    // A disc in the cache is answered from there, online too; Flush Cache makes the next lookup
    // ask the server.
    if (const QString cached = cacheFind(o, id); !cached.isEmpty()) {
        // Only category and id are needed here: as the single match, this disc goes through
        // GetFullDisc below, which reads the cached file.
        CddbDisc disc;
        disc.Category = cached;
        disc.DiscId = id;
        found.append(disc);
    } else if (o.OfflineMode || o.Server.isEmpty()) {
        setError(kErrNotFound, QStringLiteral("The CDDB database does not know this disc."));
        return NoMatch;
    } else {
        // The query lists the id, the number of tracks, each offset and the length in seconds, as
        // in "cddb query 0200c801 1 150 202".
        CddbConnection connection(o, version);
        QByteArray query =
            "cddb query " + hexId(id).toLatin1() + ' ' + QByteArray::number(toc.Offsets.size());
        for (int offset : toc.Offsets)
            query += ' ' + QByteArray::number(offset);
        query += ' ' + QByteArray::number(toc.Seconds);
        const std::optional<CddbConnection::Answer> answer =
            connection.open() ? connection.command(query) : std::nullopt;
        if (!answer) {
            const CddbError e = connection.error();
            setError(e.Number, e.Description);
            return NoMatch;
        }
        // Code 200 carries its one match in the status line itself, while 210 and 211 list matches
        // on the lines that follow. Code 202 is a plain no-match, so the error stays clear.
        QList<QByteArray> lines;
        if (answer->code == 200)
            lines = {answer->status};
        else if (answer->code == 210 || answer->code == 211)
            lines = answer->lines;
        else if (answer->code == 202)
            return NoMatch;
        else {
            setError(kErrServer, QStringLiteral("The CDDB server reported an error (%1 %2).")
                                     .arg(answer->code)
                                     .arg(cleanText(QString::fromUtf8(answer->status), kTextWidth)));
            return NoMatch;
        }
        found = QueryMatches(lines);
        // Match lines hold no offsets or length. The ones from the disc are added so that
        // GetFullDisc can fall back on them when the entry lacks its own.
        for (CddbDisc& disc : found) {
            disc.Offsets = toc.Offsets;
            disc.Seconds = toc.Seconds;
        }
        // Lines came but none could be parsed, which is a bad answer; an empty list remains a
        // no-match without an error.
        if (found.isEmpty() && !lines.isEmpty())
            setError(kErrBadAnswer, QStringLiteral("The CDDB server's answer could not be understood."));
    }
    if (found.isEmpty())
        return NoMatch;
    // A single match needs no choice by the user, so its full entry is fetched now. If that fails,
    // the error set by GetFullDisc stands.
    if (found.size() == 1) {
        std::optional<CddbDisc> full = GetFullDisc(found.first());
        if (!full)
            return NoMatch;
        QMutexLocker lock(&mutex_);
        lookupResult_ = {*full};
        return One;
    }
    // These matches carry no track titles; the caller passes the chosen one to GetFullDisc to
    // complete it.
    QMutexLocker lock(&mutex_);
    lookupResult_ = found;
    return Several;
}

// Reads lines of the form "category id title". Lines with an unknown category or an id that is not
// a 32-bit hexadecimal number are skipped and do not count towards kMaxMatches; value() yields an
// empty word where a line is too short.
QVector<CDDBControl::CddbDisc> CDDBControl::QueryMatches(const QList<QByteArray>& lines) {
    QVector<CddbDisc> found;
    for (const QByteArray& line : lines) {
        const QList<QByteArray> words = line.split(' ');
        CddbDisc disc;
        disc.Category = QString::fromLatin1(words.value(0));
        bool ok = false;
        disc.DiscId = words.value(1).toUInt(&ok, 16);
        if (!ok || !knownCategory(disc.Category))
            continue;
        // The title is the rest of the line after two words and two blanks, blanks inside it kept:
        // for "rock 0200c801 A / B" it starts at 4 + 8 + 2 = 14. Cleaning comes after unescaping,
        // so control characters that unescaping brings out are replaced too.
        const QByteArray dtitle = line.mid(words.value(0).size() + words.value(1).size() + 2);
        XmcdEntry::splitTitle(cleanText(XmcdEntry::unescaped(QString::fromUtf8(dtitle)), kTextWidth),
                              disc.Artist, disc.Title);
        found.append(disc);
        if (found.size() >= kMaxMatches)
            break;
    }
    return found;
}

QVector<CDDBControl::CddbDisc> CDDBControl::LookupResult() const {
    QMutexLocker lock(&mutex_);
    return lookupResult_;
}

QVector<CDDBControl::CddbDisc> CDDBControl::LastMatches() const {
    QMutexLocker lock(&mutex_);
    return lastMatches_;
}

std::optional<CDDBControl::CddbDisc> CDDBControl::GetFullDisc(const CddbDisc& wanted, int) {
    setError(0);
    // The category goes into a path and into a server command, so only a known one gets that far.
    if (!knownCategory(wanted.Category)) {
        setError(kErrNotFound, QStringLiteral("The CDDB database does not know this disc."));
        return std::nullopt;
    }
    const CddbOptions o = GetOptions();
    QString version;
    {
        QMutexLocker lock(&mutex_);
        version = clientVersion_;
    }
    // The cache is tried before the offline test, which is what lets stored discs be read without
    // a server.
    if (std::optional<CddbDisc> cached = cacheRead(o, wanted.Category, wanted.DiscId))
        return cached;
    if (o.OfflineMode || o.Server.isEmpty()) {
        setError(kErrNotFound, QStringLiteral("The CDDB database does not know this disc."));
        return std::nullopt;
    }
    CddbConnection connection(o, version);
    const std::optional<CddbConnection::Answer> answer =
        connection.open() ? connection.command("cddb read " + wanted.Category.toLatin1() + ' ' +
                                               hexId(wanted.DiscId).toLatin1())
                          : std::nullopt;
    if (!answer) {
        const CddbError e = connection.error();
        setError(e.Number, e.Description);
        return std::nullopt;
    }
    // Code 401 means that the server has no such entry and 210 that the entry follows; any other
    // code is reported as a server error.
    if (answer->code == 401) {
        setError(kErrNotFound, QStringLiteral("The CDDB database does not know this disc."));
        return std::nullopt;
    }
    if (answer->code != 210) {
        setError(kErrServer, QStringLiteral("The CDDB server reported an error (%1 %2).")
                                 .arg(answer->code)
                                 .arg(cleanText(QString::fromUtf8(answer->status), kTextWidth)));
        return std::nullopt;
    }
    std::optional<CddbDisc> full = XmcdEntry::read(answer->lines.join('\n'));
    if (!full) {
        setError(kErrNoData, QStringLiteral("The disc data is incomplete."));
        return std::nullopt;
    }
    // The entry is filed under the category and id that were asked for, so the next request for
    // the same pair finds it in the cache.
    full->Category = wanted.Category;
    full->DiscId = wanted.DiscId;
    if (full->Offsets.isEmpty())
        full->Offsets = wanted.Offsets;
    if (full->Seconds == 0)
        full->Seconds = wanted.Seconds;
    cacheStore(o, *full, QStringLiteral("Sonarch ") + version);
    return full;
}

// Tries the disc identifier in the file first. Without a disc from it the result is nullopt, but
// similar cached discs may then be waiting in LastMatches, so callers check both.
std::optional<CDDBControl::CddbDisc> CDDBControl::ReadDiscFromFile(const QString& mp3Path, int) {
    {
        QMutexLocker lock(&mutex_);
        lastMatches_.clear();
    }
    std::optional<CddbDisc> disc;
    const std::optional<CddbFileId> id = CddbTagger::ReadFromFile(mp3Path);
    if (id && knownCategory(id->Category)) {
        CddbDisc wanted;
        wanted.Category = id->Category;
        wanted.DiscId = id->DiscId;
        disc = GetFullDisc(wanted);
        if (disc)
            return disc;
    } else {
        setError(kErrFileNoId, QStringLiteral("The file carries no disc identifier."));
    }
    // Remembers why the identifier gave no disc. The search below does not change that outcome,
    // and this error is set again at the end even when it finds matches.
    const CddbError failure = lastError();

    // No disc: the cached discs that hold a track of the file's title, or a track of the file's
    // length by the file's artist.
    const std::optional<Id3v1Tag> tag = Id3v1Tag::readFromFile(mp3Path);
    // The texts a user sees: a NUL-padded title matches as its blank-padded twin does.
    const QString title = tag ? Id3v1Tag::shownText(tag->title).trimmed() : QString();
    const QString artist = tag ? Id3v1Tag::shownText(tag->artist).trimmed() : QString();
    // Stays -1 when the audio properties cannot be read, which switches off the match by length
    // and leaves the one by title.
    int seconds = -1;
    {
        TagLib::MPEG::File file(QFile::encodeName(mp3Path).constData());
        if (file.isValid() && file.audioProperties())
            seconds = file.audioProperties()->lengthInSeconds();
    }
    const CddbOptions o = GetOptions();
    QVector<CddbDisc> matches;
    if (!o.CacheFolder.isEmpty() && (!title.isEmpty() || !artist.isEmpty())) {
        // A second control, set offline, reads the cache: GetFullDisc resets the error of its own
        // object, and here it must not ask the server for an entry it cannot read.
        CDDBControl cacheOnly;
        CddbOptions co = o;
        co.OfflineMode = true;
        cacheOnly.SetOptions(co);
        const QDir cache(o.CacheFolder);
        for (const QString& category : cache.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
            if (!knownCategory(category))
                continue;
            for (const QString& name : QDir(cache.filePath(category)).entryList(QDir::Files, QDir::Name)) {
                bool ok = false;
                const quint32 discId = name.toUInt(&ok, 16);
                // Entries are named with exactly eight hexadecimal digits; other files in the
                // folder, such as temporary ones from a save, are passed over.
                if (!ok || name.size() != 8)
                    continue;
                CddbDisc wanted;
                wanted.Category = category;
                wanted.DiscId = discId;
                const std::optional<CddbDisc> cached = cacheOnly.GetFullDisc(wanted);
                if (!cached)
                    continue;
                const QVector<int> lengths = trackSeconds(*cached);
                bool match = false;
                // The loop ends at the first matching track, so a disc enters the list once
                // however many of its tracks fit.
                for (int i = 0; i < cached->Tracks.size() && !match; ++i) {
                    const CddbTrack& t = cached->Tracks[i];
                    if (!title.isEmpty() && t.Title.trimmed().compare(title, Qt::CaseInsensitive) == 0)
                        match = true;
                    // A track without an artist of its own belongs to the artist of the disc.
                    const QString trackArtist = t.Artist.isEmpty() ? cached->Artist : t.Artist;
                    // Lengths come from the offsets and may be fewer than the titles, hence the
                    // index check. Two seconds of difference are allowed: a track of 200 s fits a
                    // file of 202 s, but not one of 203 s.
                    if (!artist.isEmpty() && seconds >= 0 && i < lengths.size() &&
                        trackArtist.compare(artist, Qt::CaseInsensitive) == 0 &&
                        std::abs(lengths[i] - seconds) <= 2)
                        match = true;
                }
                if (match)
                    matches.append(*cached);
            }
        }
    }
    QMutexLocker lock(&mutex_);
    lastMatches_ = matches;
    error_ = failure;
    return std::nullopt;
}

// A blank entry for a disc to be typed in: one empty track per offset, which keeps the equal
// counts that SubmitDisc demands. The category starts as "misc", and both text arguments are
// ignored.
CDDBControl::CddbDisc CDDBControl::CreateDisc(const Toc& toc, const QString&, const QString&) const {
    CddbDisc disc;
    disc.Category = QStringLiteral("misc");
    disc.DiscId = DiscIdOf(toc);
    disc.Offsets = toc.Offsets;
    disc.Seconds = toc.Seconds;
    disc.Tracks.resize(toc.Offsets.size());
    return disc;
}

// Every check comes before the connection is made, so a refused disc sends nothing and leaves the
// cache as it was.
bool CDDBControl::SubmitDisc(const CddbDisc& disc, int) {
    setError(0);
    const CddbOptions o = GetOptions();
    QString version, email;
    {
        QMutexLocker lock(&mutex_);
        version = clientVersion_;
        email = user_.EmailAddress;
        if (clientNumber_.isEmpty() || clientKey_.isEmpty()) {
            error_ = {kErrNoClient, QStringLiteral("The CDDB client number or key is not set.")};
            return false;
        }
    }
    const QUrl submit(o.SubmitAddress);
    if (!submit.isValid() || submit.scheme() != QLatin1String("http") || submit.host().isEmpty()) {
        setError(kErrConnect, QStringLiteral("The submit address is not an http address."));
        return false;
    }
    if (disc.Tracks.isEmpty() || disc.Offsets.size() != disc.Tracks.size() || disc.Seconds <= 0) {
        setError(kErrNoData, QStringLiteral("The disc data is incomplete."));
        return false;
    }
    // One address, one line: nothing that could end the mail header early.
    const qsizetype at = email.indexOf(QLatin1Char('@'));
    // The "@" needs text on both sides: in "a@" it stands at 1, which is size - 1, and the address
    // is refused.
    if (at <= 0 || at == email.size() - 1 ||
        email.contains(QRegularExpression(QStringLiteral("[\\s\\x00-\\x1f]")))) {
        setError(
            kErrEmail,
            QStringLiteral("Give a valid e-mail address under Registration Info before sending disc data."));
        return false;
    }
    // The revision is raised on a copy: a disc at revision 2 is sent and cached as 3, while the
    // caller's object still says 2.
    CddbDisc sent = disc;
    ++sent.Revision;
    const QString via = QStringLiteral("Sonarch ") + version;
    CddbConnection connection(o, version);
    if (!connection.submit(o.SubmitAddress, sent.Category, sent.DiscId, email, XmcdEntry::write(sent, via))) {
        const CddbError e = connection.error();
        setError(e.Number, e.Description);
        return false;
    }
    // The cache keeps what was sent, so the next lookup (offline too) shows the edit.
    if (!o.CacheFolder.isEmpty()) {
        // An edit may move the disc to another category. The entry under the old one is removed,
        // since cacheFind could otherwise still come upon it first and show the text from before
        // the edit.
        const QString before = cacheFind(o, sent.DiscId);
        if (!before.isEmpty() && before != sent.Category)
            QFile::remove(cachePath(o, before, sent.DiscId));
        cacheStore(o, sent, via);
    }
    return true;
}

QString CDDBControl::BrowserAddress(const CddbDisc& disc) const {
    const CddbOptions o = GetOptions();
    // Encoding also turns braces into %7B and %7D, so a title containing "{title}" is not taken
    // for a placeholder by a later replacement. A text such as "A & B" becomes "A%20%26%20B".
    const auto enc = [](const QString& v) { return QString::fromLatin1(QUrl::toPercentEncoding(v)); };
    QString address = o.BrowserTemplate;
    address.replace(QStringLiteral("{id}"), QStringLiteral("%1").arg(disc.DiscId, 8, 16, QChar('0')));
    address.replace(QStringLiteral("{genre}"), enc(disc.Category));
    address.replace(QStringLiteral("{artist}"), enc(disc.Artist));
    address.replace(QStringLiteral("{title}"), enc(disc.Title));
    return address;
}

// Empties the cache folder but keeps the folder itself. No folder set gives false; a folder that
// does not exist is already empty and gives true.
bool CDDBControl::FlushCache(int) {
    const CddbOptions o = GetOptions();
    if (o.CacheFolder.isEmpty())
        return false;
    QDir cache(o.CacheFolder);
    if (!cache.exists())
        return true;
    bool ok = true;
    // A link is removed itself, never what it points to.
    for (const QFileInfo& entry :
         cache.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System)) {
        // The removal stands to the left of "&& ok" so that it runs even after an earlier failure;
        // the other way round, the first failure would stop all further deletions.
        if (entry.isDir() && !entry.isSymLink())
            ok = QDir(entry.filePath()).removeRecursively() && ok;
        else
            ok = QFile::remove(entry.filePath()) && ok;
    }
    return ok;
}

// Drops only the stored matches. Options, client data and the last error remain, so the object can
// still be used afterwards.
void CDDBControl::ShutdownService() {
    QMutexLocker lock(&mutex_);
    lookupResult_.clear();
    lastMatches_.clear();
}

} // namespace sonarch
