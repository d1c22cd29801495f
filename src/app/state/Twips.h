#pragma once

#include <cmath>

namespace sonarch {

// Window geometry is given in twips; the screen has 15 twips per pixel.
inline constexpr int kTwipsPerPixel = 15;
inline int twipsToPixels(double twips) {
    return static_cast<int>(std::lround(twips / kTwipsPerPixel));
}
inline int pixelsToTwips(int pixels) {
    return pixels * kTwipsPerPixel;
}

} // namespace sonarch
