#pragma once

class QWidget;

namespace sonarch {

struct MainSkinLoad;

// Puts a main-skin load on the main window's controls, found by objectName: pictures on
// labels, buttons and panels, the colours on the lists and labels, the button images of the
// play bar, the LEDs unlit and the stereo picture on the indicator.
class MainSkinUi {
public:
    // Adds what the skin paints besides the design's controls: the backgrounds laid under the
    // panels and the hidden template pictures. Called once, when the window is built.
    static void prepare(QWidget& window);
    static void apply(QWidget& window, const MainSkinLoad& load);
};

} // namespace sonarch
