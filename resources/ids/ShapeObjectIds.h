#pragma once
// String ids of the shape objects: the names new shapes, lines and objects
// made from a path take.

#include "platform/Win32Types.h"

// Strings
constexpr UINT IDS_CURVES_OBJECT = 897;           // "Curves object"
constexpr UINT IDS_OBJECT_FROM_CUSTOM = 2430;     // "Object from Custom drawing"
constexpr UINT IDS_OBJECT_FROM_OVAL = 2512;       // "Object from Oval drawing"
constexpr UINT IDS_OBJECT_FROM_RECTANGLE = 2513;  // "Object from Rectangular drawing"
constexpr UINT IDS_LINE_OBJECT = 2514;            // "Line Object"
