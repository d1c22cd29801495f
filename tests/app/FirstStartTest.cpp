// The real program at a user's first start: GStreamer has no plugin registry yet and builds it
// on the start's worker thread while the windows show.
#include "support/MediaFixtures.h"
#include "support/ProgramProcess.h"
#include "support/TestEnvironment.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QThread>

#include <gtest/gtest.h>

#include <csignal>

TEST(FirstStart, WithAnEmptyPluginRegistryTheCommandLineSongPlaysOnceTheOutputIsReady) {
    const QString home = sonarch::test::freshFolder("home");
    const QString song = home + "/Song.mp3";
    ASSERT_TRUE(sonarch::test::encodeMp3(sonarch::test::tone(3.0), song));
    // Whatever the voice plays is written out as raw samples.
    const QString heard = home + "/heard.raw";
    QProcessEnvironment env;
    env.insert("GST_REGISTRY", home + "/registry.bin");
    env.insert("SONARCH_AUDIO_SINK",
               "audioconvert ! audio/x-raw,format=S16LE ! filesink location=\"" + heard + "\"");
    sonarch::test::ProgramProcess program(home, env);
    ASSERT_TRUE(program.start({song}));

    // Half a second of stereo sound reached the output.
    QElapsedTimer timer;
    timer.start();
    while (QFileInfo(heard).size() < 44100 * 4 / 2 && timer.elapsed() < 30000)
        QThread::msleep(50);
    EXPECT_GE(QFileInfo(heard).size(), 44100 * 4 / 2);
    EXPECT_TRUE(QFileInfo::exists(home + "/registry.bin"));

    ASSERT_TRUE(program.signalAndWait(SIGTERM));
    EXPECT_EQ(program.process().exitStatus(), QProcess::NormalExit);
    EXPECT_TRUE(QFileInfo::exists(home + "/Config.dat"));
}
