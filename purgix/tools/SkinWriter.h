#pragma once
// The stored form of the skin, written from its parts: for the build-time
// skin generator and for tests that make skins of their own. Packed DIBs are
// given whole; the writer adds the block lengths and the zlib streams.

#include <cstdint>
#include <vector>

#include "platform/Win32Types.h"
#include "purgix/SkinElements.h"

class DibImage;

struct SkinImageSource {
    std::uint32_t type = 0;   // 0: packed DIB, stored zlib-packed; 1: JPEG file
    std::vector<BYTE> bytes;  // the packed DIB or the JPEG file
};

struct SkinSpriteSource {
    std::uint32_t kind = 0;
    std::int32_t image = 0;
    std::int32_t second = -1;  // written for kinds 1 and 2 only
};

struct SkinGlyphSource {
    std::uint16_t advance = 0;
    std::int16_t offsetY = 0;
    std::int16_t offsetX = 0;
    std::vector<BYTE> textMask;    // packed 8-bit DIB
    std::vector<BYTE> shadowMask;  // packed 8-bit DIB
};

struct SkinFontSource {
    FontTextMetrics metrics{};
    std::int32_t shadowX = 0;
    std::int32_t shadowY = 0;
    std::int32_t margin = 0;
    std::vector<SkinGlyphSource> glyphs;  // '!' .. '~', 94 for a well-formed font
};

struct SkinCaptionSource {
    std::uint32_t kind = 1;
    std::int32_t offsetX = 0;
    std::int32_t offsetY = 0;
    std::vector<BYTE> first;   // packed DIB
    std::vector<BYTE> second;  // packed DIB, written for kinds 1 and 2
};

struct SkinSource {
    std::vector<SkinImageSource> images;
    std::vector<SkinSpriteSource> sprites;
    std::vector<SkinFontSource> fonts;
    std::vector<SkinCaptionSource> captions;
};

// A packed DIB of rows given from the top without padding: 24-bit rows of
// blue, green, red, or 8-bit rows stored without a colour table (grey).
std::vector<BYTE> PackDib(int width, int height, int bitCount, const BYTE* rowsFromTop);
// A packed DIB of an 8- or 24-bit image (8-bit written as grey).
std::vector<BYTE> PackDibImage(const DibImage& image);
// The 56 stored bytes of the text metrics.
std::vector<BYTE> PackTextMetrics(const FontTextMetrics& metrics);
// A zlib stream of the bytes.
std::vector<BYTE> Deflate(const std::vector<BYTE>& bytes);
// The whole skin.
std::vector<BYTE> WriteSkin(const SkinSource& skin);
