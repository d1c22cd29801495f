/*
 * Shows a MediaPlayer's video and follows its signals: a geometry change moves the widget, a new
 * frame repaints it. The player is held weakly, so once it is deleted the widget stays where it
 * was and paints black.
 */
#include "platform/ui/MediaPlayerView.h"
#include "app/state/Twips.h"

#include "platform/MediaPlayer.h"

#include <QPainter>

namespace sonarch {

MediaPlayerView::MediaPlayerView(MediaPlayer* player, QWidget* parent) : QWidget(parent), player_(player) {
    setObjectName(QStringLiteral("MP"));
    // Qt skips clearing the background, so paintEvent has to cover the whole rectangle in both of
    // its branches.
    setAttribute(Qt::WA_OpaquePaintEvent);
    connect(player, &MediaPlayer::geometryChanged, this, &MediaPlayerView::applyGeometry);
    connect(player, &MediaPlayer::videoFrameChanged, this, qOverload<>(&QWidget::update));
    applyGeometry();
}

void MediaPlayerView::applyGeometry() {
    if (player_)
        setGeometry(player_->Left() / kTwipsPerPixel, player_->Top() / kTwipsPerPixel,
                    player_->Width() / kTwipsPerPixel, player_->Height() / kTwipsPerPixel);
}

void MediaPlayerView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QImage frame = player_ ? player_->videoFrame() : QImage();
    if (frame.isNull())
        painter.fillRect(rect(), Qt::black);
    else
        painter.drawImage(rect(), frame);
}

} // namespace sonarch
