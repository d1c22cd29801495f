/*
 * Prints the widget tree under the main window's central widget to standard output, with names,
 * classes, geometry and texts. It expects nothing of the result, and neither Load nor Form1Init
 * runs, so the tree is as the constructor leaves it.
 */
#include "app/Sonarch.h"
#include "app/ui/Form1.h"
#include "support/RecordingPrompter.h"
#include "support/TestEnvironment.h"
#include <QAbstractButton>
#include <QLabel>
#include <QWidget>
#include <gtest/gtest.h>
using namespace sonarch;
static void dump(QWidget* w, int depth) {
    for (QObject* o : w->children()) {
        auto* c = qobject_cast<QWidget*>(o);
        if (!c)
            continue;
        QString text;
        if (auto* l = qobject_cast<QLabel*>(c))
            text = l->text();
        if (auto* b = qobject_cast<QAbstractButton*>(c))
            text = b->text();
        // The window is never shown here, so visibility is asked relative to it; isVisible would
        // be false throughout.
        std::cout << std::string(depth * 2, ' ') << c->objectName().toStdString() << " "
                  << c->metaObject()->className() << " " << c->geometry().x() << "," << c->geometry().y()
                  << " " << c->width() << "x" << c->height() << (c->isVisibleTo(w->window()) ? "" : " hidden")
                  << " '" << text.left(20).toStdString() << "'\n";
        // Starting from 0, this prints four levels, 0 to 3.
        if (depth < 3)
            dump(c, depth + 1);
    }
}
TEST(Probe, Tree) {
    test::RecordingPrompter prompter;
    Sonarch app;
    app.state().ProgramFolder = test::freshProgramFolder();
    Form1 w(app);
    dump(w.centralWidget(), 0);
}
