#pragma once

class QWidget;

namespace sonarch {

class Sonarch;

// Connects the "Encode/Decode" menu's CD items (mnuCdToWav, mnuCDtoMP3, mnuCDtoWMA) to the CD
// modes, keeps their checks and the View menu in step with the mode, and shows the TAG Info
// dialog for the modes. window is the main window holding the menus.
class CdMenus {
public:
    static void wire(QWidget& window, Sonarch& app);
};

} // namespace sonarch
