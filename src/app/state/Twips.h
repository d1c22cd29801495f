#pragma once

#include <QRect>

#include <cmath>

namespace sonarch {

// Window geometry is given in twips; the screen has 15 twips per pixel.
inline constexpr int kTwipsPerPixel = 15;
inline int twipsToPixels(double twips) {
    return static_cast<int>(std::lround(twips / kTwipsPerPixel));
}
// A place on a window given in twips, in pixels.
inline QRect twipsRect(double left, double top, double width, double height) {
    return QRect(twipsToPixels(left), twipsToPixels(top), twipsToPixels(width), twipsToPixels(height));
}
inline int pixelsToTwips(int pixels) {
    return pixels * kTwipsPerPixel;
}

} // namespace sonarch
