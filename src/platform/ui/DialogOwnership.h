#pragma once

class QWidget;

namespace sonarch {

// A dialog's parent lives at least as long as the dialog. A parent deletes its children, and a
// modal dialog deleted under its own exec() takes the program down when exec() returns; some
// windows are deleted while the program runs (the device window when its session ends, which its
// timer can do while a dialog of its own is open; windows that delete themselves on close).
class DialogOwnership {
public:
    // Installs the rule for the whole program (once; later calls do nothing): a window whose
    // deletion comes while a dialog of its own is still open is deleted only once the last of
    // them has closed. Hidden dialogs it still holds then go to its parent window, as a dialog
    // object may outlive its exec() by a few lines.
    static void install();

    // The window a new dialog should belong to: `wanted` when it is shown, else the nearest shown
    // window above it. A hidden window is no owner for a dialog the user must answer (it may be
    // on its way out, and the dialog would be placed over nothing). `wanted` itself when no window
    // in its line is shown.
    static QWidget* ownerFor(QWidget* wanted);
};

} // namespace sonarch
