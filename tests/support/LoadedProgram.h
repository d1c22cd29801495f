#pragma once

namespace sonarch {
class Sonarch;
}

namespace sonarch::test {

// Loads the real program on a fresh program folder, with a sound output that opens at once, as
// the window tests need it: the start's files and settings are read, nothing plays.
void loadProgram(Sonarch& app);

} // namespace sonarch::test
