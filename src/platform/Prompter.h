#pragma once

#include <QString>

#include <optional>

class QWidget;

namespace sonarch {

enum class MsgButtons { Ok, OkCancel, YesNo, YesNoCancel, RetryCancel };
enum class MsgIcon { None, Information, Warning, Question, Critical };
enum class MsgAnswer { Ok, Cancel, Yes, No, Retry };

// The one seam for everything that asks the user something or tells them something in a box:
// message boxes, open/save file dialogs and input boxes. Logic calls Prompter::current();
// the program installs a widget-backed prompter, tests a scripted recorder.
class Prompter {
public:
    virtual ~Prompter() = default;

    // A modal message box; returns the button pressed (closing the box counts as Cancel, or
    // as the only button of an OK box).
    virtual MsgAnswer message(const QString& text, const QString& title, MsgButtons buttons = MsgButtons::Ok,
                              MsgIcon icon = MsgIcon::None) = 0;

    // File dialogs: the chosen path, or an empty text when cancelled. filter uses Qt's syntax
    // ("Song sets (*.QPL)").
    virtual QString openFileName(const QString& title, const QString& folder, const QString& filter) = 0;
    virtual QString saveFileName(const QString& title, const QString& folder, const QString& filter) = 0;

    // A folder picker opened at folder: the chosen folder, or an empty text when cancelled.
    virtual QString folderName(const QString& title, const QString& folder) = 0;

    // An input box; nullopt when cancelled.
    virtual std::optional<QString> input(const QString& prompt, const QString& title,
                                         const QString& defaultText = QString()) = 0;

    // The prompter in force. Never null: the program and the tests install one at start.
    static Prompter& current();
    // Installs a prompter (not owned); nullptr restores the widget prompter.
    static void setCurrent(Prompter* prompter);
};

// The program's prompter: QMessageBox, QFileDialog, QInputDialog, owned by the window in front
// (the modal one first) and drawn in the application's own palette whatever that window's
// style sheet.
class WidgetPrompter : public Prompter {
public:
    MsgAnswer message(const QString& text, const QString& title, MsgButtons buttons, MsgIcon icon) override;
    QString openFileName(const QString& title, const QString& folder, const QString& filter) override;
    QString saveFileName(const QString& title, const QString& folder, const QString& filter) override;
    QString folderName(const QString& title, const QString& folder) override;
    std::optional<QString> input(const QString& prompt, const QString& title,
                                 const QString& defaultText) override;
};

} // namespace sonarch
