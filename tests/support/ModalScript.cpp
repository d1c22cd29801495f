#include "support/ModalScript.h"

#include <QAbstractButton>
#include <QApplication>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace sonarch::test {

ModalScript::ModalScript() {
    clock_.start();
    QTimer::singleShot(10, this, &ModalScript::poll);
}

void ModalScript::on(const QString& objectName, std::function<void(QWidget*)> step) {
    steps_.push_back({objectName, std::move(step)});
}

void ModalScript::click(QWidget* window, const char* name) {
    auto* button = window->findChild<QAbstractButton*>(QLatin1String(name));
    if (!button) {
        ADD_FAILURE_AT(__FILE__, __LINE__);
        return;
    }
    QTest::mouseClick(button, Qt::LeftButton);
}

void ModalScript::poll() {
    // A window the script never gets to would hold the test for ever: give up, closing it.
    if (clock_.elapsed() > 60000) {
        if (QWidget* stuck = QApplication::activeModalWidget()) {
            ADD_FAILURE() << "modal window left open: " << stuck->objectName().toStdString();
            stuck->close();
        }
    }
    if (!steps_.empty()) {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            // A window that takes no input yet (busy with its own first work) is waited for,
            // as a user waits for it.
            if (!w->isVisible() || !w->isEnabled() || w->objectName() != steps_.front().name ||
                done_.contains(QPointer<QWidget>(w)))
                continue;
            Step step = std::move(steps_.front());
            steps_.pop_front();
            done_.append(w);
            handled.append(step.name);
            QPointer<QWidget> target(w);
            // A timer of its own, so that this poll goes on while the step waits in a dialog.
            QTimer::singleShot(0, this, [target, run = std::move(step.run)] {
                if (target)
                    run(target.data());
            });
            break;
        }
    }
    QTimer::singleShot(10, this, &ModalScript::poll);
}

} // namespace sonarch::test
