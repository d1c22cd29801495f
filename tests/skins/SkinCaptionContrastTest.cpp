// The captions the default main skin draws into its button pictures read as well as the
// window's own texts: the light strokes of each caption, taken as a whole, stand at 4.5:1 or
// more against the button face they are drawn on.
#include "app/Sonarch.h"
#include "app/ui/Form1.h"
#include "skins/DefaultSkins.h"
#include "support/RecordingPrompter.h"
#include "support/TestEnvironment.h"
#include "support/TextContrast.h"

#include <QAbstractButton>
#include <QHash>
#include <QImage>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace sonarch::test {
namespace {

// The median contrast of a picture caption's strokes against the face under them. The face is
// shaded top to bottom, so each row's face is that row's commonest colour inside the bevel; the
// strokes are every pixel clearly lighter than its row's face. A thin or faint caption has most
// of its stroke pixels half covered, and its median shows it.
double captionContrast(const QImage& picture) {
    std::vector<double> strokes;
    const QRect inside = picture.rect().adjusted(2, 2, -2, -2);
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        QHash<QRgb, int> counts;
        for (int x = inside.left(); x <= inside.right(); ++x)
            ++counts[picture.pixel(x, y)];
        QRgb commonest = 0;
        int most = 0;
        for (auto it = counts.cbegin(); it != counts.cend(); ++it)
            if (it.value() > most)
                most = it.value(), commonest = it.key();
        const QColor face(commonest);
        for (int x = inside.left(); x <= inside.right(); ++x) {
            const QColor c = picture.pixelColor(x, y);
            if (c.lightness() > face.lightness() && contrastRatio(c, face) >= 1.5)
                strokes.push_back(contrastRatio(c, face));
        }
    }
    if (strokes.empty())
        return 0;
    std::nth_element(strokes.begin(), strokes.begin() + long(strokes.size() / 2), strokes.end());
    return strokes[strokes.size() / 2];
}

TEST(SkinCaptionContrast, EveryCaptionedButtonOfTheDefaultSkinReadsAtFourAndAHalfToOne) {
    RecordingPrompter prompter;
    Sonarch app;
    const QString home = freshProgramFolder();
    app.state().ProgramFolder = home;
    DefaultSkins::writeMissing(home);
    Form1 window(app);
    app.Load();
    window.Form1Init();
    QTest::qWait(50);
    const char* const captioned[] = {"cmdAddAll",    "cmdDelete",     "cmdDeleteAll",       "cmdPrint",
                                     "btnGigGuide",  "btnContact",    "cmdCloseInfoViewer", "cmdSearch",
                                     "CmdDataAdd",   "cmdDeleteLine", "CmdDeleteFile",      "cmdClearAll",
                                     "cmdAddToQueue"};
    for (const char* name : captioned) {
        auto* button = window.findChild<QAbstractButton*>(QLatin1String(name));
        ASSERT_NE(button, nullptr) << name;
        ASSERT_FALSE(button->icon().isNull()) << name << ": the skin gave no picture";
        const QImage picture = button->icon().pixmap(button->iconSize()).toImage();
        EXPECT_GE(captionContrast(picture), 4.5) << name;
    }
}

} // namespace
} // namespace sonarch::test
