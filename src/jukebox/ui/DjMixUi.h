#pragma once

#include <QObject>

class QMainWindow;

namespace sonarch {

class DjMix;

// Connects the DJ mix to the main window: "DJ Mix / Output Setup" shows the settings dialog,
// "Stop After Song" is available only without the mix, the start-mix key is taken wherever the
// focus is in the window, and choosing the dual-voice output shows the song position track.
class DjMixUi : public QObject {
    Q_OBJECT
public:
    DjMixUi(DjMix& djMix, QMainWindow& window);

    void showSettings();

protected:
private:
    DjMix& djMix_;
    QMainWindow& window_;
};

} // namespace sonarch
