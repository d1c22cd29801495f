#pragma once

// The program as a user meets it in the encoder tests: the real application object and main
// window, the menus, modal dialogs answered by scripted clicks, and the message boxes recorded.
#include "app/ConfigFile.h"
#include "app/Sonarch.h"
#include "app/ui/Form1.h"
#include "encoding/ui/PanelCdToMP3.h"
#include "jukebox/FolderBrowser.h"
#include "jukebox/Jukebox.h"
#include "support/RecordingPrompter.h"
#include "support/TestEnvironment.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <memory>

namespace sonarch::test {

// The program as main() builds it, in a fresh program folder, looking at a fresh music folder.
struct RealProgram {
    test::RecordingPrompter prompter;
    Sonarch app;
    std::unique_ptr<Form1> window;
    QString music;
    std::deque<std::function<void(QWidget*)>> modalActions;
    QTimer modalTimer;

    // dualVoiceOutput 0 or 1 is written to Config.dat before the start, as a user's earlier
    // choice of the sound output would be; -1 starts from the defaults. A programFolder given is
    // an earlier run's, started again.
    explicit RealProgram(int dualVoiceOutput = -1, const QString& programFolder = {}) {
        app.state().ProgramFolder = programFolder.isEmpty() ? test::freshProgramFolder() : programFolder;
        if (dualVoiceOutput >= 0) {
            ProgramState saved;
            saved.ProgramFolder = app.state().ProgramFolder;
            ConfigFile::LoadConfig(saved, QStringLiteral("00:00"));
            saved.config.DualVoiceOutput = dualVoiceOutput;
            EXPECT_TRUE(ConfigFile::SaveConfig(saved));
        }
        window = std::make_unique<Form1>(app);
        app.Load();
        app.state().config.ShowTipsAtStart = 0; // the tip of the day would take the first dialog's answer
        window->Form1Init();
        music = test::freshFolder("music") + "/";
        // Each modal dialog that opens is answered by the next scripted action.
        modalTimer.setInterval(20);
        QObject::connect(&modalTimer, &QTimer::timeout, [this] {
            // A dialog is marked once answered: the next one may get the same address.
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal || modal->property("answered").toBool() || modalActions.empty())
                return;
            modal->setProperty("answered", true);
            auto action = std::move(modalActions.front());
            modalActions.pop_front();
            action(modal);
        });
        modalTimer.start();
    }

    // The start's sound-output steps have run (they may wait for GStreamer's plugins).
    bool outputSettled() {
        return QTest::qWaitFor([this] { return !app.outputPending(); }, 20000);
    }
    QAction* item(const char* name) const { return window->menuItem(QLatin1String(name)); }
    template <typename W> W* control(const char* name) const {
        return window->findChild<W*>(QLatin1String(name));
    }
    void goTo(const QString& folder) { app.jukebox().browser().setDirPath(folder); }

    // Convert From File with the option `key`; the TAG Info dialog, where it comes, gets `genre`.
    void convert(const QString& key, const QString& genre = QString()) {
        modalActions.push_back([key](QWidget* dialog) {
            clickIn(dialog, key);
            clickIn(dialog, "cmdOK");
        });
        if (key != QLatin1String("MP3toWAV")) {
            modalActions.push_back([genre](QWidget* dialog) {
                if (auto* genres = dialog->findChild<QComboBox*>("cboGenre2"); genres && !genre.isEmpty())
                    genres->setCurrentText(genre);
                clickIn(dialog, "cmdOK");
            });
        }
        item("mnuConvertFromFile")->trigger();
        EXPECT_TRUE(modalActions.empty()) << "a dialog did not open for " << qPrintable(key);
        modalActions.clear();
        // Some conversions go to the source type's last folder; the batch is made here.
        goTo(music);
    }
    // A click on the title box that shows `title` puts it in the queue.
    bool queueTitle(const QString& title) {
        for (QLabel* box : window->findChildren<QLabel*>()) {
            if (box->objectName().startsWith("Title_") && box->text() == title) {
                QTest::mouseClick(box, Qt::LeftButton);
                return true;
            }
        }
        return false;
    }
    void click(const char* button) { QTest::mouseClick(control<QWidget>(button), Qt::LeftButton); }
    // Clicks a control of a dialog; a missing one fails the test instead of ending it.
    static void clickIn(QWidget* dialog, const QString& name) {
        QWidget* control = dialog->findChild<QWidget*>(name);
        if (!control) {
            ADD_FAILURE() << qPrintable(dialog->objectName()) << " has no " << qPrintable(name);
            dialog->close();
            return;
        }
        QTest::mouseClick(control, Qt::LeftButton);
    }
    bool waitForBox(const QString& start, int ms = 30000) {
        return QTest::qWaitFor(
            [&] {
                for (const auto& box : prompter.boxes)
                    if (box.text.startsWith(start))
                        return true;
                return false;
            },
            ms);
    }
    PanelCdToMP3* panel() const { return control<PanelCdToMP3>("PanelCdToMP3"); }
};

} // namespace sonarch::test
