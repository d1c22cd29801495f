/*
 * Brings GStreamer up once per process, on a worker thread or on the first thread that needs it,
 * and builds and releases pipeline pieces. The worker queues its completion to the window thread,
 * where a notifier object releases the callbacks that were waiting. The two plain flags belong to
 * that thread, while the atomic one may be set from whichever thread ran the initialisation.
 * Building an element from a description initialises GStreamer by itself; chaining takes elements
 * that already exist.
 */
#include "platform/GstSupport.h"

#include <QCoreApplication>
#include <QObject>
#include <QPointer>
#include <QtGlobal>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <thread>

namespace sonarch {

namespace {

std::atomic<bool> initialised{false};
// Window-thread view of the start's worker: started, and its ready() delivered. Callbacks
// waiting for ready() run before anything asked later runs, so the order of asking is kept.
bool workerStarted = false;
bool readyDelivered = false;

// Lives on the window thread; ready() is emitted there once the worker thread is done.
class GstReadyNotifier : public QObject {
    Q_OBJECT
public:
    static GstReadyNotifier& instance() {
        static GstReadyNotifier* notifier = new GstReadyNotifier(QCoreApplication::instance());
        return *notifier;
    }
Q_SIGNALS:
    void ready();

private:
    using QObject::QObject;
};

} // namespace

// A thread arriving while another is inside gst_init blocks here until it is done, so on return
// GStreamer is usable whoever started it.
void ensureGstInitialised() {
    static std::once_flag once;
    std::call_once(once, [] {
        gst_init(nullptr, nullptr);
        initialised = true;
    });
}

void startGstInitialisation() {
    if (initialised || workerStarted)
        return;
    workerStarted = true;
    // Fetched before the thread starts, so the notifier is created on, and belongs to, the window
    // thread.
    QPointer<GstReadyNotifier> notifier = &GstReadyNotifier::instance();
    std::thread([notifier] {
        ensureGstInitialised();
        if (GstReadyNotifier* target = notifier.data())
            QMetaObject::invokeMethod(
                target,
                [target] {
                    // Set before the signal, so a callback that itself calls whenGstReady runs its
                    // function at once instead of connecting to an emission already under way.
                    readyDelivered = true;
                    Q_EMIT target->ready();
                },
                Qt::QueuedConnection);
    }).detach();
}

// Once a worker was started, its delivered ready() decides, even if gst_init has already finished:
// answering true earlier would let a new callback overtake waiting ones.
bool gstInitialised() {
    return workerStarted ? readyDelivered : initialised.load();
}

void whenGstReady(QObject* context, std::function<void()> f) {
    // Checked and connected on the window thread, where ready() is delivered, so a callback
    // asked for after another never runs before it.
    if (gstInitialised()) {
        f();
        return;
    }
    // If context is destroyed first, the connection goes with it and f never runs.
    QObject::connect(&GstReadyNotifier::instance(), &GstReadyNotifier::ready, context, std::move(f),
                     Qt::SingleShotConnection);
}

QByteArray audioSinkDescription() {
    const QByteArray setting = qgetenv("SONARCH_AUDIO_SINK").trimmed();
    return setting.isEmpty() ? QByteArrayLiteral("autoaudiosink") : setting;
}

GstElement* makeElementFromDescription(const QByteArray& description, const char* name) {
    ensureGstInitialised();
    GError* error = nullptr;
    GstElement* element = gst_parse_bin_from_description_full(description.constData(), TRUE, nullptr,
                                                              GST_PARSE_FLAG_NONE, &error);
    if (!element) {
        qWarning("GStreamer: cannot build \"%s\": %s", description.constData(),
                 error ? error->message : "unknown error");
        g_clear_error(&error);
        return nullptr;
    }
    // The parser can return an element and still set an error, so it is cleared on success too.
    g_clear_error(&error);
    if (name)
        gst_object_set_name(GST_OBJECT(element), name);
    return element;
}

// Takes over the elements either way: the bin owns them, or, when one is null, the rest are freed.
// For a, b, c it links a to b and b to c, and exposes only a's sink pad.
GstElement* makeUncheckedChain(std::initializer_list<GstElement*> elements) {
    const bool complete = elements.size() > 0 && std::all_of(elements.begin(), elements.end(),
                                                             [](GstElement* e) { return e != nullptr; });
    if (!complete) {
        for (GstElement* e : elements)
            if (e)
                gst_object_unref(gst_object_ref_sink(e));
        return nullptr;
    }
    GstElement* bin = gst_bin_new(nullptr);
    GstElement* previous = nullptr;
    for (GstElement* e : elements) {
        gst_bin_add(GST_BIN(bin), e);
        if (previous)
            gst_element_link_pads_full(previous, "src", e, "sink", GST_PAD_LINK_CHECK_NOTHING);
        previous = e;
    }
    GstPad* first = gst_element_get_static_pad(*elements.begin(), "sink");
    gst_element_add_pad(bin, gst_ghost_pad_new("sink", first));
    gst_object_unref(first);
    return bin;
}

void releaseElement(GstElement*& element) {
    if (!element)
        return;
    // GStreamer requires the NULL state before an element's last reference goes.
    gst_element_set_state(element, GST_STATE_NULL);
    gst_object_unref(element);
    element = nullptr;
}

QString gErrorText(const GError* error) {
    return error && error->message ? QString::fromUtf8(error->message) : QString();
}

} // namespace sonarch

#include "GstSupport.moc"
