#pragma once
// Command, string and control ids of the Brush Palette. The numbers are the program's own (menus, tool bars
// and stored settings use them).

#include "platform/Win32Types.h"

// Commands
constexpr UINT ID_BRUSH_MOUSE_POINTERS = 509;
constexpr UINT ID_BRUSH_SETTINGS = 512;
constexpr UINT ID_BRUSH_DEFINE = 553;
constexpr UINT ID_BRUSH_DELETE = 554;
constexpr UINT ID_BRUSH_LOAD = 769;
constexpr UINT ID_BRUSH_NEW = 814;
constexpr UINT ID_BRUSH_MODE_NORMAL = 816;
constexpr UINT ID_BRUSH_MODE_OUTLINE = 822;
constexpr UINT ID_BRUSH_REPLACE = 875;
constexpr UINT ID_BRUSH_RESTORE = 877;
constexpr UINT ID_BRUSH_SAVE = 882;
constexpr UINT ID_BRUSH_MODE_THRESHOLD = 952;
constexpr UINT ID_BRUSH_PICTURE = 2487;
constexpr UINT ID_GRADIENT_BRUSHES = 33297;

// Menu 200 (its first popup is the palette's menu) and tool bar 202
constexpr UINT IDR_BRUSH_PALETTE = 200;
constexpr UINT IDR_BRUSH_PALETTE_BAR = 202;

// Strings
constexpr UINT IDS_BRUSH_EXTENSION = 2049;
constexpr UINT IDS_BRUSH_FILTER = 2050;
constexpr UINT IDS_BRUSH_SETTINGS_TITLE = 2051;
constexpr UINT IDS_DELETE_BRUSH_PROMPT = 2084;
constexpr UINT IDS_BRUSH_LOAD_ERROR = 2151;
constexpr UINT IDS_BRUSH_SAVE_ERROR = 2155;
constexpr UINT IDS_LOAD_BRUSHES_TITLE = 2240;
constexpr UINT IDS_NEW_BRUSH_SETTINGS_TITLE = 2277;
constexpr UINT IDS_REPLACE_BRUSHES_TITLE = 2383;
constexpr UINT IDS_RESTORE_BRUSHES_PROMPT = 2387;
constexpr UINT IDS_SAVE_BRUSHES_TITLE = 2392;
// Setting key in "Windows"
constexpr UINT IDS_KEY_BRUSH_PALETTE_KEEP_VISIBLE = 45289;

// Controls of the palette's view
constexpr int IDC_BRUSH_PALETTE_SCROLL = 510;
