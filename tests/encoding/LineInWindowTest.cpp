/*
 * Plays a user's path through the device encoding window with real clicks and key strokes, on top
 * of a session fed by a test sound source. It first checks the profile list for sound and video,
 * then initialises, hides the window, and records while it is hidden. The window shows the
 * session's state and the session closes the window through a hook, so the test ends by waiting
 * for the window to be destroyed.
 */
#include "encoding/DeviceEncoding.h"
#include "encoding/WmEncodingJobs.h"
#include "encoding/ui/ProfileComboBox.h"
#include "encoding/ui/frmLineIn.h"

#include "support/RecordingPrompter.h"
#include "support/TestEnvironment.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTest>

#include <gtest/gtest.h>

using namespace sonarch;

namespace {

TEST(LineInWindowTest, ControlsDriveTheSessionAndAHiddenWindowKeepsIt) {
    qputenv("SONARCH_AUDIO_SOURCE", "audiotestsrc is-live=true");
    test::RecordingPrompter prompter;
    ProgramState state;
    WMEncoder encoder;
    WmEncodingJobs jobs{state, encoder};
    DeviceEncoding device{state, encoder, jobs};
    const QString folder = test::freshFolder(QStringLiteral("window"));
    // The window is deleted during the test. QPointer then turns null by itself, which both the
    // hook and the final wait rely on.
    QPointer<frmLineIn> window = new frmLineIn(device, folder);
    // The hook is called from the session's side, possibly when the window is already gone, hence
    // the check.
    device.hooks().CloseWindow = [&] {
        if (window)
            window->closeFromLogic();
    };
    window->show();
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Encode From Device"));
    auto* start = window->findChild<QPushButton*>(QStringLiteral("cmdStart"));
    auto* profiles = window->findChild<QComboBox*>(QStringLiteral("cboBitRate"));
    // Stops here if a widget was renamed, since the lines below use both pointers.
    ASSERT_TRUE(start && profiles);
    EXPECT_EQ(start->text(), QStringLiteral("Initialise Encoder"));
    EXPECT_EQ(profiles->currentText(), QStringLiteral("64 Kbps 44 Khz Stereo"));

    window->findChild<QRadioButton*>(QStringLiteral("AudioVideo_1"))->click();
    EXPECT_EQ(profiles->count(), 16);
    EXPECT_EQ(profiles->currentText(), QStringLiteral("Video for dial-up modems or single channel ISDN  "));
    // Every row is shown inside the box, whole or ending in an ellipsis, and whole in the list.
    auto* shown = dynamic_cast<ProfileComboBox*>(profiles);
    ASSERT_NE(shown, nullptr);
    // The style works out the edit field from an option with the box's size and font. That width,
    // without arrow and frame, is the room a row's text has.
    QStyleOptionComboBox option;
    option.initFrom(profiles);
    const int field =
        profiles->style()
            ->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, profiles)
            .width();
    // Collects the widest full row text, which the opened list must have room for.
    int widest = 0;
    for (int row = 0; row < profiles->count(); ++row) {
        profiles->setCurrentIndex(row);
        const QString text = shown->shownText();
        EXPECT_LE(profiles->fontMetrics().horizontalAdvance(text), field) << row;
        // U+2026 is the ellipsis sign. A shortened row must end in it, and the tool tip still
        // gives the whole text.
        EXPECT_TRUE(text == profiles->itemText(row) || text.endsWith(QChar(0x2026))) << row;
        EXPECT_EQ(profiles->toolTip(), profiles->itemText(row)) << row;
        widest = std::max(widest, profiles->fontMetrics().horizontalAdvance(profiles->itemText(row)));
    }
    profiles->showPopup();
    EXPECT_GE(profiles->view()->width(), widest);
    profiles->hidePopup();
    // Back to sound, so the recording below makes a .WMA file and needs no video source.
    window->findChild<QRadioButton*>(QStringLiteral("AudioVideo_0"))->click();
    EXPECT_EQ(profiles->count(), 12);

    // Typed into the field and not set on the session, so this also proves that the field passes
    // its text on. Without a name the click below would be refused.
    QTest::keyClicks(window->findChild<QLineEdit*>(QStringLiteral("txtFileName")), QStringLiteral("Take"));
    QTest::mouseClick(start, Qt::LeftButton);
    EXPECT_EQ(start->text(), QStringLiteral("Start Encoding"));

    // Ok hides the window and keeps the session ready; the pointer check after it tells hidden
    // from deleted.
    prompter.answers.push_back(MsgAnswer::Ok);
    QTest::mouseClick(window->findChild<QPushButton*>(QStringLiteral("cmdQuit")), Qt::LeftButton);
    EXPECT_EQ(prompter.last().text,
              QStringLiteral("Encoder ready - Press F9 to start, F10 to stop. Press Cancel to abort"));
    ASSERT_TRUE(window);
    EXPECT_FALSE(window->isVisible());

    // F9 and F10 of the main window call the start button's action while the window is hidden.
    QString mainCaption;
    // Set just before the start, so the caption recorded is the one from that call.
    device.hooks().SetMainCaption = [&](const QString& c) { mainCaption = c; };
    device.StartCLick();
    EXPECT_EQ(mainCaption, QStringLiteral("Encoding from device...."));
    // The button's caption must follow the session although the window is hidden.
    EXPECT_EQ(start->text(), QStringLiteral("Stop Encoding"));
    QTest::qWait(800);
    device.StartCLick();
    // Deletion may need the event loop, so the test waits up to 5 seconds for the pointer to
    // become null instead of testing it at once.
    EXPECT_TRUE(QTest::qWaitFor([&] { return window.isNull(); }, 5000));
    EXPECT_EQ(prompter.last().text, QStringLiteral("Encoding complete.... Files saved in ") + folder);
    EXPECT_TRUE(QFile::exists(folder + QStringLiteral("/Take.WMA")));
    qunsetenv("SONARCH_AUDIO_SOURCE");
}

} // namespace
