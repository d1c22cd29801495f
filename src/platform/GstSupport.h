#pragma once

// Small GStreamer plumbing shared by the player, mixer and encoder components, so that the
// component classes hold only their own logic.

#include <QByteArray>
#include <QString>

#include <gst/gst.h>

namespace sonarch {

// Initialises GStreamer once per process (safe to call from anywhere, any number of times).
void ensureGstInitialised();

// The description of the audio output element: the setting SONARCH_AUDIO_SINK when set
// (tests use "fakesink sync=true"), else the system's sound output.
QByteArray audioSinkDescription();

// Builds an element or bin from a gst-launch style description; nullptr (and a warning) on error.
// The result is floating, ready to be added to a bin or given to playbin.
GstElement* makeElementFromDescription(const QByteArray& description, const char* name = nullptr);

// Stops an element and drops our reference. Null is accepted.
void releaseElement(GstElement*& element);

// Text of a GError for messages; frees nothing.
QString gErrorText(const GError* error);

} // namespace sonarch
