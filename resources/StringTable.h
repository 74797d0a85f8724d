#pragma once
// The string table: every text the program shows or uses as a settings name,
// looked up by id. Texts are UTF-8. Any thread may call.

#include <initializer_list>
#include <string>
#include <string_view>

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
// The text with its "%s" markers filled in order by the values, which are
// taken as text, never as a format; markers beyond the values stay.
std::string FillStr(std::string text, std::initializer_list<std::string_view> values);
std::string LoadStrFilled(UINT id, std::initializer_list<std::string_view> values);

// The whole table, sorted by id.
const StringTableEntry* StringTableBegin();
const StringTableEntry* StringTableEnd();
