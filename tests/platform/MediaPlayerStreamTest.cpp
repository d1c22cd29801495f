// The media player on network streams, against a station served from this process on 127.0.0.1.
#include "platform/MediaPlayer.h"

#include "platform/Mp3FrameIndex.h"
#include "platform/SettingsStore.h"
#include "support/LoopbackStreamServer.h"
#include "support/MediaFixtures.h"
#include "support/TestEnvironment.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using namespace sonarch;
using namespace sonarch::test;

namespace {

// Two seconds of CBR MP3 frames without the Xing frame, so nothing in the stream tells its
// length: repeated without end they sound like a station.
const QByteArray& stationAudio() {
    // The fixture is built on the first call and kept for the process. A failed step yields an
    // empty array, and later calls get that same empty array without a second try.
    static const QByteArray bytes = [] {
        const QString path = freshFolder(QStringLiteral("station")) + QStringLiteral("/loop.mp3");
        EXPECT_TRUE(encodeMp3(tone(2.0), path));
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return QByteArray();
        const QByteArray all = file.readAll();
        const auto index = Mp3FrameIndex::scan(all);
        if (!index || index->frameCount() == 0)
            return QByteArray();
        const auto& last = index->frame(index->frameCount() - 1);
        const qint64 first = index->frame(0).offset;
        // Repeating the bytes must join the last frame straight onto the first. With a first
        // offset of 400 and a last frame of 418 bytes at 32000, the cut takes 32000 + 418 - 400 =
        // 32018 bytes.
        return all.mid(first, last.offset + last.size - first);
    }();
    return bytes;
}

// Records the player's signals as text in arrival order. The lambdas hold this object's address,
// so it must not be copied or moved once made, and it has to exist before an address is opened or
// early events go unrecorded.
struct StreamEvents {
    QStringList events;
    explicit StreamEvents(MediaPlayer& player) {
        QObject::connect(&player, &MediaPlayer::ReadyStateChange,
                         [this](int s) { events << QStringLiteral("ready %1").arg(s); });
        QObject::connect(&player, &MediaPlayer::PlayStateChange,
                         [this](int o, int n) { events << QStringLiteral("play %1>%2").arg(o).arg(n); });
        QObject::connect(&player, &MediaPlayer::BufferingChange, [this](bool on) {
            events << (on ? QStringLiteral("buffering") : QStringLiteral("buffered"));
        });
        QObject::connect(&player, &MediaPlayer::EndOfStream,
                         [this](int) { events << QStringLiteral("end"); });
        QObject::connect(&player, &MediaPlayer::MediaError, [this] { events << QStringLiteral("error"); });
    }
    // Runs the event loop until the event is in the list or the time is up. An event logged
    // earlier counts too, so the call returns at once for it and cannot tell a second occurrence
    // from the first.
    bool waitFor(const QString& event, int ms = 8000) {
        return QTest::qWaitFor([&] { return events.contains(event); }, ms);
    }
    QString text() const { return events.join(u','); }
};

struct TransportCase {
    const char* name;
    bool chunked;
};

void PrintTo(const TransportCase& c, std::ostream* out) {
    *out << c.name;
}

class MediaPlayerStream : public ::testing::TestWithParam<TransportCase> {};

TEST_P(MediaPlayerStream, LiveStationPlaysWithoutLengthStopsAndConnectsAgain) {
    LoopbackStreamServer::Options options;
    options.chunked = GetParam().chunked;
    options.stationName = "Loopback FM";
    options.streamTitle = "Now Playing";
    options.streamUrl = "http://station.example/";
    LoopbackStreamServer station(stationAudio(), options);
    ASSERT_TRUE(station.start());

    MediaPlayer player;
    StreamEvents log(player);
    // Connected after the log, so "ready 4" is recorded before Play can add events of its own.
    QObject::connect(&player, &MediaPlayer::ReadyStateChange, [&](int state) {
        if (state == MediaPlayer::Complete)
            player.Play();
    });
    player.setFileName(station.url().toString());
    EXPECT_TRUE(log.events.isEmpty()) << "a network address opens in the background";
    ASSERT_TRUE(log.waitFor(QStringLiteral("ready 4"))) << log.text().toStdString();
    ASSERT_TRUE(log.waitFor(QStringLiteral("play 0>2"))) << log.text().toStdString();
    ASSERT_TRUE(QTest::qWaitFor([&] { return player.CurrentPosition() > 0.5; }, 5000));
    EXPECT_EQ(player.Duration(), 0.0) << "a station has no length";
    EXPECT_EQ(player.PlayState(), MediaPlayer::Playing);
    EXPECT_EQ(player.OpenState(), MediaPlayer::Open);
    EXPECT_EQ(player.BufferingProgress(), 100);
    // Buffering may not happen at all; indexOf then gives -1 and the check is skipped. Otherwise
    // the search for the end begins at the start's index, so an earlier "buffered" cannot satisfy
    // it.
    const qsizetype buffering = log.events.indexOf(QStringLiteral("buffering"));
    if (buffering >= 0) {
        EXPECT_GT(log.events.indexOf(QStringLiteral("buffered"), buffering), buffering)
            << "a buffering start is followed by its end: " << log.text().toStdString();
    }
    // The loop is taken as 128 kbit/s: 16000 bytes a second times 8 is 128000, inside both bounds.
    EXPECT_GT(player.Bandwidth(), 100000);
    EXPECT_LT(player.Bandwidth(), 200000);
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return player.GetMediaInfoString(MediaPlayer::ClipTitle) == QStringLiteral("Now Playing"); },
        3000));
    EXPECT_EQ(player.GetMediaInfoString(MediaPlayer::ClipAuthor), QStringLiteral("Loopback FM"));
    EXPECT_EQ(player.ClipLink(), QStringLiteral("http://station.example/"));

    player.Stop();
    EXPECT_EQ(player.PlayState(), MediaPlayer::Stopped);
    // Closing the connection may need turns of the event loop, while the state above is Stopped as
    // soon as the call returns.
    EXPECT_TRUE(QTest::qWaitFor([&] { return station.connectionsOpen() == 0; }, 3000))
        << "a stopped stream stops downloading";
    EXPECT_FALSE(log.events.contains(QStringLiteral("end")));
    EXPECT_FALSE(log.events.contains(QStringLiteral("error"))) << log.text().toStdString();

    player.Play();
    // The count covers the server's whole life: one connection for the opening and one for this
    // Play. A player that resumed its old connection would leave it at 1.
    EXPECT_TRUE(QTest::qWaitFor([&] { return station.connectionsAccepted() == 2; }, 3000))
        << "Play after Stop connects again: " << log.text().toStdString();
    EXPECT_TRUE(QTest::qWaitFor([&] { return player.CurrentPosition() > 0.2; }, 5000));
    EXPECT_EQ(player.PlayState(), MediaPlayer::Playing);
}

// The instantiated cases form a suite with the prefix Transports/, which keeps them apart from the
// plain TEST cases of the same name.
INSTANTIATE_TEST_SUITE_P(Transports, MediaPlayerStream,
                         ::testing::Values(TransportCase{"UnknownLength", false},
                                           TransportCase{"Chunked", true}),
                         [](const auto& info) { return std::string(info.param.name); });

// A connection closed by the station is an ordinary end and not an error, and the length stays 0
// even though the stream turned out to be finite.
TEST(MediaPlayerStream, StationThatHangsUpEndsTheStream) {
    LoopbackStreamServer::Options options;
    options.stopAfterBytes = 16000; // one second at 128 kbit/s
    LoopbackStreamServer station(stationAudio(), options);
    ASSERT_TRUE(station.start());

    MediaPlayer player;
    StreamEvents log(player);
    player.setFileName(station.url().toString());
    // Play comes before the stream is open, so the player has to remember the request and start
    // once it can.
    player.Play();
    ASSERT_TRUE(log.waitFor(QStringLiteral("end"))) << log.text().toStdString();
    EXPECT_FALSE(log.events.contains(QStringLiteral("error")));
    EXPECT_EQ(player.PlayState(), MediaPlayer::Stopped);
    EXPECT_EQ(player.Duration(), 0.0);
    EXPECT_GE(player.CurrentPosition(), 0.0);
}

TEST(MediaPlayerStream, AddressThatRefusesRaisesNotFound) {
    LoopbackStreamServer station(stationAudio(), {});
    ASSERT_TRUE(station.start());
    // Starting the server first yields an address with a real port, which is kept for use after
    // the server has let go of it.
    const QUrl gone = station.url();
    station.stop(); // the port now refuses connections

    MediaPlayer player;
    StreamEvents log(player);
    player.setFileName(gone.toString());
    player.Play();
    ASSERT_TRUE(log.waitFor(QStringLiteral("error"))) << log.text().toStdString();
    EXPECT_EQ(player.ErrorCode(), MediaPlayer::kErrorNotFound) << player.ErrorDescription().toStdString();
    EXPECT_FALSE(player.ErrorDescription().isEmpty());
    EXPECT_EQ(player.PlayState(), MediaPlayer::Stopped);
    EXPECT_EQ(player.Duration(), 0.0);
}

TEST(MediaPlayerStream, AnAddressNamedLikeAPlaylistThatSendsAudioPlaysAsTheStream) {
    LoopbackStreamServer::Options options;
    options.lifetimeMs = 30000;
    LoopbackStreamServer station(stationAudio(), options); // audio/mpeg
    ASSERT_TRUE(station.start());
    MediaPlayer player;
    StreamEvents log(player);
    // The .pls ending suggests a list, but the reply is audio, and what is sent decides: the
    // player opens it as a single entry.
    player.OpenMedia(station.url(QStringLiteral("/listen.pls")).toString());
    ASSERT_TRUE(log.waitFor(QStringLiteral("ready 4"), 10000)) << log.text().toStdString();
    player.Play();
    EXPECT_TRUE(QTest::qWaitFor([&] { return player.CurrentPosition() > 0.2; }, 10000))
        << log.text().toStdString();
    EXPECT_FALSE(log.events.contains(QStringLiteral("error"))) << player.ErrorDescription().toStdString();
    EXPECT_EQ(player.EntryCount(), 1);
    player.Stop();
}

TEST(MediaPlayerStream, APlaylistAddressThatGivesNoPlaylistSaysWhy) {
    const auto with = [](std::function<void(LoopbackStreamServer::Options&)> change) {
        LoopbackStreamServer::Options o;
        o.lifetimeMs = 60000;
        o.contentType = "text/plain";
        change(o);
        return o;
    };
    LoopbackStreamServer missing(stationAudio(), with([](auto& o) { o.status = 404; }));
    LoopbackStreamServer silent(stationAudio(), with([](auto& o) { o.answers = false; }));
    // Keeps the audio body under a text type, so the reader gets bytes without end until its size
    // limit stops it.
    LoopbackStreamServer endless(stationAudio(), with([](auto&) {}));
    // The text is 7 + 2 + 17 + 2 = 28 bytes, so the limit of 31 lets it through whole before the
    // connection closes.
    LoopbackStreamServer notes("#EXTM3U\r\n# nothing to play\r\n",
                               with([](auto& o) { o.stopAfterBytes = 31; }));
    for (LoopbackStreamServer* server : {&missing, &silent, &endless, &notes})
        ASSERT_TRUE(server->start());
    const struct {
        const char* name;
        QUrl address;
        // The endless case gets 30 seconds while the wait below ends after 25, so the timeout
        // cannot be what raises its error. The silent case needs the short 2 seconds to fail in
        // time.
        const char* timeout; // seconds
        long code;
        QString reason;
    } cases[] = {
        {"not found", missing.url(QStringLiteral("/list.m3u")), "2", MediaPlayer::kErrorNotFound,
         "HTTP 404 (Not Found)"},
        {"never answers", silent.url(QStringLiteral("/list.pls")), "2", MediaPlayer::kErrorFailed,
         "The stream did not answer within 2 seconds"},
        {"larger than a playlist", endless.url(QStringLiteral("/list.m3u")), "30", MediaPlayer::kErrorFailed,
         "The playlist is larger than 1024 KB"},
        {"names no stream", notes.url(QStringLiteral("/list.m3u")), "2", MediaPlayer::kErrorFailed,
         "The playlist names no stream"},
    };
    for (const auto& c : cases) {
        // Written before the player exists, so the opening works with this case's limit.
        ASSERT_TRUE(SettingsStore::setValue(QStringLiteral("Sonarch"), QStringLiteral("Radio"),
                                            QStringLiteral("StreamTimeout"), QLatin1String(c.timeout)));
        MediaPlayer player;
        StreamEvents log(player);
        player.OpenMedia(c.address.toString());
        ASSERT_TRUE(log.waitFor(QStringLiteral("error"), 25000))
            << c.name << ": " << log.text().toStdString();
        EXPECT_EQ(player.ErrorCode(), c.code) << c.name;
        EXPECT_EQ(player.ErrorDescription().toStdString(),
                  (c.reason + ": " + c.address.toString()).toStdString())
            << c.name;
        EXPECT_TRUE(player.ErrorFromNetwork()) << c.name;
        EXPECT_EQ(player.ReadyState(), MediaPlayer::Uninitialized) << c.name;
    }
}

} // namespace

namespace {

// Blank, zero, negative and unreadable values fall back to 15 seconds, and one above the range is
// held at its top: 99999 gives 3600. Spaces around a number are ignored, so " 30 " gives 30.
TEST(MediaPlayerStream, StreamTimeoutComesFromTheSettingWithinItsRange) {
    const struct {
        const char* value;
        int seconds;
    } cases[] = {{"", 15}, {"7", 7}, {" 30 ", 30}, {"0", 15}, {"-4", 15}, {"soon", 15}, {"99999", 3600}};
    for (const auto& c : cases) {
        ASSERT_TRUE(SettingsStore::setValue(QStringLiteral("Sonarch"), QStringLiteral("Radio"),
                                            QStringLiteral("StreamTimeout"), QString::fromLatin1(c.value)));
        EXPECT_EQ(MediaPlayer::streamTimeoutSeconds(), c.seconds) << c.value;
    }
}

} // namespace
