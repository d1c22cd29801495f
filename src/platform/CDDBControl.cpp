#include "platform/CDDBControl.h"

#include "app/state/Id3v1Tag.h"
#include "platform/CddbTagger.h"
#include "platform/MMCDReaderX.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutexLocker>
#include <QTcpSocket>
#include <QUrl>

#include <cddb/cddb.h>
#include <mpegfile.h>

#include <cmath>
#include <memory>

namespace sonarch {

namespace {

QString text(const char* s) {
    return s ? QString::fromUtf8(s) : QString();
}

// An entry's values escape line breaks, tabs and backslashes as \n, \t and \\.
QString unescaped(const char* s) {
    const QString raw = text(s);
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

QByteArray utf8(const QString& s) {
    return s.toUtf8();
}

bool knownCategory(const QString& category) {
    for (int i = 0; i < CDDB_CAT_INVALID; ++i)
        if (category == QLatin1String(CDDB_CATEGORY[i]))
            return true;
    return false;
}

struct ConnDeleter {
    void operator()(cddb_conn_t* c) const { cddb_destroy(c); }
};
struct DiscDeleter {
    void operator()(cddb_disc_t* d) const { cddb_disc_destroy(d); }
};
using Conn = std::unique_ptr<cddb_conn_t, ConnDeleter>;
using LibDisc = std::unique_ptr<cddb_disc_t, DiscDeleter>;

CddbError errorOf(cddb_error_t e) {
    const QString detail = text(cddb_error_str(e));
    switch (e) {
    case CDDB_ERR_UNKNOWN_HOST_NAME:
    case CDDB_ERR_CONNECT:
    case CDDB_ERR_NOT_CONNECTED:
        return {CDDBControl::kErrConnect,
                QStringLiteral("The CDDB server cannot be reached (%1).").arg(detail)};
    case CDDB_ERR_INVALID_RESPONSE:
    case CDDB_ERR_LINE_SIZE:
    case CDDB_ERR_INVALID_CHARSET:
    case CDDB_ERR_ICONV_FAIL:
        return {CDDBControl::kErrBadAnswer,
                QStringLiteral("The CDDB server's answer could not be understood (%1).").arg(detail)};
    case CDDB_ERR_UNEXPECTED_EOF:
        return {CDDBControl::kErrDropped, QStringLiteral("The CDDB server closed the connection too early.")};
    case CDDB_ERR_UNKNOWN: // what a 5xx answer leaves
    case CDDB_ERR_SERVER_ERROR:
    case CDDB_ERR_PERMISSION_DENIED:
        return {CDDBControl::kErrServer,
                QStringLiteral("The CDDB server reported an error (%1).").arg(detail)};
    case CDDB_ERR_DATA_MISSING:
    case CDDB_ERR_TRACK_NOT_FOUND:
        return {CDDBControl::kErrNoData, QStringLiteral("The disc data is incomplete (%1).").arg(detail)};
    case CDDB_ERR_DISC_NOT_FOUND:
        return {CDDBControl::kErrNotFound, QStringLiteral("The CDDB database does not know this disc.")};
    case CDDB_ERR_REJECTED:
        return {CDDBControl::kErrRejected, QStringLiteral("The CDDB server refused the disc data.")};
    case CDDB_ERR_EMAIL_INVALID:
        return {
            CDDBControl::kErrEmail,
            QStringLiteral("Give a valid e-mail address under Registration Info before sending disc data.")};
    case CDDB_ERR_PROXY_AUTH:
        return {CDDBControl::kErrProxyAuth, QStringLiteral("The proxy refused the user name or password.")};
    case CDDB_ERR_OUT_OF_MEMORY:
        return {CDDBControl::kErrNoMemory, QStringLiteral("Out of memory.")};
    default:
        return {CDDBControl::kErrUnknown, detail};
    }
}

// A connection whose every library default is replaced by ours: server, port, protocol,
// cache, hello, proxy.
Conn openConn(const CDDBControl::CddbOptions& o, const QString& clientVersion) {
    Conn conn(cddb_new());
    if (!conn)
        return conn;
    cddb_set_server_name(conn.get(), utf8(o.Server).constData());
    cddb_set_server_port(conn.get(), o.Port);
    cddb_set_timeout(conn.get(), unsigned(std::max(1, o.Timeout)));
    cddb_set_client(conn.get(), "Sonarch",
                    utf8(clientVersion.isEmpty() ? QStringLiteral("1.0") : clientVersion).constData());
    cddb_set_charset(conn.get(), "UTF-8");
    cddb_set_http_path_query(conn.get(), utf8(o.HttpPath).constData());
    if (o.CacheFolder.isEmpty()) {
        cddb_cache_disable(conn.get());
    } else {
        cddb_cache_set_dir(conn.get(), QFile::encodeName(o.CacheFolder).constData());
        cddb_cache_enable(conn.get());
    }
    if (o.OfflineMode || o.Server.isEmpty())
        cddb_cache_only(conn.get());
    if (o.UseHttp)
        cddb_http_enable(conn.get());
    else
        cddb_http_disable(conn.get());
    if (!o.ProxyServer.isEmpty()) {
        cddb_http_proxy_enable(conn.get());
        cddb_set_http_proxy_server_name(conn.get(), utf8(o.ProxyServer).constData());
        cddb_set_http_proxy_server_port(conn.get(), o.ProxyPort);
        if (!o.ProxyUserName.isEmpty())
            cddb_set_http_proxy_credentials(conn.get(), utf8(o.ProxyUserName).constData(),
                                            utf8(o.ProxyPassword).constData());
    }
    return conn;
}

LibDisc libDiscOf(const CDDBControl::Toc& toc) {
    LibDisc disc(cddb_disc_new());
    for (int offset : toc.Offsets) {
        cddb_track_t* t = cddb_track_new();
        cddb_track_set_frame_offset(t, offset);
        cddb_disc_add_track(disc.get(), t);
    }
    cddb_disc_set_length(disc.get(), unsigned(std::max(0, toc.Seconds)));
    return disc;
}

CDDBControl::CddbDisc fromLib(cddb_disc_t* d) {
    using C = CDDBControl;
    C::CddbDisc disc;
    disc.Category = text(cddb_disc_get_category_str(d));
    if (!knownCategory(disc.Category))
        disc.Category = QStringLiteral("misc");
    disc.DiscId = cddb_disc_get_discid(d);
    disc.Title = C::cleanText(unescaped(cddb_disc_get_title(d)), C::kTextWidth);
    disc.Artist = C::cleanText(unescaped(cddb_disc_get_artist(d)), C::kTextWidth);
    disc.Genre = C::cleanText(unescaped(cddb_disc_get_genre(d)), C::kTextWidth);
    disc.Notes = C::cleanText(unescaped(cddb_disc_get_ext_data(d)), C::kNotesWidth, true);
    const unsigned year = cddb_disc_get_year(d);
    disc.Year = year ? QString::number(year) : QString();
    disc.Seconds = int(cddb_disc_get_length(d));
    disc.Revision = int(cddb_disc_get_revision(d));
    for (cddb_track_t* t = cddb_disc_get_track_first(d); t; t = cddb_disc_get_track_next(d)) {
        disc.Tracks.append({C::cleanText(unescaped(cddb_track_get_title(t)), C::kTextWidth),
                            C::cleanText(unescaped(cddb_track_get_artist(t)), C::kTextWidth), QString(),
                            C::cleanText(unescaped(cddb_track_get_ext_data(t)), C::kNotesWidth, true)});
        disc.Offsets.append(cddb_track_get_frame_offset(t));
    }
    return disc;
}

LibDisc toLib(const CDDBControl::CddbDisc& disc) {
    LibDisc d(cddb_disc_new());
    cddb_disc_set_category_str(d.get(), utf8(disc.Category).constData());
    cddb_disc_set_discid(d.get(), disc.DiscId);
    cddb_disc_set_title(d.get(), utf8(disc.Title).constData());
    cddb_disc_set_artist(d.get(), utf8(disc.Artist).constData());
    cddb_disc_set_genre(d.get(), utf8(disc.Genre).constData());
    cddb_disc_set_ext_data(d.get(), utf8(disc.Notes).constData());
    cddb_disc_set_year(d.get(), disc.Year.toUInt());
    cddb_disc_set_length(d.get(), unsigned(disc.Seconds));
    cddb_disc_set_revision(d.get(), unsigned(disc.Revision));
    for (int i = 0; i < disc.Tracks.size(); ++i) {
        cddb_track_t* t = cddb_track_new();
        cddb_track_set_frame_offset(t, disc.Offsets.value(i));
        cddb_track_set_title(t, utf8(disc.Tracks[i].Title).constData());
        if (!disc.Tracks[i].Artist.isEmpty())
            cddb_track_set_artist(t, utf8(disc.Tracks[i].Artist).constData());
        cddb_track_set_ext_data(t, utf8(disc.Tracks[i].Notes).constData());
        cddb_disc_add_track(d.get(), t);
    }
    return d;
}

// Lengths of a disc's tracks in seconds, from its offsets and its length.
QVector<int> trackSeconds(const CDDBControl::CddbDisc& disc) {
    QVector<int> lengths;
    for (int i = 0; i < disc.Offsets.size(); ++i) {
        const int end = i + 1 < disc.Offsets.size() ? disc.Offsets[i + 1] : disc.Seconds * 75;
        lengths.append((end - disc.Offsets[i]) / 75);
    }
    return lengths;
}

} // namespace

QString CDDBControl::CddbDisc::key() const {
    return QStringLiteral("%1 %2").arg(Category).arg(DiscId, 8, 16, QChar('0'));
}

CDDBControl::CDDBControl(QObject* parent) : QObject(parent) {
    qRegisterMetaType<CddbDisc>();
    cddb_log_set_level(CDDB_LOG_NONE);
}

CDDBControl::~CDDBControl() {
    ShutdownService();
}

void CDDBControl::SetClientInfo(const QString& number, const QString& key, const QString& version,
                                const QString&) {
    QMutexLocker lock(&mutex_);
    clientNumber_ = number;
    clientKey_ = key;
    clientVersion_ = version;
}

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

QString CDDBControl::cleanText(const QString& value, int width, bool keepLines) {
    QString out = value;
    for (QChar& c : out) {
        const ushort u = c.unicode();
        const bool line = u == '\r' || u == '\n' || u == '\v';
        if ((u < 0x20 || (u >= 0x7F && u < 0xA0) || c.category() == QChar::Other_Format) &&
            !(keepLines && line))
            c = QLatin1Char(' ');
    }
    return out.left(width);
}

QString CDDBControl::GenreName(const CddbDisc& disc) {
    return disc.Genre.isEmpty() ? disc.Category : disc.Genre;
}

quint32 CDDBControl::DiscIdOf(const Toc& toc) {
    LibDisc d = libDiscOf(toc);
    cddb_disc_calc_discid(d.get());
    return cddb_disc_get_discid(d.get());
}

CDDBControl::Toc CDDBControl::GetCdToc(MMCDReaderX& reader) {
    Toc toc;
    reader.RefreshDisc();
    if (!reader.DriveReady() || reader.Tracks().isEmpty())
        return toc;
    const auto& tracks = reader.Tracks();
    for (const MMCDReaderX::Track& t : tracks)
        toc.Offsets.append(t.ValueA + 150); // the lookup counts the 2-second lead-in
    const MMCDReaderX::Track& last = tracks.constLast();
    toc.Seconds = (last.ValueA + reader.TrackLength(last.TrackId) + 150) / 75;
    return toc;
}

int CDDBControl::ServiceReady(int) {
    const CddbOptions o = GetOptions();
    setError(0);
    if (o.OfflineMode)
        return 1;
    if (o.Server.isEmpty()) {
        setError(kErrConnect, QStringLiteral("No CDDB server is set."));
        return 0;
    }
    const bool viaProxy = o.UseHttp && !o.ProxyServer.isEmpty();
    QTcpSocket socket;
    socket.connectToHost(viaProxy ? o.ProxyServer : o.Server, quint16(viaProxy ? o.ProxyPort : o.Port));
    const int ms = std::max(1, o.Timeout) * 1000;
    if (!socket.waitForConnected(ms)) {
        setError(kErrConnect,
                 QStringLiteral("The CDDB server cannot be reached (%1).").arg(socket.errorString()));
        return 0;
    }
    if (!o.UseHttp) {
        // A CDDBP server greets first: 200 or 201 means it takes requests.
        while (!socket.canReadLine() && socket.waitForReadyRead(ms)) {
        }
        const QByteArray banner = socket.readLine(512);
        socket.write("quit\r\n");
        socket.waitForBytesWritten(200);
        if (!banner.startsWith("200") && !banner.startsWith("201")) {
            setError(kErrServer, QStringLiteral("The CDDB server does not take requests."));
            return 0;
        }
    }
    return 1;
}

int CDDBControl::LookupDisc(const Toc& toc, int flags) {
    const int code = lookup(toc, flags);
    // Offline, a disc missing from the cache is a plain no-match.
    QMutexLocker lock(&mutex_);
    if (options_.OfflineMode && error_.Number == kErrNotFound)
        error_ = {};
    return code;
}

int CDDBControl::lookup(const Toc& toc, int) {
    const CddbOptions o = GetOptions();
    QString version;
    {
        QMutexLocker lock(&mutex_);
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
    Conn conn = openConn(o, version);
    if (!conn) {
        setError(kErrNoMemory, QStringLiteral("Out of memory."));
        return NoMatch;
    }
    LibDisc disc = libDiscOf(toc);
    const int matches = cddb_query(conn.get(), disc.get());
    if (matches < 0) {
        const CddbError e = errorOf(cddb_errno(conn.get()));
        setError(e.Number, e.Description);
        return NoMatch;
    }
    QVector<CddbDisc> found;
    for (int i = 0; i < matches; ++i) {
        found.append(fromLib(disc.get()));
        if (i + 1 < matches && !cddb_query_next(conn.get(), disc.get()))
            break;
    }
    if (found.isEmpty())
        return NoMatch;
    if (found.size() == 1) {
        conn.reset();
        std::optional<CddbDisc> full = GetFullDisc(found.first());
        if (!full)
            return NoMatch;
        QMutexLocker lock(&mutex_);
        lookupResult_ = {*full};
        return One;
    }
    QMutexLocker lock(&mutex_);
    lookupResult_ = found;
    return Several;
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
    Conn conn = openConn(o, version);
    if (!conn) {
        setError(kErrNoMemory, QStringLiteral("Out of memory."));
        return std::nullopt;
    }
    LibDisc disc(cddb_disc_new());
    cddb_disc_set_category_str(disc.get(), utf8(wanted.Category).constData());
    cddb_disc_set_discid(disc.get(), wanted.DiscId);
    if (cddb_read(conn.get(), disc.get()) != 1) {
        const CddbError e = errorOf(cddb_errno(conn.get()));
        setError(e.Number, e.Description);
        return std::nullopt;
    }
    CddbDisc full = fromLib(disc.get());
    full.Category = wanted.Category;
    full.DiscId = wanted.DiscId;
    return full;
}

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
    const CddbError failure = lastError();

    // No disc: the cached discs that hold a track of the file's title, or a track of the file's
    // length by the file's artist.
    const std::optional<Id3v1Tag> tag = Id3v1Tag::readFromFile(mp3Path);
    // The texts a user sees: a NUL-padded title matches as its blank-padded twin does.
    const QString title = tag ? Id3v1Tag::shownText(tag->title).trimmed() : QString();
    const QString artist = tag ? Id3v1Tag::shownText(tag->artist).trimmed() : QString();
    int seconds = -1;
    {
        TagLib::MPEG::File file(QFile::encodeName(mp3Path).constData());
        if (file.isValid() && file.audioProperties())
            seconds = file.audioProperties()->lengthInSeconds();
    }
    const CddbOptions o = GetOptions();
    QVector<CddbDisc> matches;
    if (!o.CacheFolder.isEmpty() && (!title.isEmpty() || !artist.isEmpty())) {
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
                for (int i = 0; i < cached->Tracks.size() && !match; ++i) {
                    const CddbTrack& t = cached->Tracks[i];
                    if (!title.isEmpty() && t.Title.trimmed().compare(title, Qt::CaseInsensitive) == 0)
                        match = true;
                    const QString trackArtist = t.Artist.isEmpty() ? cached->Artist : t.Artist;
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

CDDBControl::CddbDisc CDDBControl::CreateDisc(const Toc& toc, const QString&, const QString&) const {
    CddbDisc disc;
    disc.Category = QStringLiteral("misc");
    disc.DiscId = DiscIdOf(toc);
    disc.Offsets = toc.Offsets;
    disc.Seconds = toc.Seconds;
    disc.Tracks.resize(toc.Offsets.size());
    return disc;
}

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
    CddbOptions so = o;
    so.Server = submit.host();
    so.Port = submit.port(80);
    so.UseHttp = true;
    so.OfflineMode = false;
    Conn conn = openConn(so, version);
    if (!conn) {
        setError(kErrNoMemory, QStringLiteral("Out of memory."));
        return false;
    }
    cddb_set_http_path_submit(conn.get(), utf8(submit.path(QUrl::FullyEncoded)).constData());
    if (!cddb_set_email_address(conn.get(), utf8(email).constData())) {
        const CddbError e = errorOf(CDDB_ERR_EMAIL_INVALID);
        setError(e.Number, e.Description);
        return false;
    }
    CddbDisc sent = disc;
    ++sent.Revision;
    LibDisc d = toLib(sent);
    if (!cddb_write(conn.get(), d.get())) {
        const CddbError e = errorOf(cddb_errno(conn.get()));
        setError(e.Number, e.Description);
        return false;
    }
    return true;
}

QString CDDBControl::BrowserAddress(const CddbDisc& disc) const {
    const CddbOptions o = GetOptions();
    const auto enc = [](const QString& v) { return QString::fromLatin1(QUrl::toPercentEncoding(v)); };
    QString address = o.BrowserTemplate;
    address.replace(QStringLiteral("{id}"), QStringLiteral("%1").arg(disc.DiscId, 8, 16, QChar('0')));
    address.replace(QStringLiteral("{genre}"), enc(disc.Category));
    address.replace(QStringLiteral("{artist}"), enc(disc.Artist));
    address.replace(QStringLiteral("{title}"), enc(disc.Title));
    return address;
}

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
        if (entry.isDir() && !entry.isSymLink())
            ok = QDir(entry.filePath()).removeRecursively() && ok;
        else
            ok = QFile::remove(entry.filePath()) && ok;
    }
    return ok;
}

void CDDBControl::ShutdownService() {
    QMutexLocker lock(&mutex_);
    lookupResult_.clear();
    lastMatches_.clear();
}

} // namespace sonarch
