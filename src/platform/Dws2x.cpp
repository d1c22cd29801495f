#include "platform/Dws2x.h"

#include "platform/AudioSinkBin.h"
#include "platform/GstSupport.h"
#include "platform/PipelineBus.h"
#include "platform/WavInfo.h"

#include <QFile>
#include <QFileInfo>

#include <gst/base/gsttypefindhelper.h>
#include <gst/pbutils/pbutils.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace sonarch {

namespace {

// Polling the voices' positions this often bounds how late a whole-second crossing is reported.
constexpr int kProgressPollMs = 10;
constexpr GstClockTime kOpenTimeout = 5 * GST_SECOND;
// Closed voices kept for reuse: the two of a crossfade.
constexpr size_t kReusableVoices = 2;

QByteArray deviceSink(int device) {
    switch (device) {
    case 0:
        return audioSinkDescription();
    case 1:
        return QByteArrayLiteral("autoaudiosink");
    default:
        return {};
    }
}

// A file path as a URI for playbin and the discoverer; empty when it cannot be expressed.
QByteArray fileUri(const QString& path) {
    gchar* uri = gst_filename_to_uri(QFile::encodeName(path).constData(), nullptr);
    QByteArray result(uri ? uri : "");
    g_free(uri);
    return result;
}

// The voices decode MPEG audio with mpg123, as the MP3 player does. libav's decoders stand at the
// same rank and come first by name, and loading them maps some 40 MB of libraries (libavcodec,
// libavfilter and what they link) and takes over 100 ms at the first song's start.
void preferMpg123() {
    static const bool done = [] {
        if (GstPluginFeature* mpg123 = gst_registry_lookup_feature(gst_registry_get(), "mpg123audiodec")) {
            gst_plugin_feature_set_rank(mpg123, GST_RANK_PRIMARY);
            gst_object_unref(mpg123);
        }
        return true;
    }();
    (void)done;
}

// MPEG audio (layers 1 to 3, as its file name says) that mpg123 decodes: it comes as 16-bit or
// float samples, interleaved, in one or two channels, which the steps take as they are. Another
// decoder, or another kind of MPEG audio (AAC, up to eight channels), goes through the converter.
bool mpg123Decodes(const QString& path) {
    static const bool present = [] {
        GstPluginFeature* mpg123 = gst_registry_lookup_feature(gst_registry_get(), "mpg123audiodec");
        if (mpg123)
            gst_object_unref(mpg123);
        return mpg123 != nullptr;
    }();
    const QString suffix = QFileInfo(path).suffix().toLower();
    return present && (suffix == QLatin1String("mp3") || suffix == QLatin1String("mp2") ||
                       suffix == QLatin1String("mp1"));
}

double playbackRate(int rate) {
    return rate > 0 ? rate / 1000.0 : 1.0;
}

// Whole seconds still to play, counted up: 29.2 s left is 30 until it drops to 29.0 s.
int secondsRemaining(qint64 lengthMs, qint64 positionMs) {
    const qint64 remaining = lengthMs - positionMs;
    return remaining <= 0 ? 0 : int((remaining + 999) / 1000);
}

// A voice's own steps, ahead of the tone and meter in its output bin. They sit in the output rather
// than in playbin's "audio-filter", where playbin would put a converter of its own before them, and
// the volume element here is the one playbin's "volume" sets (playbin adds none of its own when its
// output has one). A song whose samples the steps take as they are (a 16-bit or float WAV) then
// passes no converter on its way, which saves every such start about a millisecond; the converter
// is linked in only for the other songs (see setConverting).
constexpr char kVoiceSteps[] = "audioconvert name=convert ! volume ! scaletempo ! "
                               "audiopanorama name=balance method=simple";

// What the steps after the converter take as they are: 16-bit or float samples, one or two channels.
bool stepsTakeAsItIs(const WavInfo& wav) {
    const bool sampleFormat = wav.isFloat ? wav.bitsPerSample == 32 : wav.bitsPerSample == 16;
    return sampleFormat && (wav.channels == 1 || wav.channels == 2);
}

} // namespace

struct Dws2x::Voice {
    int handle = 0;
    GstElement* pipeline = nullptr;
    GstElement* balance = nullptr; // audiopanorama inside the pipeline, owned reference
    GstElement* convert = nullptr; // the steps' converter, owned reference
    GstPad* entry = nullptr;       // where the output bin's steps begin, owned reference
    bool converting = true;        // the converter is linked ahead of the steps
    PipelineBus* bus = nullptr;
    qint64 lengthMs = 0;
    mutable qint64 lastPositionMs = 0; // the position query's last answer
    double rate = 1.0;
    int left = 0;
    int right = 0;
    int progressSeconds = 0; // the remaining whole seconds last reported (or seen after a seek)
    bool ended = false;
    bool opened = false; // prerolled: length known, rate applied
    qint64 startMs = 0;  // where a voice still opening is to start (a Seek meanwhile)

    ~Voice() {
        if (bus) {
            // Deleted later: this may run inside the bus's own message delivery.
            bus->detach();
            bus->deleteLater();
        }
        if (balance)
            gst_object_unref(balance);
        if (convert)
            gst_object_unref(convert);
        if (entry)
            gst_object_unref(entry);
        releaseElement(pipeline);
    }
};

Dws2x::Dws2x(QObject* parent) : QObject(parent) {
    progressTimer_.setInterval(kProgressPollMs);
    progressTimer_.setTimerType(Qt::PreciseTimer);
    connect(&progressTimer_, &QTimer::timeout, this, &Dws2x::pollProgress);
}

Dws2x::~Dws2x() {
    voices_.clear();
    prepared_.reset();
    spare_.reset();
    reusable_.clear();
}

bool Dws2x::InitOutput(int device, int /*bufferSize*/, int /*bufferCount*/) {
    CloseOutput();
    const QByteArray description = deviceSink(device);
    if (description.isEmpty())
        return false;
    preferMpg123();
    if (AudioSinkBin::openOutput(description)) {
        sinkDescription_ = description;
        outputOpen_ = true;
        // Only the pipeline is built ahead. Opening a file ahead to load the parsers and
        // decoders would charge every start, idle or not, with their memory and the window's
        // first moments with their loading, for some milliseconds of the first song's start.
        keepSpareVoice();
    }
    return outputOpen_;
}

void Dws2x::CloseOutput() {
    // Nothing is kept for reuse: the next output may be another device.
    outputOpen_ = false;
    dropPrepared();
    spare_.reset();
    reusable_.clear();
    voices_.clear();
    updatePolling();
    outputOpen_ = false;
    paused_ = false;
}

void Dws2x::SetBufferSeconds(int seconds) {
    bufferSeconds_ = std::max(seconds, 0);
}

void Dws2x::SetMasterVolume(int level) {
    masterVolume_ = std::clamp(level, 0, 100);
    for (auto& [handle, v] : voices_)
        applyVolume(*v);
}

std::unique_ptr<Dws2x::Voice> Dws2x::buildVoice() {
    ensureGstInitialised();
    auto v = std::make_unique<Voice>();
    v->pipeline = gst_element_factory_make("playbin", nullptr);
    if (v->pipeline)
        gst_object_ref_sink(v->pipeline);
    if (!v->pipeline || !setOutput(*v, sinkDescription_))
        return nullptr;
    // Without a video sink of its own, playbin probes the system's video sinks for a file with
    // pictures (MPG), and some of them crash without a display.
    g_object_set(v->pipeline, "video-sink", gst_element_factory_make("fakesink", nullptr), nullptr);
    // The steps hand on 16-bit or float samples, interleaved, whatever reaches them: an output
    // that takes those needs none of playbin's converters ahead of the output bin.
    gst_util_set_object_arg(G_OBJECT(v->pipeline), "flags",
                            AudioSinkBin::outputTakesToneStreams(sinkDescription_)
                                ? "audio+soft-volume+native-audio"
                                : "audio+soft-volume");
    return v;
}

bool Dws2x::setOutput(Voice& v, const QByteArray& sinkDescription) {
    GstElement* sink = AudioSinkBin::create(sinkDescription, kVoiceSteps);
    if (!sink)
        return false;
    gst_clear_object(&v.balance);
    gst_clear_object(&v.convert);
    gst_clear_object(&v.entry);
    v.balance = gst_bin_get_by_name(GST_BIN(sink), "balance");
    v.convert = gst_bin_get_by_name(GST_BIN(sink), "convert");
    // The converter is the first step: the pad of its bin that leads to it is where they begin.
    if (v.convert)
        v.entry = gst_element_get_static_pad(GST_ELEMENT(GST_OBJECT_PARENT(v.convert)), "sink");
    v.converting = true;
    g_object_set(v.pipeline, "audio-sink", sink, nullptr);
    return true;
}

void Dws2x::setConverting(Voice& v, bool converting) {
    if (!v.convert || !v.entry || v.converting == converting)
        return;
    GstPad* convertIn = gst_element_get_static_pad(v.convert, "sink");
    GstPad* convertOut = gst_element_get_static_pad(v.convert, "src");
    GstPad* next = gst_pad_get_peer(convertOut);
    if (converting) {
        // Stopped, so nothing flows while the steps are relinked.
        GstPad* first = gst_ghost_pad_get_target(GST_GHOST_PAD(v.entry));
        gst_ghost_pad_set_target(GST_GHOST_PAD(v.entry), convertIn);
        if (first) {
            gst_pad_link(convertOut, first);
            gst_object_unref(first);
        }
    } else if (next) {
        gst_pad_unlink(convertOut, next);
        gst_ghost_pad_set_target(GST_GHOST_PAD(v.entry), next);
    }
    v.converting = converting;
    if (next)
        gst_object_unref(next);
    gst_object_unref(convertOut);
    gst_object_unref(convertIn);
}

void Dws2x::attach(Voice& v) {
    v.handle = nextHandle_++;
    v.bus = new PipelineBus(v.pipeline, this,
                            GstMessageType(GST_MESSAGE_EOS | GST_MESSAGE_ERROR | GST_MESSAGE_ASYNC_DONE));
    connect(v.bus, &PipelineBus::busMessage, this,
            [this, handle = v.handle](GstMessage* message) { onBusMessage(handle, message); });
}

void Dws2x::recycle(std::unique_ptr<Voice> v) {
    if (!v || !v->pipeline || !outputOpen_ || reusable_.size() >= kReusableVoices)
        return;
    // Stopped, the pipeline forgets the file; the voice that takes it over gets a new handle and
    // a new bus watch, so nothing the old voice's pipeline posted reaches the new one.
    gst_element_set_state(v->pipeline, GST_STATE_NULL);
    auto kept = std::make_unique<Voice>();
    kept->pipeline = std::exchange(v->pipeline, nullptr);
    kept->balance = std::exchange(v->balance, nullptr);
    kept->convert = std::exchange(v->convert, nullptr);
    kept->entry = std::exchange(v->entry, nullptr);
    kept->converting = v->converting;
    v.reset();
    reusable_.push_back(std::move(kept));
}

void Dws2x::keepSpareVoice() {
    // Built when the window thread is idle, so that a start only names the file.
    QTimer::singleShot(0, this, [this] {
        if (outputOpen_ && !spare_)
            spare_ = buildVoice();
    });
}

std::unique_ptr<Dws2x::Voice> Dws2x::openVoice(const QString& path, int left, int right, double rate,
                                               GstState state) {
    if (!outputOpen_ || !QFileInfo(path).isFile())
        return nullptr;
    const QByteArray uri = fileUri(path);
    if (uri.isEmpty())
        return nullptr;
    ensureGstInitialised();
    const QByteArray type = mediaType(path);
    if (type.isEmpty())
        return nullptr;
    std::unique_ptr<Voice> v;
    if (!reusable_.empty()) {
        v = std::move(reusable_.back());
        reusable_.pop_back();
    } else {
        v = spare_ ? std::move(spare_) : buildVoice();
        keepSpareVoice();
    }
    if (!v)
        return nullptr;
    // Handles follow the order in which voices start.
    attach(*v);
    v->rate = rate;
    v->left = left;
    v->right = right;
    WavInfo wav;
    const bool asItIs = (type == "audio/x-wav" && readWavInfo(path, wav) && stepsTakeAsItIs(wav)) ||
                        (type == "audio/mpeg" && mpg123Decodes(path));
    setConverting(*v, !asItIs);
    g_object_set(v->pipeline, "uri", uri.constData(), nullptr);
    applyVolume(*v);
    if (gst_element_set_state(v->pipeline, state) == GST_STATE_CHANGE_FAILURE)
        return nullptr;
    return v;
}

void Dws2x::Prepare(const QString& path, int left, int right) {
    dropPrepared();
    prepared_ = openVoice(path, left, right, 1.0, GST_STATE_PAUSED);
    if (!prepared_)
        return;
    preparedPath_ = path;
    QTimer::singleShot(0, this, [this, handle = prepared_->handle] {
        if (prepared_ && prepared_->handle == handle)
            dropPrepared();
    });
}

void Dws2x::dropPrepared() {
    recycle(std::move(prepared_));
    preparedPath_.clear();
}

int Dws2x::PlayFile(const QString& path, int left, int right, int rate) {
    // Nothing waits for the opening here: at normal speed the voice goes straight to playing,
    // as a plain player would; another rate or start is set by a seek once the voice has
    // prerolled, which opened() handles when GStreamer reports it.
    const double speed = playbackRate(rate);
    const bool direct = speed == 1.0 && !paused_;
    std::unique_ptr<Voice> v;
    const bool takeOver = prepared_ && preparedPath_ == path && outputOpen_ && QFileInfo(path).isFile();
    if (takeOver)
        v = std::move(prepared_);
    dropPrepared();
    if (takeOver) {
        v->rate = speed;
        v->left = left;
        v->right = right;
        applyVolume(*v);
    } else {
        v = openVoice(path, left, right, speed, direct ? GST_STATE_PLAYING : GST_STATE_PAUSED);
        if (!v)
            return -1;
    }
    // A prepared voice is still opening (its events come from the event loop, which drops it
    // when it is not taken over first): the voice plays on from there as a new one would.
    if (takeOver && direct)
        gst_element_set_state(v->pipeline, GST_STATE_PLAYING);
    const int handle = v->handle;
    voices_.emplace(handle, std::move(v));
    updatePolling();
    return handle;
}

namespace {

// A RIFF WAVE file whose chunks, all within head, hold no "fmt " chunk before its sound: no
// decoder can play it, though its first bytes name it a WAV. Chunks reaching past head are not
// followed (the file may still be sound).
bool riffWaveWithoutFormat(const QByteArray& head, qint64 fileSize) {
    if (head.size() < 12 || !head.startsWith("RIFF") || head.mid(8, 4) != "WAVE")
        return false;
    qint64 pos = 12;
    while (pos + 8 <= head.size()) {
        const QByteArray id = head.mid(pos, 4);
        if (id == "fmt ")
            return false;
        if (id == "data")
            return true;
        const auto* b = reinterpret_cast<const uchar*>(head.constData() + pos + 4);
        const qint64 size = qint64(b[0]) | qint64(b[1]) << 8 | qint64(b[2]) << 16 | qint64(b[3]) << 24;
        pos += 8 + size + (size & 1);
    }
    return pos >= fileSize || fileSize <= head.size();
}

} // namespace

QByteArray Dws2x::mediaType(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray head = file.read(16 * 1024);
    if (head.isEmpty())
        return {};
    if (riffWaveWithoutFormat(head, file.size()))
        return {};
    GstTypeFindProbability probability = GST_TYPE_FIND_NONE;
    GstCaps* caps = gst_type_find_helper_for_data(nullptr, reinterpret_cast<const guint8*>(head.constData()),
                                                  gsize(head.size()), &probability);
    if (!caps)
        return {};
    const QByteArray type = gst_structure_get_name(gst_caps_get_structure(caps, 0));
    gst_caps_unref(caps);
    if (type.startsWith("text/") || type.startsWith("image/") || type == "application/octet-stream")
        return {};
    return type;
}

void Dws2x::opened(int handle) {
    Voice* v = voice(handle);
    if (!v || v->opened || v->ended)
        return;
    v->opened = true;
    gint audioStreams = 0;
    g_object_get(v->pipeline, "n-audio", &audioStreams, nullptr);
    if (audioStreams < 1) {
        // Media without a sound GStreamer can decode: nothing to play.
        endVoice(handle);
        return;
    }
    gint64 duration = 0;
    if (gst_element_query_duration(v->pipeline, GST_FORMAT_TIME, &duration) && duration > 0)
        v->lengthMs = duration / GST_MSECOND;
    if (v->startMs > 0 || v->rate != 1.0) {
        const qint64 start = std::min(v->startMs, v->lengthMs);
        if (!seekVoice(*v, start, v->rate)) {
            v->rate = 1.0; // a rate the pipeline refuses plays at normal speed
            seekVoice(*v, start, 1.0);
        }
        v->lastPositionMs = start;
    }
    v->progressSeconds = secondsRemaining(v->lengthMs, v->lastPositionMs);
    if (!paused_)
        gst_element_set_state(v->pipeline, GST_STATE_PLAYING);
}

bool Dws2x::CloseStream(int handle) {
    const auto it = voices_.find(handle);
    if (it == voices_.end())
        return false;
    std::unique_ptr<Voice> closed = std::move(it->second);
    voices_.erase(it);
    recycle(std::move(closed));
    updatePolling();
    return true;
}

void Dws2x::Pause() {
    paused_ = true;
    for (auto& [handle, v] : voices_)
        gst_element_set_state(v->pipeline, GST_STATE_PAUSED);
}

void Dws2x::Resume() {
    paused_ = false;
    for (auto& [handle, v] : voices_)
        gst_element_set_state(v->pipeline, GST_STATE_PLAYING);
}

bool Dws2x::Seek(int handle, qint64 ms, int mode) {
    Voice* v = voice(handle);
    if (!v || mode != 1)
        return false;
    if (!v->opened) {
        v->startMs = std::max<qint64>(ms, 0);
        return true;
    }
    const qint64 target = std::clamp<qint64>(ms, 0, std::max<qint64>(v->lengthMs, 0));
    if (!seekVoice(*v, target, v->rate))
        return false;
    v->ended = false;
    v->lastPositionMs = target;
    v->progressSeconds = secondsRemaining(v->lengthMs, target);
    updatePolling();
    return true;
}

bool Dws2x::SetVolume(int handle, int left, int right) {
    Voice* v = voice(handle);
    if (!v)
        return false;
    v->left = left;
    v->right = right;
    applyVolume(*v);
    return true;
}

bool Dws2x::SetRate(int handle, int rate) {
    Voice* v = voice(handle);
    if (!v || rate <= 0)
        return false;
    const double newRate = playbackRate(rate);
    if (newRate == v->rate)
        return true;
    // Still opening: the rate is set when the voice has prerolled.
    if (!v->opened) {
        v->rate = newRate;
        return true;
    }
    // An ended voice only keeps the rate: seeking it would replay the end.
    if (!v->ended && !seekVoice(*v, queryPosition(*v), newRate))
        return false;
    v->rate = newRate;
    return true;
}

int Dws2x::GetVolume(int handle) const {
    const Voice* v = voice(handle);
    if (!v)
        return -1;
    gdouble volume = 0;
    g_object_get(v->pipeline, "volume", &volume, nullptr);
    return int(std::lround(volume * 100));
}

qint64 Dws2x::GetPosition(int handle) const {
    const Voice* v = voice(handle);
    return v ? queryPosition(*v) : -1;
}

qint64 Dws2x::FileLength(const QString& path) {
    if (!QFileInfo(path).isFile())
        return 0;
    // A WAV's header says its length; only other files are opened by GStreamer to measure them.
    WavInfo wav;
    if (readWavInfo(path, wav))
        return wav.frames() * 1000 / wav.sampleRate;
    ensureGstInitialised();
    const QByteArray uri = fileUri(path);
    GstDiscoverer* discoverer = gst_discoverer_new(kOpenTimeout, nullptr);
    if (!discoverer || uri.isEmpty())
        return 0;
    qint64 ms = 0;
    if (GstDiscovererInfo* info = gst_discoverer_discover_uri(discoverer, uri.constData(), nullptr)) {
        GList* audio = gst_discoverer_info_get_audio_streams(info);
        const GstClockTime duration = gst_discoverer_info_get_duration(info);
        if (gst_discoverer_info_get_result(info) == GST_DISCOVERER_OK && audio &&
            GST_CLOCK_TIME_IS_VALID(duration))
            ms = qint64(duration / GST_MSECOND);
        gst_discoverer_stream_info_list_free(audio);
        g_object_unref(info);
    }
    g_object_unref(discoverer);
    return ms;
}

Dws2x::Voice* Dws2x::voice(int handle) const {
    const auto it = voices_.find(handle);
    return it == voices_.end() ? nullptr : it->second.get();
}

void Dws2x::applyVolume(Voice& v) const {
    const int loudest = std::clamp(std::max(v.left, v.right), 0, 100);
    const double volume = loudest / 100.0 * masterVolume_ / 100.0;
    g_object_set(v.pipeline, "volume", volume, nullptr);
    // The balance lowers the quieter side relative to the louder one.
    const float balance =
        loudest == 0 ? 0.0f
                     : float(std::clamp(v.right, 0, 100) - std::clamp(v.left, 0, 100)) / float(loudest);
    if (v.balance)
        g_object_set(v.balance, "panorama", balance, nullptr);
}

void Dws2x::onBusMessage(int handle, GstMessage* message) {
    switch (GST_MESSAGE_TYPE(message)) {
    case GST_MESSAGE_EOS:
        endVoice(handle);
        break;
    case GST_MESSAGE_ASYNC_DONE:
        opened(handle);
        break;
    case GST_MESSAGE_ERROR: {
        GError* error = nullptr;
        gst_message_parse_error(message, &error, nullptr);
        qWarning("Dws2x: voice %d failed: %s", handle, qPrintable(gErrorText(error)));
        g_clear_error(&error);
        endVoice(handle);
        break;
    }
    default:
        break;
    }
}

void Dws2x::endVoice(int handle) {
    Voice* v = voice(handle);
    if (!v || v->ended)
        return;
    v->ended = true;
    v->lastPositionMs = std::max(v->lengthMs, queryPosition(*v));
    updatePolling();
    Q_EMIT StreamEnded(handle);
}

void Dws2x::pollProgress() {
    if (paused_)
        return;
    struct Report {
        int handle;
        qint64 positionMs;
        int seconds;
    };
    std::vector<Report> reports;
    for (auto& [handle, v] : voices_) {
        if (v->ended)
            continue;
        const qint64 position = queryPosition(*v);
        const int seconds = secondsRemaining(v->lengthMs, position);
        if (seconds < v->progressSeconds)
            reports.push_back({handle, position, seconds});
        v->progressSeconds = seconds;
    }
    // A receiver may close or open voices, so each report checks its voice is still there.
    for (const Report& r : reports) {
        if (voice(r.handle))
            Q_EMIT StreamProgress(r.handle, int(r.positionMs), r.seconds);
    }
}

void Dws2x::updatePolling() {
    const bool anyPlaying =
        std::any_of(voices_.begin(), voices_.end(), [](const auto& entry) { return !entry.second->ended; });
    if (anyPlaying && !progressTimer_.isActive())
        progressTimer_.start();
    else if (!anyPlaying)
        progressTimer_.stop();
}

qint64 Dws2x::queryPosition(const Voice& v) {
    if (v.ended)
        return v.lastPositionMs;
    gint64 position = 0;
    // Right after a flushing seek the position is briefly unknown; the last one stands in.
    if (gst_element_query_position(v.pipeline, GST_FORMAT_TIME, &position) && position >= 0)
        v.lastPositionMs = position / GST_MSECOND;
    return v.lastPositionMs;
}

bool Dws2x::seekVoice(Voice& v, qint64 ms, double rate) {
    // Flushing, so the new rate or place is heard at once rather than after the queued audio.
    return gst_element_seek(v.pipeline, rate, GST_FORMAT_TIME,
                            GstSeekFlags(GST_SEEK_FLAG_FLUSH | GST_SEEK_FLAG_ACCURATE), GST_SEEK_TYPE_SET,
                            ms * GST_MSECOND, GST_SEEK_TYPE_NONE, GST_CLOCK_TIME_NONE);
}

} // namespace sonarch
