#pragma once
// Menu resources as tables. A menu is its id and its rows in order. A row's
// depth places it: rows of depth 0 are the menu's top entries (the bar of a
// frame menu); the rows of greater depth that follow a popup row are its
// items, one level deeper each. Texts are UTF-8 with '&' before a mnemonic
// and '\t' before an accelerator's name. User-interface thread only.

#include <string>
#include <vector>

#include "platform/Win32Types.h"

constexpr UINT MF_STRING = 0x0000;
constexpr UINT MF_GRAYED = 0x0001;
constexpr UINT MF_CHECKED = 0x0008;
constexpr UINT MF_POPUP = 0x0010;
constexpr UINT MF_SEPARATOR = 0x0800;

struct MenuRow {
    int depth;
    UINT flags;
    UINT id;  // the command; 0 for popups and separators
    std::string text;
};

struct MenuResource {
    UINT id;
    std::vector<MenuRow> rows;
};

// The menu with the id: one registered at run time, else one of the program's
// built-in tables (resources/MenuTables.cpp); null when there is none.
const MenuResource* FindMenuResource(UINT id);
// Adds a menu made at run time, replacing one with the same id.
void RegisterMenuResource(MenuResource menu);
// The program's built-in menu tables, in id order.
const std::vector<MenuResource>& BuiltInMenuTables();
