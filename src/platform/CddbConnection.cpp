/*
 * Talks to a CDDB server over one lasting CDDBP connection or with one HTTP connection per
 * command, directly or through an HTTP proxy. For CDDBP, open() must come first: it connects,
 * reads the greeting and sends the hello, and command() then uses the same socket. submit() always
 * posts over HTTP on a new connection that replaces socket_, so a CDDBP session does not outlast
 * it and needs open() again. A failed step leaves its reason in error_, which open(), command()
 * and submit() clear when they start.
 */
#include "platform/CddbConnection.h"

#include <QAbstractSocket>
#include <QDeadlineTimer>
#include <QIODevice>
#include <QUrl>

namespace sonarch {

namespace {

// The hello carries these fixed words, not the names of the real user and computer.
const char* const kUser = "anonymous";
const char* const kHost = "localhost";

// Rounded up to whole seconds: 1500 ms reads as 2, and 200 ms as 1 instead of 0.
QString timeoutText(int ms) {
    return QStringLiteral("The CDDB server did not answer within %1 seconds.").arg((ms + 999) / 1000);
}

CddbError tooLarge() {
    return {CDDBControl::kErrBadAnswer,
            QStringLiteral("The CDDB server's answer is larger than %1 MB and was refused.")
                .arg(CddbConnection::kMaxAnswerBytes / (1024 * 1024))};
}

// One line of in, without its line break. A line left unfinished when the peer closes is the
// last line. budget counts down the bytes the answer may still take.
bool readLineWithin(QIODevice& in, QByteArray& line, qint64& budget, const QDeadlineTimer& deadline,
                    int timeoutMs, CddbError& error) {
    // A device that is not a socket gives null here and is treated like a closed connection: what
    // it holds is all there will be.
    auto* socket = qobject_cast<QAbstractSocket*>(&in);
    while (!in.canReadLine()) {
        // Checked while the line is still incomplete, so a line that never ends cannot fill the
        // memory until the deadline.
        if (in.bytesAvailable() > budget) {
            error = tooLarge();
            return false;
        }
        if (!socket || socket->state() != QAbstractSocket::ConnectedState) {
            if (in.bytesAvailable() > 0)
                break;
            error = {CDDBControl::kErrDropped,
                     QStringLiteral("The CDDB server closed the connection too early.")};
            return false;
        }
        if (deadline.hasExpired()) {
            error = {CDDBControl::kErrConnect, timeoutText(timeoutMs)};
            return false;
        }
        // The deadline belongs to the whole answer, so a server that sends a few bytes at a time
        // cannot stretch it. When the wait ends because the peer closed, the loop turns once more
        // and takes the bytes that are left.
        if (!socket->waitForReadyRead(int(std::max<qint64>(1, deadline.remainingTime()))) &&
            socket->state() == QAbstractSocket::ConnectedState) {
            // Still connected without data: the server is silent (or the wait failed for good).
            if (socket->error() != QAbstractSocket::SocketTimeoutError || deadline.hasExpired()) {
                error = {CDDBControl::kErrConnect, timeoutText(timeoutMs)};
                return false;
            }
        }
    }
    if (budget <= 0) {
        error = tooLarge();
        return false;
    }
    // Asking for one byte more than allowed makes an overlong line show itself: with a budget of
    // 10, a line of 12 bytes gives 11 and the budget falls to -1.
    line = in.readLine(budget + 1);
    budget -= line.size();
    if (budget < 0) {
        error = tooLarge();
        return false;
    }
    while (line.endsWith('\n') || line.endsWith('\r'))
        line.chop(1);
    return true;
}

// Blanks are spared from percent-encoding and then become "+". A real plus sign is "%2B" by that
// time, so the two stay apart: "a+b c" gives "a%2Bb+c".
QByteArray formEncoded(const QByteArray& text) {
    QByteArray out = QUrl::toPercentEncoding(QString::fromUtf8(text), " ");
    out.replace(' ', '+');
    return out;
}

} // namespace

CddbConnection::CddbConnection(const CDDBControl::CddbOptions& options, const QString& clientVersion)
    : options_(options), version_(clientVersion.isEmpty() ? QStringLiteral("1.0") : clientVersion) {}

CddbConnection::~CddbConnection() {
    // Only a CDDBP session is ended with "quit". The short wait gives the bytes time to leave
    // before the socket is destroyed, and holds up the destructor for 200 ms at most.
    if (socket_ && socket_->state() == QAbstractSocket::ConnectedState && !options_.UseHttp) {
        socket_->write("quit\r\n");
        socket_->waitForBytesWritten(200);
    }
}

void CddbConnection::fail(quint32 number, const QString& description) {
    error_ = {number, description};
}

std::optional<CddbConnection::Answer> CddbConnection::readAnswer(QIODevice& in, int timeoutMs,
                                                                 CddbError& error) {
    // One deadline and one byte budget cover the status line and all the data lines together, not
    // each line anew.
    const QDeadlineTimer deadline(std::max(1, timeoutMs));
    qint64 budget = kMaxAnswerBytes;
    QByteArray line;
    if (!readLineWithin(in, line, budget, deadline, timeoutMs, error))
        return std::nullopt;
    bool ok = false;
    Answer answer;
    // The code is the first three characters, followed by a blank, a dash or nothing. "211 close
    // matches" gives code 211 and status "close matches"; a line of two digits is refused by its
    // length.
    answer.code = line.left(3).toInt(&ok);
    if (!ok || line.size() < 3 || answer.code < 100 || answer.code > 599 ||
        (line.size() > 3 && line[3] != ' ' && line[3] != '-')) {
        error = {CDDBControl::kErrBadAnswer,
                 QStringLiteral("The CDDB server's answer could not be understood.")};
        return std::nullopt;
    }
    answer.status = line.mid(4);
    // A middle digit of 1 announces data lines: 210 and 211 have them, while 202 is complete with
    // its status line.
    if ((answer.code / 10) % 10 != 1)
        return answer;
    for (;;) {
        if (!readLineWithin(in, line, budget, deadline, timeoutMs, error))
            return std::nullopt;
        // A lone dot ends the data. If the connection closes before it, the next read fails with
        // kErrDropped, so a list cut short is not returned as a whole one.
        if (line == ".")
            return answer;
        answer.lines.append(line);
    }
}

std::optional<int> CddbConnection::readHttpHead(QIODevice& in, int timeoutMs, CddbError& error) {
    const QDeadlineTimer deadline(std::max(1, timeoutMs));
    // The head has a small budget of its own and takes nothing from that of the CDDB answer behind
    // it.
    qint64 budget = 64 * 1024;
    QByteArray line;
    if (!readLineWithin(in, line, budget, deadline, timeoutMs, error))
        return std::nullopt;
    const QList<QByteArray> words = line.split(' ');
    bool ok = false;
    // The second word of "HTTP/1.0 200 OK". If it is missing, value() gives an empty array, whose
    // conversion fails, and the answer counts as not understood.
    const int status = words.value(1).toInt(&ok);
    if (!line.startsWith("HTTP/") || !ok) {
        error = {CDDBControl::kErrBadAnswer,
                 QStringLiteral("The CDDB server's answer could not be understood.")};
        return std::nullopt;
    }
    // Header lines are read and dropped up to the empty one. That leaves the device at the first
    // byte of the body, where readAnswer() goes on.
    do {
        if (!readLineWithin(in, line, budget, deadline, timeoutMs, error))
            return std::nullopt;
    } while (!line.isEmpty());
    return status;
}

std::optional<int> CddbConnection::readHttpStatus(int timeoutMs) {
    const std::optional<int> status = readHttpHead(*socket_, timeoutMs, error_);
    // Handled here so that a tunnel request, a command and a submission report refused credentials
    // alike; other statuses are left to the caller.
    if (status && *status == 407) {
        fail(CDDBControl::kErrProxyAuth, QStringLiteral("The proxy refused the user name or password."));
        return std::nullopt;
    }
    return status;
}

// The result is a full header line with its line break, or empty, so callers can put it straight
// before the blank line that ends the head.
QByteArray CddbConnection::proxyAuthorization() const {
    if (!viaProxy() || options_.ProxyUserName.isEmpty())
        return {};
    return "Proxy-Authorization: Basic " +
           (options_.ProxyUserName + QLatin1Char(':') + options_.ProxyPassword).toUtf8().toBase64() + "\r\n";
}

bool CddbConnection::connectSocket(const QString& host, int port) {
    // The option is in seconds; zero or a negative value counts as one second.
    const int ms = std::max(1, options_.Timeout) * 1000;
    // Replacing the socket also drops any connection the old one still held.
    socket_ = std::make_unique<QTcpSocket>();
    const QString target = viaProxy() ? options_.ProxyServer : host;
    const int targetPort = viaProxy() ? options_.ProxyPort : port;
    socket_->connectToHost(target, quint16(targetPort));
    if (!socket_->waitForConnected(ms)) {
        const QString what = viaProxy() ? QStringLiteral("The proxy %1 cannot be reached (%2).")
                                        : QStringLiteral("The CDDB server %1 cannot be reached (%2).");
        fail(CDDBControl::kErrConnect, what.arg(target, socket_->errorString()));
        // Must follow fail(), which assigns a whole new error and so resets this flag.
        error_.ProxyDown = viaProxy();
        return false;
    }
    return true;
}

bool CddbConnection::open() {
    error_ = {};
    if (options_.Server.isEmpty()) {
        fail(CDDBControl::kErrConnect, QStringLiteral("No CDDB server is set."));
        return false;
    }
    if (options_.UseHttp) {
        // HTTP opens one connection per request; opening now tests that road.
        if (!connectSocket(options_.Server, options_.Port))
            return false;
        socket_->abort();
        return true;
    }
    if (!connectSocket(options_.Server, options_.Port))
        return false;
    const int ms = std::max(1, options_.Timeout) * 1000;
    // CONNECT asks the proxy for a tunnel. After the head of its answer the same socket carries
    // plain CDDBP, so the greeting below is read as if the server were connected directly.
    if (viaProxy()) {
        const QByteArray target = options_.Server.toUtf8() + ':' + QByteArray::number(options_.Port);
        socket_->write("CONNECT " + target + " HTTP/1.0\r\nHost: " + target + "\r\n" + proxyAuthorization() +
                       "\r\n");
        const std::optional<int> status = readHttpStatus(ms);
        if (!status)
            return false;
        if (*status / 100 != 2) {
            fail(CDDBControl::kErrConnect,
                 QStringLiteral("The proxy did not open a connection to the CDDB server (HTTP %1).")
                     .arg(*status));
            return false;
        }
    }
    const std::optional<Answer> greeting = readAnswer(*socket_, ms, error_);
    if (!greeting)
        return false;
    // 200 allows reading and writing, 201 reading only; lookups work with either.
    if (greeting->code != 200 && greeting->code != 201) {
        fail(CDDBControl::kErrServer, QStringLiteral("The CDDB server does not take requests."));
        return false;
    }
    const QByteArray hello =
        QByteArray("cddb hello ") + kUser + ' ' + kHost + " Sonarch " + version_.toUtf8();
    const std::optional<Answer> welcome = command(hello);
    if (!welcome)
        return false;
    // 402 means that the hello was already made, which does no harm.
    if (welcome->code != 200 && welcome->code != 402) {
        fail(CDDBControl::kErrServer, QStringLiteral("The CDDB server reported an error (%1).")
                                          .arg(QString::fromLatin1(welcome->status)));
        return false;
    }
    // Level 6 answers in UTF-8; a server that refuses it answers in Latin-1, which is read too.
    return command("proto 6").has_value();
}

QByteArray CddbConnection::httpRequest(const QByteArray& cmd) const {
    const QByteArray address = options_.Server.toUtf8() + ':' + QByteArray::number(options_.Port);
    QByteArray path = options_.HttpPath.toUtf8();
    if (!path.startsWith('/'))
        path.prepend('/');
    // HTTP keeps no session, so the hello and the protocol level travel with each command.
    QByteArray target = path + "?cmd=" + formEncoded(cmd) + "&hello=" +
                        formEncoded(QByteArray(kUser) + ' ' + kHost + " Sonarch " + version_.toUtf8()) +
                        "&proto=6";
    // A proxy needs the full address in the request line to know which server to ask; a server
    // asked directly gets the path alone.
    if (viaProxy())
        target.prepend("http://" + address);
    return "GET " + target + " HTTP/1.0\r\nHost: " + address + "\r\n" + proxyAuthorization() + "\r\n";
}

std::optional<CddbConnection::Answer> CddbConnection::command(const QByteArray& cmd) {
    error_ = {};
    const int ms = std::max(1, options_.Timeout) * 1000;
    if (options_.UseHttp) {
        if (!connectSocket(options_.Server, options_.Port))
            return std::nullopt;
        socket_->write(httpRequest(cmd));
        const std::optional<int> status = readHttpStatus(ms);
        if (!status)
            return std::nullopt;
        if (*status != 200) {
            fail(CDDBControl::kErrServer,
                 QStringLiteral("The CDDB server reported an error (HTTP %1).").arg(*status));
            return std::nullopt;
        }
    } else {
        if (!socket_ || socket_->state() != QAbstractSocket::ConnectedState) {
            fail(CDDBControl::kErrConnect, QStringLiteral("The CDDB server cannot be reached."));
            return std::nullopt;
        }
        // cmd must be a single line: a line break inside it would count as a second command, whose
        // answer would then be taken for that of the next one.
        socket_->write(cmd + "\r\n");
    }
    // The HTTP body has the form of a CDDBP answer, so one reader serves both ways.
    return readAnswer(*socket_, ms, error_);
}

bool CddbConnection::submit(const QString& address, const QString& category, quint32 discId,
                            const QString& email, const QByteArray& entry) {
    error_ = {};
    const QUrl url(address);
    // Other schemes, https among them, are refused because the request goes out over a plain TCP
    // socket.
    if (!url.isValid() || url.scheme() != QLatin1String("http") || url.host().isEmpty()) {
        fail(CDDBControl::kErrConnect, QStringLiteral("The submit address is not an http address."));
        return false;
    }
    const int port = url.port(80);
    if (!connectSocket(url.host(), port))
        return false;
    QByteArray path = url.path(QUrl::FullyEncoded).toUtf8();
    if (path.isEmpty())
        path = "/";
    if (viaProxy())
        path.prepend("http://" + url.host().toUtf8() + ':' + QByteArray::number(port));
    // The disc id is padded to eight hex digits: 0xa0b0c is sent as "000a0b0c". Content-Length
    // counts the bytes of entry as passed in, so it must already be encoded as UTF-8. category and
    // email go into header lines as they are and must not hold line breaks.
    socket_->write("POST " + path + " HTTP/1.0\r\nHost: " + url.host().toUtf8() + ':' +
                   QByteArray::number(port) + "\r\n" + proxyAuthorization() +
                   "Category: " + category.toUtf8() +
                   "\r\nDiscid: " + QByteArray::number(discId, 16).rightJustified(8, '0') +
                   "\r\nUser-Email: " + email.toUtf8() +
                   "\r\nSubmit-Mode: submit\r\nCharset: UTF-8\r\nContent-Type: text/plain; charset=UTF-8\r\n"
                   "Content-Length: " +
                   QByteArray::number(entry.size()) + "\r\n\r\n" + entry);
    const int ms = std::max(1, options_.Timeout) * 1000;
    const std::optional<int> status = readHttpStatus(ms);
    if (!status)
        return false;
    // Two answers must agree: the HTTP status and the CDDB code in the body. An unreadable body
    // keeps the error set by readAnswer(), while another HTTP status, or a body code such as 501
    // under HTTP 200, ends as kErrRejected.
    const std::optional<Answer> answer = *status == 200 ? readAnswer(*socket_, ms, error_) : std::nullopt;
    if (!answer && *status == 200)
        return false;
    if (!answer || answer->code != 200) {
        fail(CDDBControl::kErrRejected, QStringLiteral("The CDDB server refused the disc data."));
        return false;
    }
    return true;
}

} // namespace sonarch
