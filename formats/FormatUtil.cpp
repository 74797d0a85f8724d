#include "formats/FormatUtil.h"

#include "formats/FormatResults.h"
#include "image/Image.h"

void FillGreyRamp(RGBQUAD* table) {
    for (int i = 0; i < 256; ++i)
        table[i] = {BYTE(i), BYTE(i), BYTE(i), 0};
}

bool HasGreyRampPalette(const C_Image& image) {
    if (!image.IsValid() || image.Is24Bit() || image.GetColorCount() != 256)
        return false;
    const RGBQUAD* table = image.GetPalette();
    for (int i = 0; i < 256; ++i) {
        if (table[i].rgbBlue != i || table[i].rgbGreen != i || table[i].rgbRed != i)
            return false;
    }
    return true;
}

void CreateImageOrRaise(C_Image& image, int width, int height, bool is24Bit, const RGBQUAD* table,
                        int colorCount) {
    if (!image.Create(width, height, is24Bit, table, colorCount))
        RaiseFormatError(FMT_NO_MEMORY);
}

void RequireBytes(std::uint64_t position, std::uint64_t length, std::uint64_t needed) {
    if (position > length || length - position < needed)
        RaiseFormatError(FMT_READ_ERROR);
}

bool ImageSizeFits(std::int64_t width, std::int64_t height, int bytesPerPixel) {
    if (width < 1 || height < 1 || width > kMaxImageSide || height > kMaxImageSide)
        return false;
    const std::int64_t row = (width * bytesPerPixel + 3) / 4 * 4;
    return row * height <= 0x7FFFFFFF - 1024 - 40;
}
