#include "platform/PipelineBus.h"

#include <QMetaObject>
#include <QPointer>

namespace sonarch {

PipelineBus::PipelineBus(GstElement* pipeline, QObject* parent, GstMessageType delivered)
    : QObject(parent), delivered_(delivered) {
    bus_ = gst_element_get_bus(pipeline);
    gst_bus_set_sync_handler(bus_, &PipelineBus::onSyncMessage, this, nullptr);
}

PipelineBus::~PipelineBus() {
    detach();
}

void PipelineBus::detach() {
    if (!bus_)
        return;
    gst_bus_set_sync_handler(bus_, nullptr, nullptr, nullptr);
    gst_object_unref(bus_);
    bus_ = nullptr;
    ++generation_;
}

GstBusSyncReply PipelineBus::onSyncMessage(GstBus*, GstMessage* message, gpointer self) {
    // Runs on a streaming thread: hop to the owner's thread with a queued call. The QPointer
    // and generation guard against the watcher having gone or been detached meanwhile.
    auto* watcher = static_cast<PipelineBus*>(self);
    // A dropped message is the handler's to release.
    if (!(GST_MESSAGE_TYPE(message) & watcher->delivered_)) {
        gst_message_unref(message);
        return GST_BUS_DROP;
    }
    QPointer<PipelineBus> guard(watcher);
    const quint64 generation = watcher->generation_;
    gst_message_ref(message);
    QMetaObject::invokeMethod(
        watcher,
        [guard, generation, message] {
            if (guard && guard->generation_ == generation && guard->bus_)
                Q_EMIT guard->busMessage(message);
            gst_message_unref(message);
        },
        Qt::QueuedConnection);
    gst_message_unref(message);
    return GST_BUS_DROP;
}

} // namespace sonarch
