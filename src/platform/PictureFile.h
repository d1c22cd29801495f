#pragma once

#include <QSize>
#include <QString>

#include <optional>

namespace sonarch {

// Picture files (GIF, BMP, JPG, PNG) as the photo panels use them.
class PictureFile {
public:
    // The picture's own size in pixels, read from its header; nullopt when the file is missing
    // or is no picture this program can read.
    static std::optional<QSize> sizeOf(const QString& path);
};

} // namespace sonarch
