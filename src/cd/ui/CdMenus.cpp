/*
 * Ties the main window's CD menu items and progress controls to the CD modes and the rip pipeline.
 * A click runs the mode's command, and modeChanged leads back to sync, which copies the mode flags
 * into the menu checks. Controls are found by object name at the moment of use, and a missing one
 * is passed over.
 */
#include "cd/ui/CdMenus.h"

#include "app/Sonarch.h"
#include "cd/CdAudio.h"
#include "cd/CdModes.h"
#include "cd/CdRipPipeline.h"
#include "songinfo/ui/frmCDInfo.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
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
            // setChecked does not emit triggered, so sync can run inside a click without starting
            // the command again.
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
            // The command pointer is copied because items is gone when the click comes. With modes
            // as the context object, the connection ends when modes is destroyed, so the captured
            // reference is not used after that.
            QObject::connect(action, &QAction::triggered, &modes, [&modes, command = item.command, sync] {
                // The click's own check is undone first: the checks say which mode is on, and
                // leaving the other modes reads them.
                sync();
                (modes.*command)();
                sync();
            });
        }
    }
    QObject::connect(&modes, &CdModes::modeChanged, w, sync);
    modes.hooks().ShowTagInfo = [a] { frmCDInfo::showModal(*a); };

    // The menus are built before the encoder panel: its controls are looked up when used.
    auto status = [w](const QString& text) {
        if (auto* label = w->findChild<QLabel*>(QStringLiteral("lblTrackProgress")))
            label->setText(text);
    };
    QObject::connect(&modes, &CdModes::trackProgressText, w, status);
    CdRipPipeline& ripper = cd->ripper();
    QObject::connect(&ripper, &CdRipPipeline::statusChanged, w, status);
    QObject::connect(&ripper, &CdRipPipeline::progressChanged, w, [w](int twips) {
        // Integer percent of the full width, so half of kProgressBarWidth gives 50; the clamp
        // holds values outside the width to 0 or 100.
        if (auto* bar = w->findChild<QProgressBar*>(QStringLiteral("Shape1")))
            bar->setValue(std::clamp(twips * 100 / CdRipPipeline::kProgressBarWidth, 0, 100));
    });
    QObject::connect(&ripper, &CdRipPipeline::elapsedText, w, [w](const QString& text) {
        if (auto* elapsed = w->findChild<QLabel*>(QStringLiteral("lblBladeEncTime"))) {
            elapsed->setText(text);
            // An empty text hides the label, and the next text brings it back.
            elapsed->setVisible(!text.isEmpty());
        }
    });
}

} // namespace sonarch
