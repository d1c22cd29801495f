#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QStringList>
#include <QTcpServer>
#include <QVector>

namespace sonarch::test {

// A CDDB server on 127.0.0.1 for the tests, speaking CDDBP (line by line, greeting first) and
// CDDB over HTTP (GET of the query path, POST of the submit path) on the same port. It answers
// "cddb query" and "cddb read" from the entries it is given, and can be told to misbehave.
// It also plays an HTTP proxy that opens CDDBP tunnels ("CONNECT host:port"): the tunnel leads
// to this server itself, whatever host is named.
// It runs on the test's thread, so the client must be called off that thread.
class LoopbackCddbServer : public QObject {
    Q_OBJECT
public:
    enum class Behaviour {
        Normal,
        Garbage,     // every answer is noise
        Drop,        // the connection closes after the request
        Huge,        // a read answers a 10 MB entry
        ServerError, // a query answers "500"
        Silent,      // never answers
    };
    struct Entry {
        QString category;
        QByteArray discId; // 8 hex digits
        QByteArray text;   // the whole entry, lines ending in CR LF, no final "."
        QByteArray dtitle; // "Artist / Title" for the query answer
    };
    struct Submission {
        QMap<QByteArray, QByteArray> headers; // lower-case names
        QByteArray body;
    };

    LoopbackCddbServer();
    quint16 port() const { return server_.serverPort(); }
    void stop() { server_.close(); }

    void add(const Entry& entry) { entries.append(entry); }
    QVector<Entry> entries;
    Behaviour behaviour = Behaviour::Normal;
    int queries = 0, reads = 0, connections = 0;
    QByteArray received;       // every byte every client sent, in order of arrival
    QList<QByteArray> tunnels; // the "host:port" of each CONNECT request
    QList<Submission> submissions;

    // A standard CDDB entry for a disc: offsets in frames, length in seconds, titles of the
    // tracks ("Artist / Title" for a track of its own artist), extd the disc's notes.
    static QByteArray entryText(const QByteArray& discId, const QVector<int>& offsets, int seconds,
                                const QByteArray& dtitle, const QByteArray& year, const QByteArray& genre,
                                const QList<QByteArray>& titles, const QByteArray& extd = {});

private:
    void cddbp(QTcpSocket* socket);
    void http(QTcpSocket* socket);
    QByteArray command(const QByteArray& line); // the answer to one CDDB command

    QTcpServer server_;
    QMap<QTcpSocket*, QByteArray> buffers_;
};

} // namespace sonarch::test
