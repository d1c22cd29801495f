#pragma once

#include <gst/gst.h>

namespace sonarch {

// The audio end of every player pipeline: tone (equalizer-3bands), peak meter (level) and the
// configured output sink, as one bin with a ghost "sink" pad. Tone and level belong here rather
// than in playbin's audio-filter, where they would run ahead of its queue and volume.
class AudioSinkBin {
public:
    // A new floating bin, ready for playbin's "audio-sink" property or for linking after a
    // decoder. Returns nullptr when the output sink cannot be built.
    static GstElement* create();
};

} // namespace sonarch
