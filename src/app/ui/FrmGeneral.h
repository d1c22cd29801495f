#pragma once

#include <QWidget>

class QLabel;
class QPushButton;
class QStackedWidget;

namespace sonarch {

// The general window, used in several modes: the start-up splash (and About box) now; the
// folder picker, single-file database add and Auto-Queue criteria panels come with their
// subsystems as further pages of the same window.
class FrmGeneral : public QWidget {
    Q_OBJECT
public:
    explicit FrmGeneral(QWidget* parent = nullptr);

    // Shows the splash panel with the status text, close image hidden, and paints it at once.
    void showSplash(const QString& status);
    void setStatus(const QString& status);
    QString status() const;

private:
    QStackedWidget* panels_ = nullptr;
    QWidget* panelSplash_ = nullptr;
    QLabel* lblstart_ = nullptr;
    QPushButton* scmdOk_ = nullptr;
};

} // namespace sonarch
