#pragma once
// String ids of the text objects.

#include "platform/Win32Types.h"

// Strings
constexpr UINT IDS_TEXT_OBJECT = 885;  // "Text object", the name a new text takes
