#pragma once

#include <QString>

namespace sonarch {

// Display information handed to the Windows Media encoding jobs with each output file.
struct WmDisplayInfo {
    QString WmTitle;
    QString WmAuthor;
    QString WmCopyright;
    QString WmRating; // always left empty
    QString WmDescription;
};

} // namespace sonarch
