#pragma once

// Small GStreamer plumbing shared by the player, mixer and encoder components, so that the
// component classes hold only their own logic.

#include <QByteArray>
#include <QString>

#include <gst/gst.h>

#include <functional>
#include <initializer_list>

class QObject;

namespace sonarch {

// Initialises GStreamer once per process (safe to call from anywhere, any number of times).
// While the start's worker thread is initialising it, a call waits for that to finish.
void ensureGstInitialised();

// Starts GStreamer's initialisation (with its plugin registry, which is rebuilt from every
// plugin file at a user's first start or after plugins changed) on a worker thread, so the
// windows can show meanwhile. Call once, from the window thread, before the event loop runs.
void startGstInitialisation();

// True once GStreamer is initialised.
bool gstInitialised();

// Runs f on the window thread once GStreamer is initialised: at once when it already is,
// else from the event loop as soon as the worker thread is done (not at all when context
// has been destroyed by then).
void whenGstReady(QObject* context, std::function<void()> f);

// The description of the audio output element: the setting SONARCH_AUDIO_SINK when set
// (tests use "fakesink sync=true"), else the system's sound output.
QByteArray audioSinkDescription();

// Builds an element or bin from a gst-launch style description; nullptr (and a warning) on error.
// The result is floating, ready to be added to a bin or given to playbin.
GstElement* makeElementFromDescription(const QByteArray& description, const char* name = nullptr);

// The elements, in order, in a new floating bin with a ghost "sink" pad on the first, linked
// without a caps check: checking a link asks both sides for every format they could take, which
// costs milliseconds between two converters at the start of every song, while negotiation
// checks the real formats anyway once data flows. Takes the (floating) elements; nullptr when
// one of them is missing.
GstElement* makeUncheckedChain(std::initializer_list<GstElement*> elements);

// Stops an element and drops our reference. Null is accepted.
void releaseElement(GstElement*& element);

// Text of a GError for messages; frees nothing.
QString gErrorText(const GError* error);

} // namespace sonarch
