#include "platform/Prompter.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QHeaderView>
#include <QInputDialog>
#include <QMessageBox>
#include <QPalette>
#include <QScreen>
#include <QTreeView>
#include <QWidget>

#include <algorithm>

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
// A file dialog at a size that shows its name, size, type and date columns whole, the name
// column taking what room is left, centred on the window it belongs to. Returns the chosen path,
// or an empty text when cancelled.
QString runFileDialog(QFileDialog& dialog) {
    KeepCurrentFolder keep;
    dialog.setObjectName(QStringLiteral("CommonDialog1"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setViewMode(QFileDialog::Detail);
    // Room for the columns, within the screen the dialog opens on.
    const QSize room = dialog.screen() ? dialog.screen()->availableGeometry().size() * 0.9 : QSize(820, 500);
    dialog.resize(std::min(820, room.width()), std::min(500, room.height()));
    if (auto* details = dialog.findChild<QTreeView*>(QStringLiteral("treeView"))) {
        QHeaderView* header = details->header();
        header->setStretchLastSection(false);
        header->setSectionResizeMode(QHeaderView::ResizeToContents);
        header->setSectionResizeMode(0, QHeaderView::Stretch);
        header->setMinimumSectionSize(60);
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}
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
    QFileDialog dialog(ownerWindow(), title, folder, filter);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    return runFileDialog(dialog);
}

QString WidgetPrompter::saveFileName(const QString& title, const QString& folder, const QString& filter) {
    QFileDialog dialog(ownerWindow(), title, folder, filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // The callers ask their own overwrite question, with the system's words.
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    return runFileDialog(dialog);
}

QString WidgetPrompter::folderName(const QString& title, const QString& folder) {
    QFileDialog dialog(ownerWindow(), title, folder);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    return runFileDialog(dialog);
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
