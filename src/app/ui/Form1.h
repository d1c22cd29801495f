#pragma once

#include <QMainWindow>

class QAction;

namespace sonarch {

class Sonarch;

// The main window: a frame of menus around the panels of the subsystems. It wires the panels
// to the application object; the panels' logic lives in their subsystems.
class Form1 : public QMainWindow {
    Q_OBJECT
public:
    explicit Form1(Sonarch& app, QWidget* parent = nullptr);

    // The last step of loading: prepares the panels, starts Timer2 through the database view,
    // shows the window (or the mini player in its place) and marks the deferred start pending.
    void Form1Init();

    // The full window: menus shown, 7200 twips high (8200 with the information panel open).
    void FullScreen();
    // Play bar only: menus hidden, 780 twips high.
    void StickOnly();

    // Looks up a menu item by its system name (e.g. "mnuQuit").
    QAction* menuItem(const QString& name) const;

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool event(QEvent* event) override;

private:
    void buildMenus();
    void wireSetup();
    void applyConfigToMenus();

    Sonarch& app_;
    bool firstActivationQueued_ = false;
    // Set while the program started in the mini player and the main window has not shown yet.
    bool deferredStartWaits_ = false;
};

} // namespace sonarch
