/*
 * Finds menus by id, scanning those registered at run time before the built-in tables, so a
 * registered menu hides a built-in one.
 */
#include "resources/Menus.h"

#include <algorithm>

namespace {
std::vector<MenuResource>& Registered() {
    static std::vector<MenuResource> menus;
    return menus;
}
}  // namespace

const MenuResource* FindMenuResource(UINT id) {
    for (const MenuResource& menu : Registered()) {
        if (menu.id == id)
            return &menu;
    }
    const std::vector<MenuResource>& builtIn = BuiltInMenuTables();
    auto found = std::lower_bound(builtIn.begin(), builtIn.end(), id,
                                  [](const MenuResource& menu, UINT key) { return menu.id < key; });
    // With ids 101 and 103, a search for 102 stops at 103, hence the equality check.
    return found != builtIn.end() && found->id == id ? &*found : nullptr;
}

// Adding can reallocate the list, so a pointer FindMenuResource gave to a registered menu holds
// only until the next call.
void RegisterMenuResource(MenuResource menu) {
    auto& menus = Registered();
    auto same =
        std::find_if(menus.begin(), menus.end(), [&](const MenuResource& m) { return m.id == menu.id; });
    if (same != menus.end())
        *same = std::move(menu);
    else
        menus.push_back(std::move(menu));
}
