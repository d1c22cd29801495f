#pragma once

#include "platform/GstSupport.h"

#include <QByteArray>

#include <gst/gst.h>

namespace sonarch {

// The audio end of every player pipeline: tone (equalizer-3bands), peak meter (level) and the
// configured output sink, as one bin with a ghost "sink" pad. Tone and level belong here rather
// than in playbin's audio-filter, where they would run ahead of its queue and volume, so the
// meter shows what is heard.
//
// Every bin made here joins a process-wide registry for as long as it lives, so the software
// mixer can reach all players without their help: a tone level set here goes to every live bin
// and to every bin made later, and the peak of whatever plays is read back from the bins' level
// meters. The bins consume their own level messages; they never reach the pipeline's bus.
// All static functions are thread-safe.
class AudioSinkBin {
public:
    enum class ToneBand { Bass, Treble };

    // A new floating bin, ready for playbin's "audio-sink" property or for linking at the end of
    // a player's own chain, ending in the configured output (audioSinkDescription()). Returns
    // nullptr when the output sink cannot be built.
    //
    // The bin converts nothing on its way in: whatever links to it ends in a converter (playbin
    // has its own; a hand-built chain ends in audioconvert ! audioresample), which hands it the
    // tone's sample formats, interleaved. It puts a converter and a resampler before the output
    // only when the output does not take every such stream (outputTakesToneStreams): each
    // element on the way costs every song's start a little.
    static GstElement* create();
    // The same, ending in the output element described by sinkDescription (gst-launch syntax).
    static GstElement* create(const QByteArray& sinkDescription);
    // The same, with a player's own steps (front, gst-launch syntax, its elements named by the
    // player) ahead of the tone. Steps here cost a start less than the same steps in playbin's
    // "audio-filter", where playbin puts a converter of its own before them. The bin hands front
    // whatever reaches it: front converts what its steps cannot take.
    static GstElement* create(const QByteArray& sinkDescription, const QByteArray& front);

    // Opens the described output (its READY step) and closes it again, noting what it takes for
    // the bins made later for it. False when the output cannot be opened. An output never opened
    // here is opened once by the first bin or question about it.
    static bool openOutput(const QByteArray& sinkDescription);
    // True when the output takes 16-bit and float samples at any usual rate, in mono and stereo,
    // as they are. Then a player whose own chain ahead of playbin's volume hands on those formats
    // interleaved can leave out playbin's converter and resampler (its "native-audio" flag).
    // False when the output cannot be opened.
    static bool outputTakesToneStreams(const QByteArray& sinkDescription = audioSinkDescription());

    // Tone level 0..100 of one band, 50 flat; values outside are clamped. Applied at once to
    // every live bin and remembered for bins made later. Bass acts around 100 Hz, treble
    // around 11 kHz.
    static void setToneLevel(ToneBand band, int level);
    static int toneLevel(ToneBand band);
    // The equalizer gain in dB that a tone level gives (-12..+12).
    static double toneGainDb(int level);

    // The loudest sample peak, linear 0..1 over all channels, that any live bin measured in its
    // latest meter interval; bins that have not measured for a while (paused, stopped, ended)
    // do not count. 0 when nothing plays.
    static double currentPeak();
};

} // namespace sonarch
