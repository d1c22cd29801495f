#pragma once

#include <QObject>

class QSocketNotifier;

namespace sonarch {

// Turns SIGTERM and SIGINT into a Qt signal on the UI thread, so that they run the same
// orderly shut-down as closing the main window.
class UnixSignalWatcher : public QObject {
    Q_OBJECT
public:
    explicit UnixSignalWatcher(QObject* parent = nullptr);
    ~UnixSignalWatcher() override;

Q_SIGNALS:
    void terminationRequested();

private:
    QSocketNotifier* notifier_ = nullptr;
};

} // namespace sonarch
