#include "app/Sonarch.h"
#include "app/UnixSignalWatcher.h"
#include "app/ui/Form1.h"
#include "platform/GstSupport.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Sonarch"));
    QApplication::setOrganizationName(QStringLiteral("Sonarch"));
    sonarch::ensureGstInitialised();

    sonarch::Sonarch app;
    app.Start();
    sonarch::Form1 window(app);
    sonarch::UnixSignalWatcher signals;
    QObject::connect(&signals, &sonarch::UnixSignalWatcher::terminationRequested, &window, &QWidget::close);
    window.show();
    const int code = QApplication::exec();
    app.QueryUnload();
    return code;
}
