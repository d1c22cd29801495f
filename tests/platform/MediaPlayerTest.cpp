/*
 * Runs the media player on clips made on the spot and checks opening, playing, seeking, failing,
 * link lists, video drawing, volume and output to a file. Most tests attach an event log to a new
 * player, name a clip, then turn the Qt event loop until an expected event is logged and compare
 * the player's state. The log has to be attached before the clip is named, because some events are
 * raised inside that call. The format suite takes one such path through each media type, and a
 * counting sink registered with GStreamer shows whether playbin was left to choose a video output.
 */
#include "platform/MediaPlayer.h"
#include "platform/WavInfo.h"

#include "platform/ui/MediaPlayerView.h"
#include "support/MediaFixtures.h"
#include "support/TestEnvironment.h"

#include <QFile>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>

#include <gst/base/gstbasesink.h>
#include <gtest/gtest.h>

#include <atomic>
#include <functional>

using namespace sonarch;
using namespace sonarch::test;

namespace {

// Built once on first use and shared, so tests must only read it. Tests further down rely on its 2
// seconds, its 160 by 120 picture, its three texts and a red centre.
const QString& videoClip() {
    static const QString path = [] {
        const QString p = freshFolder(QStringLiteral("fixture")) + QStringLiteral("/clip.wmv");
        ClipOptions options;
        options.seconds = 2.0;
        options.title = QStringLiteral("Clip Title");
        options.author = QStringLiteral("Clip Author");
        options.copyright = QStringLiteral("Clip Copyright");
        EXPECT_TRUE(makeClip(p, options));
        return p;
    }();
    return path;
}

// The counter gives each clip its own name, song0.wma, song1.wma and so on, so the player sees a
// different file on each call even inside one test.
QString audioClip(double seconds, const QString& title = {}) {
    static int counter = 0;
    const QString path = freshFolder(QStringLiteral("wma")) + QStringLiteral("/song%1.wma").arg(counter++);
    ClipOptions options;
    options.seconds = seconds;
    options.video = false;
    options.title = title;
    EXPECT_TRUE(makeClip(path, options));
    return path;
}

// The player's events as text, in the order they came.
struct EventLog {
    QStringList events;
    explicit EventLog(MediaPlayer& player) {
        QObject::connect(&player, &MediaPlayer::ReadyStateChange,
                         [this](int s) { events << QStringLiteral("ready %1").arg(s); });
        QObject::connect(&player, &MediaPlayer::PlayStateChange,
                         [this](int o, int n) { events << QStringLiteral("play %1>%2").arg(o).arg(n); });
        QObject::connect(&player, &MediaPlayer::EndOfStream,
                         [this](int) { events << QStringLiteral("end"); });
        QObject::connect(&player, &MediaPlayer::MediaError, [this] { events << QStringLiteral("error"); });
    }
    // Also true for an event already logged. A test that waits for a repeat has to clear the list
    // or count the entries.
    bool waitFor(const QString& event, int ms = 5000) {
        return QTest::qWaitFor([&] { return events.contains(event); }, ms);
    }
};

// Opening by file name finishes inside the call: length, size and tags can be read before the
// event loop has run. ReadyState already says Complete then, while the matching event is still to
// come.
TEST(MediaPlayer, LocalClipIsOpenWhenTheCallReturnsAndReadyComesAfter) {
    MediaPlayer player;
    EventLog log(player);
    player.setFileName(videoClip());
    EXPECT_NEAR(player.Duration(), 2.0, 0.1);
    EXPECT_EQ(player.ImageSourceWidth(), 160);
    EXPECT_EQ(player.ImageSourceHeight(), 120);
    EXPECT_EQ(player.GetMediaInfoString(MediaPlayer::ClipTitle), QStringLiteral("Clip Title"));
    EXPECT_EQ(player.GetMediaInfoString(MediaPlayer::ClipAuthor), QStringLiteral("Clip Author"));
    EXPECT_EQ(player.GetMediaInfoString(MediaPlayer::ClipCopyright), QStringLiteral("Clip Copyright"));
    EXPECT_EQ(player.GetMediaInfoString(MediaPlayer::ShowTitle), QStringLiteral("Clip Title"));
    EXPECT_GT(player.Bandwidth(), 1000);
    EXPECT_EQ(player.ReadyState(), MediaPlayer::Complete);
    EXPECT_EQ(player.PlayState(), MediaPlayer::Stopped);
    EXPECT_FALSE(log.events.contains(QStringLiteral("ready 4")))
        << "the ready event waits for the event loop";
    EXPECT_TRUE(log.waitFor(QStringLiteral("ready 4")));
    EXPECT_FALSE(log.events.contains(QStringLiteral("play 0>2"))) << "opening does not play";
}

// The start of a song: OpenMedia returns before a local clip has opened, Play then starts the
// sound as soon as it has, and the events come in the same order as after FileName. The same
// clip, open and stopped at its start, is not opened again.
TEST(MediaPlayer, OpenMediaOpensALocalClipInTheBackgroundAndPlaysItWhenReady) {
    MediaPlayer player;
    EventLog log(player);
    const QString clip = audioClip(1.0);
    player.OpenMedia(clip);
    EXPECT_EQ(player.ReadyState(), MediaPlayer::Loading);
    // The request is kept until the opening is done, so no handler for the ready event is needed.
    player.Play();
    ASSERT_TRUE(log.waitFor(QStringLiteral("play 0>2")));
    EXPECT_NEAR(player.Duration(), 1.0, 0.1);
    ASSERT_TRUE(log.waitFor(QStringLiteral("end")));
    // Gives stray late events time to arrive, so the exact comparison also shows that nothing
    // follows the end.
    QTest::qWait(100);
    EXPECT_EQ(log.events,
              (QStringList{QStringLiteral("ready 1"), QStringLiteral("ready 4"), QStringLiteral("play 0>2"),
                           QStringLiteral("play 2>0"), QStringLiteral("end")}));

    // Opened again while it waits at its start: only the ready event, and it plays again.
    log.events.clear();
    player.OpenMedia(clip);
    EXPECT_EQ(player.ReadyState(), MediaPlayer::Complete);
    ASSERT_TRUE(log.waitFor(QStringLiteral("ready 4")));
    player.Play();
    ASSERT_TRUE(log.waitFor(QStringLiteral("end")));
    // A fresh opening would have logged "ready 1" first.
    EXPECT_EQ(log.events.first(), QStringLiteral("ready 4"));

    // A file that is not there still fails from inside the call.
    log.events.clear();
    // Nothing runs the event loop between this call and the checks, so the error must have been
    // raised inside it.
    player.OpenMedia(freshFolder() + QStringLiteral("/gone.wav"));
    EXPECT_TRUE(log.events.contains(QStringLiteral("error")));
    EXPECT_EQ(player.ErrorCode(), MediaPlayer::kErrorNotFound);
}

TEST(MediaPlayer, PlaysToTheEndThenReportsStoppedAndEndOfStream) {
    MediaPlayer player;
    EventLog log(player);
    // Connected after the log, whose slot therefore runs first. With the order reversed, "play
    // 0>2" could stand before "ready 4" and break the list below.
    QObject::connect(&player, &MediaPlayer::ReadyStateChange, [&](int state) {
        if (state == MediaPlayer::Complete)
            player.Play();
    });
    player.setFileName(audioClip(1.0));
    ASSERT_TRUE(log.waitFor(QStringLiteral("play 0>2")));
    QTest::qWait(400);
    EXPECT_GT(player.CurrentPosition(), 0.2);
    ASSERT_TRUE(log.waitFor(QStringLiteral("end")));
    QTest::qWait(100);
    EXPECT_EQ(log.events,
              (QStringList{QStringLiteral("ready 1"), QStringLiteral("ready 4"), QStringLiteral("play 0>2"),
                           QStringLiteral("play 2>0"), QStringLiteral("end")}));
    EXPECT_EQ(player.PlayState(), MediaPlayer::Stopped);
    EXPECT_NEAR(player.Duration(), 1.0, 0.1) << "the clip stays open after its end";
}

TEST(MediaPlayer, PauseHoldsAndStopReturnsToTheStartWithoutEndOfStream) {
    MediaPlayer player;
    EventLog log(player);
    player.setFileName(audioClip(3.0));
    player.Play();
    ASSERT_TRUE(log.waitFor(QStringLiteral("play 0>2")));
    QTest::qWait(500);
    player.Pause();
    EXPECT_EQ(player.PlayState(), MediaPlayer::Paused);
    // A clock that kept running would gain about 0.3 seconds in the wait below, six times the 0.05
    // allowed.
    const double held = player.CurrentPosition();
    EXPECT_GT(held, 0.3);
    QTest::qWait(300);
    EXPECT_NEAR(player.CurrentPosition(), held, 0.05);

    player.Play();
    player.Stop();
    ASSERT_TRUE(log.waitFor(QStringLiteral("play 2>0")));
    EXPECT_LT(player.CurrentPosition(), 0.05);
    QTest::qWait(200);
    EXPECT_FALSE(log.events.contains(QStringLiteral("end")));

    // The clip lasts 3.0 seconds, so 0.5 remain after the seek and the end comes within the 2
    // second limit. Played from the start it would come too late.
    player.setCurrentPosition(2.5);
    player.Play();
    EXPECT_TRUE(log.waitFor(QStringLiteral("end"), 2000)) << "a seek moves the clip on";
}

// Both failures are checked straight after the call with no turn of the event loop, and exactly
// one error is expected. A path that is not there and content that is not media get different
// codes.
TEST(MediaPlayer, OpenFailuresRaiseMediaErrorFromInsideTheCall) {
    const QString folder = freshFolder();
    const QString text = folder + QStringLiteral("/notes.wmv");
    QFile file(text);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(4000, 'x'));
    file.close();

    struct Case {
        const char* name;
        QString path;
        long code;
    } cases[] = {
        {"missing file", folder + QStringLiteral("/missing.wma"), MediaPlayer::kErrorNotFound},
        {"not media", text, MediaPlayer::kErrorFailed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MediaPlayer player;
        QSignalSpy errors(&player, &MediaPlayer::MediaError);
        player.setFileName(c.path);
        EXPECT_EQ(errors.count(), 1);
        EXPECT_EQ(player.ErrorCode(), c.code);
        EXPECT_FALSE(player.ErrorDescription().isEmpty());
        EXPECT_EQ(player.Duration(), 0.0);
        EXPECT_EQ(player.PlayState(), MediaPlayer::Stopped);
    }
}

TEST(MediaPlayer, LongStreamLinkFilesAreReadAndOnlyAnOversizedOneIsRefusedAsSuch) {
    const QString folder = freshFolder();
    // Ten thousand entries, about a megabyte: read as a link, not taken for a text file.
    QByteArray asx = "<ASX version=\"3.0\">\r\n";
    // At about 143 bytes an entry the list comes to some 1.43 million bytes, past the 1048576
    // asserted below.
    for (int i = 0; i < 10000; ++i)
        asx += "<ENTRY><TITLE>Station " + QByteArray::number(i) +
               "</TITLE><REF HREF=\"http://127.0.0.1:1/stream" + QByteArray::number(i) +
               "\"/><ABSTRACT>An entry of a long list of stations</ABSTRACT></ENTRY>\r\n";
    asx += "</ASX>\r\n";
    ASSERT_GT(asx.size(), 1024 * 1024);
    const QString longLink = folder + QStringLiteral("/long.asx");
    QFile file(longLink);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(asx);
    file.close();
    {
        MediaPlayer player;
        QSignalSpy errors(&player, &MediaPlayer::MediaError);
        player.setFileName(longLink);
        // The list is read inside the call, so its count and first title are there although no
        // station has answered.
        EXPECT_EQ(player.EntryCount(), 10000);
        EXPECT_EQ(player.GetMediaInfoString(MediaPlayer::ClipTitle), QStringLiteral("Station 0"));
        player.MediaCancel();
    }
    // Beyond what the program reads: a message that says so.
    const QString hugeLink = folder + QStringLiteral("/huge.asx");
    QFile huge(hugeLink);
    ASSERT_TRUE(huge.open(QIODevice::WriteOnly));
    // Leaves out the last 8 bytes, the closing tag with its line end, so that more text can follow
    // before the tag is written at the end.
    huge.write(asx.left(asx.size() - 8));
    // Stops at the first size above the limit, so the file passes it by no more than one block of
    // the list.
    while (huge.size() <= StreamLinkPlaylist::kMaxFileBytes)
        huge.write(asx.mid(22, asx.size() - 30));
    huge.write("</ASX>\r\n");
    huge.close();
    MediaPlayer player;
    QSignalSpy errors(&player, &MediaPlayer::MediaError);
    player.setFileName(hugeLink);
    ASSERT_EQ(errors.count(), 1);
    EXPECT_TRUE(player.ErrorDescription().contains(QStringLiteral("too large")))
        << player.ErrorDescription().toStdString();
    EXPECT_TRUE(player.ErrorDescription().contains(hugeLink));
    EXPECT_FALSE(player.ErrorDescription().contains(QStringLiteral("text file")));
}

TEST(MediaPlayer, StreamLinkPlaysItsEntriesInTurnAndTriesAlternatives) {
    const QString folder = freshFolder(QStringLiteral("link"));
    QFile::copy(audioClip(0.6, QStringLiteral("From tags")), folder + QStringLiteral("/one.wma"));
    QFile::copy(audioClip(0.6), folder + QStringLiteral("/two.wma"));
    const QString link = folder + QStringLiteral("/show.asx");
    QFile file(link);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(R"(<asx version="3.0"><title>The Show</title><moreinfo href="http://show.example/"/>
        <entry><ref href="missing.wma"/><ref href="one.wma"/><moreinfo href="http://show.example/one"/></entry>
        <entry><title>Second</title><ref href="two.wma"/></entry></asx>)");
    file.close();

    MediaPlayer player;
    EventLog log(player);
    player.setFileName(link);
    // The first entry's missing.wma is passed over for one.wma without an error, since an
    // alternative remained.
    EXPECT_TRUE(log.events.isEmpty() || !log.events.contains(QStringLiteral("error")));
    EXPECT_EQ(player.EntryCount(), 2);
    EXPECT_TRUE(player.HasMultipleEntries());
    EXPECT_EQ(player.CurrentEntry(), 1);
    EXPECT_EQ(player.GetMediaInfoString(MediaPlayer::ShowTitle), QStringLiteral("The Show"));
    // The first entry has no title of its own, so the clip's tag fills in. The second brings its
    // own, as its file was made without one.
    EXPECT_EQ(player.GetMediaInfoString(MediaPlayer::ClipTitle), QStringLiteral("From tags"));
    EXPECT_TRUE(player.GetMediaInfoString(MediaPlayer::ClipFileName).endsWith(QStringLiteral("/one.wma")));
    EXPECT_EQ(player.GetMoreInfoLink(MediaPlayer::ShowMoreInfo), QStringLiteral("http://show.example/"));
    EXPECT_EQ(player.GetMoreInfoLink(MediaPlayer::ClipMoreInfo), QStringLiteral("http://show.example/one"));

    player.Play();
    ASSERT_TRUE(QTest::qWaitFor([&] { return player.CurrentEntry() == 2; }, 3000));
    EXPECT_EQ(player.GetMediaInfoString(MediaPlayer::ClipTitle), QStringLiteral("Second"));
    ASSERT_TRUE(log.waitFor(QStringLiteral("end")));
    EXPECT_EQ(log.events.count(QStringLiteral("end")), 1) << "the end is reported once, after the last entry";
    EXPECT_FALSE(log.events.contains(QStringLiteral("error")));
}

TEST(MediaPlayer, VideoShowsInItsViewPlacedByTwips) {
    MediaPlayer player;
    QWidget panel;
    panel.resize(400, 300);
    MediaPlayerView view(&player, &panel);
    player.setLeft(150);
    player.setTop(300);
    player.setWidth(3000);
    player.setHeight(2250);
    // At 15 twips to a pixel, 150 / 15 = 10, 300 / 15 = 20, 3000 / 15 = 200 and 2250 / 15 = 150.
    EXPECT_EQ(view.geometry(), QRect(10, 20, 200, 150));

    // Made before the clip is opened, as the first picture may arrive inside the call; that is why
    // the count is looked at before waiting.
    QSignalSpy frames(&player, &MediaPlayer::videoFrameChanged);
    player.setFileName(videoClip()); // the opened clip's first picture arrives without playing
    ASSERT_TRUE(frames.count() > 0 || frames.wait(2000));
    // Half of 200 by 150, the middle of the view. The colour bounds are loose because encoding and
    // colour conversion can shift the red a little.
    const QColor centre = view.grab().toImage().pixelColor(100, 75);
    EXPECT_GT(centre.red(), 200);
    EXPECT_LT(centre.green(), 60);
    EXPECT_LT(centre.blue(), 60);

    player.setFileName(QString());
    EXPECT_TRUE(player.videoFrame().isNull());
    EXPECT_EQ(view.grab().toImage().pixelColor(100, 75), QColor(Qt::black));
}

// Every type the media player is given opens, reports ready and plays to its end.
struct FormatCase {
    const char* name;
    const char* suffix;
    bool video;
    std::function<bool(const QString&)> make;
};

void PrintTo(const FormatCase& c, std::ostream* out) {
    *out << c.name;
}

bool midiSynthesizerPresent() {
    for (const char* name : {"fluiddec", "wildmididec"})
        if (GstElementFactory* factory = gst_element_factory_find(name)) {
            gst_object_unref(factory);
            return true;
        }
    return false;
}

// The arguments are captured by value, as the lambda is stored in a FormatCase and runs long after
// this call has returned.
auto ffmpegClip(bool video, QStringList codecArguments) {
    return [video, codecArguments](const QString& path) {
        return encodeWithFfmpeg(path, 0.5, video, codecArguments);
    };
}

class MediaPlayerFormat : public ::testing::TestWithParam<FormatCase> {};

TEST_P(MediaPlayerFormat, OpensReportsReadyAndPlaysToTheEnd) {
    const FormatCase& c = GetParam();
    if (QLatin1String(c.suffix) == QLatin1String("mid") && !midiSynthesizerPresent())
        GTEST_SKIP() << "no MIDI synthesizer (fluiddec with a General MIDI soundfont, or wildmidi)";
    const QString path = freshFolder(QStringLiteral("format")) + QStringLiteral("/clip.") + c.suffix;
    ASSERT_TRUE(c.make(path));

    MediaPlayer player;
    EventLog log(player);
    player.setFileName(path);
    ASSERT_TRUE(log.waitFor(QStringLiteral("ready 4"))) << log.events.join(u',').toStdString();
    // Encoders may pad to whole frames, so the length is allowed to be off by 0.15 seconds.
    EXPECT_NEAR(player.Duration(), 0.5, 0.15);
    EXPECT_EQ(player.ImageSourceHeight() > 0, c.video);
    player.Play();
    ASSERT_TRUE(log.waitFor(QStringLiteral("end"))) << log.events.join(u',').toStdString();
    EXPECT_FALSE(log.events.contains(QStringLiteral("error")));
    EXPECT_EQ(player.PlayState(), MediaPlayer::Stopped);
}

INSTANTIATE_TEST_SUITE_P(
    Types, MediaPlayerFormat,
    ::testing::Values(
        FormatCase{"WAV", "wav", false, [](const QString& p) { return writeWav(p, tone(0.5)); }},
        FormatCase{"MP3", "mp3", false, [](const QString& p) { return encodeMp3(tone(0.5), p); }},
        FormatCase{"WMA", "wma", false,
                   [](const QString& p) {
                       return makeClip(p, ClipOptions{0.5, false, 160, 120, {}, {}, {}});
                   }},
        FormatCase{"WMV", "wmv", true,
                   [](const QString& p) {
                       return makeClip(p, ClipOptions{0.5, true, 160, 120, {}, {}, {}});
                   }},
        FormatCase{"AVI", "avi", true,
                   ffmpegClip(true, {"-c:v", "mpeg4", "-c:a", "libmp3lame", "-f", "avi"})},
        FormatCase{"MPEG", "mpg", true,
                   ffmpegClip(true, {"-c:v", "mpeg1video", "-c:a", "mp2", "-f", "mpeg"})},
        FormatCase{"MOV", "mov", true, ffmpegClip(true, {"-c:v", "mpeg4", "-c:a", "aac", "-f", "mov"})},
        FormatCase{"AIFF", "aif", false, ffmpegClip(false, {"-c:a", "pcm_s16be", "-f", "aiff"})},
        FormatCase{"AU", "au", false, ffmpegClip(false, {"-c:a", "pcm_s16be", "-f", "au"})},
        FormatCase{"MIDI", "mid", false,
                   [](const QString& p) {
                       // The file closes when the lambda returns, so the note is on disk before
                       // the player opens it.
                       QFile file(p);
                       return file.open(QIODevice::WriteOnly) && file.write(midiNote(0.5)) > 0;
                   }}),
    [](const auto& info) { return std::string(info.param.name); });

// A video sink that ranks above every system sink and counts how often it is made: a playbin
// left to choose its own video output would pick it. Some system sinks (dfbvideosink) crash
// without a display, so the media player must never let playbin choose.
std::atomic<int> trapSinksMade{0};

// GObject casts between the two structs, so the parent must stay the first member; the class
// struct below follows the same rule.
struct TrapVideoSink {
    GstBaseSink parent;
};
struct TrapVideoSinkClass {
    GstBaseSinkClass parentClass;
};
// Declares the two init functions that follow as static and defines trap_video_sink_get_type,
// which registers the type on its first call.
G_DEFINE_TYPE(TrapVideoSink, trap_video_sink, GST_TYPE_BASE_SINK)

void trap_video_sink_class_init(TrapVideoSinkClass* klass) {
    static GstStaticPadTemplate sink =
        GST_STATIC_PAD_TEMPLATE("sink", GST_PAD_SINK, GST_PAD_ALWAYS, GST_STATIC_CAPS("video/x-raw"));
    gst_element_class_add_static_pad_template(GST_ELEMENT_CLASS(klass), &sink);
    // "Sink/Video" is the class that marks a video output; together with the raw video caps and
    // the rank it makes the trap a candidate for playbin.
    gst_element_class_set_static_metadata(GST_ELEMENT_CLASS(klass), "Trap video sink", "Sink/Video",
                                          "Counts how often playbin picks a system video sink", "Sonarch");
}

// Runs for each instance made, so the count rises even if no frame arrives. It is atomic because
// playbin may build its sinks on a streaming thread.
void trap_video_sink_init(TrapVideoSink*) {
    ++trapSinksMade;
}

TEST(MediaPlayer, VideoNeverGoesToASinkPlaybinPicksItself) {
    // Static, so a repeated run in one process registers once. GST_RANK_PRIMARY is 256, which
    // makes the rank 1256.
    static const bool registered = gst_element_register(nullptr, "sonarchtrapvideosink",
                                                        GST_RANK_PRIMARY + 1000, trap_video_sink_get_type());
    ASSERT_TRUE(registered);

    // The trap works: a playbin without a video sink of its own makes one.
    trapSinksMade = 0;
    GstElement* bare = gst_element_factory_make("playbin", nullptr);
    const QByteArray uri = QUrl::fromLocalFile(videoClip()).toEncoded();
    g_object_set(bare, "uri", uri.constData(), "audio-sink", gst_element_factory_make("fakesink", nullptr),
                 nullptr);
    // Paused is enough, since playbin picks its sinks while it prepares the first frame. The
    // change may run on in the background, so the next call waits up to 5 seconds for it.
    gst_element_set_state(bare, GST_STATE_PAUSED);
    gst_element_get_state(bare, nullptr, nullptr, 5 * GST_SECOND);
    // An element has to be back in the null state before its last reference goes.
    gst_element_set_state(bare, GST_STATE_NULL);
    gst_object_unref(bare);
    ASSERT_GT(trapSinksMade.load(), 0);

    trapSinksMade = 0;
    MediaPlayer player;
    EventLog log(player);
    player.setFileName(videoClip());
    player.Play();
    ASSERT_TRUE(log.waitFor(QStringLiteral("end")));
    player.setFileName(audioClip(0.3));
    player.Play();
    // The first clip's "end" is still in the log, so waitFor would return at once; the count of 2
    // needs the second one.
    ASSERT_TRUE(QTest::qWaitFor([&] { return log.events.count(QStringLiteral("end")) == 2; }, 5000));
    EXPECT_EQ(trapSinksMade.load(), 0);
}

TEST(MediaPlayer, VolumeIsHeldWithinItsRange) {
    MediaPlayer player;
    // The range runs from -10000 to 0: -600 is kept, 250 comes down to 0 and -20000 comes up to
    // -10000.
    for (auto [given, held] : {std::pair{-600, -600}, std::pair{250, 0}, std::pair{-20000, -10000}}) {
        player.setVolume(given);
        EXPECT_EQ(player.Volume(), held);
    }
}

} // namespace

TEST(MediaPlayer, AnOutputThatWritesAFileKeepsTheWholeSongAfterItsEndAndAStop) {
    const QString out = freshFolder(QStringLiteral("sink")) + QStringLiteral("/out.wav");
    // Set before the player is made. By default filesink empties its file when it starts, so a
    // pipeline restarted after the end would lose the song.
    ScopedEnv sink("SONARCH_AUDIO_SINK", ("wavenc ! filesink location=" + out).toLocal8Bit());
    {
        MediaPlayer player;
        EventLog log(player);
        QObject::connect(&player, &MediaPlayer::ReadyStateChange, [&](int state) {
            if (state == MediaPlayer::Complete)
                player.Play();
        });
        player.setFileName(audioClip(1.0));
        ASSERT_TRUE(log.waitFor(QStringLiteral("end")));
        // The ended clip counts as at its start, and Stop keeps it there.
        EXPECT_EQ(player.CurrentPosition(), 0.0);
        player.Stop();
    } // the output's file is closed with the player
    WavInfo written;
    ASSERT_TRUE(readWavInfo(out, written)) << QFileInfo(out).size();
    // Guards the division below. At 44100 samples a second, 44100 frames give 1.0, and the 0.1
    // leaves room for padding by the codec.
    ASSERT_GT(written.sampleRate, 0);
    EXPECT_NEAR(double(written.frames()) / written.sampleRate, 1.0, 0.1);
}
