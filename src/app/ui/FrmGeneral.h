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

    // The About box: the splash panel at its full height (5550 twips), with the version line,
    // the notice and the second picture, shown modally; its close image hides it and the
    // window returns to 3225 twips.
    void showAbout();

    // Opens a web address in the user's browser. Tells the user when no browser can be found
    // ("Browser Not Found") or the page could not be opened ("URL Failed"), the latter also
    // when the browser started reports a failure later.
    static void WebConnect(const QString& address);
    // Opens the help page (a local file) in the browser. When no browser can be found or the one
    // started fails, the "Browser Not Found" box says so and names the file, so the user can
    // open it another way.
    static void OpenHelpPage(const QString& path);

    static constexpr int kSplashHeight = 3225; // twips
    static constexpr int kAboutHeight = 5550;

protected:
    // The About box is a window of its own, not a dialog: Enter and Escape close it as its OK does.
    void keyPressEvent(QKeyEvent* event) override;

private:
    QStackedWidget* panels_ = nullptr;
    QWidget* panelSplash_ = nullptr;
    QLabel* lblstart_ = nullptr;
    QPushButton* scmdOk_ = nullptr;
    QWidget* aboutPart_ = nullptr;
};

} // namespace sonarch
