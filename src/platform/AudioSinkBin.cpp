#include "platform/AudioSinkBin.h"

#include "platform/GstSupport.h"

#include <gst/audio/audio.h>

#include <QHash>

#include <algorithm>
#include <cmath>
#include <mutex>
#include <optional>
#include <vector>

namespace sonarch {

namespace {

// The meter reports every 50 ms; a bin silent for longer than this is not playing.
constexpr gint64 kMeterIntervalNs = 50'000'000;
constexpr gint64 kPeakFreshUs = 250'000;
constexpr double kMaxGainDb = 12.0;

struct LiveBin {
    GstElement* bin;  // not owned: the entry is dropped when the bin is disposed
    GstElement* tone; // owned reference
    double peak = 0.0;
    gint64 peakStampUs = 0;
};

struct Registry {
    std::mutex mutex;
    std::vector<LiveBin> bins;
    int levels[2] = {50, 50}; // indexed by ToneBand
    // Per output description: whether it takes every stream in the tone's formats as it is.
    QHash<QByteArray, bool> takesToneStreams;
};

// Leaked on purpose: bins may be disposed during static destruction at exit.
Registry& registry() {
    static auto* r = new Registry;
    return *r;
}

const char* bandProperty(AudioSinkBin::ToneBand band) {
    return band == AudioSinkBin::ToneBand::Bass ? "band0" : "band2";
}

int clampLevel(int level) {
    return std::clamp(level, 0, 100);
}

// Call with the registry locked.
void applyTone(GstElement* tone, const Registry& r) {
    for (auto band : {AudioSinkBin::ToneBand::Bass, AudioSinkBin::ToneBand::Treble})
        g_object_set(tone, bandProperty(band), AudioSinkBin::toneGainDb(r.levels[int(band)]), nullptr);
}

// Loudest channel of a level message's "peak" field (dB per channel), as a linear amplitude.
double linearPeak(const GstStructure* s) {
    const GValue* value = gst_structure_get_value(s, "peak");
    if (!value || !G_VALUE_HOLDS_BOXED(value))
        return 0.0;
    const auto* channels = static_cast<const GValueArray*>(g_value_get_boxed(value));
    double loudest = 0.0;
    for (guint i = 0; channels && i < channels->n_values; ++i) {
        const GValue* channel = &channels->values[i];
        if (G_VALUE_HOLDS_DOUBLE(channel))
            loudest = std::max(loudest, std::pow(10.0, g_value_get_double(channel) / 20.0));
    }
    return std::min(loudest, 1.0);
}

void recordPeak(GstBin* bin, double peak) {
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    for (LiveBin& live : r.bins) {
        if (live.bin == GST_ELEMENT(bin)) {
            live.peak = peak;
            live.peakStampUs = g_get_monotonic_time();
        }
    }
}

void forget(GstElement* bin) {
    GstElement* tone = nullptr;
    {
        Registry& r = registry();
        std::lock_guard lock(r.mutex);
        auto it =
            std::find_if(r.bins.begin(), r.bins.end(), [bin](const LiveBin& b) { return b.bin == bin; });
        if (it == r.bins.end())
            return;
        tone = it->tone;
        r.bins.erase(it);
    }
    gst_object_unref(tone);
}

std::optional<bool> knownVerdict(const QByteArray& sinkDescription) {
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    const auto it = r.takesToneStreams.constFind(sinkDescription);
    return it == r.takesToneStreams.cend() ? std::nullopt : std::optional<bool>(*it);
}

// What the tone and meter may hand an output: 16-bit or float samples, interleaved, at any usual
// rate, in mono or stereo.
// clang-format off
constexpr char kToneStreams[] =
    "audio/x-raw, format=(string){ " GST_AUDIO_NE(S16) ", " GST_AUDIO_NE(F32) " }, "
    "layout=(string)interleaved, rate=(int)[ 1, 192000 ], channels=(int)[ 1, 2 ]";
// clang-format on

// Whether an opened output takes every stream the tone and meter may hand it unconverted.
bool acceptsToneStreams(GstElement* openedSink) {
    GstPad* pad = gst_element_get_static_pad(openedSink, "sink");
    GstCaps* accepted = pad ? gst_pad_query_caps(pad, nullptr) : nullptr;
    GstCaps* streams = gst_caps_from_string(kToneStreams);
    const bool direct = accepted && gst_caps_is_subset(streams, accepted);
    gst_caps_unref(streams);
    if (accepted)
        gst_caps_unref(accepted);
    if (pad)
        gst_object_unref(pad);
    return direct;
}

} // namespace

// A plain GstBin that also reads its level meter's messages as they rise through it, so the
// peak is known without owning the pipeline's bus, and that leaves the registry when disposed.
struct SonarchSinkBin {
    GstBin parent;
};
struct SonarchSinkBinClass {
    GstBinClass parentClass;
};

G_DEFINE_TYPE(SonarchSinkBin, sonarch_sink_bin, GST_TYPE_BIN)

static void sonarch_sink_bin_handle_message(GstBin* bin, GstMessage* message) {
    if (GST_MESSAGE_TYPE(message) == GST_MESSAGE_ELEMENT) {
        const GstStructure* s = gst_message_get_structure(message);
        if (s && gst_structure_has_name(s, "level")) {
            recordPeak(bin, linearPeak(s));
            gst_message_unref(message);
            return;
        }
    }
    GST_BIN_CLASS(sonarch_sink_bin_parent_class)->handle_message(bin, message);
}

static void sonarch_sink_bin_dispose(GObject* object) {
    forget(GST_ELEMENT(object));
    G_OBJECT_CLASS(sonarch_sink_bin_parent_class)->dispose(object);
}

static void sonarch_sink_bin_class_init(SonarchSinkBinClass* klass) {
    G_OBJECT_CLASS(klass)->dispose = sonarch_sink_bin_dispose;
    GST_BIN_CLASS(klass)->handle_message = sonarch_sink_bin_handle_message;
}

static void sonarch_sink_bin_init(SonarchSinkBin*) {}

GstElement* AudioSinkBin::create() {
    return create(audioSinkDescription());
}

bool AudioSinkBin::openOutput(const QByteArray& sinkDescription) {
    GstElement* sink = makeElementFromDescription(sinkDescription);
    if (!sink)
        return false;
    gst_object_ref_sink(sink);
    // Opening the device is the READY step of an audio sink; what it takes is known from then on.
    const bool opened = gst_element_set_state(sink, GST_STATE_READY) != GST_STATE_CHANGE_FAILURE;
    if (opened) {
        const bool direct = acceptsToneStreams(sink);
        Registry& r = registry();
        std::lock_guard lock(r.mutex);
        r.takesToneStreams.insert(sinkDescription, direct);
    }
    releaseElement(sink);
    return opened;
}

bool AudioSinkBin::outputTakesToneStreams(const QByteArray& sinkDescription) {
    if (const std::optional<bool> known = knownVerdict(sinkDescription))
        return *known;
    return openOutput(sinkDescription) && knownVerdict(sinkDescription).value_or(false);
}

GstElement* AudioSinkBin::create(const QByteArray& sinkDescription) {
    return create(sinkDescription, {});
}

GstElement* AudioSinkBin::create(const QByteArray& sinkDescription, const QByteArray& front) {
    const bool direct = outputTakesToneStreams(sinkDescription);
    const QByteArray description =
        (front.isEmpty() ? QByteArray() : front + QByteArrayLiteral(" ! ")) +
        QByteArrayLiteral("equalizer-3bands name=tone ! "
                          "level name=peak post-messages=true interval=") +
        QByteArray::number(kMeterIntervalNs) +
        (direct ? QByteArrayLiteral(" ! ") : QByteArrayLiteral(" ! audioconvert ! audioresample ! ")) +
        sinkDescription;
    GstElement* chain = makeElementFromDescription(description);
    if (!chain)
        return nullptr;

    GstElement* bin = GST_ELEMENT(g_object_new(sonarch_sink_bin_get_type(), nullptr));
    gst_bin_add(GST_BIN(bin), chain);
    GstPad* chainSink = gst_element_get_static_pad(chain, "sink");
    gst_element_add_pad(bin, gst_ghost_pad_new("sink", chainSink));
    gst_object_unref(chainSink);

    GstElement* tone = gst_bin_get_by_name(GST_BIN(chain), "tone");
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    applyTone(tone, r);
    r.bins.push_back(LiveBin{bin, tone});
    return bin;
}

void AudioSinkBin::setToneLevel(ToneBand band, int level) {
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    r.levels[int(band)] = clampLevel(level);
    for (const LiveBin& live : r.bins)
        g_object_set(live.tone, bandProperty(band), toneGainDb(r.levels[int(band)]), nullptr);
}

int AudioSinkBin::toneLevel(ToneBand band) {
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    return r.levels[int(band)];
}

double AudioSinkBin::toneGainDb(int level) {
    return (clampLevel(level) - 50) * kMaxGainDb / 50.0;
}

double AudioSinkBin::currentPeak() {
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    const gint64 now = g_get_monotonic_time();
    double loudest = 0.0;
    for (const LiveBin& live : r.bins) {
        if (now - live.peakStampUs <= kPeakFreshUs)
            loudest = std::max(loudest, live.peak);
    }
    return loudest;
}

} // namespace sonarch
