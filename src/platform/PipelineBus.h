#pragma once

#include <QObject>

#include <gst/gst.h>

namespace sonarch {

// Delivers the messages of one pipeline's bus on the thread that owns this object (the UI
// thread), whatever GStreamer thread posted them. Each message arrives through busMessage();
// the receiver must not keep the pointer after the call returns.
class PipelineBus : public QObject {
    Q_OBJECT
public:
    // Watches pipeline's bus until this object is destroyed or detach() is called. Only messages
    // of the kinds in `delivered` reach busMessage(); the others are dropped on the thread that
    // posted them, so a song's start does not queue dozens of events on the UI thread for
    // nothing.
    explicit PipelineBus(GstElement* pipeline, QObject* parent = nullptr,
                         GstMessageType delivered = GST_MESSAGE_ANY);
    ~PipelineBus() override;

    // Stops delivery; messages still queued are dropped.
    void detach();

Q_SIGNALS:
    void busMessage(GstMessage* message);

private:
    static GstBusSyncReply onSyncMessage(GstBus* bus, GstMessage* message, gpointer self);
    GstBus* bus_ = nullptr;
    GstMessageType delivered_ = GST_MESSAGE_ANY;
    quint64 generation_ = 0; // messages of an older generation are dropped
};

} // namespace sonarch
