#pragma once
// JPEG files coded from blue, green, red pixels: the setup package's pictures
// and the tests' small ones.

#include <vector>

#include "platform/Win32Types.h"

// Rows from the top, width x 3 bytes each, no padding; quality 1..100.
std::vector<BYTE> EncodeBgrJpeg(int width, int height, const BYTE* pixels, int quality);
