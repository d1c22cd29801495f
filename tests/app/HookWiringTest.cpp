// The wiring check on the program as main.cpp builds it, and the check's own rules.
#include "app/HookWiring.h"
#include "app/AlarmClock.h"
#include "app/Sonarch.h"
#include "app/ui/Form1.h"
#include "platform/ProgramFolder.h"

#include "RunningProgram.h"

#include "support/RecordingPrompter.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

using namespace sonarch;

TEST(HookWiring, TheProgramAssignsEveryHookButTheDeliberateList) {
    test::RunningProgram program;
    const std::vector<HookTableState> tables = HookWiring::tables(program.app);
    EXPECT_EQ(HookWiring::faults(tables).join('\n'), QString());
    // Every table the program has is looked at, each with its hooks named.
    std::size_t hooks = 0;
    for (const HookTableState& table : tables) {
        EXPECT_FALSE(table.hooks.empty()) << table.table;
        for (const HookState& hook : table.hooks)
            EXPECT_FALSE(hook.name.empty()) << table.table;
        hooks += table.hooks.size();
    }
    EXPECT_GT(hooks, 200u);
    for (const DeliberatelyEmptyHook& d : HookWiring::deliberatelyEmpty())
        EXPECT_FALSE(d.reason.empty()) << d.table << "." << d.hook;
}

TEST(HookWiring, NamesTheTableAndHookOfEveryFault) {
    struct Table {
        std::function<void()> First;
        std::function<int(const QString&)> Second;
        std::function<void()> Third;
        SONARCH_HOOKS(First, Second, Third)
    };
    Table t;
    t.First = [] {};
    t.Third = [] {};
    const std::vector<HookTableState> tables = {{"Table", t.hookStates()}};
    EXPECT_EQ(HookWiring::faults(tables, {}), QStringList{"Table.Second is not assigned"});
    // Listed as deliberately empty: no fault while it stays empty.
    EXPECT_EQ(HookWiring::faults(tables, {{"Table", "Second", "not built"}}), QStringList());
    // A listed hook that gets assigned, or that no table has, must leave the list.
    t.Second = [](const QString&) { return 0; };
    EXPECT_EQ(HookWiring::faults({{"Table", t.hookStates()}}, {{"Table", "Second", "not built"}}),
              QStringList{"Table.Second is assigned but listed as deliberately empty"});
    EXPECT_EQ(HookWiring::faults({{"Table", t.hookStates()}}, {{"Table", "Gone", "renamed"}}),
              QStringList{"Table.Gone is listed as deliberately empty but no table has it"});
}

TEST(HookWiring, AnUnassignedHookEndsAStrictRunNamingIt) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            test::RecordingPrompter prompter;
            Sonarch app;
            app.state().ProgramFolder = ProgramFolder::locate().path;
            Form1 window(app);
            app.alarm().hooks().SetCaption = nullptr;
            HookWiring::verify(app);
        },
        "AlarmClock::Hooks.SetCaption is not assigned");
}
