#pragma once
// Settings accessors: every persistent option is a value of the application
// profile, addressed by the string ids of its section and key (or a key text,
// or a key pattern with an index). A text that the string table lacks makes a
// write do nothing and a read return the default. A read that fails returns
// the default; a write returns false when nothing was stored (a missing text,
// a profile that cannot be written), for the caller to report. Reals are stored as
// text in the C locale ("%lf"). Texts are returned by value, so any thread
// may read.

#include <string>
#include <string_view>

#include "platform/Win32Types.h"

int ReadSettingInt(UINT sectionId, UINT keyId, int defaultValue);
bool WriteSettingInt(UINT sectionId, UINT keyId, int value);
int ReadSettingIntNamed(UINT sectionId, std::string_view key, int defaultValue);
bool WriteSettingIntNamed(UINT sectionId, std::string_view key, int value);

std::string ReadSettingString(UINT sectionId, UINT keyId, std::string_view defaultValue);
bool WriteSettingString(UINT sectionId, UINT keyId, std::string_view value);
std::string ReadSettingStringNamed(UINT sectionId, std::string_view key, std::string_view defaultValue);
bool WriteSettingStringNamed(UINT sectionId, std::string_view key, std::string_view value);

// A missing value reads as the default rounded to six decimals; a text that
// does not begin with a number reads as 0.0.
double ReadSettingDouble(UINT sectionId, UINT keyId, double defaultValue);
bool WriteSettingDouble(UINT sectionId, UINT keyId, double value);
double ReadSettingDoubleNamed(UINT sectionId, std::string_view key, double defaultValue);
bool WriteSettingDoubleNamed(UINT sectionId, std::string_view key, double value);

// Reads taken as a flag (any non-zero value gives 1) or clamped to low..high;
// a real that reads as not-a-number gives the default.
int ReadSettingFlagNamed(UINT sectionId, std::string_view key, int defaultValue);
int ReadSettingIntClampedNamed(UINT sectionId, std::string_view key, int defaultValue, int low, int high);
double ReadSettingDoubleClampedNamed(UINT sectionId, std::string_view key, double defaultValue, double low,
                                     double high);

// The key is the pattern (a string with one "%d") formatted with the index.
// maxLength -1 keeps the whole text, otherwise at most that many characters
// (UTF-8 sequences are never split). Missing texts give "".
std::string ReadIndexedSettingString(UINT sectionId, UINT keyPatternId, int index, int maxLength);
bool WriteIndexedSettingString(UINT sectionId, UINT keyPatternId, int index, std::string_view value);

// "%lf" and the C library's text-to-double conversion, in the C locale.
std::string FormatSettingDouble(double value);
double ParseSettingDouble(const std::string& text);
