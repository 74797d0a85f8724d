#pragma once
// The messages of the results a filter plug-in hands back.

#include <cstdint>

#include "platform/Win32Types.h"

struct FilterRecord;

// Nothing for 0 and above, and for a user cancel (-128); otherwise one
// warning box through the plug-in host. -30904 shows the plug-in's own text
// (the length-prefixed string at the record's error string pointer, or
// "Unknown error" without one).
void ShowPlugInResult(std::int16_t result, const FilterRecord* record);

// The string id of a negative result's message; 0 for none (cancel, the
// plug-in's own text, or not an error).
UINT PlugInResultMessageId(std::int16_t result);
