#include "jukebox/ui/PhotoPanel.h"

#include "app/state/Twips.h"
#include "jukebox/FolderBrowser.h"

#include <QApplication>
#include <QImageReader>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace sonarch {

namespace {
constexpr int kSideWidth = 795;   // twips
constexpr int kSideHeight = 1905; // twips
constexpr int kRightSideLeft = 2685;

QLabel* sideImage(const char* name, QWidget* parent, int left) {
    auto* image = new QLabel(parent);
    image->setObjectName(QLatin1String(name));
    image->setAutoFillBackground(true);
    QPalette palette = image->palette();
    palette.setColor(QPalette::Window, QColor(40, 40, 48));
    image->setPalette(palette);
    image->setGeometry(twipsToPixels(left), 0, twipsToPixels(kSideWidth), twipsToPixels(kSideHeight));
    image->hide();
    return image;
}

QPixmap& skinPicture() {
    static QPixmap picture;
    return picture;
}
} // namespace

void PhotoPanel::setSkinPicture(const QPixmap& picture) {
    skinPicture() = picture;
    for (QWidget* top : QApplication::topLevelWidgets())
        for (PhotoPanel* panel : top->findChildren<PhotoPanel*>())
            panel->showPhoto();
}

QPixmap PhotoPanel::defaultPicture() {
    if (!skinPicture().isNull())
        return skinPicture();
    // The size of the default skin's photo, so the wide photo shows either pixel for pixel.
    const QSize size(230, 128);
    QPixmap pixmap(size);
    QPainter painter(&pixmap);
    QLinearGradient shade(0, 0, 0, size.height());
    shade.setColorAt(0, QColor(30, 60, 110));
    shade.setColorAt(1, QColor(5, 10, 30));
    painter.fillRect(pixmap.rect(), shade);
    painter.setPen(QColor(220, 230, 255));
    QFont font = painter.font();
    font.setBold(true);
    font.setPixelSize(28);
    painter.setFont(font);
    painter.drawText(pixmap.rect(), Qt::AlignCenter, QStringLiteral("Sonarch"));
    return pixmap;
}

PhotoPanel::PhotoPanel(FolderBrowser& browser, QWidget* parent) : QWidget(parent), browser_(browser) {
    setObjectName(QStringLiteral("PanelPhoto"));
    Image8_ = sideImage("Image8", this, 0);
    Image9_ = sideImage("Image9", this, kRightSideLeft);
    Photo_ = new QLabel(this);
    Photo_->setObjectName(QStringLiteral("Photo"));
    Photo_->setScaledContents(true);
    Photo_->setToolTip(QStringLiteral(" Click for the photo size "));
    // On a dark band of its own over the picture, so it reads on any skin's picture.
    lblPhotoMissing_ = new QLabel(Photo_);
    lblPhotoMissing_->setObjectName(QStringLiteral("lblPhotoMissing"));
    lblPhotoMissing_->setWordWrap(true);
    lblPhotoMissing_->setAlignment(Qt::AlignCenter);
    lblPhotoMissing_->setAutoFillBackground(true);
    QPalette band = lblPhotoMissing_->palette();
    band.setColor(QPalette::Window, QColor(10, 11, 16));
    band.setColor(QPalette::WindowText, QColor(226, 230, 240));
    lblPhotoMissing_->setPalette(band);
    QFont small = lblPhotoMissing_->font();
    small.setPixelSize(11);
    lblPhotoMissing_->setFont(small);
    connect(&browser_, &FolderBrowser::photoChanged, this, &PhotoPanel::showPhoto);
    showPhoto();
}

void PhotoPanel::showPhoto() {
    QPixmap picture;
    if (!browser_.photoPicture().isEmpty()) {
        QImageReader reader(browser_.photoPicture());
        reader.setDecideFormatFromContent(true);
        picture = QPixmap::fromImage(reader.read());
    }
    const QPixmap shown = picture.isNull() ? defaultPicture() : picture;
    Photo_->setPixmap(shown);
    QRect box(static_cast<int>(std::lround(browser_.photoLeft() / kTwipsPerPixel)), 0,
              twipsToPixels(browser_.photoWidth()), twipsToPixels(browser_.photoHeight()));
    // A picture within a pixel of its box differs from it only by the rounding of twips: it is
    // drawn pixel for pixel in a box of its own size, not stretched by a pixel and blurred.
    const QSize own = shown.deviceIndependentSize().toSize();
    const bool ownSize =
        std::abs(own.width() - box.width()) <= 1 && std::abs(own.height() - box.height()) <= 1;
    if (ownSize)
        box.setSize(own);
    Photo_->setScaledContents(!ownSize);
    Photo_->setGeometry(box);
    // The panel holds the whole photo, its last row too.
    if (height() < box.height())
        resize(width(), box.height());
    const QString missing = picture.isNull() ? browser_.photoMissingText() : QString();
    lblPhotoMissing_->setText(missing);
    lblPhotoMissing_->setToolTip(missing);
    // As tall as the hint's lines at the photo's width, up to the whole photo.
    constexpr int kMargin = 3;
    const int width = Photo_->width();
    const QRect lines = lblPhotoMissing_->fontMetrics().boundingRect(
        QRect(0, 0, width - 2 * kMargin, 1000), Qt::AlignCenter | Qt::TextWordWrap, missing);
    const int band = std::min(Photo_->height(), lines.height() + 2 * kMargin);
    lblPhotoMissing_->setMargin(kMargin);
    // Along the top: the database tab lies over the corner's lower right.
    lblPhotoMissing_->setGeometry(0, 0, width, band);
    lblPhotoMissing_->setVisible(!missing.isEmpty());
    Image8_->setVisible(browser_.sideImagesVisible());
    Image9_->setVisible(browser_.sideImagesVisible());
}

} // namespace sonarch
