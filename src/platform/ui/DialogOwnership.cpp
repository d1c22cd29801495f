#include "platform/ui/DialogOwnership.h"

#include <QCoreApplication>
#include <QEvent>
#include <QHash>
#include <QPointer>
#include <QSet>
#include <QWidget>

namespace sonarch {

namespace {

// The windows of `window`'s own: child windows whose nearest window is `window`.
QList<QWidget*> ownDialogs(QWidget* window) {
    QList<QWidget*> dialogs;
    for (QWidget* child : window->findChildren<QWidget*>())
        if (child->isWindow() && child->parentWidget() && child->parentWidget()->window() == window)
            dialogs << child;
    return dialogs;
}

class DeletionGuard : public QObject {
public:
    using QObject::QObject;

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Hide) {
            if (QPointer<QWidget> owner = waitingOwners_.value(watched))
                settleLater(owner);
            return false;
        }
        if (event->type() != QEvent::DeferredDelete || !watched->isWidgetType() ||
            !static_cast<QWidget*>(watched)->isWindow())
            return false;
        auto* window = static_cast<QWidget*>(watched);
        if (!waitForDialogs(window))
            return false;
        putOff_.insert(window);
        return true; // settled again when one of them closes
    }

private:
    // True while a dialog of the window's own is open: the window is hidden and waits for them.
    // Otherwise its closed dialogs go to its parent window, and it may be deleted.
    bool waitForDialogs(QWidget* window) {
        const QList<QWidget*> dialogs = ownDialogs(window);
        bool open = false;
        for (QWidget* dialog : dialogs) {
            if (!dialog->isVisible())
                continue;
            open = true;
            if (!waitingOwners_.contains(dialog)) {
                waitingOwners_.insert(dialog, window);
                connect(dialog, &QObject::destroyed, this, [this, dialog] {
                    if (QPointer<QWidget> owner = waitingOwners_.take(dialog))
                        settleLater(owner);
                });
            }
        }
        if (open) {
            window->hide();
            return true;
        }
        for (auto it = waitingOwners_.begin(); it != waitingOwners_.end();)
            it = it.value() == window || !it.value() ? waitingOwners_.erase(it) : std::next(it);
        if (QWidget* heir = window->parentWidget())
            for (QWidget* dialog : dialogs)
                dialog->setParent(heir, dialog->windowFlags());
        return false;
    }

    // The put-off deletion runs when the event loop is back where a deletion asked for now would
    // run: a fresh object's deferred deletion carries that moment (the window's own second one
    // may be dropped by Qt as a repeat of the first).
    void settleLater(const QPointer<QWidget>& window) {
        if (!window || !putOff_.contains(window))
            return;
        auto* moment = new QObject;
        connect(moment, &QObject::destroyed, this, [this, window] {
            if (window && putOff_.contains(window) && !waitForDialogs(window)) {
                putOff_.remove(window);
                delete window.data();
            }
        });
        moment->deleteLater();
    }

    QHash<QObject*, QPointer<QWidget>> waitingOwners_;
    QSet<QWidget*> putOff_;
};

} // namespace

void DialogOwnership::install() {
    // One guard per application object (the tests make several programs in one process).
    static QPointer<DeletionGuard> guard;
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || guard)
        return;
    guard = new DeletionGuard(app);
    app->installEventFilter(guard);
}

QWidget* DialogOwnership::ownerFor(QWidget* wanted) {
    for (QWidget* w = wanted ? wanted->window() : nullptr; w;
         w = w->parentWidget() ? w->parentWidget()->window() : nullptr)
        if (w->isVisible())
            return w;
    return wanted;
}

} // namespace sonarch
