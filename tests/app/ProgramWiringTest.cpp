// Links between subsystems that only the program's own wiring makes, proved on the program as
// main.cpp builds it.
#include "RunningProgram.h"

#include "encoding/ConvertFromFile.h"
#include "encoding/EncoderModes.h"
#include "encoding/WmEncoding.h"
#include "encoding/WmEncodingJobs.h"
#include "jukebox/PlayerControl.h"
#include "platform/Mp3Play.h"

#include "support/MediaFixtures.h"
#include "support/TestEnvironment.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

namespace sonarch::test {
namespace {

TEST(ProgramWiring, EnteringAFileModeStopsTheMainMp3PlayerAndClosesItsFile) {
    const QString mp3 = freshFolder("songs") + "/Song.mp3";
    ASSERT_TRUE(encodeMp3(tone(2.0), mp3));
    struct Case {
        const char* name;
        std::function<void(Sonarch&)> enter;
    };
    const Case cases[] = {
        {"WAV to MP3", [](Sonarch& app) { app.encoderModes().ToggleWavToMp3Mode(); }},
        {"file to WMA",
         [](Sonarch& app) {
             app.state().modes.WmOutputKind = QStringLiteral("WMA");
             app.wmEncoding().convert().FileEnc(false);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RunningProgram program;
        Mp3Play& player = program.app.player().MP3();
        ASSERT_EQ(player.OpenFile(mp3, QString()), Mp3Play::Opened);
        player.Play();
        ASSERT_TRUE(QTest::qWaitFor([&] { return player.isActive(); }, 3000));
        c.enter(program.app);
        EXPECT_FALSE(player.isActive());
        player.Play(); // plays nothing: the file is closed
        EXPECT_FALSE(player.isActive());
    }
}

TEST(ProgramWiring, LeavingTheConvertModePutsThePlayPictureBack) {
    RunningProgram program;
    PlayerControl& player = program.app.player();
    auto* button = program.window->findChild<QLabel*>(QStringLiteral("BtnPlay"));
    ASSERT_NE(button, nullptr);
    player.PlayPressed();
    ASSERT_EQ(button->property("picture").toInt(), PlayerControl::PlayDown);
    program.app.wmEncoding().convert().FileEnc(true);
    EXPECT_EQ(player.playPicture(), PlayerControl::PlayUp);
    EXPECT_EQ(button->property("picture").toInt(), PlayerControl::PlayUp);
}

TEST(ProgramWiring, AWindowsMediaJobMeasuresItsSourceLength) {
    RunningProgram program;
    const QString wav = freshFolder("wav") + "/Source.wav";
    ASSERT_TRUE(writeWav(wav, tone(3.0)));
    const auto& seconds = program.app.wmEncoding().jobs().hooks().SourceSeconds;
    ASSERT_TRUE(seconds);
    EXPECT_NEAR(seconds(wav), 3.0, 0.05);
    EXPECT_EQ(seconds(freshFolder("none") + "/Missing.wav"), 0.0);
}

TEST(ProgramWiring, ShutDownClosesTheOtherWindows) {
    RunningProgram program;
    program.window->menuItem(QStringLiteral("mnuStations"))->trigger();
    QWidget* stations = nullptr;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget != program.window.get() && widget->isVisible() && widget->inherits("QDialog"))
            stations = widget;
    ASSERT_NE(stations, nullptr);
    program.app.QueryUnload();
    EXPECT_FALSE(stations->isVisible());
}

} // namespace
} // namespace sonarch::test
