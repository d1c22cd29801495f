#pragma once

#include <QMainWindow>

class QMenu;
class QAction;

namespace sonarch {

class Sonarch;

// The main window: a frame of menus around the panels of the subsystems. It wires the panels
// to the application object; the panels' logic lives in their subsystems.
class Form1 : public QMainWindow {
    Q_OBJECT
public:
    explicit Form1(Sonarch& app, QWidget* parent = nullptr);

    // Looks up a menu item by its system name (e.g. "mnuQuit").
    QAction* menuItem(const QString& name) const;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildMenus();

    Sonarch& app_;
};

} // namespace sonarch
