#pragma once

#include <QWidget>

class QComboBox;
class QLabel;
class QTextEdit;
class QToolBar;

namespace sonarch {

class InfoViewer;
class KeyShortcuts;
class Karaoke;

// The information panel InfoPanel of the main window, in the place of the title boxes: the
// viewer's button bar PanelViewButtons, the editor's bar PanelControls (font lists, Toolbar,
// Quit Editor) and the rich-text box RT_0 that shows the page. A thin view of InfoViewer; the
// images imgViewInfo and imgEditInfo that open it are placed on the title-box panel.
class InfoPanel : public QWidget {
    Q_OBJECT
public:
    InfoPanel(InfoViewer& viewer, Karaoke& karaoke, KeyShortcuts& keys, QWidget* surface);

    QTextEdit* box() const { return box_; }

protected:
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildViewButtons();
    void buildControls();
    void addOpeners(QWidget* surface);
    void showState();
    void showBackColour(int colour);
    void printPage();
    // The box takes the pages' document when it is a new one. Laying a large page out is the
    // window thread's work, so a hidden panel leaves it until it is shown.
    void takePage();

    InfoViewer& viewer_;
    Karaoke& karaoke_;
    KeyShortcuts& keys_;
    QWidget* viewButtons_ = nullptr;
    QWidget* controls_ = nullptr;
    void readableBars();
    QLabel* pageNumber_ = nullptr;
    QWidget* gigGuide_ = nullptr;
    QWidget* contact_ = nullptr;
    QComboBox* fontName_ = nullptr;
    QComboBox* fontSize_ = nullptr;
    QToolBar* toolbar_ = nullptr;
    QTextEdit* box_ = nullptr;
};

} // namespace sonarch
