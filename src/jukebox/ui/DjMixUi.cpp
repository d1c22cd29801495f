/*
 * Ties menu items and the song track, found in the window by object name, to the DJ mix; a name
 * that is not found is skipped.
 */
#include "jukebox/ui/DjMixUi.h"

#include "jukebox/DjMix.h"
#include "jukebox/ui/frmDJMix.h"

#include <QAction>
#include <QMainWindow>

namespace sonarch {

DjMixUi::DjMixUi(DjMix& djMix, QMainWindow& window) : QObject(&window), djMix_(djMix), window_(window) {
    setObjectName(QStringLiteral("DjMixUi"));
    if (auto* setup = window_.findChild<QAction*>(QStringLiteral("mnuAutoMix")))
        connect(setup, &QAction::triggered, this, &DjMixUi::showSettings);
    if (auto* stopAfterSong = window_.findChild<QAction*>(QStringLiteral("mnuStopAfterSong"))) {
        // The connection below carries only later changes, so the present state is copied here
        // first.
        stopAfterSong->setEnabled(djMix_.stopAfterSongEnabled());
        connect(&djMix_, &DjMix::stopAfterSongEnabledChanged, stopAfterSong, &QAction::setEnabled);
    }
    // The widgets are looked up at each signal, so they need not exist yet when this object is
    // built.
    connect(&djMix_, &DjMix::songTrackShown, this, [this] {
        for (const char* name : {"imgSliderSong", "imgButtonSong"})
            if (auto* w = window_.findChild<QWidget*>(QLatin1String(name)))
                w->show();
    });
}

void DjMixUi::showSettings() {
    frmDJMix dialog(djMix_, &window_);
    dialog.exec();
}

} // namespace sonarch
