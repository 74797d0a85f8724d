#pragma once
// String ids of the picture objects.

#include "platform/Win32Types.h"

// Strings
constexpr UINT IDS_IMAGE_OBJECT = 911;  // "Image object", the name a new picture takes
