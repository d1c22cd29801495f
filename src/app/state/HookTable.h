#pragma once

#include <cstddef>
#include <functional>
#include <string_view>
#include <tuple>
#include <vector>

namespace sonarch {

// One hook of a hook table as the wiring check sees it.
struct HookState {
    std::string_view name;
    bool assigned = false;
};

namespace hooktable {

// Splits the stringised list "A, B, C" into names; the views point into the literal.
// Whether each of the given hooks is assigned, in order.
template <typename... Hooks> std::vector<bool> assigned(const Hooks&... hooks) {
    return {static_cast<bool>(hooks)...};
}

inline std::vector<HookState> states(std::string_view names, const std::vector<bool>& assigned) {
    std::vector<HookState> out;
    auto flag = assigned.begin();
    while (!names.empty()) {
        const std::size_t comma = names.find(',');
        std::string_view name = names.substr(0, comma);
        while (!name.empty() && (name.front() == ' ' || name.front() == '\n' || name.front() == '\t'))
            name.remove_prefix(1);
        while (!name.empty() && (name.back() == ' ' || name.back() == '\n' || name.back() == '\t'))
            name.remove_suffix(1);
        out.push_back({name, flag != assigned.end() && *flag});
        if (flag != assigned.end())
            ++flag;
        names = comma == std::string_view::npos ? std::string_view() : names.substr(comma + 1);
    }
    return out;
}

} // namespace hooktable

// Lists every hook of a table once, as the last line inside the struct:
//     SONARCH_HOOKS(StartQueueItem, SetCaption)
// It gives the table hookStates() for the wiring check. A std::function member added to the
// table but not to this list fails to compile (the table's size no longer matches the list).
#define SONARCH_HOOKS(...)                                                                                   \
    std::vector<::sonarch::HookState> hookStates() const {                                                   \
        static_assert(sizeof(*this) == std::tuple_size_v<decltype(std::tie(__VA_ARGS__))> *                  \
                                           sizeof(std::function<void()>),                                    \
                      "every hook of this table must be named in its SONARCH_HOOKS list");                   \
        return ::sonarch::hooktable::states(#__VA_ARGS__, ::sonarch::hooktable::assigned(__VA_ARGS__));      \
    }

} // namespace sonarch
