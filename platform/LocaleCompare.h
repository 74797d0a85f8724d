#pragma once
// Strings in the word order of the user's locale (the default QLocale),
// case-sensitive: letters first, then case, as people sort names. Strings
// that order equal there (only differing in ignorable marks) are told apart
// by their bytes, so the order is total. Texts are UTF-8. Any thread.

// <0, 0 or >0 as a sorts before, with or after b.
int CompareLocale(const char* a, const char* b);
