#pragma once
// String ids of the browser's file operations (drops now, the catalogs later):
// an existing name asked about, the names that could not be handled.
// The drop menus and commands are in BrowserIds.h.

#include "platform/Win32Types.h"

constexpr UINT IDS_FILEOP_REPLACE_EXISTING = 34100;  // "%s\n\nexists already. Replace it with ..."
constexpr UINT IDS_FILEOP_FAILED = 34101;            // "These could not be copied or moved:\n\n%s"
