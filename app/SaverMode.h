#pragma once
// The screen-saver start's window argument: the window a preview runs in or
// the settings dialog belongs to, named on the command line.

#include <QtGui/qwindowdefs.h>
#include <functional>
#include <string>
#include <vector>

// Whether a window id names a window that exists now.
using SaverWindowProbe = std::function<bool(WId)>;

// The window of argument index (args[0] is the program), or 0. The argument
// is a letter after one "-" or "/", then a blank or ":" and the number, or the
// number in the next argument: "/p:1234", "/p 1234" or "/p" "1234". A number
// is decimal as atol reads it, or hexadecimal after "0x" (the form X tools
// give window ids in). Only a non-zero id the probe says exists counts.
WId ParseSaverArgWindow(const std::vector<std::string>& args, size_t index, const SaverWindowProbe& exists);
