#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVector>

#include <thread>

namespace sonarch {

// The disc-lookup client (CDDB protocol through libcddb). The server, port and hello come from
// the options, never from libcddb's built-in internet defaults; the cache lives in CacheFolder.
// Lookups run in a worker thread and report with LookupFinished on the owner's thread.
class CDDBControl : public QObject {
    Q_OBJECT
public:
    struct CddbOptions {
        QString CacheFolder;
        bool OfflineMode = false; // answer from the cache only
        QString Server;           // empty: no server at all (cache only)
        int Port = 8880;
        bool UseHttp = false; // CDDB over HTTP in place of CDDBP
        QString ProxyServer;
        int ProxyPort = 0;
        QString ProxyUserName;
        QString ProxyPassword; // written only; kept in memory, never saved
    };
    struct CddbTrack {
        QString Title, Artist, Year;
    };
    struct CddbDisc {
        QString Category; // the server's genre category, part of the disc's key
        quint32 DiscId = 0;
        QString Title, Artist, Year, Genre, Notes;
        QVector<CddbTrack> Tracks;
    };
    // A disc's table of contents: track start frames (LBA, 150 + sector) and the length in s.
    struct Toc {
        QVector<int> Offsets;
        int Seconds = 0;
        bool isEmpty() const { return Offsets.isEmpty(); }
    };
    enum LookupCode { NoMatch = 1, Several = 2, One = 3 };

    explicit CDDBControl(QObject* parent = nullptr);
    ~CDDBControl() override;

    CddbOptions GetOptions() const { return options_; }
    void SetOptions(const CddbOptions& options) { options_ = options; }

    static quint32 DiscIdOf(const Toc& toc);

    // Starts the lookup of toc; LookupFinished follows with the code and the full discs found
    // (one for One, the candidates for Several). False when a lookup already runs.
    bool LookupDisc(const Toc& toc);
    bool FlushCache(); // removes the cache folder's files

Q_SIGNALS:
    void LookupFinished(int code, const QVector<CDDBControl::CddbDisc>& discs, const QString& error);

private:
    CddbOptions options_;
    std::thread worker_;
};

} // namespace sonarch
