#include "platform/ProgramFolder.h"

#include "platform/SettingsStore.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <gtest/gtest.h>

using namespace sonarch;
using Source = ProgramFolder::Result::Source;

TEST(ProgramFolder, EachBranchInOrder) {
    const QString saved = test::freshFolder("saved");
    const QString launch = test::freshFolder("launch");
    const QString env = test::freshFolder("env");

    // Environment first, whatever else holds.
    qputenv("SONARCH_HOME", env.toUtf8());
    QDir::setCurrent(launch);
    auto result = ProgramFolder::locate();
    EXPECT_EQ(result.source, Source::Environment);
    EXPECT_EQ(result.path, env);
    EXPECT_EQ(QDir::currentPath(), env);
    qunsetenv("SONARCH_HOME");

    // The launch folder holding the program file wins and is saved for later starts.
    QFile program(launch + "/sonarch");
    ASSERT_TRUE(program.open(QIODevice::WriteOnly));
    program.close();
    QDir::setCurrent(launch);
    result = ProgramFolder::locate();
    EXPECT_EQ(result.source, Source::CurrentFolder);
    EXPECT_EQ(SettingsStore::value("Pexharn5", "AppPath", "Path"), launch);

    // From another folder: the saved setting, made current.
    SettingsStore::setValue("Pexharn5", "AppPath", "Path", saved);
    QDir::setCurrent(env);
    result = ProgramFolder::locate();
    EXPECT_EQ(result.source, Source::Setting);
    EXPECT_EQ(result.path, saved);
    EXPECT_EQ(QDir::currentPath(), saved);

    // Nothing saved: the per-user data folder, created.
    SettingsStore::setValue("Pexharn5", "AppPath", "Path", QString());
    result = ProgramFolder::locate();
    EXPECT_EQ(result.source, Source::UserDataFolder);
    EXPECT_EQ(result.path,
              QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + "/Sonarch");
    EXPECT_TRUE(QDir(result.path).exists());
}
