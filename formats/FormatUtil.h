#pragma once
// Small pieces the format readers and writers share.

#include <cstdint>

#include "platform/Win32Types.h"

class C_Image;

// Entry i = (i, i, i, 0) for 256 entries.
void FillGreyRamp(RGBQUAD* table);
// True for an 8-bit image whose 256 entries are exactly the grey ramp.
bool HasGreyRampPalette(const C_Image& image);

// Creates the image or raises FMT_NO_MEMORY. Sizes must be checked by the caller.
void CreateImageOrRaise(C_Image& image, int width, int height, bool is24Bit, const RGBQUAD* table,
                        int colorCount);

// Raises FMT_READ_ERROR unless `needed` more bytes fit between the position
// and the end of a file of `length` bytes (all in 64 bits).
void RequireBytes(std::uint64_t position, std::uint64_t length, std::uint64_t needed);

// The largest width and height a C_Image may have in this program; larger
// sizes from a file are refused before anything is allocated.
constexpr std::int64_t kMaxImageSide = 0x7FFFFFFF / 4;
// Whether width x height (x bytes per pixel) can be held by a C_Image.
bool ImageSizeFits(std::int64_t width, std::int64_t height, int bytesPerPixel);
