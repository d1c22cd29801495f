#pragma once

#include "app/state/ProgramState.h"

#include <QString>

namespace sonarch {

// Mixer.dat: the volume, treble and bass levels, the mini player's position and the song queue
// as folder/title line pairs. Also the parking place of the player's queue while an encoder
// mode uses the queue as its batch list.
class MixerFile {
public:
    // Writes the file whole; the current treble and bass become the defaults first.
    // Returns false when the file could not be written (the old file then stays).
    static bool SaveMixer(ProgramState& state, QString* error = nullptr);

    // Reads the file back (creating it empty when missing): levels, position and the queue.
    // Levels are clamped to 0..100; at most 5001 entries are loaded and a last folder line
    // without its title is dropped. The current entry and punch values of entries kept are left.
    static void LoadMixer(ProgramState& state);

    static QString path(const ProgramState& state);
};

} // namespace sonarch
