#include "platform/CDDBControl.h"

#include <QDir>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using sonarch::CDDBControl;

namespace {

// A CDDBP server on 127.0.0.1 that knows one disc; it answers line by line and closes each
// connection on "quit". It lives as long as the test's fixture.
class LoopbackCddbServer {
public:
    explicit LoopbackCddbServer(const QByteArray& entry) : entry_(entry) {
        server_.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&server_, &QTcpServer::newConnection, [this] {
            while (QTcpSocket* s = server_.nextPendingConnection()) {
                s->setParent(&server_);
                s->write("201 localhost CDDBP server v1.5 ready\r\n");
                QObject::connect(s, &QTcpSocket::readyRead, s, [this, s] { answer(s); });
            }
        });
    }
    quint16 port() const { return server_.serverPort(); }
    void stop() { server_.close(); }
    QByteArray discId;
    int reads = 0;

private:
    void answer(QTcpSocket* s) {
        while (s->canReadLine()) {
            const QByteArray line = s->readLine().trimmed();
            if (line.startsWith("cddb hello"))
                s->write("200 Hello and welcome\r\n");
            else if (line.startsWith("proto"))
                s->write("201 OK, CDDB protocol level now: 6\r\n");
            else if (line.startsWith("cddb query"))
                s->write(line.split(' ').value(2) == discId
                             ? "200 rock " + discId + " Test Artist / Test Album\r\n"
                             : QByteArray("202 No match found\r\n"));
            else if (line.startsWith("cddb read")) {
                ++reads;
                s->write("210 rock " + discId + " CD database entry follows\r\n" + entry_ + ".\r\n");
            } else if (line.startsWith("quit")) {
                s->write("230 Bye\r\n");
                s->disconnectFromHost();
            } else
                s->write("500 Unrecognized command\r\n");
        }
    }
    QTcpServer server_;
    QByteArray entry_;
};

} // namespace

TEST(CDDBControl, LookupFromTheServerFillsTheCacheAndOfflineAnswersFromIt) {
    const CDDBControl::Toc toc{{150, 300, 460}, 8};
    const quint32 id = CDDBControl::DiscIdOf(toc);
    const QByteArray hexId = QByteArray::number(id, 16).rightJustified(8, '0');
    const QByteArray entry =
        "# xmcd\r\n#\r\n# Track frame offsets:\r\n#\t150\r\n#\t300\r\n#\t460\r\n#\r\n"
        "# Disc length: 8 seconds\r\n#\r\n# Revision: 1\r\n# Submitted via: test 1.0\r\n#\r\n"
        "DISCID=" +
        hexId +
        "\r\nDTITLE=Test Artist / Test Album\r\nDYEAR=2001\r\nDGENRE=Rock\r\n"
        "TTITLE0=One\r\nTTITLE1=Guest / Two\r\nTTITLE2=Three\r\nEXTD=\r\nEXTT0=\r\nEXTT1=\r\n"
        "EXTT2=\r\nPLAYORDER=\r\n";
    LoopbackCddbServer server(entry);
    server.discId = hexId;
    QTemporaryDir cache;

    CDDBControl cddb;
    CDDBControl::CddbOptions o;
    o.Server = "127.0.0.1";
    o.Port = server.port();
    o.CacheFolder = cache.path();
    cddb.SetOptions(o);
    QSignalSpy done(&cddb, &CDDBControl::LookupFinished);
    ASSERT_TRUE(cddb.LookupDisc(toc));
    ASSERT_TRUE(done.wait(10000));
    ASSERT_EQ(done.last().at(0).toInt(), CDDBControl::One) << done.last().at(2).toString().toStdString();
    auto discs = done.last().at(1).value<QVector<CDDBControl::CddbDisc>>();
    ASSERT_EQ(discs.size(), 1);
    EXPECT_EQ(discs[0].Artist, "Test Artist");
    EXPECT_EQ(discs[0].Title, "Test Album");
    EXPECT_EQ(discs[0].Year, "2001");
    ASSERT_EQ(discs[0].Tracks.size(), 3);
    EXPECT_EQ(discs[0].Tracks[1].Title, "Two");
    EXPECT_EQ(discs[0].Tracks[1].Artist, "Guest");
    EXPECT_EQ(discs[0].Tracks[0].Artist, "Test Artist");
    EXPECT_EQ(server.reads, 1);

    // Offline, with the server gone: the same disc comes from the cache.
    server.stop();
    o.OfflineMode = true;
    cddb.SetOptions(o);
    ASSERT_TRUE(cddb.LookupDisc(toc));
    ASSERT_TRUE(done.wait(10000));
    ASSERT_EQ(done.last().at(0).toInt(), CDDBControl::One);
    discs = done.last().at(1).value<QVector<CDDBControl::CddbDisc>>();
    EXPECT_EQ(discs[0].Tracks[2].Title, "Three");

    // A disc the cache does not hold: no match offline; after a flush, the known one neither.
    ASSERT_TRUE(cddb.LookupDisc(CDDBControl::Toc{{150, 9000}, 200}));
    ASSERT_TRUE(done.wait(10000));
    EXPECT_EQ(done.last().at(0).toInt(), CDDBControl::NoMatch);
    EXPECT_TRUE(cddb.FlushCache());
    ASSERT_TRUE(cddb.LookupDisc(toc));
    ASSERT_TRUE(done.wait(10000));
    EXPECT_EQ(done.last().at(0).toInt(), CDDBControl::NoMatch);
}
