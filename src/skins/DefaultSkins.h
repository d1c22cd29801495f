#pragma once

#include <QString>

namespace sonarch {

struct MainSkinLoad;

// The program's own main-window and mini-player skins, drawn in code and written into the
// program folder when missing, so that the folder is a skin of both kinds from the first run.
// Both share the one Buttons.bmp: the mini player's sprites lie below the main window's.
class DefaultSkins {
public:
    // Writes each default skin file that folder lacks, or holds empty or unreadable, whole (a
    // full disk leaves the old file, and the next call tries again); a file that reads is left
    // alone. False when a file could not be written.
    static bool writeMissing(const QString& folder);
    // The program's main skin as a load, drawn once: the window's own look, which stays
    // wherever a skin applied later does not reach.
    static const MainSkinLoad& mainSkin();
    // The mini skin's CoOrds.txt and vu.txt texts.
    static QString coordsText();
    static QString vuText();
};

} // namespace sonarch
