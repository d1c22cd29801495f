#include "jukebox/ui/DjMixUi.h"

#include "jukebox/DjMix.h"
#include "jukebox/ui/frmDJMix.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMainWindow>

namespace sonarch {

DjMixUi::DjMixUi(DjMix& djMix, QMainWindow& window) : QObject(&window), djMix_(djMix), window_(window) {
    setObjectName(QStringLiteral("DjMixUi"));
    if (auto* setup = window_.findChild<QAction*>(QStringLiteral("mnuAutoMix")))
        connect(setup, &QAction::triggered, this, &DjMixUi::showSettings);
    if (auto* stopAfterSong = window_.findChild<QAction*>(QStringLiteral("mnuStopAfterSong"))) {
        stopAfterSong->setEnabled(djMix_.stopAfterSongEnabled());
        connect(&djMix_, &DjMix::stopAfterSongEnabledChanged, stopAfterSong, &QAction::setEnabled);
    }
    connect(&djMix_, &DjMix::songTrackShown, this, [this] {
        for (const char* name : {"imgSliderSong", "imgButtonSong"})
            if (auto* w = window_.findChild<QWidget*>(QLatin1String(name)))
                w->show();
    });
    // The window previews every key, as the focused control would otherwise take Enter.
    qApp->installEventFilter(this);
}

void DjMixUi::showSettings() {
    frmDJMix dialog(djMix_, &window_);
    dialog.exec();
}

bool DjMixUi::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyRelease) {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (widget && widget->window() == &window_ &&
            djMix_.StartMixKeyReleased(static_cast<QKeyEvent*>(event)->key()))
            return true;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace sonarch
