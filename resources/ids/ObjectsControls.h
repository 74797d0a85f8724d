#pragma once
// Dialog and control ids of the vector objects' and paths' dialogs. Controls are
// numbered per dialog: a dialog's controls follow its IDD_ line.

#include "platform/Win32Types.h"

// "Path Settings": how paths from selections and free-hand input are fitted,
// and how the Magnetic Pen searches edges.
constexpr UINT IDD_PATH_SETTINGS = 1941;
constexpr int IDC_PATH_ALWAYS_PROMPT = 1576;   // radio index 0
constexpr int IDC_PATH_PROMPT_ON_CTRL = 1803;  // radio index 1
constexpr int IDC_PATH_SELECTION_TOLERANCE = 1661;
constexpr int IDC_PATH_FREEHAND_TOLERANCE = 1299;
constexpr int IDC_MAGNETIC_SEARCH_RADIUS = 1425;
constexpr int IDC_MAGNETIC_CONTRAST = 1421;
constexpr int IDC_MAGNETIC_ISOLATION = 1422;
constexpr int IDC_MAGNETIC_SNAP = 1423;
constexpr int IDC_MAGNETIC_SHOW_PREVIEW = 1424;

// "Create Path Tolerance": one fit tolerance for a path from a selection.
constexpr UINT IDD_PATH_TOLERANCE = 1942;
constexpr int IDC_PATH_TOLERANCE = 1264;
