#pragma once

#include "app/state/Twips.h"

#include <QGuiApplication>
#include <QLayout>
#include <QScreen>
#include <QWidget>

namespace sonarch {

// Windows are laid out as the system gives them: each control by its system name, placed in
// twips inside its parent.

// A new control of type W, owned by parent, with its system name.
template <typename W> W* named(QWidget* parent, const char* objectName) {
    auto* widget = new W(parent);
    widget->setObjectName(QLatin1String(objectName));
    return widget;
}

// Places a control at left, top with width and height, all in twips.
inline void place(QWidget* widget, double left, double top, double width, double height) {
    widget->setGeometry(twipsRect(left, top, width, height));
}

// A new named control placed in twips.
template <typename W>
W* place(QWidget* parent, const char* objectName, double left, double top, double width, double height) {
    W* widget = named<W>(parent, objectName);
    place(widget, left, top, width, height);
    return widget;
}

// Places a dialog centred on the screen of its parent (the primary screen without one), as the
// system places its fixed dialogs, so that it opens at the same place every time. Call it once
// its size is set; the window system then keeps the place (the dialog counts as moved).
inline void centreOnScreen(QWidget* dialog) {
    if (dialog->layout())
        dialog->adjustSize();
    const QWidget* parent = dialog->parentWidget();
    QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    QRect place(QPoint(), dialog->size());
    place.moveCenter(screen->availableGeometry().center());
    dialog->move(place.topLeft());
}

} // namespace sonarch
