/*
 * Plays a CDDB server inside the test process, for raw CDDBP and HTTP clients on one port. Each
 * socket's bytes collect in buffers_, and how that buffer begins decides which handler gets them.
 * Raw lines and HTTP GET requests both end in command(), which answers from the entries and the
 * chosen behaviour, while a POST is only recorded. All of it runs in event-loop callbacks, so
 * nothing is answered while the loop of this object's thread is blocked.
 */
#include "support/LoopbackCddbServer.h"

#include <QPointer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>
#include <QUrlQuery>

namespace sonarch::test {

LoopbackCddbServer::LoopbackCddbServer() {
    // Port 0 lets the system pick a free port, which port() then reports.
    server_.listen(QHostAddress::LocalHost, 0);
    connect(&server_, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket* s = server_.nextPendingConnection()) {
            ++connections;
            s->setParent(this);
            // HTTP clients speak first; a CDDBP client waits for the greeting. A short pause
            // tells them apart.
            connect(s, &QTcpSocket::readyRead, this, [this, s] {
                // Even an empty buffer marks this client as having spoken first; the timer below
                // looks for the entry before it greets.
                if (!buffers_.contains(s))
                    buffers_[s] = QByteArray();
                const QByteArray bytes = s->readAll();
                received += bytes;
                buffers_[s] += bytes;
                if (buffers_[s].startsWith("CONNECT ")) {
                    const int end = buffers_[s].indexOf("\r\n\r\n");
                    if (end < 0)
                        return;
                    tunnels.append(buffers_[s].split(' ').value(1));
                    // Only the proxy header goes. Bytes sent right behind it stay for the
                    // tunnelled protocol, and later reads no longer see a CONNECT.
                    buffers_[s].remove(0, end + 4);
                    s->write("HTTP/1.0 200 Connection established\r\n\r\n");
                    // The greeting is sent from here because the buffer entry now keeps the timer
                    // from sending it.
                    if (behaviour != Behaviour::Silent)
                        s->write("201 localhost CDDBP server v1.5 ready at now\r\n");
                }
                // A tunnel with nothing behind its header also goes to cddbp(), which finds no
                // complete line and waits.
                if (buffers_[s].startsWith("GET ") || buffers_[s].startsWith("POST "))
                    http(s);
                else
                    cddbp(s);
            });
            connect(s, &QTcpSocket::disconnected, this, [this, s] {
                // The map is keyed by socket address, so an entry left behind could be taken for
                // that of a later socket at the same address.
                buffers_.remove(s);
                s->deleteLater();
            });
            // The socket may be deleted within the 50 ms; the guard is then null and no greeting
            // is written.
            QPointer<QTcpSocket> guard(s);
            QTimer::singleShot(50, this, [this, guard] {
                if (guard && behaviour != Behaviour::Silent && !buffers_.contains(guard.data()))
                    guard->write("201 localhost CDDBP server v1.5 ready at now\r\n");
            });
        }
    });
}

QByteArray LoopbackCddbServer::entryText(const QByteArray& discId, const QVector<int>& offsets, int seconds,
                                         const QByteArray& dtitle, const QByteArray& year,
                                         const QByteArray& genre, const QList<QByteArray>& titles,
                                         const QByteArray& extd) {
    QByteArray e = "# xmcd\r\n#\r\n# Track frame offsets:\r\n";
    for (int o : offsets)
        e += "#\t" + QByteArray::number(o) + "\r\n";
    e += "#\r\n# Disc length: " + QByteArray::number(seconds) +
         " seconds\r\n#\r\n# Revision: 1\r\n"
         "# Submitted via: test 1.0\r\n#\r\nDISCID=" +
         discId + "\r\nDTITLE=" + dtitle + "\r\nDYEAR=" + year + "\r\nDGENRE=" + genre + "\r\n";
    for (int i = 0; i < titles.size(); ++i)
        e += "TTITLE" + QByteArray::number(i) + "=" + titles[i] + "\r\n";
    e += "EXTD=" + extd + "\r\n";
    for (int i = 0; i < titles.size(); ++i)
        e += "EXTT" + QByteArray::number(i) + "=\r\n";
    e += "PLAYORDER=\r\n";
    return e;
}

QByteArray LoopbackCddbServer::command(const QByteArray& line) {
    // Runs of spaces collapse to one, and value() gives an empty array for a word that is not
    // there, so short lines need no length check.
    const QList<QByteArray> words = line.simplified().split(' ');
    const QByteArray verb = words.value(0) + ' ' + words.value(1);
    // Tested before the verbs, so the noise replaces even the answers to the handshake and to
    // "quit".
    if (behaviour == Behaviour::Garbage)
        return "\x01\x02 ZZZ nonsense \xff\xfe\r\n";
    if (verb == "cddb hello")
        return "200 Hello and welcome\r\n";
    if (words.value(0) == "proto")
        return "201 OK, CDDB protocol level now: 6\r\n";
    if (verb == "cddb query") {
        // Counted before the behaviour is looked at, so a query answered with an error counts too.
        ++queries;
        if (behaviour == Behaviour::ServerError)
            return "500 Internal server error\r\n";
        // The number of matches sets the form of the answer: none gives 202, one gives 200 with
        // the match on the same line, and two or more give a 210 list closed by a lone dot.
        QVector<Entry> found;
        for (const Entry& e : entries)
            if (e.discId == words.value(2))
                found.append(e);
        if (found.isEmpty())
            return "202 No match found\r\n";
        if (found.size() == 1)
            return "200 " + found[0].category.toUtf8() + ' ' + found[0].discId + ' ' + found[0].dtitle +
                   "\r\n";
        QByteArray list = "210 Found exact matches, list follows (until terminating `.')\r\n";
        for (const Entry& e : found)
            list += e.category.toUtf8() + ' ' + e.discId + ' ' + e.dtitle + "\r\n";
        return list + ".\r\n";
    }
    if (verb == "cddb read") {
        ++reads;
        for (const Entry& e : entries) {
            // The category must match as well, since several entries may share a disc id.
            if (e.category.toUtf8() == words.value(2) && e.discId == words.value(3)) {
                QByteArray text = e.text;
                if (behaviour == Behaviour::Huge) {
                    // 10 MB of comment lines, then notes far over any sensible width.
                    const QByteArray filler = "# " + QByteArray(1000, 'x') + "\r\n";
                    text.reserve(11 * 1024 * 1024);
                    // Each filler line is 1004 bytes, so the loop overshoots 10 MB by less than
                    // one line. The 20 notes of 5007 bytes add about 100 KB, which still fits the
                    // reserved 11 MB.
                    while (text.size() < 10 * 1024 * 1024)
                        text += filler;
                    for (int i = 0; i < 20; ++i)
                        text += "EXTD=" + QByteArray(5000, 'y') + "\r\n";
                }
                return "210 " + e.category.toUtf8() + ' ' + e.discId + " CD database entry follows\r\n" +
                       text + ".\r\n";
            }
        }
        return "401 Specified CDDB entry not found.\r\n";
    }
    if (words.value(0) == "quit")
        return "230 Bye\r\n";
    return "500 Unrecognized command\r\n";
}

void LoopbackCddbServer::cddbp(QTcpSocket* s) {
    QByteArray& buffer = buffers_[s];
    int end;
    // One read may bring several commands or part of one: every complete line is handled, and an
    // unfinished one stays in the buffer for the next read.
    while ((end = buffer.indexOf('\n')) >= 0) {
        const QByteArray line = buffer.left(end).trimmed();
        if (qEnvironmentVariableIsSet("CDDB_SERVER_TRACE"))
            qWarning("cddbp: %s", line.constData());
        buffer.remove(0, end + 1);
        // Silent still consumes the line, it just writes no answer.
        if (behaviour == Behaviour::Silent)
            continue;
        if (behaviour == Behaviour::Drop && line.startsWith("cddb query")) {
            // abort() emits disconnected at once, and that slot removes this socket's buffer, so
            // the reference must not be used afterwards.
            s->abort();
            return;
        }
        s->write(command(line));
        if (line.startsWith("quit"))
            s->disconnectFromHost();
    }
}

void LoopbackCddbServer::http(QTcpSocket* s) {
    QByteArray& buffer = buffers_[s];
    const int headerEnd = buffer.indexOf("\r\n\r\n");
    if (headerEnd < 0)
        return;
    const QList<QByteArray> lines = buffer.left(headerEnd).split('\n');
    Submission request;
    for (int i = 1; i < lines.size(); ++i) {
        const int colon = lines[i].indexOf(':');
        if (colon > 0)
            request.headers[lines[i].left(colon).trimmed().toLower()] = lines[i].mid(colon + 1).trimmed();
    }
    const int length = request.headers.value("content-length").toInt();
    // The body may arrive over several reads, so nothing is done until all of it is there. Without
    // a Content-Length the length is 0 and the request ends with its headers.
    if (buffer.size() < headerEnd + 4 + length)
        return;
    request.body = buffer.mid(headerEnd + 4, length);
    const QList<QByteArray> first = lines[0].trimmed().split(' ');
    QByteArray answer;
    if (behaviour == Behaviour::Silent)
        return;
    // A dropped POST never reaches submissions.
    if (behaviour == Behaviour::Drop) {
        s->abort();
        return;
    }
    if (first.value(0) == "POST") {
        submissions.append(request);
        answer = "200 OK, submission has been sent.\r\n";
    } else {
        const QUrl url(QString::fromLatin1(first.value(1)));
        // QUrlQuery leaves "+" alone, so it is turned into an encoded space first: "cddb+query"
        // becomes "cddb query". Doing this before decoding keeps a plus sent as %2B.
        const QString cmd =
            QUrlQuery(url.query(QUrl::FullyEncoded).replace(QLatin1Char('+'), QLatin1String("%20")))
                .queryItemValue(QStringLiteral("cmd"), QUrl::FullyDecoded);
        answer = command(cmd.toUtf8());
    }
    // No length is announced; closing the connection marks the end of the answer, after the
    // pending bytes have gone out.
    s->write("HTTP/1.0 200 OK\r\nContent-Type: text/plain\r\n\r\n" + answer);
    s->disconnectFromHost();
    buffer.clear();
}

} // namespace sonarch::test
