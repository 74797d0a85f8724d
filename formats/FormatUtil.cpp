/*
 * Refuses picture sizes too large to hold and turns a failed image creation into a raised format
 * error, so a reader can check before it allocates.
 */
#include "formats/FormatUtil.h"

#include <cstdint>

#include "formats/FormatResults.h"
#include "image/Image.h"

void CreateImageOrRaise(C_Image& image, int width, int height, bool is24Bit, const RGBQUAD* table,
                        int colorCount) {
    if (!image.Create(width, height, is24Bit, table, colorCount))
        RaiseFormatError(FMT_NO_MEMORY);
}

bool ImageSizeFits(std::int64_t width, std::int64_t height, int bytesPerPixel) {
    if (width < 1 || height < 1 || width > kMaxImageSide || height > kMaxImageSide)
        return false;
    // Rows are padded to four bytes: 5 pixels of 3 bytes take 15, stored as 16.
    const std::int64_t row = (width * bytesPerPixel + 3) / 4 * 4;
    return row * height <= 0x7FFFFFFF - 1024 - 40;
}

std::uint64_t SaturatingMul(std::uint64_t a, std::uint64_t b) {
    if (a != 0 && b > UINT64_MAX / a)
        return UINT64_MAX;
    return a * b;
}
