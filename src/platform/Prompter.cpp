#include "platform/Prompter.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPalette>
#include <QWidget>

namespace sonarch {

namespace {
Prompter* g_current = nullptr;

QMessageBox::StandardButtons toQt(MsgButtons buttons) {
    switch (buttons) {
    case MsgButtons::Ok:
        return QMessageBox::Ok;
    case MsgButtons::OkCancel:
        return QMessageBox::Ok | QMessageBox::Cancel;
    case MsgButtons::YesNo:
        return QMessageBox::Yes | QMessageBox::No;
    case MsgButtons::YesNoCancel:
        return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    case MsgButtons::RetryCancel:
        return QMessageBox::Retry | QMessageBox::Cancel;
    }
    return QMessageBox::Ok;
}

QMessageBox::Icon toQt(MsgIcon icon) {
    switch (icon) {
    case MsgIcon::None:
        return QMessageBox::NoIcon;
    case MsgIcon::Information:
        return QMessageBox::Information;
    case MsgIcon::Warning:
        return QMessageBox::Warning;
    case MsgIcon::Question:
        return QMessageBox::Question;
    case MsgIcon::Critical:
        return QMessageBox::Critical;
    }
    return QMessageBox::NoIcon;
}

// The window a box belongs to: the modal window in front, else the active window, else the
// visible top-level window shown last. Without a window manager (or once a box has closed) no
// window is active, and a box without an owner is a window of its own that can sit behind the
// modal window that is waiting for it.
QWidget* ownerWindow() {
    if (QWidget* modal = QApplication::activeModalWidget())
        return modal;
    if (QWidget* active = QApplication::activeWindow())
        return active;
    QWidget* owner = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (!w->isVisible() || (w->windowType() != Qt::Window && w->windowType() != Qt::Dialog))
            continue;
        if (!owner || w->isModal())
            owner = w;
    }
    return owner;
}

// A box inherits the style sheet of the window it is parented to (a black dialog makes it black
// text on black); its own sheet in the application's palette keeps it readable over any window.
QString readableSheet() {
    const QPalette p = QApplication::palette();
    return QStringLiteral(
               "QMessageBox, QInputDialog { background-color: %1; color: %2; }"
               "QMessageBox QLabel, QInputDialog QLabel { color: %2; background: transparent; }"
               "QMessageBox QPushButton, QInputDialog QPushButton { color: %3; background-color: %4;"
               " border: 1px solid %5; border-radius: 3px; padding: 4px 14px; min-width: 56px; }"
               "QMessageBox QPushButton:focus, QInputDialog QPushButton:focus { border-color: %6; }"
               "QInputDialog QLineEdit { color: %7; background-color: %8; border: 1px solid %5; }")
        .arg(p.color(QPalette::Window).name(), p.color(QPalette::WindowText).name(),
             p.color(QPalette::ButtonText).name(), p.color(QPalette::Button).name(),
             p.color(QPalette::Mid).name(), p.color(QPalette::Highlight).name(),
             p.color(QPalette::Text).name(), p.color(QPalette::Base).name());
}

// File dialogs may move the process's current folder; the program folder must stay current.
struct KeepCurrentFolder {
    QString saved = QDir::currentPath();
    ~KeepCurrentFolder() { QDir::setCurrent(saved); }
};
} // namespace

Prompter& Prompter::current() {
    static WidgetPrompter widgets;
    return g_current ? *g_current : widgets;
}

void Prompter::setCurrent(Prompter* prompter) {
    g_current = prompter;
}

MsgAnswer WidgetPrompter::message(const QString& text, const QString& title, MsgButtons buttons,
                                  MsgIcon icon) {
    QMessageBox box(toQt(icon), title, text, toQt(buttons), ownerWindow());
    box.setPalette(QApplication::palette());
    box.setStyleSheet(readableSheet());
    switch (box.exec()) {
    case QMessageBox::Ok:
        return MsgAnswer::Ok;
    case QMessageBox::Yes:
        return MsgAnswer::Yes;
    case QMessageBox::No:
        return MsgAnswer::No;
    case QMessageBox::Retry:
        return MsgAnswer::Retry;
    default:
        return buttons == MsgButtons::Ok ? MsgAnswer::Ok : MsgAnswer::Cancel;
    }
}

QString WidgetPrompter::openFileName(const QString& title, const QString& folder, const QString& filter) {
    KeepCurrentFolder keep;
    return QFileDialog::getOpenFileName(ownerWindow(), title, folder, filter);
}

QString WidgetPrompter::saveFileName(const QString& title, const QString& folder, const QString& filter) {
    KeepCurrentFolder keep;
    // The callers ask their own overwrite question, with the system's words.
    return QFileDialog::getSaveFileName(ownerWindow(), title, folder, filter, nullptr,
                                        QFileDialog::DontConfirmOverwrite);
}

QString WidgetPrompter::folderName(const QString& title, const QString& folder) {
    KeepCurrentFolder keep;
    return QFileDialog::getExistingDirectory(ownerWindow(), title, folder);
}

std::optional<QString> WidgetPrompter::input(const QString& prompt, const QString& title,
                                             const QString& defaultText) {
    QInputDialog dialog(ownerWindow());
    dialog.setPalette(QApplication::palette());
    dialog.setStyleSheet(readableSheet());
    dialog.setWindowTitle(title);
    dialog.setLabelText(prompt);
    dialog.setTextValue(defaultText);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.textValue();
}

} // namespace sonarch
