#pragma once
// The string table: every text the program shows or uses as a settings name,
// looked up by id. Texts are UTF-8. Any thread may call.

#include <string>

#include "platform/Win32Types.h"

struct StringTableEntry {
    UINT id;
    const char* text;
};

// True and the text when the table holds the id; false leaves text unchanged.
bool LoadString(UINT id, std::string& text);
// The text, or the empty string when the id is missing.
std::string LoadStr(UINT id);
// Line n (from 0) of a newline-separated text; empty when it has fewer lines.
std::string LoadStrLine(UINT id, int line);

// The whole table, sorted by id.
const StringTableEntry* StringTableBegin();
const StringTableEntry* StringTableEnd();
