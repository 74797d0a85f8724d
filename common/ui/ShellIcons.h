#pragma once
// The program's image list of file-type icons, in place of the system image
// list: one entry per file type (and per open/closed state of folders), made
// on first request. Index 0 is the generic file icon, also reported when a
// path cannot be looked at. User-interface thread only.

#include <QIcon>
#include <string>

#include "common/Shell.h"

constexpr UINT SHGFI_SMALLICON = 0x000001;
constexpr UINT SHGFI_OPENICON = 0x000002;
constexpr UINT SHGFI_PIDL = 0x000008;
constexpr UINT SHGFI_USEFILEATTRIBUTES = 0x000010;
constexpr UINT SHGFI_SYSICONINDEX = 0x004000;

// The icon index of the path's type; SHGFI_OPENICON asks for an open folder,
// SHGFI_USEFILEATTRIBUTES judges by the name alone (the path need not exist).
int GetShellIconIndex(const std::string& path, UINT flags);
// The small icon and the small open icon of an absolute item-id list.
void GetShellIconIndices(LPCITEMIDLIST list, int& icon, int& openIcon);
// The icon at an index (a null icon for an index never handed out).
QIcon GetShellImageListIcon(int index);
int GetShellImageListCount();
