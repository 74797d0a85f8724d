#pragma once
// The screen-saver switch of the command line: "/SAVER" as the first argument
// makes the program a screen saver instead of the editor.

#include <string>
#include <vector>

// Saver modes.
constexpr int SAVER_MODE_NORMAL = 0;      // the editor
constexpr int SAVER_MODE_PREVIEW = 1;     // "/SAVER" then a "p" argument
constexpr int SAVER_MODE_FULLSCREEN = 2;  // "/SAVER" then any other letter
constexpr int SAVER_MODE_SETTINGS = 3;    // "/SAVER" alone or then a "c" argument

// The saver mode of the process's arguments (args[0] is the program).
int ParseSaverSwitch(const std::vector<std::string>& args);

// Whether the argument, after one leading "-" or "/", starts with the letter
// (letter case ignored).
bool MatchSaverLetter(const std::string& text, char letter);
