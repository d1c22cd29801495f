/*
 * Opens the two tag dialogs modally against a real application object and checks what they leave
 * in its state. Since showModal blocks until the dialog closes, each test first queues a callback
 * with whenShown, which acts on the open dialog and presses a button to close it. The checks on
 * the application state run after that.
 */
#include "app/Sonarch.h"
#include "songinfo/FileDetails.h"
#include "songinfo/ui/frmCDInfo.h"
#include "songinfo/ui/frmGetFileInfo.h"
#include "support/QtPrinters.h"
#include "support/RecordingPrompter.h"
#include "support/TestEnvironment.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using namespace sonarch;

namespace {

// Runs whileOpen on the modal dialog once it is shown.
void whenShown(const std::function<void(QWidget&)>& whileOpen) {
    // A zero timer fires once an event loop runs, which is the dialog's own loop inside showModal.
    // It must therefore be queued before that call. The function is captured by copy because
    // whenShown has returned by then.
    QTimer::singleShot(0, [whileOpen] {
        QWidget* dialog = QApplication::activeModalWidget();
        ASSERT_NE(dialog, nullptr);
        whileOpen(*dialog);
    });
}

class TagDialogOpeningTest : public ::testing::Test {
protected:
    // Each test gets new program and music folders, so settings and files from one test do not
    // reach another.
    void SetUp() override {
        app.state().ProgramFolder = test::freshProgramFolder();
        app.state().config.DefaultDirectory = test::freshFolder(QStringLiteral("music"));
    }
    Sonarch app;
    test::RecordingPrompter prompter;
};

TEST_F(TagDialogOpeningTest, TagInfoOkReachesTheJobStateAndTheMainGenreBox) {
    app.state().config.PlayFileType = QStringLiteral("*.MP3");
    app.state().modes.CdToMp3Mode = true;
    whenShown([](QWidget& dialog) {
        EXPECT_EQ(dialog.objectName(), "frmCDInfo");
        QTest::keyClicks(dialog.findChild<QLineEdit*>(QStringLiteral("txtArtist")), "Ripped Artist");
        dialog.findChild<QComboBox*>(QStringLiteral("cboGenre2"))->setCurrentIndex(17);
        // The click closes the dialog and lets showModal return. Without it the test would wait in
        // the modal loop.
        QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("cmdOK")), Qt::LeftButton);
    });
    frmCDInfo::showModal(app);
    EXPECT_EQ(app.state().cd.TagArtist, "Ripped Artist");
    // Index 17 was chosen in the dialog's own genre box, yet it has to arrive in the details
    // shared with the main window.
    EXPECT_EQ(app.details().genre(), 17);
}

TEST_F(TagDialogOpeningTest, FileInfoOpensOnTheDefaultFolderAndForgetsTheLastDisc) {
    // Storing an empty disc makes the optional hold a value, so the last check can tell that
    // opening the dialog cleared it.
    app.state().CurrentCddbDisc = CddbDisc{};
    QString shownFolder;
    whenShown([&shownFolder](QWidget& dialog) {
        EXPECT_EQ(dialog.objectName(), "frmGetFileInfo");
        // The folder is read while the dialog is open and kept in a local of the test. The
        // reference capture holds because the callback runs before showModal returns.
        shownFolder = static_cast<frmGetFileInfo&>(dialog).model().folder();
        QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("cmdQuit")), Qt::LeftButton);
    });
    frmGetFileInfo::showModal(app, nullptr);
    EXPECT_EQ(shownFolder, app.state().config.DefaultDirectory);
    EXPECT_FALSE(app.state().CurrentCddbDisc);
}

} // namespace
