/*
 * Runs a whole MP3 to WMA conversion through the main window and reads the tag of each new file
 * back from disk. Dialog answers are scripted before the menu item is triggered, because the
 * dialogs open during that call; the files are then queued, the batch started and its closing
 * message awaited.
 */
#include "app/RunningProgram.h"

#include "app/state/Id3v1Tag.h"
#include "jukebox/FolderBrowser.h"
#include "jukebox/Jukebox.h"
#include "support/AwkwardTags.h"
#include "support/ModalScript.h"
#include "support/QtPrinters.h"

#include <QAction>
#include <QCheckBox>
#include <QFileInfo>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace sonarch::test {
namespace {

// Convert From File, MP3 to WMA, with "Copy Tag from MP3 File" in the TAG Info dialog: each new
// file takes its source's tag as the details panel shows it.
TEST(ConvertTagCopy, EachAwkwardSourceGivesItsWmaTheTagItShows) {
    RunningProgram program;
    const QString folder = freshFolder(QStringLiteral("awkward"));
    const QList<AwkwardTagFile> set = writeAwkwardTagFiles(folder);
    if (set.isEmpty())
        GTEST_SKIP() << "no MP3 encoder";
    Sonarch& app = program.app;
    // The folder is changed only after start-up has turned folder events on.
    ASSERT_TRUE(QTest::qWaitFor([&app] { return app.state().start.FolderEventsOn; }, 5000));
    app.state().config.PlayFileType = QStringLiteral("*.MP3");
    ASSERT_TRUE(app.jukebox().browser().setDirPath(folder));

    ModalScript script;
    script.on("frmConvert", [](QWidget* d) {
        ModalScript::click(d, "MP3toWMA");
        ModalScript::click(d, "cmdOK");
    });
    script.on("frmCDInfo", [](QWidget* d) {
        ModalScript::click(d, "chkUseMP3TAG");
        ModalScript::click(d, "cmdOK");
    });
    program.window->menuItem(QStringLiteral("mnuConvertFromFile"))->trigger();
    // Both scripted dialogs must have come up and been answered; otherwise no conversion is set up
    // and the wait below would run out.
    ASSERT_TRUE(script.finished()) << script.handled.join(',').toStdString();
    // The folder was already set above, so setDirPath() may report no success here; the list is
    // then loaded explicitly.
    if (!app.jukebox().browser().setDirPath(folder))
        app.jukebox().browser().LoadFolder();
    QTest::mouseClick(program.window->findChild<QToolButton*>(QStringLiteral("cmdAddAll")), Qt::LeftButton);
    QTest::mouseClick(program.window->findChild<QWidget*>(QStringLiteral("BtnPlay")), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor(
        [&program] {
            return program.prompter.texts().join('|').contains(QStringLiteral("Encoding complete"));
        },
        90000))
        << program.prompter.texts().join('|').toStdString();

    for (const AwkwardTagFile& file : set) {
        SCOPED_TRACE(file.name);
        // Only the last suffix is cut: a name like a.b.mp3 gives a.b.WMA.
        const QString output =
            folder + QLatin1Char('/') + QFileInfo(file.fileName).completeBaseName() + QStringLiteral(".WMA");
        const std::optional<Id3v1Tag> tag = Id3v1Tag::readFromFile(output);
        ASSERT_TRUE(tag.has_value()) << output.toStdString();
        // Genre is copied from the expected value, so the five texts are what is compared.
        EXPECT_EQ((ShownTag{tag->title, tag->artist, tag->album, tag->year, tag->comment, file.shown.genre}),
                  file.shown)
            << "the new file holds the shown texts, blank padded";
    }
}

} // namespace
} // namespace sonarch::test
