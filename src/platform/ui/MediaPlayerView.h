#pragma once

#include <QPointer>
#include <QWidget>

namespace sonarch {

class MediaPlayer;

// The media player's picture: a widget (object name "MP") that takes its place in its parent
// panel from the player's Left, Top, Width and Height (twips) and paints the latest video frame
// stretched over itself, black where there is none.
class MediaPlayerView : public QWidget {
    Q_OBJECT
public:
    explicit MediaPlayerView(MediaPlayer* player, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void applyGeometry();

    QPointer<MediaPlayer> player_;
};

} // namespace sonarch
