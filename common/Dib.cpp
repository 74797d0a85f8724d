/*
 * Computes row sizes and headers for uncompressed bitmaps, and converts runs of pixels between
 * packed 1-bit or 4-bit form and one byte per pixel. The pack and unpack loops handle no row
 * padding, so a caller with several rows steps by DibRowBytes itself.
 */
#include "common/Dib.h"

int DibRowBytes(int width, std::uint16_t bitsPerPixel) {
    // In 64 bits so a wide row cannot overflow the intermediate product.
    const std::int64_t bits = static_cast<std::int64_t>(width) * bitsPerPixel;
    // Ten pixels at 24 bits are 240 bits; 271 / 32 is 8, giving 32 bytes.
    return static_cast<int>((bits + 31) / 32 * 4);
}

void InitBitmapInfoHeader(BITMAPINFOHEADER* header, int width, int height, std::uint16_t bitsPerPixel,
                          int colorCount) {
    header->biSize = sizeof(BITMAPINFOHEADER);
    header->biWidth = width;
    header->biHeight = height;
    header->biPlanes = 1;
    header->biBitCount = bitsPerPixel;
    header->biCompression = BI_RGB;
    header->biSizeImage = static_cast<DWORD>(height) * static_cast<DWORD>(DibRowBytes(width, bitsPerPixel));
    header->biXPelsPerMeter = 0;
    header->biYPelsPerMeter = 0;
    header->biClrUsed = static_cast<DWORD>(colorCount);
    header->biClrImportant = static_cast<DWORD>(colorCount);
}

void UnpackBits(BYTE* destination, const BYTE* source, int pixelCount) {
    for (int i = 0; i < pixelCount; ++i) {
        // Pixel 10 is bit 5 of byte 1: 10 >> 3 is 1 and 7 - 2 is 5.
        destination[i] = (source[i >> 3] >> (7 - (i & 7))) & 1;
    }
}

void UnpackNibbles(BYTE* destination, const BYTE* source, int pixelCount) {
    for (int i = 0; i < pixelCount; ++i) {
        destination[i] = (i & 1) ? (source[i >> 1] & 0x0F) : (source[i >> 1] >> 4);
    }
}

void PackBits(BYTE* destination, const BYTE* source, int pixelCount) {
    for (int start = 0; start < pixelCount; start += 8) {
        BYTE packed = 0;
        // The second test ends a short last group: 10 pixels fill only the top two bits of byte 1.
        for (int bit = 0; bit < 8 && start + bit < pixelCount; ++bit) {
            packed |= static_cast<BYTE>((source[start + bit] & 1) << (7 - bit));
        }
        *destination++ = packed;
    }
}

void PackNibbles(BYTE* destination, const BYTE* source, int pixelCount) {
    for (int i = 0; i < pixelCount; i += 2) {
        const BYTE high = static_cast<BYTE>((source[i] & 0x0F) << 4);
        const BYTE low = (i + 1 < pixelCount) ? (source[i + 1] & 0x0F) : 0;
        *destination++ = high | low;
    }
}
