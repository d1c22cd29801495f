#pragma once

#include <QWidget>

class QListWidget;

namespace sonarch {

class Jukebox;

// The song queue list lstSongs with the image buttons above it: cmdAddAll (every title of the
// folder), cmdDelete (the selected entry) and cmdDeleteAll (the whole queue).
class SongQueuePanel : public QWidget {
    Q_OBJECT
public:
    explicit SongQueuePanel(Jukebox& jukebox, QWidget* parent = nullptr);

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void layoutButtons();
    void showEntries();
    void showSelection();

    Jukebox& jukebox_;
    QList<QWidget*> buttons_;
    QListWidget* lstSongs_ = nullptr;
    bool layingOut_ = false;
};

} // namespace sonarch
