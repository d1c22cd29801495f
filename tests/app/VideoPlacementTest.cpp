#include "app/VideoPlacement.h"
#include "app/Sonarch.h"
#include "app/ui/Form1.h"
#include "jukebox/Jukebox.h"
#include "jukebox/PlayerControl.h"

#include "RunningProgram.h"
#include "support/RecordingPrompter.h"
#include "support/TestEnvironment.h"

#include <QAction>
#include <QFileInfo>
#include <QProcess>
#include <QTest>

#include <gtest/gtest.h>

using namespace sonarch;

namespace {

struct Video {
    test::RecordingPrompter prompter;
    Sonarch app;
    QSize source;
    bool viewerOpen = false;
    bool databaseOpen = false;

    Video() {
        app.state().ProgramFolder = test::freshProgramFolder();
        app.video().imageSourceSize = [this] { return source; };
        app.player().hooks().InfoViewerOpen = [this] { return viewerOpen; };
        app.player().hooks().DatabasePanelVisible = [this] { return databaseOpen; };
    }
    VideoPlacement& video() { return app.video(); }
    const PlayerState& player() { return app.state().player; }
    MediaPlayer& mp() { return app.player().MP(); }
    void place(int videoSize, QSize pixels) {
        app.state().config.VideoSize = videoSize;
        source = pixels;
        video().GetVideoSize();
        video().SelectVideoPosn();
    }
};

} // namespace

TEST(VideoPlacement, PlacesThePanelAndThePlayerByTheVideoWindowChoice) {
    struct Case {
        const char* name;
        int videoSize;
        QSize pixels;
        QSize video;  // VideoWidth x VideoHeight
        QRect panel;  // twips
        QRect player; // twips; left and top within a twip of the exact half
    };
    const Case cases[] = {
        {"auto, 320 x 240: fitted",
         0,
         {320, 240},
         {4800, 3600},
         {780, 2610, 7965, 3915},
         {1538, 158, 4800, 3600}},
        {"auto, 640 x 480: enlarged, the player overhangs",
         0,
         {640, 480},
         {9600, 7200},
         {0, 425, 9600, 6200},
         {-45, -500, 9600, 7200}},
        {"large: always enlarged",
         3,
         {160, 120},
         {9570, 6570},
         {0, 425, 9600, 6200},
         {-30, -185, 9570, 6570}},
        {"standard: the player fills the panel",
         1,
         {320, 240},
         {7965, 3915},
         {780, 2610, 7965, 3915},
         {0, 0, 7965, 3915}},
        {"small: the corner", 2, {320, 240}, {7965, 3915}, {5880, 570, 3450, 1905}, {0, 0, 3450, 1905}},
        {"no video: nothing to show", 0, {0, 0}, {0, 0}, {780, 2610, 7965, 3915}, {3938, 1958, 0, 0}},
    };
    for (const Case& c : cases) {
        Video v;
        v.place(c.videoSize, c.pixels);
        EXPECT_EQ(QSize(v.player().VideoWidth, v.player().VideoHeight), c.video) << c.name;
        EXPECT_EQ(v.video().panelRect(), c.panel) << c.name;
        EXPECT_NEAR(v.mp().Left(), c.player.left(), 1) << c.name;
        EXPECT_NEAR(v.mp().Top(), c.player.top(), 1) << c.name;
        EXPECT_EQ(v.mp().Width(), c.player.width()) << c.name;
        EXPECT_EQ(v.mp().Height(), c.player.height()) << c.name;
    }
}

TEST(VideoPlacement, OpenPanelsSendTheVideoToTheCornerAndItsMenusFollowTheVisiblePanel) {
    test::RecordingPrompter prompter;
    Video v;
    v.app.hooks().InitOutput = [](int) { return true; };
    v.app.Load();
    Form1 window(v.app);
    window.show();
    QWidget* panel = window.findChild<QWidget*>("PanelVideo");
    ASSERT_NE(panel, nullptr);
    auto cornerMenus = [&window] {
        return window.menuItem("mnuSongInfo")->isEnabled() + window.menuItem("mnuPhoto")->isEnabled() +
               window.menuItem("mnuSongSets")->isEnabled();
    };

    // The panel hidden: placed in the corner all the same, the menus stay enabled.
    v.viewerOpen = true;
    v.place(0, {320, 240});
    EXPECT_EQ(panel->geometry(), QRect(392, 38, 230, 127));
    EXPECT_EQ(cornerMenus(), 3);

    for (auto open : {&Video::viewerOpen, &Video::databaseOpen}) {
        v.viewerOpen = v.databaseOpen = false;
        v.*open = true;
        // The ready event of a clip with video shows the panel and places it.
        v.app.state().PlayWhenReady = true;
        v.app.player().onReadyStateChange(MediaPlayer::Complete);
        EXPECT_TRUE(panel->isVisibleTo(&window));
        EXPECT_EQ(v.video().panelRect(), VideoPlacement::kCorner);
        EXPECT_EQ(cornerMenus(), 0);
        v.app.player().StopAll();
        // Hiding the panel leaves the menus as they were until the next placement.
        EXPECT_FALSE(panel->isVisibleTo(&window));
        EXPECT_EQ(cornerMenus(), 0);
        EXPECT_FALSE(window.menuItem("mnuPhoto")->isEnabled());
        v.video().SelectVideoPosn();
        EXPECT_EQ(cornerMenus(), 3);
    }
}

// Every video type the media player plays shows its picture where the placement puts it: the panel
// at the Standard place, the 320 x 240 picture (4800 x 3600 twips) centred in it, on a Play of the
// program's own. MPEG program streams are demuxed in a way of their own, and an MPEG-1 video
// stream alone has no container at all.
TEST(VideoPlacement, EveryVideoTypeShowsItsPictureInThePanelOnPlay) {
    struct Case {
        const char* type;
        const char* file;
        QStringList codec;
    } const cases[] = {
        {"*.AVI", "Film.avi", {"-c:v", "mjpeg", "-c:a", "pcm_s16le"}},
        {"*.MPG", "Film.mpg", {"-c:v", "mpeg1video", "-c:a", "mp2"}},
        {"*.MPG", "Upper.MPG", {"-c:v", "mpeg1video", "-c:a", "mp2"}},
        {"*.MPEG", "Film.mpeg", {"-c:v", "mpeg1video", "-c:a", "mp2", "-f", "mpeg"}},
        {"*.M1V", "Film.m1v", {"-c:v", "mpeg1video", "-an", "-f", "mpeg1video"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        test::RunningProgram program;
        ASSERT_TRUE(QTest::qWaitFor([&] { return !program.app.outputPending(); }, 20000));
        const QString folder = test::freshFolder("films") + "/";
        // A 320 x 240 test picture with a tone, as ffmpeg makes it.
        QProcess ffmpeg;
        ffmpeg.start("ffmpeg",
                     QStringList{"-v", "error", "-y", "-f", "lavfi", "-i", "testsrc=size=320x240:rate=25",
                                 "-f", "lavfi", "-i", "sine", "-t", "4"} +
                         c.codec + QStringList{folder + c.file});
        ASSERT_TRUE(ffmpeg.waitForFinished(30000) && ffmpeg.exitCode() == 0);
        ProgramState& state = program.app.state();
        state.config.PlayFileType = c.type;
        state.config.DualVoiceOutput = 0; // the two-voice output plays MPEG films' sound alone
        state.config.VideoSize = VideoPlacement::AutoSize;
        program.app.jukebox().queue().Append(folder, QFileInfo(c.file).completeBaseName());
        QWidget* panel = program.window->findChild<QWidget*>("PanelVideo");
        ASSERT_NE(panel, nullptr);

        QTest::mouseClick(program.window->findChild<QWidget*>("BtnPlay"), Qt::LeftButton);
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return state.player.IsPlaying && panel->isVisibleTo(program.window.get()); }, 5000))
            << "playing " << state.player.IsPlaying;
        EXPECT_EQ(QSize(state.player.VideoWidth, state.player.VideoHeight), QSize(4800, 3600));
        EXPECT_EQ(program.app.video().panelRect(), VideoPlacement::kStandard);
        const MediaPlayer& mp = program.app.player().MP();
        EXPECT_NEAR(mp.Left(), 1538, 1);
        EXPECT_NEAR(mp.Top(), 158, 1);
        EXPECT_EQ(QSize(mp.Width(), mp.Height()), QSize(4800, 3600));
        EXPECT_TRUE(QTest::qWaitFor([&] { return !mp.videoFrame().isNull(); }, 3000));
        EXPECT_TRUE(program.prompter.boxes.isEmpty()) << qPrintable(program.prompter.texts().join(" | "));
        program.app.player().StopAll();
    }
}
