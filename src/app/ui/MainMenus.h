#pragma once

#include <QString>

class QMainWindow;
class QMenu;

namespace sonarch {

// The main window's menus as one table: every menu and item with its system name, caption and
// design state (hidden, disabled, checkable). Items are QActions named after the system's menu
// names so that windows, skins and tests find them with findChild<QAction*>(name); their
// handlers are connected by the subsystems that own them.
class MainMenus {
public:
    // Builds the menu bar of window and the hidden popup menus (owned by window).
    static void build(QMainWindow& window);
    // A popup menu by its system name (mnuLoop, mnuShuffle, mnuStick, mnuPhotosize, mnuCriteria).
    static QMenu* popup(const QMainWindow& window, const QString& name);
};

} // namespace sonarch
