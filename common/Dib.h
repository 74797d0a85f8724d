#pragma once
// Row sizes and headers of device-independent bitmaps, and packing of 1-bit
// and 4-bit pixels.

#include <cstdint>

#include "platform/Win32Types.h"

// The row length rounded up to a multiple of 4 bytes.
int DibRowBytes(int width, std::uint16_t bitsPerPixel);

// Size 40, planes 1, BI_RGB, image size height x row bytes, no resolution,
// colours used and important = colorCount.
void InitBitmapInfoHeader(BITMAPINFOHEADER* header, int width, int height, std::uint16_t bitsPerPixel,
                          int colorCount);

// One byte (0 or 1) per pixel, most significant bit first.
void UnpackBits(BYTE* destination, const BYTE* source, int pixelCount);
// One byte (0..15) per pixel, high nibble first.
void UnpackNibbles(BYTE* destination, const BYTE* source, int pixelCount);
// The low bit of each byte, most significant bit first; the last byte's unused bits are 0.
void PackBits(BYTE* destination, const BYTE* source, int pixelCount);
// The low nibble of each byte, first pixel high; an odd count ends with a low nibble of 0.
void PackNibbles(BYTE* destination, const BYTE* source, int pixelCount);
