#pragma once
// Registered clipboard formats: a process-wide table that gives every format
// name one id. The same name (compared without regard to case) always gets
// the same id; ids start at 0xC000, as registered formats do, and are never
// reused. The clipboard itself carries a format under its MIME type. Any
// thread may call.

#include <string>

#include "platform/Win32Types.h"

// The format's id, registering the name on first use; 0 for an empty name.
UINT RegisterClipboardFormat(const std::string& name);
// The name registered with the id; empty for an id that is not registered.
std::string GetClipboardFormatName(UINT id);
// The MIME type under which the clipboard carries the format; empty for an
// id that is not registered.
std::string ClipboardFormatMimeType(UINT id);
