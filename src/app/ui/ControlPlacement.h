#pragma once

#include "app/state/Twips.h"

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

} // namespace sonarch
