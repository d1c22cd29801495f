#pragma once

#include <QList>
#include <QWidget>

class QLabel;
class QToolButton;

namespace sonarch {

class FolderBrowser;

// The lower panel of the main window (PanelTitles): the twelve title boxes Title_0..Title_11 in
// four rows of three, and the page images cmdUp and cmdDown. A press on a box (any button)
// queues its title. The tone knobs of the same panel are placed by their own subsystem.
class TitleBoxPanel : public QWidget {
    Q_OBJECT
public:
    explicit TitleBoxPanel(FolderBrowser& browser, QWidget* parent = nullptr);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showTitles();

    FolderBrowser& browser_;
    QList<QLabel*> boxes_;
};

} // namespace sonarch
