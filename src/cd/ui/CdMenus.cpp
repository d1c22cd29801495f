#include "cd/ui/CdMenus.h"

#include "app/Sonarch.h"
#include "cd/CdAudio.h"
#include "cd/CdModes.h"
#include "songinfo/ui/frmCDInfo.h"

#include <QAction>
#include <QMenu>
#include <QWidget>

namespace sonarch {

void CdMenus::wire(QWidget& window, Sonarch& app) {
    auto* cd = app.findChild<CdAudio*>();
    if (!cd)
        return;
    CdModes& modes = cd->modes();
    QWidget* w = &window;
    Sonarch* a = &app;
    auto sync = [w, a] {
        const EncodeModeFlags& m = a->state().modes;
        auto check = [w](const char* name, bool on) {
            if (auto* item = w->findChild<QAction*>(QLatin1String(name)))
                item->setChecked(on);
        };
        check("mnuCdToWav", m.CdToWavChecked);
        check("mnuCDtoMP3", m.CdToMp3Mode);
        check("mnuCDtoWMA", m.CdToWmaChecked);
        // The View menu (CDDB included) is off while a CD mode is on.
        if (auto* view = w->findChild<QMenu*>(QStringLiteral("mnuView")))
            view->setEnabled(!(m.CdToWavChecked || m.CdToMp3Mode || m.CdToWmaChecked));
    };
    struct Item {
        const char* name;
        void (CdModes::*command)();
    } items[] = {{"mnuCdToWav", &CdModes::mnuCdToWav},
                 {"mnuCDtoMP3", &CdModes::mnuCDtoMP3},
                 {"mnuCDtoWMA", &CdModes::mnuCDtoWMA}};
    for (const Item& item : items) {
        if (auto* action = window.findChild<QAction*>(QLatin1String(item.name))) {
            QObject::connect(action, &QAction::triggered, &modes, [&modes, command = item.command, sync] {
                (modes.*command)();
                sync(); // also when the command changed nothing: the click's own check is undone
            });
        }
    }
    QObject::connect(&modes, &CdModes::modeChanged, w, sync);
    modes.hooks().ShowTagInfo = [a] { frmCDInfo::showModal(*a); };
}

} // namespace sonarch
