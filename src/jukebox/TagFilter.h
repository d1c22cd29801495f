#pragma once

#include <QString>

namespace sonarch {

// The play type recognised from a file name, for the automatic type switch while browsing:
// the extension after the last dot, in capitals, when it is one of MP3, MPG, MPEG, WMA, WMV,
// WAV, AVI, MID, MOV, DWD, SA, ASX; otherwise (or without a dot) an empty text.
QString TagFilter(const QString& FlNm);

} // namespace sonarch
