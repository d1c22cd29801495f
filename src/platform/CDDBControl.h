#pragma once

#include <QMutex>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVector>

#include <optional>

namespace sonarch {

class MMCDReaderX;

// A failure of the disc-lookup client: a number of the 82FAxxxx / 82FCxxxx families and a
// sentence for the user. Number 0 means no failure.
struct CddbError {
    quint32 Number = 0;
    QString Description;
    // The proxy itself could not be reached (the server behind it was never asked).
    bool ProxyDown = false;
    explicit operator bool() const { return Number != 0; }
};

// The disc-lookup client (CDDB protocol over CDDBP or HTTP, entries in the xmcd form, with a cache
// folder, an offline mode and an HTTP proxy). The server, port, protocol and hello come from
// the options; libcddb gives only the disc id and the category list.
//
// The operations marked "blocking" talk to the network or the disk and may take up to the
// timeout: the program calls them off the window thread (see BlockingCall). One blocking call
// runs at a time; each sets lastError(). Every text that comes from a server or a cache entry
// is cleaned (control characters become blanks) and cut before it leaves this class.
class CDDBControl : public QObject {
    Q_OBJECT
public:
    struct CddbOptions {
        QString CacheFolder;
        bool OfflineMode = false; // answer from the cache only
        QString Server;           // empty: no server at all (cache only)
        int Port = 8880;
        bool UseHttp = false; // CDDB over HTTP in place of CDDBP
        QString HttpPath = QStringLiteral("/~cddb/cddb.cgi");
        QString SubmitAddress;   // "http://host:port/path" that takes submitted entries
        QString BrowserTemplate; // music-browser page: {id} {genre} {artist} {title} are filled in
        int Timeout = 10;        // seconds for each network step
        QString ProxyServer;
        int ProxyPort = 0;
        QString ProxyUserName;
        QString ProxyPassword; // written only; kept in memory or in the keyring, never in a file
        bool OptionFlagOn = false;
        int OptionFlagOff = 0;
    };
    struct CddbTrack {
        QString Title, Artist, Year, Notes;
    };
    struct CddbDisc {
        QString Category; // the server's category, part of the disc's key
        quint32 DiscId = 0;
        QString Title, Artist, Year, Label, Genre, Notes;
        QVector<CddbTrack> Tracks;
        QVector<int> Offsets; // track starts in frames (lead-in included), from the entry or the CD
        int Seconds = 0;      // the disc's length
        int Revision = 0;
        bool isEmpty() const { return Category.isEmpty() && DiscId == 0; }
        // "rock 0a0b0c0d"
        QString key() const;
    };
    // A disc's table of contents: track start frames (LBA, 150 + sector) and the length in s.
    struct Toc {
        QVector<int> Offsets;
        int Seconds = 0;
        bool isEmpty() const { return Offsets.isEmpty(); }
        friend bool operator==(const Toc&, const Toc&) = default;
    };
    struct UserInfo {
        QString EmailAddress; // the sender of submissions
    };
    enum LookupCode { NoMatch = 1, Several = 2, One = 3 };
    // ShowDiscDialog's answer when an edited disc was saved and is to be sent.
    static constexpr int kDiscEdited = 1280;

    // Error numbers of this client.
    static constexpr quint32 kErrConnect = 0x82FA0004;     // server not reachable
    static constexpr quint32 kErrBadAnswer = 0x82FA0006;   // answer not understood
    static constexpr quint32 kErrDropped = 0x82FA0007;     // connection closed early
    static constexpr quint32 kErrServer = 0x82FA0008;      // the server reported a failure
    static constexpr quint32 kErrNoData = 0x82FA0009;      // the disc data is incomplete
    static constexpr quint32 kErrNotFound = 0x82FA000B;    // the disc is not known
    static constexpr quint32 kErrRejected = 0x82FA000C;    // submission refused
    static constexpr quint32 kErrEmail = 0x82FA000E;       // no valid sender address
    static constexpr quint32 kErrProxyAuth = 0x82FA0011;   // proxy refused the credentials
    static constexpr quint32 kErrNoMemory = 0x82FA0013;    // out of memory
    static constexpr quint32 kErrNoClient = 0x82FC0001;    // client number or key missing
    static constexpr quint32 kErrUnknown = 0x82FA0001;     // anything else (never shown)
    static constexpr quint32 kErrFileNoId = 0x82FA0020;    // the MP3 file carries no identifier
    static constexpr quint32 kErrWriteFailed = 0x82FA0021; // a file could not be written

    static constexpr int kTextWidth = 256;    // titles, artists and the like
    static constexpr int kNotesWidth = 16384; // notes

    explicit CDDBControl(QObject* parent = nullptr);
    ~CDDBControl() override;

    // The client identity sent with every request; a missing number or key fails every
    // network call with kErrNoClient.
    void SetClientInfo(const QString& number, const QString& key, const QString& version,
                       const QString& regString);
    CddbOptions GetOptions() const;
    void SetOptions(const CddbOptions& options);
    UserInfo GetUserInfo() const;
    void SetUserInfo(const UserInfo& info);

    static quint32 DiscIdOf(const Toc& toc);
    // The disc in reader (drives and images alike); empty when no disc is ready.
    static Toc GetCdToc(MMCDReaderX& reader);

    // Blocking. 1 when the server answers (or offline mode is on), else 0.
    int ServiceReady(int retry);
    // Blocking. NoMatch, Several (LookupResult: the candidates, not yet read) or One
    // (LookupResult: the one full disc). A failure answers NoMatch with lastError() set.
    int LookupDisc(const Toc& toc, int flags = 0);
    QVector<CddbDisc> LookupResult() const;
    // Blocking. The complete entry of a candidate, through the cache or the server.
    std::optional<CddbDisc> GetFullDisc(const CddbDisc& disc, int flags = 0);
    // Blocking. The disc named by the identifier in an MP3 file; none (lastError set) when the
    // file carries no identifier or the disc cannot be read. Afterwards LastMatches holds the
    // cached discs that may hold the file (by its tag title and length) when no disc was found.
    std::optional<CddbDisc> ReadDiscFromFile(const QString& mp3Path, int flags = 0);
    QVector<CddbDisc> LastMatches() const;
    // A new disc for toc with no titles, category "misc".
    CddbDisc CreateDisc(const Toc& toc, const QString& unused1 = {}, const QString& unused2 = {}) const;
    // Blocking. Sends disc as a CDDB entry to the submit address; false with lastError set.
    bool SubmitDisc(const CddbDisc& disc, int flags = 0);
    // The music-browser page of disc from the browser template (values URL-encoded).
    QString BrowserAddress(const CddbDisc& disc) const;
    // Empties the cache folder (its files and subfolders); the folder itself stays.
    bool FlushCache(int flags = 0);
    void ShutdownService();
    CddbError lastError() const;

    // The candidates named by the lines of a "cddb query" answer ("category discid Artist / Title");
    // a line of an unknown category or without a disc id is left out; at most kMaxMatches.
    static QVector<CddbDisc> QueryMatches(const QList<QByteArray>& lines);
    static constexpr int kMaxMatches = 100;

    // The name a disc's genre shows under: its own genre text, else its category.
    static QString GenreName(const CddbDisc& disc);
    // The texts of disc entries as they reach the program: control characters become blanks
    // (line breaks too unless keepLines; a tab stays a tab), then the text is cut to width.
    static QString cleanText(const QString& text, int width, bool keepLines = false);

private:
    void setError(quint32 number, const QString& description = {});
    int lookup(const Toc& toc, int flags);

    mutable QMutex mutex_;
    CddbOptions options_;
    UserInfo user_;
    QString clientNumber_, clientKey_, clientVersion_;
    QVector<CddbDisc> lookupResult_;
    QVector<CddbDisc> lastMatches_;
    CddbError error_;
};

} // namespace sonarch

Q_DECLARE_METATYPE(sonarch::CDDBControl::CddbDisc)
