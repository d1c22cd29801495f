#include "app/ui/Form1.h"

#include "app/Sonarch.h"
#include "app/state/Twips.h"
#include "jukebox/ui/JukeboxUi.h"

#include <QAction>
#include <QCloseEvent>
#include <QMenuBar>

namespace sonarch {

Form1::Form1(Sonarch& app, QWidget* parent) : QMainWindow(parent), app_(app) {
    setObjectName(QStringLiteral("Form1"));
    resize(twipsToPixels(9600), twipsToPixels(7200));
    setWindowTitle(app_.caption());
    connect(&app_, &Sonarch::captionChanged, this, &QWidget::setWindowTitle);
    connect(&app_, &Sonarch::quitRequested, this, &QWidget::close);
    buildMenus();

    auto* surface = new QWidget(this);
    surface->setObjectName(QStringLiteral("Surface"));
    setCentralWidget(surface);
    new JukeboxUi(app_.jukebox(), *this, surface);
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

void Form1::closeEvent(QCloseEvent* event) {
    // Closing cannot be refused: the orderly shut-down runs and the window goes.
    app_.QueryUnload();
    event->accept();
}

} // namespace sonarch
