// The program's menus, one table each, in id order; the frames' menus and
// the context menus join as their commands are built.

#include "resources/Menus.h"

const std::vector<MenuResource>& BuiltInMenuTables() {
    static const std::vector<MenuResource> tables{};
    return tables;
}
