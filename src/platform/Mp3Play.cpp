#include "platform/Mp3Play.h"

#include "app/state/VolumeCurve.h"
#include "platform/AudioSinkBin.h"
#include "platform/GstSupport.h"
#include "platform/OutputWorkFile.h"
#include "platform/PipelineBus.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>

#include <gst/app/gstappsrc.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <mutex>

namespace sonarch {

namespace {
// Layer III frames borrow bits from up to 511 bytes of earlier frames (several small ones) and
// overlap with the previous granule, and the decoder settles only after a few frames: a start
// inside the file feeds ten frames ahead of it (five proved the least that decodes the same
// samples as a run from the file's start), and the segment clips their samples away.
constexpr int kPrerollFrames = 10;
// Frames handed to the source per request from the streaming thread.
constexpr int kFramesPerPush = 16;
// Milliseconds between position checks until the first PositionChanged of a play.
constexpr int kFirstPollMs = 5;
} // namespace

// The open file and the frames still to be pushed. Shared with the appsrc callbacks on the
// streaming thread; the pipeline is always stopped before this goes away.
struct Mp3Play::FrameSource {
    // The whole file, read at opening. Not a memory map: a file cut short or replaced while it
    // plays (another program rewriting it, a removed disk) would kill the process with SIGBUS.
    QByteArray bytes;
    const uchar* data = nullptr;
    Mp3FrameIndex index;

    std::mutex mutex;
    int next = 0;
    int last = -1;
    bool discont = true;
    std::atomic<quint64> decodedUpTo{0}; // nanoseconds written to the WAV so far

    static void needData(GstAppSrc* src, guint, gpointer self) {
        auto* s = static_cast<FrameSource*>(self);
        std::lock_guard lock(s->mutex);
        for (int n = 0; n < kFramesPerPush; ++n) {
            if (s->next > s->last) {
                gst_app_src_end_of_stream(src);
                return;
            }
            const Mp3FrameIndex::Frame& f = s->index.frame(s->next);
            GstBuffer* buffer = gst_buffer_new_memdup(s->data + f.offset, static_cast<gsize>(f.size));
            const quint64 pts = s->index.timeOfFrame(s->next);
            GST_BUFFER_PTS(buffer) = pts;
            GST_BUFFER_DURATION(buffer) = s->index.timeOfFrame(s->next + 1) - pts;
            if (s->discont) {
                GST_BUFFER_FLAG_SET(buffer, GST_BUFFER_FLAG_DISCONT);
                s->discont = false;
            }
            ++s->next;
            gst_app_src_push_buffer(src, buffer);
        }
    }

    static gboolean seekData(GstAppSrc*, guint64 offset, gpointer self) {
        auto* s = static_cast<FrameSource*>(self);
        std::lock_guard lock(s->mutex);
        s->next = std::max(0, s->index.frameAtTime(offset) - kPrerollFrames);
        s->discont = true;
        return TRUE;
    }

    static GstPadProbeReturn onDecoded(GstPad*, GstPadProbeInfo* info, gpointer self) {
        GstBuffer* buffer = GST_PAD_PROBE_INFO_BUFFER(info);
        if (buffer && GST_BUFFER_PTS_IS_VALID(buffer)) {
            const quint64 end = GST_BUFFER_PTS(buffer) +
                                (GST_BUFFER_DURATION_IS_VALID(buffer) ? GST_BUFFER_DURATION(buffer) : 0);
            static_cast<FrameSource*>(self)->decodedUpTo.store(end);
        }
        return GST_PAD_PROBE_OK;
    }
};

Mp3Play::Mp3Play(QObject* parent) : QObject(parent) {
    pollTimer_.setTimerType(Qt::PreciseTimer);
    connect(&pollTimer_, &QTimer::timeout, this, &Mp3Play::pollPosition);
}

Mp3Play::~Mp3Play() {
    CloseFile();
}

int Mp3Play::OpenFile(const QString& path, const QString& wavPath) {
    CloseFile();
    path_.clear();
    wavPath_.clear();
    partPath_.clear();
    bitRate_ = frequency_ = channels_ = frameCount_ = 0;
    duration_ = 0.0;
    tagPath_ = path;
    tag_ = Id3v1Tag::readFromFile(path).value_or(Id3v1Tag{});

    lastError_.clear();
    const auto notMpegAudio = [this] {
        bitRate_ = frequency_ = channels_ = -1;
        lastError_ = tr("The file holds no MPEG audio (MP3) that can be played.");
        return NotMpegAudio;
    };

    auto source = std::make_shared<FrameSource>();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        lastError_ = file.exists() ? tr("The file cannot be read.") : tr("The file cannot be found.");
        return FileNotReadable;
    }
    // A WAV is not played as MPEG audio: said from its first bytes, not after searching all of it
    // for frame headers (a long WAV would hold the window for a quarter of a second).
    const QByteArray head = file.peek(12);
    if (head.startsWith("RIFF") && head.mid(8, 4) == "WAVE")
        return notMpegAudio();
    // A song is opened to show it and again to start it: a file unchanged since it was last read
    // here is not read and indexed a second time.
    const QFileInfo info(file);
    const Reading reading{info.absoluteFilePath(), info.size(), info.lastModified()};
    if (lastRead_ && lastRead_->same(reading)) {
        source->bytes = lastRead_->bytes;
        source->index = lastRead_->index;
    } else {
        lastRead_.reset();
        source->bytes = file.readAll();
        if (file.error() != QFileDevice::NoError) {
            lastError_ = tr("The file cannot be read.");
            return FileNotReadable;
        }
        if (source->bytes.isEmpty()) {
            lastError_ = tr("The file is empty.");
            return FileNotReadable;
        }
        auto index = Mp3FrameIndex::scan(source->bytes);
        if (!index)
            return notMpegAudio();
        source->index = std::move(*index);
        if (source->bytes.size() == reading.size)
            lastRead_ = LastRead{reading, source->bytes, source->index};
    }
    source->data = reinterpret_cast<const uchar*>(source->bytes.constData());
    const Mp3FrameIndex& idx = source->index;
    bitRate_ = idx.bitRate();
    frequency_ = idx.sampleRate();
    channels_ = idx.channels();
    frameCount_ = idx.frameCount();
    duration_ = idx.durationSeconds();

    if (!wavPath.isEmpty()) {
        const QFileInfo target(wavPath);
        const QFileInfo folder(target.absolutePath());
        if (!folder.isDir() || !folder.isWritable()) {
            lastError_ =
                tr("The folder %1 cannot be written to.").arg(QDir::toNativeSeparators(folder.filePath()));
            return OutputNotWritable;
        }
        const qint64 wavBytes =
            qint64(frameCount_) * idx.samplesPerFrame() * idx.channels() * 2 + 44; // 16-bit PCM
        const QStorageInfo volume(folder.absoluteFilePath());
        if (volume.isValid() && volume.bytesAvailable() >= 0 && volume.bytesAvailable() < wavBytes) {
            lastError_ = tr("There is not enough free disk space for the decoded file.");
            return DiskFull;
        }
        wavPath_ = target.absoluteFilePath();
        partPath_ = OutputWorkFile::workNameFor(wavPath_);
    }
    path_ = path;
    source_ = std::move(source);
    position_ = 0;
    return Opened;
}

void Mp3Play::CloseFile() {
    teardown();
    if (!partPath_.isEmpty())
        OutputWorkFile::discard(partPath_);
    state_ = State::Idle;
    position_ = 0;
    source_.reset();
    path_.clear();
}

void Mp3Play::Play() {
    if (!source_)
        return;
    if (state_ == State::Paused) {
        gst_element_set_state(pipeline_, GST_STATE_PLAYING);
        state_ = State::Playing;
        pollTimer_.start();
        return;
    }
    if (state_ == State::Idle)
        start(position_, frameCount_ - 1);
}

void Mp3Play::PlayFrames(int firstFrame, int lastFrame) {
    if (!source_)
        return;
    if (state_ != State::Idle) {
        teardown();
        state_ = State::Idle;
    }
    start(firstFrame, lastFrame);
}

void Mp3Play::Pause() {
    if (state_ != State::Playing)
        return;
    gst_element_set_state(pipeline_, GST_STATE_PAUSED);
    state_ = State::Paused;
    pollTimer_.stop();
}

void Mp3Play::Stop() {
    if (state_ == State::Idle)
        return;
    finish(false, QString());
}

void Mp3Play::Seek(int frame) {
    if (!source_)
        return;
    frame = std::clamp(frame, 0, std::max(0, frameCount_ - 1));
    if (!pipeline_) {
        position_ = frame;
        return;
    }
    frame = std::min(frame, lastFrame_);
    gst_element_send_event(pipeline_, rangeSeek(frame, lastFrame_));
    resetNotify(frame);
}

void Mp3Play::SetVolume(int left, int right) {
    volumeLevel_ = std::clamp(std::max(left, right), 0, 100);
    applyVolume();
}

void Mp3Play::SetSpeed(int speed) {
    speed_ = speed;
    applyRate(true);
}

void Mp3Play::setNotifyInterval(int frames) {
    notifyInterval_ = std::max(1, frames);
    // Poll at twice the event rate so no interval is missed, within sensible timer limits.
    const double frameMs =
        source_ ? 1000.0 * source_->index.samplesPerFrame() / source_->index.sampleRate() : 26.0;
    pollIntervalMs_ = std::clamp(int(frameMs * notifyInterval_ / 2), 5, 100);
    if (pollTimer_.interval() != kFirstPollMs)
        pollTimer_.setInterval(pollIntervalMs_);
}

bool Mp3Play::WriteTag() {
    if (tagPath_.isEmpty())
        return false;
    lastRead_.reset(); // the file changes in place
    return tag_.writeToFile(tagPath_);
}

GstEvent* Mp3Play::rangeSeek(int firstFrame, int lastFrame) const {
    // The decoder clips its samples to the segment: a range that takes in the file's start or
    // end leaves out the encoder's delay and padding there, as the file's tag gives them. The
    // segment stays on the frames' own time line, so positions remain frame numbers of the file.
    // The start is a nanosecond past the first sound's time, so that the clip, which rounds its
    // cut down, cuts exactly the samples before it.
    const Mp3FrameIndex& idx = source_->index;
    const quint64 soundStart = idx.soundStart() > 0 ? idx.soundStartTime() + 1 : 0;
    const quint64 start = std::max(idx.timeOfFrame(firstFrame), soundStart);
    const quint64 stop = std::max(start, std::min(idx.timeOfFrame(lastFrame + 1), idx.soundEndTime()));
    return gst_event_new_seek(wavPath_.isEmpty() ? rate() : 1.0, GST_FORMAT_TIME,
                              GstSeekFlags(GST_SEEK_FLAG_FLUSH | GST_SEEK_FLAG_ACCURATE), GST_SEEK_TYPE_SET,
                              gint64(start), GST_SEEK_TYPE_SET, gint64(stop));
}

double Mp3Play::rate() const {
    return std::clamp((200 - speed_) / 100.0, 0.1, 4.0);
}

void Mp3Play::start(int firstFrame, int lastFrame) {
    firstFrame = std::clamp(firstFrame, 0, std::max(0, frameCount_ - 1));
    lastFrame = std::min(lastFrame, frameCount_ - 1);
    if (frameCount_ == 0 || lastFrame < firstFrame) {
        QMetaObject::invokeMethod(this, &Mp3Play::PlayEnded, Qt::QueuedConnection);
        return;
    }
    lastFrame_ = lastFrame;
    {
        std::lock_guard lock(source_->mutex);
        source_->next = std::max(0, firstFrame - kPrerollFrames);
        source_->last = lastFrame;
        source_->discont = true;
        source_->decodedUpTo = source_->index.timeOfFrame(firstFrame);
    }
    if (!buildPipeline()) {
        lastError_ = tr("The MP3 player cannot be set up.");
        QMetaObject::invokeMethod(
            this,
            [this, error = lastError_] {
                Q_EMIT PlayFailed(error);
                Q_EMIT PlayEnded();
            },
            Qt::QueuedConnection);
        return;
    }
    // The source is not started yet, so it keeps this seek and begins with it: the first segment
    // then starts at the wanted frame and the decoder clips the preroll frames.
    GstElement* src = gst_bin_get_by_name(GST_BIN(pipeline_), "src");
    gst_element_set_state(pipeline_, GST_STATE_READY);
    gst_element_send_event(src, rangeSeek(firstFrame, lastFrame));
    gst_object_unref(src);
    state_ = State::Playing;
    resetNotify(firstFrame);
    setNotifyInterval(notifyInterval_);
    // The first position is looked for at once, so the display follows Play without waiting a
    // whole polling interval (up to 100 ms at 32 frames an event); then the usual pace.
    pollTimer_.start(kFirstPollMs);
    gst_element_set_state(pipeline_, GST_STATE_PLAYING);
}

bool Mp3Play::buildPipeline() {
    ensureGstInitialised();
    const bool decoding = !wavPath_.isEmpty();
    const Mp3FrameIndex& idx = source_->index;

    GstElement* src = gst_element_factory_make("appsrc", "src");
    GstElement* tail = nullptr;
    if (decoding) {
        tail = makeElementFromDescription(QByteArrayLiteral(
            "mpg123audiodec ! audioconvert ! audio/x-raw,format=S16LE ! identity name=written ! wavenc ! "
            "filesink name=out"));
    } else {
        // Built by hand and linked unchecked, output included: the checked links of a parsed
        // description ask every converter for every format it could take, which costs a song's
        // start more than the rest of building it.
        const auto make = [](const char* factory, const char* name = nullptr) {
            return gst_element_factory_make(factory, name);
        };
        tail = makeUncheckedChain({make("mpg123audiodec"), make("audioconvert"), make("scaletempo"),
                                   make("audioconvert"), make("pitch", "pitch"), make("audioconvert"),
                                   make("audioresample"), make("volume", "volume"), AudioSinkBin::create()});
    }
    if (!src || !tail) {
        for (GstElement* e : {src, tail})
            if (e)
                gst_object_unref(gst_object_ref_sink(e));
        return false;
    }

    GstCaps* caps = gst_caps_new_simple(
        "audio/mpeg", "mpegversion", G_TYPE_INT, 1, "mpegaudioversion", G_TYPE_INT,
        idx.mpegVersion() == 25 ? 3 : idx.mpegVersion(), "layer", G_TYPE_INT, idx.layer(), "rate", G_TYPE_INT,
        idx.sampleRate(), "channels", G_TYPE_INT, idx.channels(), "parsed", G_TYPE_BOOLEAN, TRUE, nullptr);
    g_object_set(src, "caps", caps, "format", GST_FORMAT_TIME, "stream-type", GST_APP_STREAM_TYPE_SEEKABLE,
                 nullptr);
    gst_caps_unref(caps);
    gst_app_src_set_duration(GST_APP_SRC(src), GstClockTime(idx.timeOfFrame(idx.frameCount())));
    GstAppSrcCallbacks callbacks{};
    callbacks.need_data = &FrameSource::needData;
    callbacks.seek_data = &FrameSource::seekData;
    gst_app_src_set_callbacks(GST_APP_SRC(src), &callbacks, source_.get(), nullptr);

    pipeline_ = gst_pipeline_new("mp3play");
    gst_bin_add_many(GST_BIN(pipeline_), src, tail, nullptr);
    bool linked = decoding ? gst_element_link(src, tail)
                           : gst_element_link_pads_full(src, "src", tail, "sink", GST_PAD_LINK_CHECK_NOTHING);
    if (decoding) {
        OutputWorkFile::begin(wavPath_);
        GstElement* out = gst_bin_get_by_name(GST_BIN(tail), "out");
        g_object_set(out, "location", QFile::encodeName(partPath_).constData(), nullptr);
        gst_object_unref(out);
        GstElement* written = gst_bin_get_by_name(GST_BIN(tail), "written");
        GstPad* pad = gst_element_get_static_pad(written, "src");
        gst_pad_add_probe(pad, GST_PAD_PROBE_TYPE_BUFFER, &FrameSource::onDecoded, source_.get(), nullptr);
        gst_object_unref(pad);
        gst_object_unref(written);
    } else {
        volume_ = gst_bin_get_by_name(GST_BIN(tail), "volume");
        pitch_ = gst_bin_get_by_name(GST_BIN(tail), "pitch");
        applyVolume();
        applyRate(false);
    }
    if (!linked) {
        teardown();
        return false;
    }
    bus_ = new PipelineBus(pipeline_, this, GstMessageType(GST_MESSAGE_EOS | GST_MESSAGE_ERROR));
    connect(bus_, &PipelineBus::busMessage, this, &Mp3Play::onBusMessage);
    return true;
}

void Mp3Play::teardown() {
    pollTimer_.stop();
    if (bus_) {
        // May run inside the bus's own signal: let it go once that returns.
        bus_->detach();
        bus_->deleteLater();
        bus_ = nullptr;
    }
    for (GstElement** e : {&volume_, &pitch_})
        if (*e) {
            gst_object_unref(*e);
            *e = nullptr;
        }
    releaseElement(pipeline_);
}

void Mp3Play::finish(bool completed, const QString& error) {
    // Everything is settled before the events go out: their handlers may open the next song.
    const qint64 lastFrame = completed ? currentFrame() : -1; // the last position of a fast decode
    teardown();
    QString failure = error;
    if (!wavPath_.isEmpty()) {
        // The decode wrote to a side file; only a finished one takes the WAV's name.
        if (!completed || !failure.isEmpty())
            OutputWorkFile::discard(partPath_);
        else if (!OutputWorkFile::commit(partPath_, wavPath_))
            failure = tr("Cannot write %1").arg(QDir::toNativeSeparators(wavPath_));
    }
    state_ = State::Idle;
    position_ = 0;
    // A completed play always reports its last frame, even between two intervals.
    const bool reportPosition = lastFrame > lastReported_;
    nextNotify_ = 0;
    if (reportPosition)
        Q_EMIT PositionChanged(int(lastFrame));
    if (!failure.isEmpty()) {
        lastError_ = failure;
        Q_EMIT PlayFailed(failure);
    }
    Q_EMIT PlayEnded();
}

void Mp3Play::onBusMessage(GstMessage* message) {
    switch (GST_MESSAGE_TYPE(message)) {
    case GST_MESSAGE_EOS:
        finish(true, QString());
        break;
    case GST_MESSAGE_ERROR: {
        GError* error = nullptr;
        gst_message_parse_error(message, &error, nullptr);
        const QString text = gErrorText(error);
        g_clear_error(&error);
        finish(false, text.isEmpty() ? tr("The MP3 player stopped with an error.") : text);
        break;
    }
    default:
        break;
    }
}

qint64 Mp3Play::currentFrame() const {
    if (!pipeline_ || !source_)
        return -1;
    gint64 ns = 0;
    if (!wavPath_.isEmpty())
        ns = gint64(source_->decodedUpTo.load());
    else if (!gst_element_query_position(pipeline_, GST_FORMAT_TIME, &ns) || ns < 0)
        return -1;
    // The end of the range is the start of the frame after it: report the last frame played.
    return std::min(source_->index.frameAtTime(quint64(ns)), lastFrame_);
}

void Mp3Play::pollPosition() {
    const qint64 frame = currentFrame();
    if (frame < nextNotify_)
        return;
    nextNotify_ = int((frame / notifyInterval_ + 1) * notifyInterval_);
    lastReported_ = int(frame);
    pollTimer_.setInterval(pollIntervalMs_);
    Q_EMIT PositionChanged(int(frame));
}

void Mp3Play::resetNotify(int frame) {
    nextNotify_ = frame;
    lastReported_ = frame - 1;
}

void Mp3Play::applyVolume() {
    if (volume_)
        g_object_set(volume_, "volume",
                     amplitudeForHundredthsOfDecibel(hundredthsOfDecibelForLevel(volumeLevel_)), nullptr);
}

void Mp3Play::applyRate(bool seekNow) {
    if (pitch_)
        g_object_set(pitch_, "pitch", float(rate()), nullptr);
    if (!seekNow || !pipeline_ || !wavPath_.isEmpty())
        return;
    const qint64 frame = currentFrame();
    Seek(frame < 0 ? 0 : int(frame));
}

} // namespace sonarch
