/*
 * Ties the Windows Media encoding logic to its dialogs: the constructor fills the logic's and the
 * shortcuts' hooks with lambdas that open, query or close windows. The device window is made on
 * first use by mnuLineIn_Click and reused while its session lives. Hooks that need that window ask
 * lineInWindow() at each call, since it can go between calls.
 */
#include "encoding/ui/WmEncodingUi.h"

#include "app/KeyShortcuts.h"
#include "app/Sonarch.h"
#include "app/ui/Form1.h"
#include "encoding/WmEncoding.h"
#include "encoding/ui/frmConvert.h"
#include "encoding/ui/frmLineIn.h"
#include "jukebox/Jukebox.h"
#include "platform/ui/DialogOwnership.h"
#include "songinfo/ui/frmCDInfo.h"

#include <QAction>
#include <QPushButton>

namespace sonarch {

WmEncodingUi::WmEncodingUi(Sonarch& app, Form1& window) : QObject(&window), app_(app), window_(window) {
    WmEncoding& wm = app.wmEncoding();
    ConvertFromFile& convert = wm.convert();
    QAction* convertItem = window.menuItem(QStringLiteral("mnuConvertFromFile"));
    connect(convertItem, &QAction::triggered, this, [&convert, convertItem] {
        // The check mark is the mode's, not the click's.
        convertItem->setChecked(convert.menuChecked());
        convert.mnuConvertFromFile_Click();
    });
    connect(&convert, &ConvertFromFile::menuCheckedChanged, convertItem, &QAction::setChecked);
    connect(window.menuItem(QStringLiteral("mnuLineIn")), &QAction::triggered, this,
            &WmEncodingUi::mnuLineIn_Click);

    convert.hooks().ShowConvertDialog = [this] { return frmConvert::showModal(&window_); };
    auto showTagInfo = [this] {
        CdInfoDialogModel::Context context;
        context.lineInShown = lineInWindow() && lineInWindow()->isVisible();
        QWidget* wanted = lineInWindow();
        frmCDInfo::showModal(app_, context, DialogOwnership::ownerFor(wanted ? wanted : &window_));
    };
    convert.hooks().ShowTagInfo = showTagInfo;
    wm.device().hooks().ShowTagInfo = showTagInfo;
    convert.hooks().DeviceSessionActive = [this, &wm] {
        return lineInWindow() &&
               (wm.device().StartCaption() == DeviceEncoding::kStart || wm.device().Timer1Running());
    };
    // close() passes through the window's closeEvent, which runs the device's close step;
    // CloseWindow below uses closeFromLogic instead, which leaves that step out because the logic
    // has already run it.
    convert.hooks().AbortDeviceSession = [this] {
        if (frmLineIn* window = lineInWindow())
            window->close();
    };
    wm.device().hooks().WindowVisible = [this] { return lineInWindow() && lineInWindow()->isVisible(); };
    wm.device().hooks().CloseWindow = [this] {
        if (frmLineIn* window = lineInWindow())
            window->closeFromLogic();
    };

    KeyShortcuts::Hooks& keys = app.keys().hooks();
    keys.LineInButtonText = [this, &wm] { return lineInWindow() ? wm.device().StartCaption() : QString(); };
    keys.LineInStartClick = [&wm] { wm.device().StartCLick(); };
}

// The QPointer turns null when the window is deleted, but deleteLater leaves a closed window alive
// for a while; closing() rules it out during that time, so no hook reaches an ended session.
frmLineIn* WmEncodingUi::lineInWindow() const {
    return lineIn_ && !lineIn_->closing() ? lineIn_.data() : nullptr;
}

void WmEncodingUi::mnuLineIn_Click() {
    WmEncoding& wm = app_.wmEncoding();
    callHook(wm.convert().hooks().SwitchMenu);
    app_.state().modes.LineInMode = true;
    if (!lineInWindow())
        lineIn_ = new frmLineIn(wm.device(), app_.jukebox().browser().dirPath(), &window_);
    // exec() returns when the window is hidden as well as when it is closed, so the folder is
    // reloaded even while a hidden window's session goes on.
    lineIn_->exec();
    app_.jukebox().browser().LoadFolder();
}

} // namespace sonarch
