#pragma once

class QWidget;

namespace sonarch {

struct MainSkinLoad;

// Puts a main-skin load on the main window's controls, found by objectName: pictures on
// labels, buttons and panels, the colours on the lists and labels, the button images of the
// play bar, the LEDs unlit and the stereo picture on the indicator.
class MainSkinUi {
public:
    static void apply(QWidget& window, const MainSkinLoad& load);
};

} // namespace sonarch
