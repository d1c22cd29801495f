/*
 * Runs the CD reader's settings against a generated two-track disc image instead of a real drive.
 * The fixture writes the image and puts its cue path in SONARCH_CD_DEVICE before a test body
 * builds its Sonarch, and TearDown removes the variable again. From there the tests follow values
 * between the setup model, the saved configuration, the reader and the CDDB options, checking them
 * at the far end.
 */
#include "app/SetupDialogModel.h"
#include "app/Sonarch.h"
#include "cd/CdAudio.h"
#include "platform/MMCDReaderX.h"
#include "platform/SettingsStore.h"

#include "support/CdImage.h"
#include "support/LoadedProgram.h"
#include "support/TestEnvironment.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace sonarch;

namespace {

struct CdReaderSettings : testing::Test {
    QTemporaryDir dir;
    QByteArray pcm;
    QString cue;
    void SetUp() override {
        cue = test::writeCdImage(dir.path(), {150, 160}, pcm);
        qputenv("SONARCH_CD_DEVICE", cue.toLocal8Bit());
    }
    void TearDown() override { qunsetenv("SONARCH_CD_DEVICE"); }
};

} // namespace

TEST_F(CdReaderSettings, SetupListsTheImageDriveAndItsSpeedsAndSavesTheReaderAtOk) {
    Sonarch app;
    test::loadProgram(app);
    app.state().config.CdReadSpeedIndex = 2;
    SetupDialogModel& setup = app.setup();
    setup.InitCDROM();
    EXPECT_EQ(setup.controls().DevComboRows, QStringList{"<" + cue + ">  disc.cue"});
    // An ASSERT, since the next line indexes the list and must not run on an empty one.
    ASSERT_GT(setup.controls().SpeedComboRows.size(), 2);
    EXPECT_EQ(setup.controls().SpeedComboRows[0], "Max");
    EXPECT_EQ(setup.controls().SpeedCombo, 2);

    setup.controls().SpeedCombo = 3;
    setup.controls().comboDeviceType = 4;
    setup.controls().Option1 = 2;
    setup.cmdOK();
    EXPECT_EQ(app.state().config.CdReadSpeedIndex, 3);
    MMCDReaderX& reader = app.findChild<CdAudio*>()->reader();
    EXPECT_EQ(reader.DeviceType, 4);
    EXPECT_EQ(reader.CopyMode, 2);

    // The next run's reader starts from the saved settings.
    MMCDReaderX next;
    next.LoadSettings();
    EXPECT_EQ(next.DeviceType, 4);
    EXPECT_EQ(next.CopyMode, 2);
}

TEST_F(CdReaderSettings, StartUpSetsTheStoredSpeedOnlyWhenADiscIsReady) {
    struct Case {
        const char* name;
        bool disc;
        int stored;
        int expected;
    } cases[] = {{"disc ready keeps the row", true, 3, 3},
                 {"no drive leaves the row for the next run", false, 3, 3},
                 {"row 0 sets nothing", true, 0, 0}};
    for (const Case& c : cases) {
        if (!c.disc)
            qputenv("SONARCH_CD_DEVICE", (dir.path() + "/none.cue").toLocal8Bit());
        Sonarch app;
        app.state().ProgramFolder = test::freshProgramFolder();
        app.state().config.CdReadSpeedIndex = c.stored;
        app.findChild<CdAudio*>()->InitReader();
        EXPECT_EQ(app.state().config.CdReadSpeedIndex, c.expected) << c.name;
    }
}

TEST_F(CdReaderSettings, TheLookupSeesTheImagesTableOfContentsAndTheConfiguredServerAndCache) {
    Sonarch app;
    app.state().ProgramFolder = test::freshProgramFolder();
    CdAudio& cd = *app.findChild<CdAudio*>();
    const CDDBControl::Toc toc = cd.GetCdToc();
    // Offsets count the 150 sectors (two seconds) that precede the first track on a CD, so track 1
    // starts at 150 and track 2 at 150 + 150 = 300. The length is (150 + 160 + 150) / 75 = 460 /
    // 75, which integer division cuts to 6 seconds.
    EXPECT_EQ(toc.Offsets, (QVector<int>{150, 300}));
    EXPECT_EQ(toc.Seconds, (150 + 160 + 150) / 75);

    // All three values must be in place before ApplyCddbOptions(), which carries them into the
    // options read back below. The port is stored as text and comes back as a number.
    SettingsStore::setValue("CDDB", "Server", "Name", "127.0.0.1");
    SettingsStore::setValue("CDDB", "Server", "Port", "1");
    app.state().config.CddbOffline = 1;
    cd.ApplyCddbOptions();
    const CDDBControl::CddbOptions o = cd.cddb().GetOptions();
    EXPECT_EQ(o.Server, "127.0.0.1");
    EXPECT_EQ(o.Port, 1);
    EXPECT_TRUE(o.OfflineMode);
    EXPECT_EQ(o.CacheFolder, app.state().ProgramFolder + "/CDDBCache");
}
