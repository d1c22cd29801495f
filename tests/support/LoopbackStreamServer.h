#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QTcpServer>
#include <QTimer>
#include <QUrl>

class QTcpSocket;

namespace sonarch::test {

// An internet radio station for tests: an HTTP server on 127.0.0.1 only that answers every GET
// with the same audio bytes repeated without end (or up to a limit), of unknown length, the way
// a station streams; or, with another status, a short error page, the way a server refuses a
// station it does not have. It stops by itself after `lifetimeMs`, and when destroyed.
class LoopbackStreamServer : public QObject {
    Q_OBJECT
public:
    struct Options {
        bool chunked = false;        // HTTP/1.1 chunked transfer; else HTTP/1.0 without a length
        qint64 stopAfterBytes = -1;  // audio bytes per connection before it closes; -1 never
        qint64 stallAfterBytes = -1; // audio bytes per connection before it goes silent, open
        bool answers = true;         // false: takes the connection and never answers
        int status = 200;            // another status answers with a short HTML page and closes
        QByteArray contentType = "audio/mpeg";
        QByteArray stationName;  // icy-name header, when not empty
        QByteArray streamTitle;  // StreamTitle of ICY metadata, sent every `metaInterval` bytes
        QByteArray streamUrl;    // StreamUrl of the same metadata
        int metaInterval = 8192; // audio bytes between metadata blocks (when a title is given)
        int lifetimeMs = 15000;
    };

    LoopbackStreamServer(QByteArray audio, Options options, QObject* parent = nullptr);
    ~LoopbackStreamServer() override;

    // Starts listening on a free port of 127.0.0.1; false when it cannot.
    bool start();
    // An address of this server (the path is ignored when answering).
    QUrl url(const QString& path = QStringLiteral("/stream.mp3")) const;
    // The port, held after stop(), so an address that refuses connections can be made.
    quint16 port() const { return port_; }
    void stop();

    int connectionsAccepted() const { return accepted_; }
    int connectionsOpen() const;

private:
    struct Client;
    void onNewConnection();
    void onReadable(Client& client);
    void feed(Client& client);
    QByteArray nextAudio(Client& client, qint64 wanted);

    QByteArray audio_;
    Options options_;
    QTcpServer server_;
    QTimer lifetime_;
    QList<std::shared_ptr<Client>> clients_;
    quint16 port_ = 0;
    int accepted_ = 0;
};

} // namespace sonarch::test
