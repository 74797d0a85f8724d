#pragma once
// String ids of the object property sheet: its captions and the captions of
// the hover pages' tabs.

#include "platform/Win32Types.h"

// Strings
constexpr UINT IDS_OBJ_HOVER_OUTLINE = 2521;         // "Hover outline"
constexpr UINT IDS_OBJ_HOVER_INTERIOR = 2522;        // "Hover interior"
constexpr UINT IDS_OBJ_HOVER_SHADOW = 2523;          // "Hover shadow"
constexpr UINT IDS_OBJ_HOVER_BUTTONIZE = 2526;       // "Hover buttonize"
constexpr UINT IDS_OBJ_HOVER_ADJUSTMENTS = 2527;     // "Hover adjustments"
constexpr UINT IDS_OBJ_HOVER_GENERAL = 2528;         // "Hover general"
constexpr UINT IDS_OBJ_SINGLE_PROPERTIES = 45447;    // "Single Object Properties"
constexpr UINT IDS_OBJ_MULTIPLE_PROPERTIES = 45448;  // "Multiple Object Properties"
