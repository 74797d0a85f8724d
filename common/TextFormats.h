#pragma once
// Small text chores of the dialogs: colours as "#RRGGBB", reals without
// trailing zeros, grouped thousands, numbered file names, fixed buffers,
// flattened line breaks, and the comma-terminated field lists in which the
// option groups keep their values ("12,-3,0.500000,255,128,0,"). Numbers are
// written and read in the C locale.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/Win32Types.h"

// "#RRGGBB" in upper-case hexadecimal.
void FormatHexColor(std::string& out, COLORREF color);
// An optional "#" and up to three pairs of hex digits, red first; channels
// the text does not reach come from the default.
COLORREF ParseHexColor(std::string_view text, COLORREF defaultColor);
// Each character upper-cased: a digit, or its code minus 55 clamped to 0..15.
int HexToInt(std::string_view text);

// "%W.Df" of the value, blanks trimmed, trailing zeros and a bare point removed.
void FormatReal(double value, int width, int decimals, std::string& out);
// Appends the value's digits with a comma before every group of three from the right.
void FormatThousands(std::uint64_t value, std::string& out);

// A numbered file-name pattern: the base name, then the number with at least
// digits digits, then "." and an extension ("Photo" and 3 give Photo007.jpg
// for 7 and "jpg"). The name is put together piece by piece, so characters of
// the base name or extension are never read as format directives.
struct NumberedNameFormat {
    std::string baseName;
    int digits = 1;
};
// digits: those of abs(first) + abs(last), at least the minimum (DigitCount).
void BuildNumberedNameFormat(NumberedNameFormat& out, std::string_view baseName, int firstNumber,
                             int minimumDigits, int lastNumber);
std::string FormatNumberedName(const NumberedNameFormat& format, int number, std::string_view extension);

// Empties the destination; for n >= 1, optionally trims the string in place,
// cuts it in place to its first n bytes (never inside a UTF-8 sequence) and
// copies it. The destination holds n + 1 bytes.
void CopyStringTruncated(char* destination, std::string& text, int n, bool trim);
// Tabs and line feeds become blanks; carriage returns are dropped.
void FlattenLineBreaks(std::string& text);

// Trims blanks (spaces, tabs, line ends) on both sides, in place.
void TrimString(std::string& text);

// The C library's atoi and atof in the C locale: leading white space, a sign,
// digits; no digits give 0; the rest is ignored. Integers beyond the range
// saturate; reals that are not finite give 0.0.
int TextToInt(std::string_view text);
double TextToReal(std::string_view text);
// "%f" in the C locale (six decimals).
std::string RealToText(double value);

// scanf-style fields: skip white space, then one "%d" or "%lf". False (p
// unchanged) when no number stands there; reals must be finite.
bool ScanInt(const char*& p, int& value);
bool ScanReal(const char*& p, double& value);

// Comma-terminated fields, taken from the front and removed with their comma.
// False (string unchanged) when it is empty or holds no comma.
bool PopCsvInt(std::string& text, int& value);
bool PopCsvReal(std::string& text, double& value);
// Three integers, red, green, blue (low bytes); fields taken before a failing
// one stay taken.
bool PopCsvColor(std::string& text, COLORREF& color);
void AppendCsvInt(std::string& text, int value);
void AppendCsvReal(std::string& text, double value);
void AppendCsvColor(std::string& text, COLORREF color);
