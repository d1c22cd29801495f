#include "platform/MediaPlayer.h"

#include "app/state/VolumeCurve.h"
#include "platform/AudioSinkBin.h"
#include "platform/GstSupport.h"
#include "platform/PipelineBus.h"
#include "platform/SettingsStore.h"
#include "platform/StreamFetch.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <gst/app/gstappsink.h>
#include <gst/base/gstbasesrc.h>
#include <gst/video/video.h>

#include <atomic>
#include <mutex>

namespace sonarch {

namespace {
// A local file opens within this time (a tenth of it is plenty for large video); each attempt
// blocks the caller for at most this long.
constexpr GstClockTime kLocalOpenTimeout = 3 * GST_SECOND;
constexpr int kLocalOpenAttempts = 2;
// How long a failed opening waits for the error that says why.
constexpr GstClockTime kFailureErrorWait = 2 * GST_SECOND;
const QString kUnknownError = QStringLiteral("An unknown error has occurred.");

bool isNotFound(GError* error) {
    return error && error->domain == GST_RESOURCE_ERROR &&
           (error->code == GST_RESOURCE_ERROR_NOT_FOUND || error->code == GST_RESOURCE_ERROR_OPEN_READ ||
            error->code == GST_RESOURCE_ERROR_OPEN_READ_WRITE);
}

// What was received is no audio the player can decode (a web page, a text, an unknown format).
bool isNoPlayableAudio(GError* error) {
    if (!error)
        return false;
    if (error->domain == GST_CORE_ERROR)
        return error->code == GST_CORE_ERROR_MISSING_PLUGIN;
    return error->domain == GST_STREAM_ERROR &&
           (error->code == GST_STREAM_ERROR_TYPE_NOT_FOUND || error->code == GST_STREAM_ERROR_WRONG_TYPE ||
            error->code == GST_STREAM_ERROR_CODEC_NOT_FOUND || error->code == GST_STREAM_ERROR_DECODE ||
            error->code == GST_STREAM_ERROR_DEMUX || error->code == GST_STREAM_ERROR_FORMAT);
}

// The HTTP status that the network source's details name ("Not Found (404), URL: ..."), or
// otherwise when they name none.
int httpStatus(const QString& details, int otherwise) {
    static const QRegularExpression status(QStringLiteral("\\(([1-5]\\d\\d)\\)"));
    const auto match = status.match(details);
    return match.hasMatch() ? match.captured(1).toInt() : otherwise;
}

// The network source's own time limit is switched off: the stall watch reports a silent stream,
// with its own words and the user's timeout. Left on, the source gives up first on a stream
// that stops sending, tries to resume it in the middle, and fails with "Server does not support
// seeking", which tells the user nothing.
void onSourceSetup(GstElement*, GstElement* source, gpointer) {
    if (g_object_class_find_property(G_OBJECT_GET_CLASS(source), "timeout"))
        g_object_set(source, "timeout", 0u, nullptr);
}
} // namespace

// The latest picture, filled on the streaming thread and read on the UI thread.
struct MediaPlayer::FrameStore : std::enable_shared_from_this<FrameStore> {
    std::mutex mutex;
    QImage image;
    std::atomic<bool> notifyPending{false};
    QPointer<MediaPlayer> owner;

    void store(GstSample* sample) {
        GstVideoInfo info;
        GstBuffer* buffer = gst_sample_get_buffer(sample);
        GstMapInfo map;
        if (!buffer || !gst_video_info_from_caps(&info, gst_sample_get_caps(sample)) ||
            !gst_buffer_map(buffer, &map, GST_MAP_READ))
            return;
        QImage image = QImage(map.data, GST_VIDEO_INFO_WIDTH(&info), GST_VIDEO_INFO_HEIGHT(&info),
                              GST_VIDEO_INFO_PLANE_STRIDE(&info, 0), QImage::Format_RGB32)
                           .copy();
        gst_buffer_unmap(buffer, &map);
        {
            std::lock_guard lock(mutex);
            this->image = std::move(image);
        }
        // One notification in flight at a time: a slow UI sees the newest picture, not a backlog.
        // The store may be replaced (another clip) before the call runs: it holds only a weak link.
        if (!notifyPending.exchange(true))
            QMetaObject::invokeMethod(
                owner.data(),
                [weak = weak_from_this(), guard = owner] {
                    const auto self = weak.lock();
                    if (!self)
                        return;
                    self->notifyPending = false;
                    if (guard)
                        Q_EMIT guard->videoFrameChanged();
                },
                Qt::QueuedConnection);
    }

    static GstFlowReturn onSample(GstAppSink* sink, gpointer self) {
        if (GstSample* sample = gst_app_sink_pull_sample(sink)) {
            static_cast<FrameStore*>(self)->store(sample);
            gst_sample_unref(sample);
        }
        return GST_FLOW_OK;
    }

    static GstFlowReturn onPreroll(GstAppSink* sink, gpointer self) {
        if (GstSample* sample = gst_app_sink_pull_preroll(sink)) {
            static_cast<FrameStore*>(self)->store(sample);
            gst_sample_unref(sample);
        }
        return GST_FLOW_OK;
    }
};

MediaPlayer::MediaPlayer(QObject* parent) : QObject(parent) {
    // A local file that has not opened in time is stuck (see openEntry): tried again once,
    // then reported.
    localOpenWatchdog_.setSingleShot(true);
    localOpenWatchdog_.setInterval(int(kLocalOpenTimeout / GST_MSECOND));
    connect(&localOpenWatchdog_, &QTimer::timeout, this, [this] {
        if (!pipeline_ || readyState_ == Complete)
            return;
        if (++localOpenAttempt_ <= kLocalOpenAttempts)
            openEntry(entryIndex_, refIndex_, playWhenReady_);
        else
            fail(false,
                 tr("The file did not open: %1").arg(QDir::toNativeSeparators(currentUri_.toLocalFile())));
    });
    watchdog_.setInterval(250);
    connect(&watchdog_, &QTimer::timeout, this, &MediaPlayer::watchStream);
}

void MediaPlayer::OpenMedia(const QString& name) {
    openInBackground_ = true;
    localOpenAttempt_ = 1;
    setFileName(name);
    openInBackground_ = false;
}

int MediaPlayer::streamTimeoutSeconds() {
    bool ok = false;
    const int seconds = SettingsStore::value(QStringLiteral("Sonarch"), QStringLiteral("Radio"),
                                             QStringLiteral("StreamTimeout"))
                            .trimmed()
                            .toInt(&ok);
    return ok && seconds >= 1 ? std::min(seconds, 3600) : kDefaultStreamTimeoutSeconds;
}

void MediaPlayer::noteProgress() {
    sinceProgress_.restart();
}

void MediaPlayer::watchStream() {
    if (!pipeline_ || currentIsLocal()) {
        watchdog_.stop();
        return;
    }
    // Nothing is asked of a stream the user paused or stopped (a stopped one has disconnected).
    const bool waiting = readyState_ != Complete || playState_ == Playing;
    if (!waiting) {
        noteProgress();
        return;
    }
    if (playState_ == Playing && !buffering_) {
        const double position = CurrentPosition();
        if (position > lastPosition_ + 0.05) {
            lastPosition_ = position;
            noteProgress();
        }
    }
    if (sinceProgress_.elapsed() < streamTimeoutMs_)
        return;
    const QString address = currentUri_.toString();
    const int seconds = streamTimeoutMs_ / 1000;
    fail(false, streamAnswered_
                    ? tr("The stream stopped sending for %1 seconds: %2").arg(seconds).arg(address)
                    : tr("The stream did not answer within %1 seconds: %2").arg(seconds).arg(address));
}

MediaPlayer::~MediaPlayer() {
    teardown();
    if (tags_)
        gst_tag_list_unref(tags_);
}

template <typename Emit> void MediaPlayer::post(Emit emit) {
    QMetaObject::invokeMethod(
        this,
        [this, generation = generation_, emit] {
            if (generation == generation_)
                emit();
        },
        Qt::QueuedConnection);
}

void MediaPlayer::setFileName(const QString& name) {
    // A local clip that is open already and stopped at its start is not opened a second time
    // (a song's details are read before its start opens it again): the caller gets the ready
    // event that a new opening gives, from the event loop.
    if (!name.isEmpty() && name == fileName_ && pipeline_ && !fromLinkFile_ && currentIsLocal() && !live_ &&
        readyState_ == Complete && playState_ == Stopped && QFileInfo::exists(currentUri_.toLocalFile())) {
        playWhenReady_ = false;
        post([this] { Q_EMIT ReadyStateChange(Complete); });
        return;
    }
    ++generation_;
    close();
    fileName_ = name;
    if (name.isEmpty())
        return;

    const QUrl asUrl(name);
    const bool isAddress = asUrl.scheme().size() > 1; // "C:" is no scheme
    const QString localPath = !isAddress            ? QFileInfo(name).absoluteFilePath()
                              : asUrl.isLocalFile() ? asUrl.toLocalFile()
                                                    : QString();
    const QUrl location = localPath.isEmpty() ? asUrl : QUrl::fromLocalFile(localPath);
    if (localPath.isEmpty() && StreamLinkPlaylist::isStreamListAddress(asUrl)) {
        openStreamList(asUrl);
        return;
    }
    std::optional<StreamLinkPlaylist> link;
    if (!localPath.isEmpty() && StreamLinkPlaylist::tooLarge(localPath)) {
        // Played as media it would only fail with a confusing "text file" error.
        playlist_ = StreamLinkPlaylist{};
        fail(false, tr("The stream link file %1 is too large: it holds %2 MB, and at most %3 MB are read.")
                        .arg(QDir::toNativeSeparators(localPath))
                        .arg(QFileInfo(localPath).size() / (1024.0 * 1024.0), 0, 'f', 1)
                        .arg(StreamLinkPlaylist::kMaxFileBytes / (1024 * 1024)));
        return;
    }
    if (!localPath.isEmpty())
        link = StreamLinkPlaylist::readFile(localPath);
    fromLinkFile_ = link.has_value();
    if (link) {
        playlist_ = std::move(link);
        setOpenState(LoadingLink);
    } else {
        playlist_ = StreamLinkPlaylist{};
        playlist_->entries.append(StreamLinkPlaylist::Entry{{location}, {}});
    }
    openEntry(0, 0, false);
}

void MediaPlayer::openStreamList(const QUrl& address) {
    playlist_ = StreamLinkPlaylist{};
    fromLinkFile_ = true; // its streams follow one another as a stream link's entries do
    currentUri_ = address;
    setReadyState(Loading);
    setOpenState(LoadingLink);
    StreamFetch::playlist(this, address, streamTimeoutSeconds() * 1000,
                          [this, address, generation = generation_](StreamFetch::PlaylistAnswer answer) {
                              if (generation != generation_)
                                  return; // another clip was opened, or this one cancelled
                              if (answer.isStream) {
                                  fromLinkFile_ = false;
                                  playlist_->entries.append(StreamLinkPlaylist::Entry{{address}, {}});
                              } else if (!answer.playlist) {
                                  fail(answer.notFound, answer.failure);
                                  return;
                              } else {
                                  playlist_ = std::move(answer.playlist);
                              }
                              openEntry(0, 0, false);
                          });
}

void MediaPlayer::close() {
    teardown();
    playlist_.reset();
    entryFailures_.clear();
    fromLinkFile_ = false;
    entryIndex_ = refIndex_ = 0;
    currentUri_.clear();
    duration_ = 0.0;
    imageWidth_ = imageHeight_ = 0;
    bufferingProgress_ = 0;
    buffering_ = false;
    playWhenReady_ = false;
    setPlayState(Stopped);
    setReadyState(Uninitialized);
    setOpenState(Closed);
}

const StreamLinkPlaylist::Entry* MediaPlayer::entry() const {
    if (!playlist_ || entryIndex_ < 0 || entryIndex_ >= playlist_->entries.size())
        return nullptr;
    return &playlist_->entries[entryIndex_];
}

bool MediaPlayer::currentIsLocal() const {
    return currentUri_.isLocalFile();
}

void MediaPlayer::openEntry(int entryIndex, int ref, bool playWhenReady) {
    teardown();
    entryIndex_ = entryIndex;
    refIndex_ = ref;
    const StreamLinkPlaylist::Entry* current = entry();
    if (!current || ref >= current->refs.size())
        return;
    currentUri_ = current->refs[ref];
    duration_ = 0.0;
    imageWidth_ = imageHeight_ = 0;
    live_ = false;
    playWhenReady_ = playWhenReady;
    if (tags_) {
        gst_tag_list_unref(tags_);
        tags_ = nullptr;
    }
    errorCode_ = 0;
    errorDescription_.clear();
    watchdog_.stop();
    if (!currentIsLocal()) {
        streamTimeoutMs_ = streamTimeoutSeconds() * 1000;
        streamAnswered_ = false;
        lastPosition_ = 0.0;
        noteProgress();
        watchdog_.start();
    }
    setReadyState(Loading);
    setOpenState(currentIsLocal() ? Opening : Locating);
    GstStateChangeReturn result = GST_STATE_CHANGE_FAILURE;
    for (int attempt = 1;; ++attempt) {
        if (!buildPipeline(currentUri_)) {
            fail(false, tr("The media player cannot be set up."));
            return;
        }
        result = gst_element_set_state(pipeline_, GST_STATE_PAUSED);
        if (result == GST_STATE_CHANGE_NO_PREROLL)
            live_ = true;
        if (!currentIsLocal() || result != GST_STATE_CHANGE_ASYNC)
            break;
        if (openInBackground_ || localOpenAttempt_ > 1) {
            localOpenWatchdog_.start();
            break;
        }
        result = gst_element_get_state(pipeline_, nullptr, nullptr, kLocalOpenTimeout);
        if (result != GST_STATE_CHANGE_ASYNC)
            break;
        // A local file that has not opened by now is stuck: a demuxer can start pushing before
        // decodebin has linked its pad (aiffparse does), and decodebin then drops the error, so
        // the opening would never end. Another try almost always wins that race; a second
        // stall is reported as a failure rather than left hanging.
        teardown();
        if (attempt == kLocalOpenAttempts) {
            fail(false,
                 tr("The file did not open: %1").arg(QDir::toNativeSeparators(currentUri_.toLocalFile())));
            return;
        }
    }
    // The state change can fail before the element at fault has posted its error (decodebin
    // refusing a text file posts it from its streaming thread a moment later): wait for that
    // error, whose kind and text say why, before the bus watcher takes over the bus.
    GstMessage* failure = nullptr;
    if (result == GST_STATE_CHANGE_FAILURE) {
        GstBus* bus = gst_element_get_bus(pipeline_);
        failure = gst_bus_timed_pop_filtered(bus, kFailureErrorWait, GST_MESSAGE_ERROR);
        gst_object_unref(bus);
    }
    // Messages posted so far are handled now, in order (an open failure raises MediaError inside
    // this call); later ones come through the bus watcher.
    bus_ = new PipelineBus(pipeline_, this,
                           GstMessageType(GST_MESSAGE_ERROR | GST_MESSAGE_EOS | GST_MESSAGE_ASYNC_DONE |
                                          GST_MESSAGE_BUFFERING | GST_MESSAGE_TAG |
                                          GST_MESSAGE_DURATION_CHANGED | GST_MESSAGE_STATE_CHANGED));
    connect(bus_, &PipelineBus::busMessage, this, &MediaPlayer::onBusMessage);
    if (failure) {
        onError(failure);
        gst_message_unref(failure);
        return;
    }
    GstElement* opened = pipeline_;
    drainPendingMessages();
    if (result == GST_STATE_CHANGE_FAILURE && pipeline_ == opened) {
        fail(false, kUnknownError); // failed without saying why
        return;
    }
    if (live_ && pipeline_)
        becomeReady();
}

bool MediaPlayer::buildPipeline(const QUrl& uri) {
    ensureGstInitialised();
    GstElement* playbin = gst_element_factory_make("playbin", "mediaplayer");
    GstElement* audioSink = AudioSinkBin::create();
    GstElement* appsink = gst_element_factory_make("appsink", "frames");
    if (appsink) {
        GstCaps* frameCaps = gst_caps_from_string("video/x-raw,format=BGRx,pixel-aspect-ratio=1/1");
        g_object_set(appsink, "caps", frameCaps, "max-buffers", 2, "drop", TRUE, nullptr);
        gst_caps_unref(frameCaps);
    }
    // Built by hand: a checked link between the two video converters alone takes longer than the
    // rest of a song's start.
    GstElement* videoSink = makeUncheckedChain({gst_element_factory_make("videoconvert", nullptr),
                                                gst_element_factory_make("videoscale", nullptr), appsink});
    if (!playbin || !audioSink || !videoSink) {
        for (GstElement* e : {playbin, audioSink, videoSink})
            if (e)
                gst_object_unref(gst_object_ref_sink(e));
        return false;
    }
    frames_ = std::make_shared<FrameStore>();
    frames_->owner = this;
    GstAppSinkCallbacks callbacks{};
    callbacks.new_sample = &FrameStore::onSample;
    callbacks.new_preroll = &FrameStore::onPreroll;
    gst_app_sink_set_callbacks(GST_APP_SINK(appsink), &callbacks, frames_.get(), nullptr);

    QByteArray uriText = uri.toEncoded();
    if (uri.isLocalFile()) {
        gchar* fileUri = gst_filename_to_uri(QFile::encodeName(uri.toLocalFile()).constData(), nullptr);
        uriText = fileUri;
        g_free(fileUri);
    }
    g_object_set(playbin, "uri", uriText.constData(), "audio-sink", audioSink, "video-sink", videoSink,
                 "volume", amplitudeForHundredthsOfDecibel(volume_), nullptr);
    g_signal_connect(playbin, "source-setup", G_CALLBACK(onSourceSetup), nullptr);
    pipeline_ = playbin;
    return true;
}

void MediaPlayer::teardown() {
    rewindPending_ = false;
    watchdog_.stop();
    localOpenWatchdog_.stop();
    if (bus_) {
        bus_->detach();
        bus_->deleteLater(); // may be inside its own signal
        bus_ = nullptr;
    }
    releaseElement(pipeline_);
    frames_.reset();
}

void MediaPlayer::drainPendingMessages() {
    GstElement* pipeline = pipeline_;
    GstBus* bus = gst_element_get_bus(pipeline);
    while (GstMessage* message = gst_bus_pop(bus)) {
        onBusMessage(message);
        gst_message_unref(message);
        if (pipeline_ != pipeline)
            break; // a handler replaced or closed the pipeline
    }
    gst_object_unref(bus);
}

void MediaPlayer::onBusMessage(GstMessage* message) {
    switch (GST_MESSAGE_TYPE(message)) {
    case GST_MESSAGE_ERROR:
        onError(message);
        break;
    case GST_MESSAGE_EOS:
        onEndOfStream();
        break;
    case GST_MESSAGE_ASYNC_DONE:
        becomeReady();
        break;
    case GST_MESSAGE_BUFFERING: {
        int percent = 0;
        gst_message_parse_buffering(message, &percent);
        onBuffering(percent);
        break;
    }
    case GST_MESSAGE_TAG: {
        GstTagList* tags = nullptr;
        gst_message_parse_tag(message, &tags);
        GstTagList* merged = gst_tag_list_merge(tags_, tags, GST_TAG_MERGE_KEEP);
        if (tags_)
            gst_tag_list_unref(tags_);
        tags_ = merged;
        gst_tag_list_unref(tags);
        break;
    }
    case GST_MESSAGE_DURATION_CHANGED:
        queryDuration();
        break;
    case GST_MESSAGE_STATE_CHANGED: {
        // The network source reaching PAUSED has its connection under way.
        GstState oldState, newState;
        gst_message_parse_state_changed(message, &oldState, &newState, nullptr);
        if (!currentIsLocal() && openState_ == Locating && newState == GST_STATE_PAUSED &&
            GST_MESSAGE_SRC(message) != GST_OBJECT(pipeline_) && GST_IS_BASE_SRC(GST_MESSAGE_SRC(message)))
            setOpenState(Connecting);
        break;
    }
    default:
        break;
    }
}

void MediaPlayer::onError(GstMessage* message) {
    GError* error = nullptr;
    gchar* details = nullptr;
    gst_message_parse_error(message, &error, &details);
    const QString debug = QString::fromUtf8(details);
    g_free(details);
    if (currentIsLocal()) {
        // A file's failure says what is wrong with it in words of our own, then names it.
        const bool notFound = isNotFound(error);
        const QString path = QDir::toNativeSeparators(currentUri_.toLocalFile());
        const QFileInfo file(path);
        QString reason;
        if (!file.exists())
            reason = tr("The file cannot be found");
        else if (!file.isReadable() || (error && error->domain == GST_RESOURCE_ERROR))
            reason = tr("The file cannot be read");
        else if (file.size() == 0)
            reason = tr("The file is empty");
        else if (error && error->domain == GST_STREAM_ERROR &&
                 (error->code == GST_STREAM_ERROR_DECODE || error->code == GST_STREAM_ERROR_DEMUX ||
                  error->code == GST_STREAM_ERROR_FORMAT))
            reason = tr("The file is damaged or cut short");
        else if (isNoPlayableAudio(error))
            reason = tr("The file is of a kind the media player cannot play");
        else
            reason = tr("The file could not be played");
        g_clear_error(&error);
        fail(notFound, reason + QStringLiteral(": ") + path);
        return;
    }
    // A network stream's failure says what happened in words of its own, then names the stream.
    const bool fromSource = GST_IS_BASE_SRC(GST_MESSAGE_SRC(message));
    const bool opened = readyState_ == Complete;
    bool notFound = false;
    QString reason = gErrorText(error);
    if (reason.endsWith(QLatin1Char('.')))
        reason.chop(1);
    if (fromSource && opened && error && error->domain == GST_RESOURCE_ERROR) {
        // The source lost the connection and could not take the stream up again.
        reason = tr("The stream stopped sending");
    } else if (fromSource && !opened && error && error->domain == GST_STREAM_ERROR) {
        // souphttpsrc reports a server it cannot reach (refused, unknown host, no route) only as
        // a stream failure of the source, without saying which: a try of our own tells.
        g_clear_error(&error);
        const QUrl address = currentUri_;
        teardown();
        StreamFetch::whyUnreachable(this, address, 3000,
                                    [this, address, generation = generation_](QString why) {
                                        if (generation == generation_)
                                            fail(true, why + QStringLiteral(": ") + address.toString());
                                    });
        return;
    } else if (error && error->domain == GST_RESOURCE_ERROR && error->code == GST_RESOURCE_ERROR_NOT_FOUND) {
        notFound = true; // the server has no such stream (HTTP 404)
        reason = QStringLiteral("HTTP %1 (%2)").arg(httpStatus(debug, 404)).arg(reason);
    } else if (fromSource && error && error->domain == GST_RESOURCE_ERROR &&
               error->code == GST_RESOURCE_ERROR_OPEN_READ) {
        // Any other HTTP error status: the server is there and refused the stream.
        reason = tr("The server answered with an error (%1)").arg(reason);
    } else if (isNoPlayableAudio(error)) {
        reason = tr("The stream sends no audio that can be played");
    } else if (reason.isEmpty()) {
        reason = tr("The stream could not be played");
    }
    g_clear_error(&error);
    fail(notFound, reason + QStringLiteral(": ") + currentUri_.toString());
}

void MediaPlayer::fail(bool notFound, const QString& description) {
    // An entry's other references are alternatives: try them before giving up.
    const StreamLinkPlaylist::Entry* current = entry();
    if (current && refIndex_ + 1 < current->refs.size()) {
        openEntry(entryIndex_, refIndex_ + 1, playWhenReady_ || playState_ == Playing);
        return;
    }
    const QString reason = description.isEmpty() ? kUnknownError : description;
    // The entries of a stream link follow one another: one that cannot be played gives way to
    // the next, and when none is left the report gives every entry's reason.
    if (fromLinkFile_ && playlist_ && entryIndex_ + 1 < playlist_->entries.size()) {
        entryFailures_ << reason;
        openEntry(entryIndex_ + 1, 0, playWhenReady_ || playState_ == Playing);
        return;
    }
    // Reports of the failed clip still queued (an open state, a ready state) would arrive after
    // the failure and cover it: they are dropped.
    ++generation_;
    teardown();
    errorCode_ = notFound && entryFailures_.isEmpty() ? kErrorNotFound : kErrorFailed;
    errorFromNetwork_ = !currentUri_.isEmpty() && !currentIsLocal();
    errorDescription_ = reason;
    if (!entryFailures_.isEmpty()) {
        entryFailures_ << reason;
        errorDescription_ = tr("No stream of the stream link %1 could be played:").arg(fileName_) +
                            QLatin1Char('\n') + entryFailures_.join(QLatin1Char('\n'));
        entryFailures_.clear();
    }
    playWhenReady_ = false;
    buffering_ = false;
    setReadyState(Uninitialized);
    setOpenState(Closed);
    Q_EMIT MediaError();
    setPlayState(Stopped);
}

void MediaPlayer::onEndOfStream() {
    if (playlist_ && entryIndex_ + 1 < playlist_->entries.size()) {
        openEntry(entryIndex_ + 1, 0, true);
        return;
    }
    // The clip stays open and counts as at its start, so Play plays it again. The rewind itself
    // waits for that Play: a flush now would make an output that writes a file (the sound-output
    // setting) empty the song it has just written.
    gst_element_set_state(pipeline_, live_ ? GST_STATE_READY : GST_STATE_PAUSED);
    rewindPending_ = !live_;
    const int old = playState_;
    playState_ = Stopped;
    if (old != Stopped)
        Q_EMIT PlayStateChange(old, Stopped);
    Q_EMIT EndOfStream(0);
}

void MediaPlayer::onBuffering(int percent) {
    // A stopped network stream has disconnected; reports still queued from before the stop would
    // otherwise hold the next Play back waiting for a buffer that no longer fills.
    if (!pipeline_ || GST_STATE_TARGET(pipeline_) <= GST_STATE_READY)
        return;
    if (percent != bufferingProgress_ || !streamAnswered_)
        noteProgress();
    streamAnswered_ = true;
    bufferingProgress_ = percent;
    if (openState_ < Opening)
        setOpenState(Opening);
    if (live_)
        return;
    if (percent < 100 && !buffering_) {
        buffering_ = true;
        if (playState_ == Playing)
            gst_element_set_state(pipeline_, GST_STATE_PAUSED);
        Q_EMIT BufferingChange(true);
    } else if (percent >= 100 && buffering_) {
        buffering_ = false;
        queryDuration();
        if (playState_ == Playing)
            gst_element_set_state(pipeline_, GST_STATE_PLAYING);
        Q_EMIT BufferingChange(false);
    }
}

void MediaPlayer::becomeReady() {
    if (readyState_ == Complete || !pipeline_)
        return;
    localOpenWatchdog_.stop();
    entryFailures_.clear(); // an entry that plays ends the run of failed ones
    queryDuration();
    readVideoSize();
    streamAnswered_ = true;
    noteProgress();
    setOpenState(Open);
    setReadyState(Complete);
    if (playWhenReady_) {
        playWhenReady_ = false;
        Play();
    }
}

void MediaPlayer::queryDuration() {
    gint64 ns = 0;
    if (!live_ && pipeline_ && gst_element_query_duration(pipeline_, GST_FORMAT_TIME, &ns) && ns > 0)
        duration_ = double(ns) / GST_SECOND;
}

void MediaPlayer::readVideoSize() {
    GstPad* pad = nullptr;
    g_signal_emit_by_name(pipeline_, "get-video-pad", 0, &pad);
    if (!pad)
        return;
    if (GstCaps* caps = gst_pad_get_current_caps(pad)) {
        GstVideoInfo info;
        if (gst_video_info_from_caps(&info, caps)) {
            const int parN = std::max(1, GST_VIDEO_INFO_PAR_N(&info));
            const int parD = std::max(1, GST_VIDEO_INFO_PAR_D(&info));
            imageWidth_ = int(qint64(GST_VIDEO_INFO_WIDTH(&info)) * parN / parD);
            imageHeight_ = GST_VIDEO_INFO_HEIGHT(&info);
        }
        gst_caps_unref(caps);
    }
    gst_object_unref(pad);
}

void MediaPlayer::Play() {
    if (!pipeline_)
        return;
    if (readyState_ != Complete && !live_) {
        playWhenReady_ = true;
        // A local clip plays as soon as it has prerolled, as a plain player does; the events
        // still come in their order once it is ready.
        if (currentIsLocal())
            gst_element_set_state(pipeline_, GST_STATE_PLAYING);
        return;
    }
    if (GST_STATE_TARGET(pipeline_) <= GST_STATE_READY) {
        buffering_ = false; // a stopped stream connects again and buffers afresh
        streamAnswered_ = false;
        lastPosition_ = 0.0;
    }
    noteProgress(); // the time spent paused or stopped is no stall
    if (rewindPending_) {
        rewindPending_ = false;
        gst_element_seek_simple(pipeline_, GST_FORMAT_TIME, GST_SEEK_FLAG_FLUSH, 0);
    }
    if (!buffering_)
        gst_element_set_state(pipeline_, GST_STATE_PLAYING);
    setPlayState(Playing);
}

void MediaPlayer::Pause() {
    if (!pipeline_ || playState_ != Playing)
        return;
    gst_element_set_state(pipeline_, GST_STATE_PAUSED);
    setPlayState(Paused);
}

void MediaPlayer::Stop() {
    playWhenReady_ = false;
    if (pipeline_ && !rewindPending_) { // an ended clip is already stopped at its start
        if (currentIsLocal() && !live_) {
            gst_element_set_state(pipeline_, GST_STATE_PAUSED);
            gst_element_seek_simple(pipeline_, GST_FORMAT_TIME,
                                    GstSeekFlags(GST_SEEK_FLAG_FLUSH | GST_SEEK_FLAG_ACCURATE), 0);
        } else {
            // A network stream stops downloading; Play connects again.
            gst_element_set_state(pipeline_, GST_STATE_READY);
            buffering_ = false;
        }
    }
    setPlayState(Stopped);
}

void MediaPlayer::MediaCancel() {
    ++generation_;
    teardown();
    playWhenReady_ = false;
    buffering_ = false;
    setPlayState(Stopped);
    setReadyState(Uninitialized);
    setOpenState(Closed);
}

double MediaPlayer::CurrentPosition() const {
    gint64 ns = 0;
    if (!pipeline_ || rewindPending_ || !gst_element_query_position(pipeline_, GST_FORMAT_TIME, &ns) ||
        ns < 0)
        return 0.0;
    return double(ns) / GST_SECOND;
}

void MediaPlayer::setCurrentPosition(double seconds) {
    if (!pipeline_ || live_)
        return;
    const double limit = duration_ > 0 ? duration_ : seconds;
    rewindPending_ = false; // this seek places the clip
    gst_element_seek_simple(pipeline_, GST_FORMAT_TIME,
                            GstSeekFlags(GST_SEEK_FLAG_FLUSH | GST_SEEK_FLAG_ACCURATE),
                            gint64(std::clamp(seconds, 0.0, limit) * GST_SECOND));
}

long MediaPlayer::Bandwidth() const {
    if (currentIsLocal() && duration_ > 0)
        return long(QFileInfo(currentUri_.toLocalFile()).size() * 8 / duration_);
    guint bitrate = 0;
    if (tags_ && (gst_tag_list_get_uint(tags_, GST_TAG_BITRATE, &bitrate) ||
                  gst_tag_list_get_uint(tags_, GST_TAG_NOMINAL_BITRATE, &bitrate)))
        return long(bitrate);
    return 0;
}

QString MediaPlayer::tagText(const char* tag) const {
    gchar* value = nullptr;
    if (!tags_ || !gst_tag_list_get_string(tags_, tag, &value))
        return {};
    const QString text = QString::fromUtf8(value);
    g_free(value);
    return text;
}

QString MediaPlayer::GetMediaInfoString(int item) const {
    const StreamLinkPlaylist::Entry* current = entry();
    if (!current)
        return {};
    auto firstOf = [](const QString& a, const QString& b) { return a.isEmpty() ? b : a; };
    const StreamLinkPlaylist::Info& clip = current->info;
    switch (item) {
    case ClipFileName:
        return currentUri_.isLocalFile() ? currentUri_.toLocalFile() : currentUri_.toString();
    case ClipTitle:
        return firstOf(clip.title, tagText(GST_TAG_TITLE));
    case ClipAuthor:
        return firstOf(clip.author, firstOf(tagText(GST_TAG_ARTIST), tagText(GST_TAG_ORGANIZATION)));
    case ClipCopyright:
        return firstOf(clip.copyright, tagText(GST_TAG_COPYRIGHT));
    case ClipDescription:
        return firstOf(clip.description, firstOf(tagText(GST_TAG_DESCRIPTION), tagText(GST_TAG_COMMENT)));
    case ClipRating:
    case ShowRating:
        return {};
    default:
        break;
    }
    if (!fromLinkFile_) // without a link file the show is the clip
        return item >= ShowFileName && item <= ShowDescription ? GetMediaInfoString(item + ClipFileName)
                                                               : QString();
    const StreamLinkPlaylist::Info& show = playlist_->show;
    switch (item) {
    case ShowFileName:
        return fileName_;
    case ShowTitle:
        return show.title;
    case ShowAuthor:
        return show.author;
    case ShowCopyright:
        return show.copyright;
    case ShowDescription:
        return show.description;
    default:
        return {};
    }
}

QString MediaPlayer::ClipLink() const {
    return tagText(GST_TAG_HOMEPAGE);
}

QString MediaPlayer::GetMoreInfoLink(int kind) const {
    if (!playlist_)
        return {};
    switch (kind) {
    case ShowMoreInfo:
        return playlist_->show.moreInfo;
    case ClipMoreInfo:
        return entry() ? entry()->info.moreInfo : QString();
    case BannerMoreInfo:
        return playlist_->bannerMoreInfo;
    default:
        return {};
    }
}

void MediaPlayer::NextEntry() {
    if (playlist_ && entryIndex_ + 1 < playlist_->entries.size())
        openEntry(entryIndex_ + 1, 0, playState_ == Playing);
}

void MediaPlayer::PreviousEntry() {
    if (playlist_ && entryIndex_ > 0)
        openEntry(entryIndex_ - 1, 0, playState_ == Playing);
}

QImage MediaPlayer::videoFrame() const {
    if (!frames_)
        return {};
    std::lock_guard lock(frames_->mutex);
    return frames_->image;
}

void MediaPlayer::setVolume(int hundredthsOfDecibel) {
    const int before = volume_;
    volume_ = std::clamp(hundredthsOfDecibel, kSilentHundredthsOfDecibel, 0);
    if (!pipeline_)
        return;
    g_object_set(pipeline_, "volume", amplitudeForHundredthsOfDecibel(volume_), nullptr);
    // A clip opened and not yet played holds its first sound at the output, past the volume at
    // the old level: it is decoded again, so that the clip starts at the new one.
    if (volume_ != before && currentIsLocal() && !live_ && readyState_ == Complete && playState_ == Stopped &&
        !rewindPending_)
        gst_element_seek_simple(pipeline_, GST_FORMAT_TIME,
                                GstSeekFlags(GST_SEEK_FLAG_FLUSH | GST_SEEK_FLAG_ACCURATE), 0);
}

void MediaPlayer::setLeft(int twips) {
    left_ = twips;
    Q_EMIT geometryChanged();
}

void MediaPlayer::setTop(int twips) {
    top_ = twips;
    Q_EMIT geometryChanged();
}

void MediaPlayer::setWidth(int twips) {
    width_ = twips;
    Q_EMIT geometryChanged();
}

void MediaPlayer::setHeight(int twips) {
    height_ = twips;
    Q_EMIT geometryChanged();
}

void MediaPlayer::setPlayState(int state) {
    if (state == playState_)
        return;
    const int old = playState_;
    playState_ = state;
    post([this, old, state] { Q_EMIT PlayStateChange(old, state); });
}

void MediaPlayer::setReadyState(int state) {
    if (state == readyState_)
        return;
    readyState_ = state;
    post([this, state] { Q_EMIT ReadyStateChange(state); });
}

void MediaPlayer::setOpenState(int state) {
    if (state == openState_)
        return;
    const int old = openState_;
    openState_ = state;
    post([this, old, state] { Q_EMIT OpenStateChange(old, state); });
}

} // namespace sonarch
