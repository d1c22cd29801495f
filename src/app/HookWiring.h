#pragma once

#include "app/state/HookTable.h"

#include <QStringList>

#include <string_view>
#include <vector>

namespace sonarch {

class Sonarch;

// The hooks of one table as the wiring left them.
struct HookTableState {
    std::string_view table; // "PlayerHooks", "KeyShortcuts::Hooks", ...
    std::vector<HookState> hooks;
};

// A hook that the program leaves empty on purpose, with the reason.
struct DeliberatelyEmptyHook {
    std::string_view table;
    std::string_view hook;
    std::string_view reason;
};

// The check that every hook of every hook table is assigned once the program is wired (the
// application object and the main window). An empty hook is a programming error unless it is
// in deliberatelyEmpty(); a listed hook that is assigned is an error too, so the list only
// holds what is really empty.
class HookWiring {
public:
    // The short list of hooks left empty on purpose.
    static const std::vector<DeliberatelyEmptyHook>& deliberatelyEmpty();

    // Every hook table of the program, as it stands now. A new table is listed here once; its
    // hooks are named by the SONARCH_HOOKS line inside the table.
    static std::vector<HookTableState> tables(Sonarch& app);

    // One line per fault: "Table.Hook is not assigned" or "Table.Hook is assigned but listed as
    // deliberately empty". Empty when the wiring is complete.
    static QStringList faults(const std::vector<HookTableState>& tables,
                              const std::vector<DeliberatelyEmptyHook>& deliberate = deliberatelyEmpty());

    // Runs the check on the program. In a debug build, or when SONARCH_STRICT_HOOKS is set (the
    // tests set it), a fault ends the process with the faults named; otherwise they are logged.
    // Returns the faults.
    static QStringList verify(Sonarch& app);
};

} // namespace sonarch
