#include "cd/ui/CdMenus.h"

#include "app/Sonarch.h"
#include "cd/CdAudio.h"
#include "cd/CdModes.h"
#include "cd/CdRipPipeline.h"
#include "encoding/Mp3Batch.h"
#include "encoding/WmEncoding.h"
#include "encoding/ui/PanelCdToMP3.h"
#include "songinfo/ui/frmCDInfo.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QWidget>

namespace sonarch {

namespace {

template <typename W> W* control(QWidget* window, const char* name) {
    return window->findChild<W*>(QLatin1String(name));
}

// The encoder look of a CD mode on the encoder panel: the bit-rate list (MP3) or the profile
// list (WMA) as the mode filled it, the VBR list with the built-in encoder only, no encoder
// settings in CD to WAV. The player look hides the panel.
void applyLook(QWidget* w, Sonarch& app, int type) {
    QWidget* panel = control<QWidget>(w, "PanelCdToMP3");
    if (!panel)
        return;
    if (type < 0) {
        // The other encoder modes find the MP3 bit rates again.
        if (auto* bitRate = control<QComboBox>(panel, "cboBitRate");
            bitRate && bitRate->count() > 0 && !bitRate->itemText(0).endsWith(QLatin1String("Kbps"))) {
            const QSignalBlocker quiet(bitRate);
            bitRate->clear();
            bitRate->addItems(PanelCdToMP3::mp3BitRates());
            bitRate->setCurrentText(QStringLiteral("128 Kbps"));
        }
        if (auto* label = control<QLabel>(panel, "lblBtRate"))
            label->setText(QStringLiteral("BitRate"));
        panel->hide();
        return;
    }
    const BitRateList& list = app.wmEncoding().jobs().bitRateList();
    auto* bitRate = control<QComboBox>(panel, "cboBitRate");
    auto* bitRateLabel = control<QLabel>(panel, "lblBtRate");
    if (bitRate && type > 0 && !list.Rows.isEmpty()) {
        const QSignalBlocker quiet(bitRate);
        bitRate->clear();
        bitRate->addItems(list.Rows);
        bitRate->setCurrentIndex(list.Selected);
        bitRate->setToolTip(bitRate->currentText());
        bitRate->setEnabled(true);
    }
    if (bitRateLabel && !list.Label.isEmpty())
        bitRateLabel->setText(list.Label);
    const bool vbr = type == 1 && app.mp3Batch().encoderChoice() == 0;
    for (const char* name : {"cboBitRate", "lblBtRate"}) {
        if (auto* c = control<QWidget>(panel, name))
            c->setVisible(type != 0);
    }
    for (const char* name : {"cboSampleRate", "lblSampleRate"}) {
        if (auto* c = control<QWidget>(panel, name)) {
            c->setVisible(vbr);
            c->setEnabled(vbr);
        }
    }
    for (const char* name : {"lblPunchInOut", "chkUseInOut", "cmdSetPunchInOut"}) {
        if (auto* c = control<QWidget>(panel, name))
            c->hide();
    }
    for (const char* name : {"txtTrackTitle", "Label11", "imgQuitEncoder"}) {
        if (auto* c = control<QWidget>(panel, name))
            c->show();
    }
    panel->show();
    panel->raise();
}

} // namespace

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

    // The menus are built before the encoder panel: its controls are looked up when shown.
    QObject::connect(&modes, &CdModes::lookChanged, w, [w, a, &modes] {
        applyLook(w, *a, modes.lookType());
        if (auto* bitRate = control<QComboBox>(w, "cboBitRate");
            bitRate && !bitRate->property("cdWired").toBool()) {
            bitRate->setProperty("cdWired", true);
            QObject::connect(bitRate, &QComboBox::activated, &modes, [a, &modes](int row) {
                if (modes.lookType() == 2)
                    a->wmEncoding().jobs().SelectBitRateRow(row);
            });
        }
    });
    auto status = [w](const QString& text) {
        if (auto* label = control<QLabel>(w, "lblTrackProgress"))
            label->setText(text);
    };
    QObject::connect(&modes, &CdModes::trackProgressText, w, status);
    CdRipPipeline& ripper = cd->ripper();
    QObject::connect(&ripper, &CdRipPipeline::statusChanged, w, status);
    QObject::connect(&ripper, &CdRipPipeline::progressChanged, w, [w](int twips) {
        if (auto* bar = control<QProgressBar>(w, "Shape1"))
            bar->setValue(std::clamp(twips * 100 / CdRipPipeline::kProgressBarWidth, 0, 100));
    });
    QObject::connect(&ripper, &CdRipPipeline::elapsedText, w, [w](const QString& text) {
        if (auto* elapsed = control<QLabel>(w, "lblBladeEncTime")) {
            elapsed->setText(text);
            elapsed->setVisible(!text.isEmpty());
        }
    });
    QObject::connect(&ripper, &CdRipPipeline::lampChanged, w, [w](bool green) {
        if (auto* ball = control<QLabel>(w, "Ball"))
            ball->setStyleSheet(green ? QStringLiteral("background: green; border-radius: 6px;")
                                      : QStringLiteral("background: red; border-radius: 6px;"));
    });
}

} // namespace sonarch
