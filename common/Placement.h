#pragma once
// Stored placements: dialog positions and window rectangles in section
// "DlgPos" (as comma-terminated integer fields), and the main window's
// placement record in section "Windows". The window-facing operations are in
// common/ui/DialogPlacement.h.

#include <string>

#include "platform/Win32Types.h"

// The key of a window's entry: its caption, or for an empty caption the
// string 45158 formatted with the id ("Dlg2512" in double quotes).
std::string DialogPlacementKey(const std::string& caption, UINT id);

// True with x and y when the entry holds at least two numbers.
bool ReadDialogPosEntry(const std::string& key, int& x, int& y);
void WriteDialogPosEntry(const std::string& key, int x, int y);
// True with all four when the entry holds at least four numbers.
bool ReadWindowRectEntry(const std::string& key, int& x, int& y, int& width, int& height);
void WriteWindowRectEntry(const std::string& key, int x, int y, int width, int height);

// The record as "%u,%u,%d,%d,%d,%d,%d,%d,%d,%d" under the key id in "Windows".
void SaveWindowPlacementSetting(UINT keyId, const WINDOWPLACEMENT& placement);
// False, leaving the record untouched, when a stored text does not hold
// exactly ten numbers. No text: the defaults with the work area as normal
// rectangle. The normal rectangle is cut to the work area.
bool LoadWindowPlacementSetting(UINT keyId, WINDOWPLACEMENT& placement);
