#pragma once

class QWidget;

namespace sonarch {

class Sonarch;

// Connects View > "CDDB" to the disc lookup window and lets the CD modes open it at their start
// (when "Use CDDB when ripping a CD" is on). window is the main window holding the menus.
class CddbMenus {
public:
    static void wire(QWidget& window, Sonarch& app);
};

} // namespace sonarch
