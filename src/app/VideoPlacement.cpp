/*
 * Works out how large the picture should be, then where the panel and the player go. GetVideoSize
 * stores the size in the shared player state and SelectVideoPosn reads it there, so a new clip or
 * size choice needs GetVideoSize first. The player is placed relative to the panel, the panel
 * relative to the window.
 */
#include "app/VideoPlacement.h"
#include "app/state/Twips.h"

#include "app/Sonarch.h"
#include "jukebox/PlayerControl.h"

#include <cmath>

namespace sonarch {

VideoPlacement::VideoPlacement(Sonarch& app, QObject* parent) : QObject(parent), app_(app) {
    windowSize = [] { return QSize(9600, 7200); };
    imageSourceSize = [&app] {
        const MediaPlayer& mp = app.player().MP();
        return QSize(mp.ImageSourceWidth(), mp.ImageSourceHeight());
    };
}

void VideoPlacement::setPanelRect(const QRect& rect) {
    if (panelRect_ == rect)
        return;
    panelRect_ = rect;
    Q_EMIT panelRectChanged(rect);
}

void VideoPlacement::GetVideoSize() {
    PlayerState& p = app_.state().player;
    // Without a callback this is QSize(), -1 x -1, which the height test at the end turns into 0 x
    // 0.
    const QSize source = imageSourceSize ? imageSourceSize() : QSize();
    switch (app_.state().config.VideoSize) {
    case AutoSize:
        p.VideoHeight = pixelsToTwips(source.height());
        p.VideoWidth = pixelsToTwips(source.width());
        break;
    case Large:
        p.VideoHeight = 6570;
        p.VideoWidth = 9570;
        break;
    default:
        p.VideoHeight = panelRect_.height();
        p.VideoWidth = panelRect_.width();
        break;
    }
    if (source.height() <= 0)
        p.VideoHeight = p.VideoWidth = 0;
}

// An unassigned hook counts as a closed panel; calling an empty std::function would throw.
bool VideoPlacement::cornerUsed() const {
    const PlayerHooks& hooks = app_.player().hooks();
    const bool viewer = hooks.InfoViewerOpen && hooks.InfoViewerOpen();
    const bool database = hooks.DatabasePanelVisible && hooks.DatabasePanelVisible();
    return viewer || app_.state().InfoEditorOpen || database || app_.state().config.VideoSize == Small;
}

void VideoPlacement::SelectVideoPosn() {
    MediaPlayer& mp = app_.player().MP();
    const PlayerState& p = app_.state().player;
    const int size = app_.state().config.VideoSize;
    mp.setLeft(0);
    mp.setTop(0);
    if (cornerUsed()) {
        setPanelRect(kCorner);
        mp.setWidth(kCorner.width());
        mp.setHeight(kCorner.height());
    } else {
        // Back to the standard size first, so that the comparison below does not measure against a
        // rectangle left by an earlier call.
        setPanelRect(kStandard);
        if (size == Standard) {
            mp.setWidth(kStandard.width());
            mp.setHeight(kStandard.height());
        } else {
            if (panelRect_.height() < p.VideoHeight || panelRect_.width() < p.VideoWidth) {
                const QSize window = windowSize ? windowSize() : QSize(9600, 7200);
                setPanelRect(QRect(0, 425, window.width(), window.height() - 1000));
            }
            // Centred; the player keeps the video's size even where the panel clips it.
            mp.setWidth(p.VideoWidth);
            mp.setHeight(p.VideoHeight);
            // Large is 9570 x 6570; in a 9600 x 7200 window the panel becomes 9600 x 6200, so top
            // is -185 and left is 15 - 45 = -30.
            mp.setTop(static_cast<int>(std::nearbyint((panelRect_.height() - p.VideoHeight) / 2.0)));
            mp.setLeft(static_cast<int>(std::nearbyint((panelRect_.width() - p.VideoWidth) / 2.0 - 45)));
        }
    }
    // The top edge alone identifies the corner: 570 there, against 2610 or 425 for the other two
    // places.
    const bool inCorner = panelRect_.top() == kCorner.top() && app_.player().videoPanelVisible();
    if (cornerMenusEnabled_ != !inCorner) {
        cornerMenusEnabled_ = !inCorner;
        Q_EMIT cornerMenusEnabledChanged(cornerMenusEnabled_);
    }
}

} // namespace sonarch
