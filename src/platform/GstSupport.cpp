#include "platform/GstSupport.h"

#include <QtGlobal>

#include <mutex>

namespace sonarch {

void ensureGstInitialised() {
    static std::once_flag once;
    std::call_once(once, [] { gst_init(nullptr, nullptr); });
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
    g_clear_error(&error);
    if (name)
        gst_object_set_name(GST_OBJECT(element), name);
    return element;
}

void releaseElement(GstElement*& element) {
    if (!element)
        return;
    gst_element_set_state(element, GST_STATE_NULL);
    gst_object_unref(element);
    element = nullptr;
}

QString gErrorText(const GError* error) {
    return error && error->message ? QString::fromUtf8(error->message) : QString();
}

} // namespace sonarch
