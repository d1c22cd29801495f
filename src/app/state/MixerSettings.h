#pragma once

#include "app/state/SongQueueData.h"

namespace sonarch {

// The contents of Mixer.dat: levels, the mini player's position, and the song queue.
struct MixerSettings {
    int VolumeLevel = 35; // 0..100
    int TrebleLevel = 50; // 0..100, 50 flat
    int BassLevel = 50;   // 0..100, 50 flat
    int MiniTop = 0;      // twips
    int MiniLeft = 0;     // twips
};

} // namespace sonarch
