#include "app/ui/Form1.h"

#include "app/Sonarch.h"
#include "app/state/Twips.h"

#include <QAction>
#include <QCloseEvent>
#include <QMenuBar>
#include <QTimer>

namespace sonarch {

Form1::Form1(Sonarch& app, QWidget* parent) : QMainWindow(parent), app_(app) {
    setObjectName(QStringLiteral("Form1"));
    resize(twipsToPixels(9600), twipsToPixels(7200));
    setWindowTitle(app_.caption());
    connect(&app_, &Sonarch::captionChanged, this, &QWidget::setWindowTitle);
    connect(&app_, &Sonarch::quitRequested, this, &QWidget::close);
    buildMenus();
}

QAction* Form1::menuItem(const QString& name) const {
    return findChild<QAction*>(name);
}

void Form1::buildMenus() {
    QMenu* file = menuBar()->addMenu(QStringLiteral("File"));
    file->setObjectName(QStringLiteral("mnuFile"));
    QAction* quit = file->addAction(QStringLiteral("&Quit"));
    quit->setObjectName(QStringLiteral("mnuQuit"));
    connect(quit, &QAction::triggered, &app_, &Sonarch::QuitProgram);
}

void Form1::Form1Init() {
    app_.SortByColumn(1);
    if (app_.state().config.StartInMiniPlayer == 1 && app_.hooks().ShowMiniPlayer)
        app_.hooks().ShowMiniPlayer();
    show();
    app_.state().start.DeferredStartPending = true;
}

void Form1::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // The first activation follows the first showing once the thread is idle. A window
    // manager may never activate the window (a bare X display), so the showing counts.
    if (!firstActivationQueued_) {
        firstActivationQueued_ = true;
        QTimer::singleShot(0, &app_, &Sonarch::Activate);
    }
}

bool Form1::event(QEvent* event) {
    if (event->type() == QEvent::WindowActivate && app_.state().start.FirstActivationDone)
        app_.Activate();
    return QMainWindow::event(event);
}

void Form1::closeEvent(QCloseEvent* event) {
    // Closing cannot be refused: the orderly shut-down runs and the window goes.
    app_.QueryUnload();
    event->accept();
}

} // namespace sonarch
