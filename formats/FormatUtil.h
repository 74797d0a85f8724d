#pragma once
// Small pieces the format readers and writers share.

#include <cstdint>

#include "platform/Win32Types.h"

class C_Image;

// Creates the image or raises FMT_NO_MEMORY. Sizes must be checked by the caller.
void CreateImageOrRaise(C_Image& image, int width, int height, bool is24Bit, const RGBQUAD* table,
                        int colorCount);

// a x b, or the largest 64-bit value when the product does not fit: sizes
// computed from file fields are compared with file lengths this way.
std::uint64_t SaturatingMul(std::uint64_t a, std::uint64_t b);

// The largest width and height a C_Image may have in this program; larger
// sizes from a file are refused before anything is allocated.
constexpr std::int64_t kMaxImageSide = 0x7FFFFFFF / 4;
// Whether width x height (x bytes per pixel) can be held by a C_Image.
bool ImageSizeFits(std::int64_t width, std::int64_t height, int bytesPerPixel);
