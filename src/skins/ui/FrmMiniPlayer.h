#pragma once

#include "skins/MiniPlayerList.h"

#include <QList>
#include <QTimer>
#include <QWidget>

class QLabel;
class QListWidget;
class QMenu;

namespace sonarch {

class Sonarch;
struct MiniSkinLoad;

// The mini player: a small borderless window that stands in for the main window. It owns no
// player; its buttons call the player's operations, and the player's signals keep its time
// display, position knob, LEDs, picture, channel indicator and Play face current.
class FrmMiniPlayer : public QWidget {
    Q_OBJECT
public:
    explicit FrmMiniPlayer(Sonarch& app, QMenu* loopMenu = nullptr);

    // Applies a mini skin to the controls; the layout values go to the program state.
    void applySkin(const MiniSkinLoad& skin);
    // Shows the window in place of the main window (modal, without blocking the caller).
    void open();

    void GetSongs();
    void GetSongSets();
    void ShowControl(const QString& text);
    void SaveTB();
    void NextSong();
    void CheckLoop();
    void selectRow(int row); // a row of its list, as a click selects it

    MiniPlayerList& list() { return list_; }
    QString picture1Text() const { return picture1Text_; }
    int marqueePos() const { return marqueePos_; }
    bool miniMuteOn() const { return miniMuteOn_; }
    void startMarquee();
    void stopMarquee();

    // Picks the folder of a new mini skin; unset or nullopt: nothing changes.
    std::function<std::optional<QString>()> pickFolder;
    std::function<void()> loadSkinMini;

Q_SIGNALS:
    // The Main Screen button hid the window.
    void returnedToMain();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QLabel* image(const QString& name, bool shown = true);
    QLabel* control(const QString& name) const;
    void activate();
    void showList();
    void printTitle(const QString& text, int indentTwips = 0);
    void onTimer1();
    void onTimer2();
    void pressed(QLabel* label);
    void released(QLabel* label);
    void clicked(QLabel* label);
    void hint(QLabel* label);
    void dragKnob(QLabel* knob, int globalY);
    void placeKnobs();
    void showDigits(int first, qint64 seconds);
    void showLeds(const QList<int>& leds);
    void fullScreen();

    Sonarch& app_;
    QMenu* loopMenu_;
    MiniPlayerList list_;
    QListWidget* lstSongSets_ = nullptr;
    QLabel* Picture1_ = nullptr;
    QLabel* Photo_ = nullptr;
    QList<QLabel*> Time_, Number_, imgColon_, imgVU_, ImageButton_;
    QList<QLabel*> ledFaces_; // by VuMeter::Led: purple, green, amber, red
    QTimer Timer1_, Timer2_;
    QString picture1Text_;
    int marqueePos_ = 0;
    bool knobDragging_ = false;
    bool windowDragging_ = false;
    QPoint dragOffset_;
    bool confirmationShown_ = false;
    bool miniMuteOn_ = false; // the mute key's own state, apart from the main window's

    bool updatingList_ = false;
    bool centred_ = false;
};

} // namespace sonarch
