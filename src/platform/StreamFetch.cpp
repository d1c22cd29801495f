/*
 * Fetches a stream's playlist over HTTP, and separately probes a host with a bare TCP connection
 * to put a reason to a failure. Both calls return at once and report later through a callback,
 * from the event loop. In the fetch, handlers that stop the transfer early record why in shared
 * flags and abort the reply; its finished handler then turns flags, HTTP status or body into one
 * answer. Neither call reports once its context object is gone.
 */
#include "platform/StreamFetch.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QTcpSocket>
#include <QTimer>

#include <algorithm>

namespace sonarch {

namespace {

QString tr(const char* text) {
    return QCoreApplication::translate("StreamFetch", text);
}

// Callers must stay on the thread that made the first call, since a QNetworkAccessManager may be
// used only from its own thread.
QNetworkAccessManager& network() {
    // One per program (the media player lives on the window's thread), made on first use.
    static QNetworkAccessManager* manager = new QNetworkAccessManager(QCoreApplication::instance());
    return *manager;
}

} // namespace

void StreamFetch::playlist(QObject* context, const QUrl& address, int timeoutMs,
                           std::function<void(PlaylistAnswer)> done) {
    QNetworkRequest request(address);
    // This limit restarts whenever bytes move, so a server that trickles data could hold the
    // request open; the deadline timer below bounds the whole transfer.
    request.setTransferTimeout(timeoutMs);
    QNetworkReply* reply = network().get(request);
    auto* deadline = new QTimer(reply);
    deadline->setSingleShot(true);
    // Shared pointers, because the handlers run after this function has returned.
    auto timedOut = std::make_shared<bool>(false);
    auto tooLarge = std::make_shared<bool>(false);
    QObject::connect(deadline, &QTimer::timeout, reply, [reply, timedOut] {
        *timedOut = true;
        // abort() emits finished before it returns, so the flag has to be set first, here and in
        // the handlers below.
        reply->abort();
    });
    deadline->start(timeoutMs);
    // Nothing is read until the end, so bytesAvailable() is the whole body so far. A declared
    // length stops the transfer sooner; a missing header counts as 0.
    const auto checkSize = [reply, tooLarge] {
        if (reply->bytesAvailable() > kMaxPlaylistBytes ||
            reply->header(QNetworkRequest::ContentLengthHeader).toLongLong() > kMaxPlaylistBytes) {
            *tooLarge = true;
            reply->abort();
        }
    };
    // An address named like a playlist that sends audio is the stream itself.
    auto isStream = std::make_shared<bool>(false);
    QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [reply, isStream, checkSize] {
        const QString type = reply->header(QNetworkRequest::ContentTypeHeader).toString().toLower();
        static const QStringList listTypes = {QStringLiteral("mpegurl"), QStringLiteral("scpls"),
                                              QStringLiteral("asx"), QStringLiteral("x-ms-wax"),
                                              QStringLiteral("x-ms-wvx")};
        const bool media =
            type.startsWith(QLatin1String("audio/")) || type.startsWith(QLatin1String("video/"));
        // Some playlist types also begin with "audio/": "audio/x-mpegurl" contains "mpegurl" and
        // is read as a list, while "audio/mpeg" matches no entry and is the stream.
        if (media && std::none_of(listTypes.begin(), listTypes.end(),
                                  [&type](const QString& list) { return type.contains(list); })) {
            *isStream = true;
            reply->abort();
            return;
        }
        checkSize();
    });
    QObject::connect(reply, &QNetworkReply::readyRead, reply, checkSize);
    QPointer<QObject> guard(context);
    QObject::connect(reply, &QNetworkReply::finished, reply, [=] {
        reply->deleteLater();
        // With the context destroyed, or null from the start, done is never called.
        if (!guard)
            return;
        const QString at = QStringLiteral(": ") + address.toString();
        PlaylistAnswer answer;
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        const QString phrase = reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
        // The flags come before the error code, since an abort for any reason ends as
        // OperationCanceledError and would read as a timeout. Status comes before the remaining
        // errors, because Qt reports a 404 as an error too.
        if (*isStream) {
            answer.isStream = true;
        } else if (*tooLarge) {
            answer.failure = tr("The playlist is larger than %1 KB").arg(kMaxPlaylistBytes / 1024) + at;
        } else if (*timedOut || reply->error() == QNetworkReply::OperationCanceledError ||
                   reply->error() == QNetworkReply::TimeoutError) {
            answer.failure = tr("The stream did not answer within %1 seconds").arg(timeoutMs / 1000) + at;
        } else if (status == 404 || status == 410) {
            answer.notFound = true;
            answer.failure = QStringLiteral("HTTP %1 (%2)").arg(status).arg(phrase) + at;
        } else if (status >= 400) {
            answer.failure = tr("The server answered with an error (%1)").arg(phrase) + at;
        } else if (reply->error() == QNetworkReply::HostNotFoundError) {
            answer.notFound = true;
            answer.failure = tr("Host not found") + at;
        } else if (reply->error() == QNetworkReply::ConnectionRefusedError) {
            answer.notFound = true;
            answer.failure = tr("Connection refused") + at;
        } else if (reply->error() != QNetworkReply::NoError) {
            answer.notFound = true;
            answer.failure = tr("The server cannot be reached (%1)").arg(reply->errorString()) + at;
        } else {
            const QByteArray body = reply->readAll();
            const QUrl location = reply->url(); // after redirects, for the relative entries
            answer.playlist = StreamLinkPlaylist::parse(body, location);
            if (!answer.playlist)
                answer.playlist = StreamLinkPlaylist::parseStreamList(body, location);
            if (!answer.playlist)
                answer.failure = tr("The playlist names no stream") + at;
        }
        done(std::move(answer));
    });
}

void StreamFetch::whyUnreachable(QObject* context, const QUrl& address, int timeoutMs,
                                 std::function<void(QString)> done) {
    auto* socket = new QTcpSocket(context);
    auto* deadline = new QTimer(socket);
    deadline->setSingleShot(true);
    auto answered = std::make_shared<bool>(false);
    // The first signal to arrive decides; the flag keeps done from running twice. deleteLater() is
    // needed because this runs inside a signal of the socket or its timer.
    const auto answer = [socket, answered, done](const QString& why) {
        if (*answered)
            return;
        *answered = true;
        socket->abort();
        socket->deleteLater();
        done(why);
    };
    QObject::connect(deadline, &QTimer::timeout, socket,
                     [answer] { answer(tr("The server cannot be reached")); });
    // A successful connection explains nothing about the earlier failure, so it gets the general
    // answer.
    QObject::connect(socket, &QTcpSocket::connected, socket,
                     [answer] { answer(tr("The server cannot be reached")); });
    QObject::connect(socket, &QTcpSocket::errorOccurred, socket,
                     [answer](QAbstractSocket::SocketError error) {
                         if (error == QAbstractSocket::HostNotFoundError)
                             answer(tr("Host not found"));
                         else if (error == QAbstractSocket::ConnectionRefusedError)
                             answer(tr("Connection refused"));
                         else
                             answer(tr("The server cannot be reached"));
                     });
    deadline->start(timeoutMs);
    socket->connectToHost(address.host(),
                          quint16(address.port(address.scheme() == QLatin1String("https") ? 443 : 80)));
}

} // namespace sonarch
