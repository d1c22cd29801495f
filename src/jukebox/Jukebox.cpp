/*
 * Wires the jukebox's parts over one shared state and hook table; the queue files reach the
 * browser, built after them, through a callback.
 */
#include "jukebox/Jukebox.h"

namespace sonarch {

Jukebox::Jukebox(ProgramState& state, QObject* parent)
    : QObject(parent), state_(state), queue_(state, hooks_),
      files_(state, hooks_, queue_, [this] { browser_.GotoDir(); }), browser_(state, hooks_, queue_, files_),
      typeChanger_(state, hooks_, queue_, files_, browser_), fileTypeDialog_(state) {}

void Jukebox::AddAll() {
    queue_.AddAll(browser_.allTitles(), state_.CurrentFolder);
}

} // namespace sonarch
