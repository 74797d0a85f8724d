#pragma once
// Shell helpers: item-id lists, display and type names, shortcuts, renames
// and deletes into the trash. An item-id list is a run of items, each its
// 16-bit byte count (the two count bytes included) followed by one path
// component in UTF-8, ended by a 16-bit zero; an absolute list holds the
// components of an absolute path below "/", so "/" itself is the empty list.
// An empty item (count 2) adds no component: a list may start with it for "/".
// Lists made here come from ShellAlloc and are freed with ShellFree.
// Reentrant; failures are reported by the result.

#include <cstddef>
#include <string>
#include <vector>

#include "platform/Win32Types.h"

class QWidget;

#pragma pack(push, 1)
struct SHITEMID {
    WORD cb;
    BYTE abID[1];
};
struct ITEMIDLIST {
    SHITEMID mkid;
};
#pragma pack(pop)
using LPITEMIDLIST = ITEMIDLIST*;
using LPCITEMIDLIST = const ITEMIDLIST*;

// Display-name flags
constexpr DWORD SHGDN_NORMAL = 0x0000;
constexpr DWORD SHGDN_INFOLDER = 0x0001;
constexpr DWORD SHGDN_FORPARSING = 0x8000;

// Attributes asked of and reported by ParseShellPath
constexpr DWORD SFGAO_READONLY = 0x00040000;
constexpr DWORD SFGAO_FILESYSANCESTOR = 0x10000000;
constexpr DWORD SFGAO_FOLDER = 0x20000000;
constexpr DWORD SFGAO_FILESYSTEM = 0x40000000;
constexpr DWORD SFGAO_HASSUBFOLDER = 0x80000000;

// A zero-filled block; null when memory runs out.
void* ShellAlloc(std::size_t bytes);
void ShellFree(void* block);

// A new one-item list holding a copy of the first item; null when allocation fails.
LPITEMIDLIST CopyItemId(LPCITEMIDLIST list);
// A new list of one item per payload (from ShellAlloc); null when a payload is
// too long for an item or memory runs out.
LPITEMIDLIST BuildItemIdList(const std::vector<std::string>& payloads);
// The item after this one, or null when this one is the terminator.
LPCITEMIDLIST NextItemId(LPCITEMIDLIST item);
// Sum of the item sizes plus 2; 0 for null.
UINT ItemIdListSize(LPCITEMIDLIST list);
// A new list: the items of first (null: none) followed by all of second.
LPITEMIDLIST ConcatItemIds(LPCITEMIDLIST first, LPCITEMIDLIST second);
// The absolute list of an existing absolute path; null otherwise. attributes
// (in: the ones asked for, out: those that hold) and eaten (UTF-16 units
// parsed) may be null.
LPITEMIDLIST ParseShellPath(const std::string& path, DWORD* attributes, DWORD* eaten);
// The path an absolute list stands for; false for null.
bool GetPathFromItemIdList(LPCITEMIDLIST list, std::string& path);

// The item's display name inside the folder ("" or "/": the root). With
// SHGDN_FORPARSING and without SHGDN_INFOLDER the full path, otherwise the
// item's last name. False for a null item.
bool GetShellDisplayName(const std::string& folder, LPCITEMIDLIST item, DWORD flags, std::string& name);
// The description of the file's type; false when there is none.
bool GetShellTypeName(const std::string& path, std::string& typeName);

// Makes "Shortcut to <name and extension>.lnk" in the folder, a symbolic link
// to the target; an older link of that name is replaced.
bool CreateShortcut(const std::string& target, const std::string& folder);
// Renames; false when the new name exists already or the rename fails.
bool ShellRenameFile(QWidget* owner, const std::string& newPath, const std::string& oldPath);
// Moves the file or folder to the trash, from where it can be restored.
bool ShellDeleteFile(QWidget* owner, const std::string& path);
