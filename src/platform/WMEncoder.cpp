/*
 * Encodes audio, with video if asked for, into an ASF file through a GStreamer pipeline described
 * as text, fed either by capture devices or by a decoded file. A caller adds a source group first,
 * then sources, inputs and a profile, and StartEncoding() builds and starts the pipeline from
 * them. From then on bus messages drive the object: onBusMessage() reports the running state and
 * ends the job through finish() or fail(). Pad callbacks and probes may run on GStreamer's
 * streaming threads, so the recording's first-data news is passed to the object's own thread by a
 * queued call. InputsProblem() is separate and tries the devices with short pipelines of its own.
 */
#include "platform/WMEncoder.h"

#include "platform/GstSupport.h"
#include "platform/PipelineBus.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QUrl>

#include <atomic>
#include <memory>

#include <gst/tag/tag.h>

namespace sonarch {

namespace {

// sourceDescription() compares these addresses exactly, case included; any other input is taken as
// a file.
const QString kAudioDevice = QStringLiteral("DEVICE://Default_Audio_Device");
const QString kVideoDevice = QStringLiteral("DEVICE://Default_Video_Device");
const QString kScreen = QStringLiteral("ScreenCap://ScreenCapture1");

// An environment variable that is unset, empty or only blanks gives the fallback.
QByteArray setting(const char* name, const char* fallback) {
    const QByteArray value = qgetenv(name).trimmed();
    return value.isEmpty() ? QByteArray(fallback) : value;
}

// wmav2 refuses rates below 24 kbit/s; the smallest profiles still encode, a little larger.
int wmaBitRate(int requested) {
    return std::max(requested, 32000);
}

// Links each decoded stream of a file to the branch of its kind; other streams are left.
void onPadAdded(GstElement*, GstPad* pad, gpointer pipeline) {
    // A new pad may not have fixed caps yet; the query then tells what it can produce. Either call
    // returns a reference, released below.
    GstCaps* caps = gst_pad_get_current_caps(pad);
    if (!caps)
        caps = gst_pad_query_caps(pad, nullptr);
    const gchar* kind = gst_structure_get_name(gst_caps_get_structure(caps, 0));
    const char* branch = g_str_has_prefix(kind, "audio/")   ? "aq"
                         : g_str_has_prefix(kind, "video/") ? "vq"
                                                            : nullptr;
    // kind points into the caps and must not be read after this line; branch points to a literal
    // and stays valid.
    gst_caps_unref(caps);
    if (!branch)
        return;
    GstElement* queue = gst_bin_get_by_name(GST_BIN(pipeline), branch);
    // An audio-only job has no "vq" queue, so the file's picture stream is left unlinked here.
    if (!queue)
        return;
    GstPad* sink = gst_element_get_static_pad(queue, "sink");
    // The first stream of each kind wins: a second audio track finds the queue already linked.
    if (!gst_pad_is_linked(sink))
        gst_pad_link(pad, sink);
    gst_object_unref(sink);
    gst_object_unref(queue);
}

// A video job of a file without a picture (or audio job of a silent one) would keep the
// muxer waiting for the missing stream: end that branch so the file is still finished.
void onNoMorePads(GstElement*, gpointer pipeline) {
    for (const char* branch : {"aq", "vq"}) {
        GstElement* queue = gst_bin_get_by_name(GST_BIN(pipeline), branch);
        if (!queue)
            continue;
        GstPad* sink = gst_element_get_static_pad(queue, "sink");
        // No pad can arrive any more, so an unlinked queue gets its end of stream here, and the
        // muxer stops waiting for that branch.
        if (!gst_pad_is_linked(sink))
            gst_pad_send_event(sink, gst_event_new_eos());
        gst_object_unref(sink);
        gst_object_unref(queue);
    }
}

// libav's video encoders start their output at 1000 hours (room for negative decoding times),
// and asfmux writes the buffers' own timestamps into the file header, so a file would claim to
// last 1000 hours. The encoder's output is moved back to running time, starting at 0.
GstPadProbeReturn toRunningTime(GstPad*, GstPadProbeInfo* info, gpointer data) {
    // This copy of the encoder's segment belongs to the probe and carries over from the segment
    // event to the buffers that follow it.
    auto* segment = static_cast<GstSegment*>(data);
    if (info->type & GST_PAD_PROBE_TYPE_EVENT_DOWNSTREAM) {
        GstEvent* event = GST_PAD_PROBE_INFO_EVENT(info);
        if (GST_EVENT_TYPE(event) != GST_EVENT_SEGMENT)
            return GST_PAD_PROBE_OK;
        const GstSegment* incoming = nullptr;
        gst_event_parse_segment(event, &incoming);
        gst_segment_copy_into(incoming, segment);
        // Downstream gets a plain segment starting at 0, because the buffers will already carry
        // running time. Passing the original on would have its start subtracted a second time.
        GstSegment fresh;
        gst_segment_init(&fresh, GST_FORMAT_TIME);
        GstEvent* replacement = gst_event_new_segment(&fresh);
        // Keeping the sequence number lets the replacement still be matched to the event it came
        // from.
        gst_event_set_seqnum(replacement, gst_event_get_seqnum(event));
        gst_event_unref(event);
        // The probe owns the event it was handed: the old one is released and the new one takes
        // its place in info.
        info->data = replacement;
        return GST_PAD_PROBE_OK;
    }
    // The stored segment has an undefined format until the first segment event, so buffers pass
    // unchanged before then.
    if (!(info->type & GST_PAD_PROBE_TYPE_BUFFER) || segment->format != GST_FORMAT_TIME)
        return GST_PAD_PROBE_OK;
    // The buffer may be shared, in which case this returns a copy and gives up the old reference.
    // That is why info->data has to be set again at the end.
    GstBuffer* buffer = gst_buffer_make_writable(GST_PAD_PROBE_INFO_BUFFER(info));
    // With a segment starting at 1000 hours, a timestamp of 1000 hours and 40 ms becomes 40 ms.
    if (GST_BUFFER_PTS_IS_VALID(buffer))
        GST_BUFFER_PTS(buffer) =
            gst_segment_to_running_time(segment, GST_FORMAT_TIME, GST_BUFFER_PTS(buffer));
    if (GST_BUFFER_DTS_IS_VALID(buffer)) {
        // A decoding time before the segment's start has no running time, and the call then gives
        // an invalid value; the presentation time stands in for it.
        const GstClockTime dts =
            gst_segment_to_running_time(segment, GST_FORMAT_TIME, GST_BUFFER_DTS(buffer));
        GST_BUFFER_DTS(buffer) = GST_CLOCK_TIME_IS_VALID(dts) ? dts : GST_BUFFER_PTS(buffer);
    }
    info->data = buffer;
    return GST_PAD_PROBE_OK;
}

// Does nothing when the pipeline has no element of this name, as with "venc" in an audio-only job.
// The probe owns the segment and frees it when it is removed.
void rebaseEncoderOutput(GstElement* pipeline, const char* name) {
    GstElement* encoder = gst_bin_get_by_name(GST_BIN(pipeline), name);
    if (!encoder)
        return;
    GstPad* src = gst_element_get_static_pad(encoder, "src");
    gst_pad_add_probe(src, GstPadProbeType(GST_PAD_PROBE_TYPE_BUFFER | GST_PAD_PROBE_TYPE_EVENT_DOWNSTREAM),
                      toRunningTime, gst_segment_new(), reinterpret_cast<GDestroyNotify>(gst_segment_free));
    gst_object_unref(src);
    gst_object_unref(encoder);
}

// Called on a streaming thread at each buffer through the pad; keeps the first one's news.
GstPadProbeReturn markFlowing(GstPad*, GstPadProbeInfo*, gpointer flag) {
    // One buffer is enough, so the probe removes itself and costs nothing afterwards.
    static_cast<std::atomic<bool>*>(flag)->store(true);
    return GST_PAD_PROBE_REMOVE;
}

// Whole seconds only: 2500 ms reads as 2.
QString noDataText(int waitMs) {
    return QStringLiteral("The source gave no data within %1 seconds.").arg(waitMs / 1000);
}

} // namespace

// The watch is started only for device inputs. If it runs out before the encoder has put out its
// first buffer, the job fails with -4.
WMEncoder::WMEncoder(QObject* parent) : QObject(parent), inputWatch_(new QTimer(this)) {
    inputWatch_->setSingleShot(true);
    inputWatch_->setInterval(kInputWaitMs);
    connect(inputWatch_, &QTimer::timeout, this, [this] {
        if (pipeline_ && !flowing_)
            fail(-4, noDataText(kInputWaitMs));
    });
}

WMEncoder::~WMEncoder() {
    delete bus_;
    releaseElement(pipeline_);
}

// Only a count of groups is kept; all groups share one set of sources, inputs and profile. Adding
// a group therefore clears those of the one before, while crop margins and texts stay. The result
// is the new group's index, from 0.
int WMEncoder::AddSourceGroup(const QString&) {
    ++groups_;
    audioSource_ = videoSource_ = false;
    audioInput_.clear();
    videoInput_.clear();
    hasProfile_ = false;
    return groups_ - 1;
}

void WMEncoder::RemoveSourceGroup(int index) {
    if (index < 0 || index >= groups_)
        return;
    // Any valid index has the same effect, the count going down by one. The settings are cleared
    // only when the last group goes.
    --groups_;
    if (groups_ == 0) {
        audioSource_ = videoSource_ = false;
        hasProfile_ = false;
    }
}

// Needs a group. StartEncoding() does nothing without an audio source, so adding video alone
// starts no recording.
bool WMEncoder::AddSource(SourceType type) {
    if (groups_ == 0)
        return false;
    (type == Audio ? audioSource_ : videoSource_) = true;
    return true;
}

void WMEncoder::SetInput(SourceType type, const QString& url) {
    (type == Audio ? audioInput_ : videoInput_) = url;
}

// Negative margins become 0. The values are read when StartEncoding() builds its pipeline, so a
// change during a recording applies to the next one.
void WMEncoder::SetCropMargins(int left, int top, int right, int bottom) {
    crop_[0] = std::max(0, left);
    crop_[1] = std::max(0, top);
    crop_[2] = std::max(0, right);
    crop_[3] = std::max(0, bottom);
}

void WMEncoder::SetProfile(const WmEncoderProfile& profile) {
    profile_ = profile;
    hasProfile_ = true;
}

void WMEncoder::EnableEncoderOptions(int, bool) {}

// Gives the pipeline text for a device, or an empty result, which callers take to mean that the
// input is a file.
QByteArray WMEncoder::sourceDescription(SourceType type) const {
    const QString& input = type == Audio ? audioInput_ : videoInput_;
    if (input == kAudioDevice)
        return setting("SONARCH_AUDIO_SOURCE", "autoaudiosrc");
    if (input == kVideoDevice)
        return setting("SONARCH_VIDEO_SOURCE", "v4l2src");
    if (input == kScreen)
        return "ximagesrc use-damage=false";
    return {};
}

// Plays each device into a fakesink until data, an error or the time limit comes, and returns the
// first problem found, or an empty string. The wait is per source, so two devices can take up to
// twice waitMs. A local event loop runs meanwhile, so timers and other events of this thread are
// still handled during the call.
QString WMEncoder::InputsProblem(int waitMs) const {
    ensureGstInitialised();
    for (SourceType type : {Audio, Video}) {
        if (!HasSource(type))
            continue;
        const QByteArray description = sourceDescription(type);
        if (description.isEmpty())
            continue; // a file input is checked when it is read
        GError* error = nullptr;
        GstElement* probe =
            gst_parse_launch((description + " ! fakesink name=probe sync=false").constData(), &error);
        if (error) {
            // The text is taken before the error is freed. The parser can return an element along
            // with an error, so that is released too.
            const QString reason = gErrorText(error);
            g_error_free(error);
            if (probe)
                gst_object_unref(probe);
            return QStringLiteral("The source \"%1\" cannot be made: %2")
                .arg(QString::fromUtf8(description), reason);
        }
        // The parser returns a floating reference; sinking it makes this function the owner.
        probe = GST_ELEMENT(gst_object_ref_sink(probe));
        // Opening a device is not enough: some give nothing at all (a fallback source with no
        // device behind it), so the input counts only once its first data has come through.
        auto flowing = std::make_shared<std::atomic<bool>>(false);
        GstElement* sink = gst_bin_get_by_name(GST_BIN(probe), "probe");
        GstPad* pad = gst_element_get_static_pad(sink, "sink");
        // The probe gets a bare pointer to the flag, so the flag must outlive the streaming
        // threads. Setting the pipeline to NULL further down stops them before it goes out of
        // scope.
        gst_pad_add_probe(pad, GST_PAD_PROBE_TYPE_BUFFER, markFlowing, flowing.get(), nullptr);
        gst_object_unref(pad);
        gst_object_unref(sink);
        QString reason;
        if (gst_element_set_state(probe, GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE)
            reason = QStringLiteral("The source cannot be opened.");
        GstBus* bus = gst_element_get_bus(probe);
        QEventLoop loop;
        QTimer poll;
        QElapsedTimer waited;
        waited.start();
        // Checked every 20 ms. The first reason found is kept, and an error counts even if data
        // has come through, whereas an end of stream is a problem only without data.
        QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
            while (GstMessage* message =
                       gst_bus_pop_filtered(bus, GstMessageType(GST_MESSAGE_ERROR | GST_MESSAGE_EOS))) {
                if (reason.isEmpty() && GST_MESSAGE_TYPE(message) == GST_MESSAGE_ERROR) {
                    GError* failure = nullptr;
                    gst_message_parse_error(message, &failure, nullptr);
                    reason = gErrorText(failure);
                    if (failure)
                        g_error_free(failure);
                } else if (reason.isEmpty() && !flowing->load()) {
                    reason = QStringLiteral("The source ended without giving any data.");
                }
                gst_message_unref(message);
            }
            if (reason.isEmpty() && !flowing->load() && waited.elapsed() >= waitMs)
                reason = noDataText(waitMs);
            if (!reason.isEmpty() || flowing->load())
                loop.quit();
        });
        poll.start(20);
        // A source that already failed to open is reported at once, without entering the loop.
        if (reason.isEmpty())
            loop.exec();
        gst_object_unref(bus);
        // An element must be in the NULL state before its last reference goes, so this comes
        // before the release.
        gst_element_set_state(probe, GST_STATE_NULL);
        releaseElement(probe);
        if (!reason.isEmpty())
            return reason;
    }
    return {};
}

// Returns without a signal when a pipeline already exists or when a group, an audio source or a
// file name is missing. Errors met while building or opening come through OnError. Success is not
// known on return: the running state is reported later from the bus.
void WMEncoder::StartEncoding() {
    ensureGstInitialised();
    if (pipeline_ || groups_ == 0 || !audioSource_ || localFileName_.isEmpty())
        return;
    const bool video = videoSource_;
    WmEncoderProfile p = hasProfile_ ? profile_ : WmEncoderProfile{};
    // A profile made for sound only has no picture size, so a video job with one falls back to
    // 320x240 at 256000 bit/s.
    if (video && (p.Width <= 0 || p.Height <= 0)) {
        p.Width = 320;
        p.Height = 240;
        p.VideoBitRate = 256000;
    }
    // The names matter: onPadAdded() and onNoMorePads() look up "aq" and "vq",
    // rebaseEncoderOutput() the encoders, and the code below "mux" and "fsink".
    QByteArray desc = "asfmux name=mux ! filesink name=fsink ";
    desc += QStringLiteral("queue name=aq ! audioconvert ! audioresample ! audio/x-raw,rate=%1,channels=%2 ! "
                           "avenc_wmav2 name=aenc bitrate=%3 ! queue ! mux. ")
                .arg(p.SampleRate)
                .arg(p.Channels)
                .arg(wmaBitRate(p.AudioBitRate))
                .toUtf8();
    if (video)
        desc += QStringLiteral("queue name=vq ! videoconvert ! videocrop left=%1 top=%2 right=%3 bottom=%4 ! "
                               "videoscale ! videorate ! video/x-raw,width=%5,height=%6,framerate=15/1 ! "
                               "avenc_wmv2 name=venc bitrate=%7 ! queue ! mux. ")
                    .arg(crop_[0])
                    .arg(crop_[1])
                    .arg(crop_[2])
                    .arg(crop_[3])
                    .arg(p.Width)
                    .arg(p.Height)
                    .arg(std::max(p.VideoBitRate, 28000))
                    .toUtf8();
    const QByteArray audioDevice = sourceDescription(Audio);
    const QByteArray videoDevice = video ? sourceDescription(Video) : QByteArray();
    // The audio input alone decides this. For a file, uridecodebin is added below and supplies
    // both branches.
    const bool fromFile = audioDevice.isEmpty();
    if (!fromFile) {
        desc += audioDevice + " ! aq. ";
        if (video && !videoDevice.isEmpty())
            desc += videoDevice + " ! vq. ";
    }
    GError* error = nullptr;
    GstElement* pipeline = gst_parse_launch(desc.constData(), &error);
    if (error) {
        lastError_ = gErrorText(error);
        qWarning("WMEncoder: %s", qPrintable(lastError_));
        g_error_free(error);
        if (pipeline)
            gst_object_unref(pipeline);
        Q_EMIT OnError(-1);
        return;
    }
    pipeline_ = GST_ELEMENT(gst_object_ref_sink(pipeline));
    // Done before the pipeline starts, so the probes see the encoders' first segment event.
    rebaseEncoderOutput(pipeline_, "aenc");
    rebaseEncoderOutput(pipeline_, "venc");
    GstElement* sink = gst_bin_get_by_name(GST_BIN(pipeline_), "fsink");
    g_object_set(sink, "location", localFileName_.toLocal8Bit().constData(), nullptr);
    gst_object_unref(sink);

    GstElement* mux = gst_bin_get_by_name(GST_BIN(pipeline_), "mux");
    GstTagSetter* tags = GST_TAG_SETTER(mux);
    // Empty texts are left out, so the file carries no blank tags.
    auto addTag = [tags](const char* tag, const QString& value) {
        if (!value.isEmpty())
            gst_tag_setter_add_tags(tags, GST_TAG_MERGE_REPLACE, tag, value.toUtf8().constData(), nullptr);
    };
    addTag(GST_TAG_TITLE, Title);
    addTag(GST_TAG_ARTIST, Author);
    addTag(GST_TAG_COPYRIGHT, Copyright);
    addTag(GST_TAG_DESCRIPTION, Description);
    addTag(GST_TAG_COMMENT, Rating);
    gst_object_unref(mux);

    if (fromFile) {
        // The decoder has no output pads until it has looked into the file. It is therefore added
        // unlinked, and onPadAdded() joins the streams as they appear.
        GstElement* decoder = gst_element_factory_make("uridecodebin", "dec");
        const QUrl uri = audioInput_.contains(QStringLiteral("://")) ? QUrl(audioInput_)
                                                                     : QUrl::fromLocalFile(audioInput_);
        g_object_set(decoder, "uri", uri.toEncoded().constData(), nullptr);
        g_signal_connect(decoder, "pad-added", G_CALLBACK(onPadAdded), pipeline_);
        g_signal_connect(decoder, "no-more-pads", G_CALLBACK(onNoMorePads), pipeline_);
        gst_bin_add(GST_BIN(pipeline_), decoder);
    }
    bus_ = new PipelineBus(pipeline_, this);
    connect(bus_, &PipelineBus::busMessage, this, &WMEncoder::onBusMessage);
    // These fields still hold the outcome of the previous job, so they are reset before the new
    // one can report anything.
    stopping_ = false;
    failed_ = false;
    lastError_.clear();
    flowing_ = false;
    fromDevice_ = !fromFile;
    if (!fromFile) {
        // A device that opens and then gives nothing (or nothing the encoder can take) would
        // leave a "recording" of nothing: the archive counts as running from its first sound.
        GstElement* queue = gst_bin_get_by_name(GST_BIN(pipeline_), "aenc");
        // The pad is the audio encoder's output, so data counts only once it has made it through
        // conversion and encoding.
        GstPad* pad = gst_element_get_static_pad(queue, "src");
        gst_pad_add_probe(
            pad, GST_PAD_PROBE_TYPE_BUFFER,
            [](GstPad*, GstPadProbeInfo*, gpointer encoder) {
                // The probe runs on a streaming thread. The queued call moves the work to the
                // encoder's own thread, where flowing_, the timer and the signal may be used, and
                // it is dropped if the encoder is destroyed first.
                QMetaObject::invokeMethod(
                    static_cast<WMEncoder*>(encoder),
                    [encoder] {
                        auto* self = static_cast<WMEncoder*>(encoder);
                        // The job may have ended between the buffer and this call, so the pipeline
                        // is checked again.
                        if (self->pipeline_ && !self->flowing_) {
                            self->flowing_ = true;
                            self->inputWatch_->stop();
                            Q_EMIT self->InputFlowing();
                        }
                    },
                    Qt::QueuedConnection);
                return GST_PAD_PROBE_REMOVE;
            },
            this, nullptr);
        gst_object_unref(pad);
        gst_object_unref(queue);
        inputWatch_->start();
    }
    if (gst_element_set_state(pipeline_, GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE) {
        // The job never ran, so this cleans up without finish() and only OnError is sent, with no
        // change of archive state.
        inputWatch_->stop();
        delete bus_;
        bus_ = nullptr;
        releaseElement(pipeline_);
        lastError_ = QStringLiteral("The source cannot be opened.");
        Q_EMIT OnError(-2);
    }
}

// Before the running state everything is dropped at once and no signal is sent. Once running, this
// only asks for the end: the file is complete when the end of stream reaches the bus and finish()
// reports Stopped.
void WMEncoder::StopEncoding() {
    if (!pipeline_)
        return;
    if (state_ != Running) {
        // Not yet running: nothing was written that a caller waits for.
        delete bus_;
        bus_ = nullptr;
        releaseElement(pipeline_);
        return;
    }
    // A further stop while the file is being completed does nothing.
    if (stopping_)
        return;
    // Set before the event is sent, because onBusMessage() takes a device's end of stream for a
    // failure unless a stop was asked for.
    stopping_ = true;
    // The end of stream runs through the muxer, which then writes the file's index.
    gst_element_send_event(pipeline_, gst_event_new_eos());
}

double WMEncoder::FileDuration() const {
    gint64 position = 0;
    if (!pipeline_ || !gst_element_query_position(pipeline_, GST_FORMAT_TIME, &position) || position < 0)
        return 0.0;
    // The result is in units of ten seconds: a position of 65 seconds gives 6.5. Without a
    // pipeline or a known position it is 0.
    return double(position) / GST_SECOND / 10.0;
}

void WMEncoder::ResetShell() {}

// Codes set in this class are -1 for a pipeline that cannot be built, -2 for one that will not
// start, -3 for an error without details, -4 for no data in time and -5 for a device that ended.
// Other codes come from the GStreamer error. OnError goes out before finish(), while the pipeline
// still exists, so a StartEncoding() called from its handler returns at once.
void WMEncoder::fail(int code, const QString& reason) {
    qWarning("WMEncoder: %s", qPrintable(reason));
    lastError_ = reason;
    failed_ = true;
    Q_EMIT OnError(code);
    finish();
}

void WMEncoder::finish() {
    inputWatch_->stop();
    delete bus_;
    bus_ = nullptr;
    releaseElement(pipeline_);
    // Remembered before state_ is reset, so that Stopped is announced only for a job that had
    // announced Running, and a handler already sees the new state.
    const bool wasRunning = state_ == Running;
    state_ = Stopped;
    if (wasRunning)
        Q_EMIT OnArchiveStateChange(1, Stopped);
}

void WMEncoder::onBusMessage(GstMessage* message) {
    switch (GST_MESSAGE_TYPE(message)) {
    case GST_MESSAGE_STATE_CHANGED: {
        // Every element in the pipeline posts its own state changes; only the pipeline's own tells
        // that the whole job is playing.
        if (GST_MESSAGE_SRC(message) != GST_OBJECT(pipeline_))
            break;
        GstState newState;
        gst_message_parse_state_changed(message, nullptr, &newState, nullptr);
        // Reaching PLAYING again during the same job is not announced a second time.
        if (newState == GST_STATE_PLAYING && state_ != Running) {
            state_ = Running;
            Q_EMIT OnArchiveStateChange(1, Running);
        }
        break;
    }
    case GST_MESSAGE_EOS:
        // A device has no end of its own: only a stop ends its recording whole.
        if (fromDevice_ && !stopping_)
            fail(-5, QStringLiteral("The source ended."));
        else
            finish();
        break;
    case GST_MESSAGE_ERROR: {
        GError* error = nullptr;
        gst_message_parse_error(message, &error, nullptr);
        // The code and text are copied out before the error is freed, since fail() needs both.
        const int code = error ? error->code : -3;
        const QString reason = gErrorText(error);
        if (error)
            g_error_free(error);
        fail(code, reason);
        break;
    }
    default:
        break;
    }
}

} // namespace sonarch
