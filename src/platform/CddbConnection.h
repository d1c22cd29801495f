#pragma once

#include "platform/CDDBControl.h"

#include <QByteArray>
#include <QList>
#include <QTcpSocket>

#include <memory>
#include <optional>

class QIODevice;

namespace sonarch {

// One conversation with a CDDB server, blocking, on the calling (worker) thread. Every request
// goes the same way: directly, or through the proxy when one is set (CDDBP through a CONNECT
// tunnel, HTTP with absolute addresses), so a service check that opens a connection tests the
// road the lookup takes.
//
// An answer must arrive within the timeout of the options and may not pass kMaxAnswerBytes;
// otherwise the request fails with a numbered error that says which.
class CddbConnection {
public:
    static constexpr qint64 kMaxAnswerBytes = 1024 * 1024; // an entry is a few kB
    struct Answer {
        int code = 0;
        QByteArray status;       // the status line after the code
        QList<QByteArray> lines; // for codes x1x: the lines up to the closing "."
    };

    CddbConnection(const CDDBControl::CddbOptions& options, const QString& clientVersion);
    ~CddbConnection();

    // Connects; over CDDBP also takes the greeting and introduces the client. False with error().
    bool open();
    // Sends one CDDB command ("cddb query ...") and reads its answer; none with error().
    std::optional<Answer> command(const QByteArray& cmd);
    // Posts entry to the submit address (http://host:port/path); true when the server took it.
    bool submit(const QString& address, const QString& category, quint32 discId, const QString& email,
                const QByteArray& entry);
    CddbError error() const { return error_; }

    // Reads one CDDB answer from in (status line, then the lines up to "." for codes x1x), at
    // most kMaxAnswerBytes within timeoutMs. Shared by the network and the fuzz tests.
    static std::optional<Answer> readAnswer(QIODevice& in, int timeoutMs, CddbError& error);
    // Skips an HTTP status line and headers; the HTTP status code, or none with error.
    static std::optional<int> readHttpHead(QIODevice& in, int timeoutMs, CddbError& error);

private:
    bool connectSocket(const QString& host, int port);
    // The status of the HTTP answer on the socket; a proxy's 407 fails as a refused login.
    std::optional<int> readHttpStatus(int timeoutMs);
    bool viaProxy() const { return !options_.ProxyServer.isEmpty(); }
    QByteArray proxyAuthorization() const;
    QByteArray httpRequest(const QByteArray& cmd) const;
    void fail(quint32 number, const QString& description);

    CDDBControl::CddbOptions options_;
    QString version_;
    std::unique_ptr<QTcpSocket> socket_;
    CddbError error_;
};

} // namespace sonarch
