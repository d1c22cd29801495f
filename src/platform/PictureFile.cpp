#include "platform/PictureFile.h"

#include <QImageReader>

namespace sonarch {

std::optional<QSize> PictureFile::sizeOf(const QString& path) {
    QImageReader reader(path);
    // The content decides, not the name: a JPEG saved as .GIF still shows.
    reader.setDecideFormatFromContent(true);
    if (!reader.canRead())
        return std::nullopt;
    const QSize size = reader.size();
    if (!size.isValid() || size.isEmpty())
        return std::nullopt;
    return size;
}

} // namespace sonarch
