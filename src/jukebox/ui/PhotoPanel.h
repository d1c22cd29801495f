#pragma once

#include <QWidget>

class QLabel;

namespace sonarch {

class FolderBrowser;

// The photo panel of the upper right corner (PanelPhoto): the picture Photo, stretched to the
// width the folder browser decides, between the side images Image8 and Image9 when the picture
// is square.
class PhotoPanel : public QWidget {
    Q_OBJECT
public:
    explicit PhotoPanel(FolderBrowser& browser, QWidget* parent = nullptr);

    // The picture shown when a folder has none of its own: the main skin's default photo, or
    // a drawn one before any skin.
    static QPixmap defaultPicture();
    // Sets the skin's default photo and shows it on every photo panel that shows the default.
    static void setSkinPicture(const QPixmap& picture);

private:
    void showPhoto();

    FolderBrowser& browser_;
    QLabel* Photo_ = nullptr;
    QLabel* lblPhotoMissing_ = nullptr; // over the default picture: the names looked for
    QLabel* Image8_ = nullptr;
    QLabel* Image9_ = nullptr;
};

} // namespace sonarch
