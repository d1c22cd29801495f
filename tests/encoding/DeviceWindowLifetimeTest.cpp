// The "Encode From Device" window and the dialogs over it: a window the program closes while a
// dialog of its own is open must not take that dialog with it, and a dialog for another job is
// not given the closing window as its owner. Through the real application object and main window.
#include "encoding/RealProgram.h"

#include "encoding/DeviceEncoding.h"
#include "encoding/WmEncoding.h"
#include "encoding/ui/frmLineIn.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>

#include <gtest/gtest.h>

using namespace sonarch;
using test::RealProgram;

namespace {

// A device session set up in the device window (Audio, the name given), then the window hidden
// with OK in its close box: the session waits for F9.
void setUpAndHide(RealProgram& p, const QString& name) {
    p.modalActions.push_back([&p, name](QWidget* window) {
        window->findChild<QLineEdit*>("Dir1")->setText(p.music);
        window->findChild<QLineEdit*>("txtFileName")->setText(name);
        RealProgram::clickIn(window, "cmdStart");
        EXPECT_EQ(window->findChild<QPushButton*>("cmdStart")->text(), "Start Encoding");
        p.prompter.answers.push_back(MsgAnswer::Ok);
        RealProgram::clickIn(window, "cmdQuit");
    });
    p.item("mnuLineIn")->trigger();
    ASSERT_TRUE(p.modalActions.empty());
}

TEST(DeviceWindowLifetime, ConvertFromFileAbortingAHiddenSessionShowsItsTagDialogOverTheMainWindow) {
    test::ScopedEnv audio("SONARCH_AUDIO_SOURCE", "audiotestsrc is-live=true");
    RealProgram p;
    setUpAndHide(p, "Night");
    QPointer<QWidget> device = p.window->findChild<frmLineIn*>("frmLineIn");
    ASSERT_TRUE(device);
    EXPECT_FALSE(device->isVisible());

    QWidget* tagOwner = nullptr;
    p.modalActions.push_back([](QWidget* dialog) {
        RealProgram::clickIn(dialog, "WAVtoWMA");
        RealProgram::clickIn(dialog, "cmdOK");
    });
    p.prompter.answers.push_back(MsgAnswer::Yes); // "Abort this session?"
    p.modalActions.push_back([&](QWidget* dialog) {
        tagOwner = dialog->parentWidget();
        // The aborted session's window goes while the dialog is open; the dialog stays.
        QTest::qWait(200);
        EXPECT_TRUE(dialog->isVisible());
        RealProgram::clickIn(dialog, "cmdOK");
    });
    p.item("mnuConvertFromFile")->trigger();
    EXPECT_TRUE(p.modalActions.empty());
    EXPECT_TRUE(
        p.prompter.texts().contains("You have a device encoding session in progress. Abort this session?"))
        << qPrintable(p.prompter.texts().join(" | "));
    EXPECT_EQ(tagOwner, p.window.get());
    EXPECT_TRUE(QTest::qWaitFor([&] { return device.isNull(); }, 3000));
    EXPECT_TRUE(p.item("mnuConvertFromFile")->isChecked());
    EXPECT_FALSE(p.app.state().modes.LineInMode);
}

TEST(DeviceWindowLifetime, AnAutomaticStopWhileADialogIsOpenOverTheWindowLeavesThatDialogToTheUser) {
    test::ScopedEnv audio("SONARCH_AUDIO_SOURCE", "audiotestsrc is-live=true");
    struct Case {
        const char* name;
        const char* button; // of the device window, opening the dialog
        bool realBoxes;     // message boxes as the program shows them, not recorded
    } cases[] = {
        {"the TAG Info dialog of Set Tag", "cmdSetTag", false},
        {"the close question's box", "cmdQuit", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RealProgram p;
        if (c.realBoxes)
            Prompter::setCurrent(nullptr);
        QPointer<QWidget> device;
        bool answered = false;
        p.modalActions.push_back([&](QWidget* window) {
            device = window;
            window->findChild<QLineEdit*>("Dir1")->setText(p.music);
            window->findChild<QLineEdit*>("txtFileName")->setText("Take");
            window->findChild<QComboBox*>("cboAutoSecs")->setCurrentIndex(1);
            RealProgram::clickIn(window, "chkAutoStop");
            RealProgram::clickIn(window, "cmdStart");
            RealProgram::clickIn(window, "cmdStart");
            EXPECT_EQ(window->findChild<QPushButton*>("cmdStart")->text(), "Stop Encoding");
            // Clicked once this answer has returned, so that the dialog it opens gets the next.
            QTimer::singleShot(0, window, [window, &c] { RealProgram::clickIn(window, c.button); });
        });
        QPointer<QWidget> question;
        p.modalActions.push_back([&](QWidget* dialog) {
            if (c.realBoxes) { // answered once the stop's own box has come and gone
                question = dialog;
                return;
            }
            // The automatic stop ends the session and closes the device window under the dialog.
            EXPECT_TRUE(QTest::qWaitFor([&] { return !device || !device->isVisible(); }, 10000));
            EXPECT_TRUE(dialog->isVisible());
            answered = true;
            dialog->findChild<QLineEdit*>("txtArtist")->setText("Late Artist");
            RealProgram::clickIn(dialog, "cmdOK");
        });
        if (c.realBoxes) {
            p.modalActions.push_back([&](QWidget* box) {
                auto* stopBox = qobject_cast<QMessageBox*>(box);
                ASSERT_TRUE(stopBox);
                EXPECT_TRUE(stopBox->text().startsWith("Encoding complete")) << qPrintable(stopBox->text());
                stopBox->button(QMessageBox::Ok)->click();
                QTimer::singleShot(300, [&] {
                    EXPECT_TRUE(!device || !device->isVisible());
                    ASSERT_TRUE(question);
                    EXPECT_TRUE(question->isVisible());
                    answered = true;
                    static_cast<QMessageBox*>(question.data())->button(QMessageBox::Ok)->click();
                });
            });
        }
        p.item("mnuLineIn")->trigger();
        Prompter::setCurrent(&p.prompter);
        EXPECT_TRUE(answered);
        EXPECT_TRUE(p.modalActions.empty());
        EXPECT_TRUE(QTest::qWaitFor([&] { return device.isNull(); }, 3000));
        EXPECT_TRUE(QFile::exists(p.music + "Take.WMA"));
        if (!c.realBoxes) {
            EXPECT_EQ(p.app.state().cd.TagArtist, "Late Artist");
        }
    }
}

} // namespace
