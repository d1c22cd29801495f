#include "cd/ui/CddbMenus.h"

#include "app/Sonarch.h"
#include "cd/CdAudio.h"
#include "cd/CdModes.h"
#include "cd/ui/frmCDDB.h"
#include "songinfo/TagOperations.h"

#include <QAction>
#include <QWidget>

namespace sonarch {

void CddbMenus::wire(QWidget& window, Sonarch& app) {
    auto* cd = app.findChild<CdAudio*>();
    if (!cd)
        return;
    QWidget* w = &window;
    Sonarch* a = &app;
    // The main window's own "Track start title" box, which a looked-up disc makes needless.
    const auto trackTitle = [w](bool enabled) {
        if (auto* box = w->findChild<QWidget*>(QStringLiteral("txtTrackTitle")))
            box->setEnabled(enabled);
    };
    if (auto* item = window.findChild<QAction*>(QStringLiteral("mnuCDDB"))) {
        QObject::connect(item, &QAction::triggered, w, [a, w, trackTitle] {
            TagOperations::ClearTag(a->state().cd, a->state().wm);
            frmCDDB::showModal(*a, true, w, trackTitle);
        });
    }
    // A CD mode asks for the lookup before it lists the tracks: the tags start empty.
    cd->modes().hooks().ShowLookupDialog = [a, w, trackTitle] {
        TagOperations::ClearTag(a->state().cd, a->state().wm);
        frmCDDB::showModal(*a, false, w, trackTitle);
    };
}

} // namespace sonarch
