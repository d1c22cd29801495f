// The photo panel says which picture names it looked for when it shows the default picture, so
// a user whose album picture is named otherwise (cover.jpg) learns the name to give it.
#include "RunningProgram.h"

#include "jukebox/FolderBrowser.h"
#include "jukebox/Jukebox.h"

#include "support/TestEnvironment.h"
#include "support/TextContrast.h"

#include <QDir>
#include <QImage>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

namespace sonarch::test {
namespace {

TEST(PhotoPanelHint, TheDefaultPictureNamesThePicturesLookedForUntilOneIsThere) {
    RunningProgram program;
    program.window->show();
    // The folder list acts from the window's first activation on.
    ASSERT_TRUE(QTest::qWaitFor([&] { return program.app.state().start.FolderEventsOn; }, 3000));
    const QString folder = freshFolder(QStringLiteral("pictures")) + QStringLiteral("/Harbour Lights");
    ASSERT_TRUE(QDir().mkpath(folder));
    QImage image(128, 128, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    ASSERT_TRUE(image.save(folder + QStringLiteral("/cover.jpg"), "JPG"));

    program.app.jukebox().browser().setDirPath(folder);
    auto* hint = program.window->findChild<QLabel*>(QStringLiteral("lblPhotoMissing"));
    ASSERT_NE(hint, nullptr);
    const QString expected = QStringLiteral("No picture: looked for Harbour Lights.jpg (or .bmp, .gif)");
    EXPECT_TRUE(QTest::qWaitFor([&] { return hint->text() == expected; }, 3000)) << qPrintable(hint->text());
    EXPECT_TRUE(hint->isVisible());
    EXPECT_EQ(lowContrastTexts(program.window.get()), QStringList());

    // Named as it says, the picture shows and the hint goes.
    ASSERT_TRUE(
        QFile::rename(folder + QStringLiteral("/cover.jpg"), folder + QStringLiteral("/Harbour Lights.JPG")));
    program.app.jukebox().browser().setDirPath(freshFolder(QStringLiteral("elsewhere")));
    program.app.jukebox().browser().setDirPath(folder);
    EXPECT_TRUE(QTest::qWaitFor([hint] { return !hint->isVisible(); }, 3000));
    EXPECT_TRUE(hint->text().isEmpty());
}

} // namespace
} // namespace sonarch::test
