// The main window's look when no skin, or only part of one, is applied: the program's own skin,
// complete and readable, and its default photo shown pixel for pixel.
#include "app/ConfigFile.h"
#include "app/Sonarch.h"
#include "app/ui/Form1.h"
#include "support/FileBytes.h"
#include "support/RecordingPrompter.h"
#include "support/TestEnvironment.h"
#include "support/TextContrast.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

namespace sonarch::test {
namespace {

struct Started {
    QImage window;
    QImage photo; // the photo's area of the window, at the photo's own size
    QSize photoSize;
    int photoHidden = 0; // rows at the photo's top that a hint covers
    QStringList lowContrast;
};

// Starts the program on the folder as the real start does and looks at its main window.
Started start(const QString& home, const std::function<void(ProgramState&)>& configure = {}) {
    RecordingPrompter prompter;
    Sonarch app;
    app.state().ProgramFolder = home;
    app.hooks().InitOutput = [](int) { return true; };
    Form1 window{app};
    app.Load();
    window.Form1Init();
    if (configure) {
        // The configuration the next start reads: this one's, changed.
        configure(app.state());
        EXPECT_TRUE(ConfigFile::SaveConfig(app.state()));
        return {};
    }
    window.show();
    QTest::qWait(100);
    Started seen;
    seen.window = window.grab().toImage();
    if (auto* photo = window.findChild<QLabel*>(QStringLiteral("Photo"))) {
        seen.photoSize = photo->size();
        seen.photo = seen.window.copy(QRect(photo->mapTo(&window, QPoint(0, 0)), QSize(230, 128)));
        // The hint of the names looked for lies over the picture's top: left out.
        if (auto* hint = photo->findChild<QLabel*>(QStringLiteral("lblPhotoMissing"));
            hint && hint->isVisible())
            seen.photoHidden = hint->geometry().bottom() + 1;
    }
    seen.lowContrast = lowContrastTexts(&window);
    return seen;
}

// The pixels where two pictures of one size differ.
int differingPixels(const QImage& a, const QImage& b) {
    if (a.size() != b.size())
        return a.width() * a.height() + 1;
    const QImage x = a.convertToFormat(QImage::Format_RGB32), y = b.convertToFormat(QImage::Format_RGB32);
    int count = 0;
    for (int row = 0; row < x.height(); ++row)
        for (int col = 0; col < x.width(); ++col)
            count += x.pixel(col, row) != y.pixel(col, row);
    return count;
}

TEST(DefaultLook, ThePhotoIsTheDefaultPicturePixelForPixel) {
    const QString home = freshProgramFolder();
    const Started seen = start(home);
    const QImage picture = QImage(home + QStringLiteral("/Panels.bmp")).copy(234, 471, 230, 128);
    EXPECT_EQ(seen.photoSize, QSize(230, 128));
    ASSERT_LT(seen.photoHidden, 64);
    const QRect shown(0, seen.photoHidden, 230, 128 - seen.photoHidden);
    EXPECT_EQ(differingPixels(seen.photo.copy(shown), picture.copy(shown)), 0);
    if (qEnvironmentVariableIsSet("SONARCH_SCREENSHOTS"))
        seen.photo.save(qEnvironmentVariable("SONARCH_SCREENSHOTS") + QStringLiteral("/photo.png"));
}

TEST(DefaultLook, ABrokenSkinOrNoSkinFolderShowsTheDefaultSkinWholeAndReadable) {
    const QString home = freshProgramFolder();
    const Started normal = start(home);
    EXPECT_EQ(normal.lowContrast.join(u'|').toStdString(), "");

    // A skin whose button sheet is no picture: its load ends after the database panel, which is
    // the default one here, so nothing of it differs from the default look.
    const QString broken = freshFolder(QStringLiteral("broken skin"));
    ASSERT_TRUE(QFile::copy(home + QStringLiteral("/PanelDatabase.bmp"),
                            broken + QStringLiteral("/PanelDatabase.bmp")));
    writeFile(broken + QStringLiteral("/Buttons.bmp"), "not a picture");
    ASSERT_TRUE(QFile::copy(home + QStringLiteral("/Panels.bmp"), broken + QStringLiteral("/Panels.bmp")));
    const struct {
        const char* name;
        QString folder;
    } cases[] = {{"broken skin", broken}, {"empty skin folder line", QString()}};
    for (const auto& c : cases) {
        start(home, [&c](ProgramState& state) { state.config.MainSkinFolder = c.folder; });
        const Started seen = start(home);
        EXPECT_EQ(differingPixels(seen.window, normal.window), 0) << c.name;
        EXPECT_EQ(seen.lowContrast.join(u'|').toStdString(), "") << c.name;
        if (qEnvironmentVariableIsSet("SONARCH_SCREENSHOTS"))
            seen.window.save(qEnvironmentVariable("SONARCH_SCREENSHOTS") + QStringLiteral("/main-") +
                             QString::fromLatin1(c.name).replace(u' ', u'-') + QStringLiteral(".png"));
    }
}

} // namespace
} // namespace sonarch::test
