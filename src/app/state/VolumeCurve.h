#pragma once

#include <cmath>

namespace sonarch {

// The loudness of a volume level (0..100, the volume knob's scale) in hundredths of a decibel,
// 0 loudest, -10000 silent: c = 600 - 6 x level, squared over 150 above 150, so the lower half
// of the knob falls off faster. Both the media player's Volume and the MP3 player follow it, so
// one knob position sounds alike on either engine. Halves round to even.
constexpr int kSilentHundredthsOfDecibel = -10000;

inline int hundredthsOfDecibelForLevel(int level) {
    if (level <= 0)
        return kSilentHundredthsOfDecibel;
    double c = 600 - 6 * level;
    if (c > 150)
        c = std::nearbyint(c * (c / 150.0));
    return -static_cast<int>(c);
}

// Linear amplitude (0..1, or above 1 for a positive figure) of a loudness in hundredths of a decibel.
inline double amplitudeForHundredthsOfDecibel(int hundredths) {
    if (hundredths <= kSilentHundredthsOfDecibel)
        return 0.0;
    return std::pow(10.0, hundredths / 2000.0);
}

} // namespace sonarch
