#pragma once
// Conversions between the Windows-1252 bytes that stored formats hold and the
// UTF-8 the rest of the program works in, and UTF-8 from code points.

#include <string>
#include <string_view>

// Every byte maps to one character; the five bytes that code page leaves
// unassigned (0x81, 0x8D, 0x8F, 0x90, 0x9D) map to the C1 controls of the same
// number, so any byte string survives a round trip.
std::string Cp1252ToUtf8(std::string_view cp1252);

// Characters the code page has no byte for, and malformed UTF-8 sequences,
// become '?'. *lossless (when given) tells whether that never happened.
std::string Utf8ToCp1252(std::string_view utf8, bool* lossless = nullptr);

// UTF-16 code units (host order) to Windows-1252, with the same '?' rule; an
// unpaired surrogate or a character outside the code page gives one '?'.
std::string Utf16ToCp1252(std::u16string_view utf16);

// One code point (at most U+10FFFF) appended as UTF-8.
void AppendUtf8(std::string& out, char32_t codePoint);
