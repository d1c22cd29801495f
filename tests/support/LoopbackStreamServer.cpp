/*
 * Streams one audio buffer over HTTP in a loop, with optional in-stream metadata, chunked framing,
 * error pages, stalls and cut-offs. Each connection gets a Client record: onReadable() gathers the
 * request and sends the response head, then feed() fills the send queue and runs again whenever
 * the socket has written some. stop() ends all connections and is also reached from the lifetime
 * timer and the destructor. start() must succeed before url() can name the port.
 */
#include "support/LoopbackStreamServer.h"

#include <QHostAddress>
#include <QTcpSocket>

#include <memory>

namespace sonarch::test {

namespace {
// The socket's send queue is topped up to this many bytes: the listener's own pace sets the rate.
constexpr qint64 kQueuedBytes = 16 * 1024;
// An unanswered request that grows past this has its connection aborted.
constexpr qint64 kMaxRequestBytes = 8 * 1024;
} // namespace

// The records live in clients_ until stop(), longer than their sockets, which delete themselves on
// disconnect; the QPointer is null from then on.
struct LoopbackStreamServer::Client {
    QPointer<QTcpSocket> socket;
    QByteArray request;
    // Set once the request is accepted; until then feed() sends nothing, and afterwards further
    // request bytes are not parsed.
    bool answering = false;
    bool withMetadata = false;
    qint64 audioSent = 0;     // bytes of audio sent on this connection
    qint64 sinceMetadata = 0; // audio bytes since the last metadata block
    qint64 position = 0;      // next byte of `audio_` to send
};

LoopbackStreamServer::LoopbackStreamServer(QByteArray audio, Options options, QObject* parent)
    : QObject(parent), audio_(std::move(audio)), options_(std::move(options)) {
    connect(&server_, &QTcpServer::newConnection, this, &LoopbackStreamServer::onNewConnection);
    lifetime_.setSingleShot(true);
    connect(&lifetime_, &QTimer::timeout, this, &LoopbackStreamServer::stop);
}

LoopbackStreamServer::~LoopbackStreamServer() {
    stop();
}

bool LoopbackStreamServer::start() {
    // Empty audio is refused because nextAudio() takes a remainder by its size.
    if (audio_.isEmpty() || !server_.listen(QHostAddress::LocalHost, 0))
        return false;
    // Kept separately because a closed QTcpServer reports port 0.
    port_ = server_.serverPort();
    lifetime_.start(options_.lifetimeMs);
    return true;
}

QUrl LoopbackStreamServer::url(const QString& path) const {
    QUrl url;
    url.setScheme(QStringLiteral("http"));
    url.setHost(QStringLiteral("127.0.0.1"));
    url.setPort(port_);
    url.setPath(path);
    return url;
}

void LoopbackStreamServer::stop() {
    lifetime_.stop();
    server_.close();
    for (const auto& client : std::as_const(clients_))
        if (client->socket) {
            // Disconnecting first keeps the readyRead and bytesWritten slots from running on
            // Client records that are about to be freed.
            client->socket->disconnect(this);
            client->socket->abort();
            client->socket->deleteLater();
        }
    clients_.clear();
}

int LoopbackStreamServer::connectionsOpen() const {
    int open = 0;
    // Records of ended connections are still in the list, so the socket is checked for null and
    // for its state.
    for (const auto& client : clients_)
        open += client->socket && client->socket->state() == QAbstractSocket::ConnectedState;
    return open;
}

void LoopbackStreamServer::onNewConnection() {
    while (QTcpSocket* socket = server_.nextPendingConnection()) {
        ++accepted_;
        auto client = std::make_shared<Client>();
        client->socket = socket;
        socket->setParent(this);
        clients_.append(client);
        // The slots hold a plain pointer, valid because the record stays in clients_ until stop()
        // has disconnected them.
        Client* raw = client.get();
        connect(socket, &QTcpSocket::readyRead, this, [this, raw] { onReadable(*raw); });
        connect(socket, &QTcpSocket::bytesWritten, this, [this, raw] { feed(*raw); });
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }
}

void LoopbackStreamServer::onReadable(Client& client) {
    client.request += client.socket->readAll();
    if (client.answering)
        return;
    if (client.request.size() > kMaxRequestBytes) {
        client.socket->abort();
        return;
    }
    const qsizetype end = client.request.indexOf("\r\n\r\n");
    // With answers off the request is read but the connection just stays open.
    if (end < 0 || !options_.answers)
        return;
    if (!client.request.startsWith("GET ")) {
        client.socket->write("HTTP/1.0 405 Method Not Allowed\r\nContent-Length: 0\r\n\r\n");
        client.socket->disconnectFromHost();
        return;
    }
    if (options_.status != 200) {
        const QByteArray reason = options_.status == 404   ? "Not Found"
                                  : options_.status == 500 ? "Internal Server Error"
                                                           : "Error";
        const QByteArray page = "<html><body><h1>" + reason + "</h1></body></html>";
        client.socket->write("HTTP/1.0 " + QByteArray::number(options_.status) + ' ' + reason +
                             "\r\nContent-Type: text/html\r\nContent-Length: " +
                             QByteArray::number(page.size()) + "\r\nConnection: close\r\n\r\n" + page);
        client.socket->disconnectFromHost();
        return;
    }
    client.answering = true;
    // Metadata needs both a title to send and a client that asked for it. The head is lowered
    // first, so "Icy-MetaData: 1" matches too.
    client.withMetadata =
        !options_.streamTitle.isEmpty() && client.request.left(end).toLower().contains("icy-metadata: 1");
    QByteArray head =
        options_.chunked ? "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n" : "HTTP/1.0 200 OK\r\n";
    head += "Content-Type: " + options_.contentType + "\r\nConnection: close\r\nCache-Control: no-cache\r\n";
    if (!options_.stationName.isEmpty())
        head += "icy-name: " + options_.stationName + "\r\n";
    if (client.withMetadata)
        head += "icy-metaint: " + QByteArray::number(options_.metaInterval) + "\r\n";
    client.socket->write(head + "\r\n");
    feed(client);
}

QByteArray LoopbackStreamServer::nextAudio(Client& client, qint64 wanted) {
    QByteArray bytes;
    while (bytes.size() < wanted) {
        // Reads wrap at the end of the audio: with 10000 bytes and position 9000, a request for
        // 4096 takes 1000, then 3096 from the start.
        const qint64 take = std::min(wanted - bytes.size(), audio_.size() - client.position);
        bytes += audio_.mid(client.position, take);
        client.position = (client.position + take) % audio_.size();
    }
    return bytes;
}

void LoopbackStreamServer::feed(Client& client) {
    QTcpSocket* socket = client.socket;
    if (!socket || !client.answering || socket->state() != QAbstractSocket::ConnectedState)
        return;
    while (socket->bytesToWrite() < kQueuedBytes) {
        // Each limit below can only shrink the piece, so stops, stalls and metadata fall on exact
        // byte counts. With an interval of 10000 the pieces are 4096, 4096 and 1808. A negative
        // stop or stall limit is off.
        qint64 wanted = 4096;
        if (options_.stopAfterBytes >= 0)
            wanted = std::min(wanted, options_.stopAfterBytes - client.audioSent);
        if (options_.stallAfterBytes >= 0) {
            if (client.audioSent >= options_.stallAfterBytes)
                return; // silent from here on, the connection held open
            wanted = std::min(wanted, options_.stallAfterBytes - client.audioSent);
        }
        if (client.withMetadata)
            wanted = std::min(wanted, options_.metaInterval - client.sinceMetadata);
        // When the stall limit equals the stop limit the stall wins, as its return comes first.
        if (wanted <= 0 && options_.stopAfterBytes >= 0 && client.audioSent >= options_.stopAfterBytes) {
            // The zero-length chunk ends a chunked body properly; otherwise the close alone marks
            // the end.
            if (options_.chunked)
                socket->write("0\r\n\r\n");
            socket->disconnectFromHost();
            return;
        }
        QByteArray body;
        if (wanted > 0) {
            body = nextAudio(client, wanted);
            client.audioSent += body.size();
            client.sinceMetadata += body.size();
        }
        // Equality is enough, because a piece never crosses the interval.
        if (client.withMetadata && client.sinceMetadata == options_.metaInterval) {
            QByteArray text = "StreamTitle='" + options_.streamTitle + "';";
            if (!options_.streamUrl.isEmpty())
                text += "StreamUrl='" + options_.streamUrl + "';";
            // The length byte counts units of 16, rounded up and filled with NUL bytes:
            // "StreamTitle='Song';" has 19 bytes, giving 2 units and 32 bytes.
            const qsizetype blocks = (text.size() + 15) / 16;
            text.resize(blocks * 16, '\0');
            body += char(blocks) + text;
            client.sinceMetadata = 0;
        }
        // The chunk size is hexadecimal and covers audio and metadata together, so 4096 bytes are
        // announced as "1000".
        if (options_.chunked)
            body = QByteArray::number(body.size(), 16) + "\r\n" + body + "\r\n";
        socket->write(body);
    }
}

} // namespace sonarch::test
