#include "FuzzTarget.h"

#include "app/MixerFile.h"

// Mixer.dat: the levels, the mini player's place and the parked queue.
SONARCH_FUZZ_TARGET(mixer_file) {
    sonarch::ProgramState state;
    state.ProgramFolder = sonarch::fuzz::scratchFolder();
    sonarch::fuzz::scratchFile(QStringLiteral("Mixer.dat"), input);
    sonarch::MixerFile::LoadMixer(state);
}
