#pragma once

#include <QObject>
#include <QRect>
#include <QSize>

#include <functional>

namespace sonarch {

class Sonarch;

// Size and place of the video panel PanelVideo and of the media player's picture in it. The
// panel stands over the title boxes (Standard), over the whole window below the play bar when
// the video is larger (Enlarged), or small in the upper right corner while the information
// panel or the database panel is open or "Small" is chosen (Corner). Whether the panel shows is
// the player's business (its videoPanelVisible). All geometry in twips, relative to the window.
class VideoPlacement : public QObject {
    Q_OBJECT
    Q_PROPERTY(QRect panelRect READ panelRect NOTIFY panelRectChanged)
    Q_PROPERTY(bool cornerMenusEnabled READ cornerMenusEnabled NOTIFY cornerMenusEnabledChanged)
public:
    // VideoSize, Config.dat item 58.
    enum Size { AutoSize = 0, Standard = 1, Small = 2, Large = 3 };

    static constexpr QRect kCorner{5880, 570, 3450, 1905};
    static constexpr QRect kStandard{780, 2610, 7965, 3915};

    explicit VideoPlacement(Sonarch& app, QObject* parent = nullptr);

    // The window's outer size in twips; set by the window (default 9600 x 7200).
    std::function<QSize()> windowSize;
    // The clip's picture size in pixels (height 0 without video). Default: the media player's.
    std::function<QSize()> imageSourceSize;

    // VideoWidth and VideoHeight by the "Video Window" choice: the clip's own size (Auto), the
    // large size (Large), or the panel's present size; 0 x 0 for a clip without video.
    void GetVideoSize();
    // Places the panel and the player and enables the corner menus ("&File Details", "&Photo",
    // "&Song Sets") unless the panel shows in the corner. Does not show or hide the panel.
    void SelectVideoPosn();

    QRect panelRect() const { return panelRect_; }
    bool cornerMenusEnabled() const { return cornerMenusEnabled_; }

Q_SIGNALS:
    void panelRectChanged(const QRect& twips);
    void cornerMenusEnabledChanged(bool enabled);

private:
    void setPanelRect(const QRect& rect);
    bool cornerUsed() const;

    Sonarch& app_;
    QRect panelRect_ = kStandard;
    bool cornerMenusEnabled_ = true;
};

} // namespace sonarch
