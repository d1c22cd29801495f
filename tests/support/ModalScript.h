#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <deque>
#include <functional>

namespace sonarch::test {

// Acts on modal windows as a user would: each step waits until a top-level window of its
// objectName shows and takes input, then runs once on it (from a timer, so the step may open further modal
// windows and be answered by later steps). Steps run in the order given.
class ModalScript : public QObject {
    Q_OBJECT
public:
    ModalScript();
    void on(const QString& objectName, std::function<void(QWidget*)> step);
    bool finished() const { return steps_.empty(); }
    QStringList handled; // objectNames of the windows acted on, in order

    // Clicks the named button (QAbstractButton) inside window.
    static void click(QWidget* window, const char* name);

private:
    void poll();
    struct Step {
        QString name;
        std::function<void(QWidget*)> run;
    };
    std::deque<Step> steps_;
    QList<QPointer<QWidget>> done_;
    QElapsedTimer clock_;
};

} // namespace sonarch::test
