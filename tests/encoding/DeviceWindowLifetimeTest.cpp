// The "Encode From Device" window and the dialogs over it: a window the program closes while a
// dialog of its own is open must not take that dialog with it, and a dialog for another job is
// not given the closing window as its owner. Through the real application object and main window.
#include "encoding/RealProgram.h"

#include "encoding/DeviceEncoding.h"
#include "encoding/WmEncoding.h"
#include "encoding/ui/frmLineIn.h"
#include "support/QtPrinters.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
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
    // Actions are queued ahead and handed out one per modal window, in order, so this must be
    // pushed before the trigger that opens the window.
    p.modalActions.push_back([&p, name](QWidget* window) {
        window->findChild<QLineEdit*>("Dir1")->setText(p.music);
        window->findChild<QLineEdit*>("txtFileName")->setText(name);
        // The first click only initialises the encoder; the caption now offers the start, and
        // recording has not begun.
        RealProgram::clickIn(window, "cmdStart");
        EXPECT_EQ(window->findChild<QPushButton*>("cmdStart")->text(), "Start Encoding");
        // The answer has to be waiting before cmdQuit asks its question.
        p.prompter.answers.push_back(MsgAnswer::Ok);
        RealProgram::clickIn(window, "cmdQuit");
    });
    p.item("mnuLineIn")->trigger();
    // trigger() returns once the window is hidden. An empty queue shows that the action above was
    // taken.
    ASSERT_TRUE(p.modalActions.empty());
}

TEST(DeviceWindowLifetime, ConvertFromFileAbortingAHiddenSessionShowsItsTagDialogOverTheMainWindow) {
    // Set before the program is built and, being declared first, undone after the program is gone.
    test::ScopedEnv audio("SONARCH_AUDIO_SOURCE", "audiotestsrc is-live=true");
    RealProgram p;
    setUpAndHide(p, "Night");
    // A QPointer turns null when its widget is deleted, which lets the test tell a hidden window
    // from a destroyed one.
    QPointer<QWidget> device = p.window->findChild<frmLineIn*>("frmLineIn");
    ASSERT_TRUE(device);
    EXPECT_FALSE(device->isVisible());

    QWidget* tagOwner = nullptr;
    // After the trigger, the convert dialog takes this action, the prompter answers the abort
    // question without a window, and the TAG Info dialog takes the next action.
    p.modalActions.push_back([](QWidget* dialog) {
        RealProgram::clickIn(dialog, "WAVtoWMA");
        RealProgram::clickIn(dialog, "cmdOK");
    });
    p.prompter.answers.push_back(MsgAnswer::Yes); // "Abort this session?"
    p.modalActions.push_back([&](QWidget* dialog) {
        // Only compared later, not used, so a plain pointer will do. Qt deletes child widgets with
        // their parent, so a dialog owned by the device window would be deleted along with it.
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
    // Deletion may come a little after the dialogs are done, so it is waited for.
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
        // Without the recorder, questions appear as real message boxes and so use up modal
        // actions.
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
            // The first click initialises and the second starts recording, so the automatic stop
            // can come only after both.
            RealProgram::clickIn(window, "cmdStart");
            RealProgram::clickIn(window, "cmdStart");
            EXPECT_EQ(window->findChild<QPushButton*>("cmdStart")->text(), "Stop Encoding");
            // Clicked once this answer has returned, so that the dialog it opens gets the next.
            QTimer::singleShot(0, window, [window, &c] { RealProgram::clickIn(window, c.button); });
        });
        QPointer<QWidget> question;
        p.modalActions.push_back([&](QWidget* dialog) {
            // Returning leaves the box open, so that the automatic stop's own box opens while it
            // is there and takes the next action.
            if (c.realBoxes) { // answered once the stop's own box has come and gone
                question = dialog;
                return;
            }
            // The automatic stop ends the session and closes the device window under the dialog.
            EXPECT_TRUE(QTest::qWaitFor([&] { return !device || !device->isVisible(); }, 10000));
            EXPECT_TRUE(dialog->isVisible());
            answered = true;
            // Typed after the session has ended; the check at the end of the loop expects the text
            // in the state all the same.
            dialog->findChild<QLineEdit*>("txtArtist")->setText("Late Artist");
            RealProgram::clickIn(dialog, "cmdOK");
        });
        if (c.realBoxes) {
            p.modalActions.push_back([&](QWidget* box) {
                auto* stopBox = qobject_cast<QMessageBox*>(box);
                ASSERT_TRUE(stopBox);
                EXPECT_TRUE(stopBox->text().startsWith("Encoding complete")) << qPrintable(stopBox->text());
                stopBox->button(QMessageBox::Ok)->click();
                // The delay lets the stop box close and the device window go before the check.
                // Capturing by reference holds because trigger() does not return while the
                // question is still open.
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
        // Puts the recorder back where the case removed it; for the other case it changes nothing.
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

namespace {

// The state the device window shows.
struct Shown {
    QString caption, status, lamp;
};
// The lamp is named by the image that is visible; with none visible it stays empty, and with more
// than one the last in the list wins.
Shown shownBy(QWidget* window) {
    Shown s{window->findChild<QPushButton*>("cmdStart")->text(),
            window->findChild<QLabel*>("lblStatus")->text(), QString()};
    for (const char* name : {"imgStopped", "imgReady", "imgRecording"})
        if (window->findChild<QWidget*>(name)->isVisible())
            s.lamp = name;
    return s;
}

TEST(DeviceSession, ASourceThatDeliversNothingIsAnErrorNotARecording) {
    // The sources are GStreamer pipelines. error-after=40 fails after 40 buffers, num-buffers=0
    // ends before the first one, and drop-probability=1.0 throws every buffer away. vorbisenc
    // delivers compressed sound, which passes the check at Initialise and fails at the start.
    struct Case {
        const char* name;
        const char* source;
        bool initialises; // the source passes the check at Initialise
        const char* firstBox;
        // The defaults let a row end early: the last one leaves both fields out and so means a
        // source that records until it is stopped.
        bool records = true; // when it initialises
        bool failsLater = false;
    } cases[] = {
        {"a source that fails while it records", "audiotestsrc is-live=true ! identity error-after=40", true,
         "Encoder Error", true, true},
        {"a source whose sound the encoder cannot take", "audiotestsrc is-live=true ! vorbisenc", true,
         "Encoder Error", false},
        {"a source that fails at once", "audiotestsrc num-buffers=0", false,
         "Could not initialse default windows audio device."},
        {"a source that never gives a buffer", "audiotestsrc is-live=true ! identity drop-probability=1.0",
         false, "Could not initialse default windows audio device."},
        {"a working source", "audiotestsrc is-live=true", true, ""},
    };
    const QString shots = qEnvironmentVariable("SONARCH_SCREENSHOTS");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::ScopedEnv audio("SONARCH_AUDIO_SOURCE", c.source);
        RealProgram p;
        bool ran = false;
        // This one action plays the whole session: click to initialise, click to start, click to
        // stop. Each kind of failure leaves at its own stage, after checking that the window
        // offers Initialise Encoder again.
        p.modalActions.push_back([&](QWidget* window) {
            ran = true;
            window->findChild<QLineEdit*>("Dir1")->setText(p.music);
            window->findChild<QLineEdit*>("txtFileName")->setText("Take");
            RealProgram::clickIn(window, "cmdStart");
            const Shown afterInit = shownBy(window);
            if (!c.initialises) {
                const QString first = p.prompter.boxes.isEmpty() ? QString() : p.prompter.boxes.first().text;
                EXPECT_TRUE(first.startsWith(c.firstBox)) << qPrintable(p.prompter.texts().join(" | "));
                // The box says why, not only that it failed.
                EXPECT_GT(first.size(), QString(c.firstBox).size());
                EXPECT_EQ(afterInit.caption, "Initialise Encoder");
                EXPECT_EQ(afterInit.status, "Encoder Stopped........");
                EXPECT_EQ(afterInit.lamp, "imgStopped");
                if (!shots.isEmpty())
                    window->grab().save(shots + "/frmLineIn_source_failed.png");
                // The window is modal, so trigger() returns only when it has been closed here.
                RealProgram::clickIn(window, "cmdQuit");
                return;
            }
            EXPECT_TRUE(p.prompter.boxes.isEmpty()) << qPrintable(p.prompter.texts().join(" | "));
            EXPECT_EQ(afterInit.caption, "Start Encoding");
            EXPECT_EQ(afterInit.status, "Encoder ready........");
            // The source has passed the first check; now the encoder has to accept its sound.
            RealProgram::clickIn(window, "cmdStart");
            if (!c.records) {
                const QString last = p.prompter.boxes.isEmpty() ? QString() : p.prompter.last().text;
                EXPECT_TRUE(last.startsWith(c.firstBox)) << qPrintable(p.prompter.texts().join(" | "));
                // Longer than the fixed opening, so the box has to carry a reason as well.
                EXPECT_GT(last.size(), QString(c.firstBox).size());
                const Shown afterStart = shownBy(window);
                EXPECT_EQ(afterStart.caption, "Initialise Encoder");
                EXPECT_EQ(afterStart.status, "Encoder Stopped........");
                EXPECT_EQ(afterStart.lamp, "imgStopped");
                QTest::qWait(800); // no clock runs
                EXPECT_EQ(window->findChild<QLabel*>("lblTime")->text(), "");
                if (!shots.isEmpty())
                    window->grab().save(shots + "/frmLineIn_start_failed.png");
                RealProgram::clickIn(window, "cmdQuit");
                return;
            }
            EXPECT_EQ(shownBy(window).caption, "Stop Encoding");
            EXPECT_EQ(shownBy(window).lamp, "imgRecording");
            // Recording did begin here, so the error arrives later, through the event loop, and is
            // waited for.
            if (c.failsLater) {
                EXPECT_TRUE(QTest::qWaitFor([&] { return !p.prompter.boxes.isEmpty(); }, 5000));
                const QString last = p.prompter.boxes.isEmpty() ? QString() : p.prompter.last().text;
                EXPECT_TRUE(last.startsWith(c.firstBox)) << qPrintable(last);
                EXPECT_GT(last.size(), QString(c.firstBox).size());
                const Shown afterFailure = shownBy(window);
                EXPECT_EQ(afterFailure.caption, "Initialise Encoder");
                EXPECT_EQ(afterFailure.status, "Encoder Stopped........");
                EXPECT_EQ(afterFailure.lamp, "imgStopped");
                RealProgram::clickIn(window, "cmdQuit");
                return;
            }
            // A little over a second of sound, then the third click stops and saves. This path
            // needs no cmdQuit for trigger() to return.
            QTest::qWait(1200);
            RealProgram::clickIn(window, "cmdStart");
        });
        p.item("mnuLineIn")->trigger();
        // Without this, a window that did not open would leave the checks in the action unrun and
        // unnoticed.
        EXPECT_TRUE(ran);
        const QStringList texts = p.prompter.texts();
        EXPECT_FALSE(texts.contains("Can't open file")) << qPrintable(texts.join(" | "));
        // Only the last row meets all three conditions. The source that fails later had been
        // recording, yet no Take.WMA may be left behind for it either.
        if (c.initialises && c.records && !c.failsLater) {
            EXPECT_TRUE(texts.contains("Encoding complete.... Files saved in " + p.music))
                << qPrintable(texts.join(" | "));
            EXPECT_TRUE(QFile::exists(p.music + "Take.WMA"));
        } else {
            EXPECT_FALSE(texts.join(" ").contains("Encoding complete")) << qPrintable(texts.join(" | "));
            EXPECT_FALSE(QFile::exists(p.music + "Take.WMA"));
        }
    }
}

} // namespace
