/*
 * Turns a skin held as plain structs into one byte stream: images, sprites, fonts, then captions.
 * Integers go out low byte first, and variable-length parts are preceded by a 32-bit length. Each
 * type 0 image is deflated by itself, while the fonts are gathered in a separate buffer and
 * deflated together. Field order and widths are the format itself, so a change here needs the same
 * change in the reader.
 */
#include "purgix/tools/SkinWriter.h"

#include <zlib.h>

#include <cstring>
#include <stdexcept>

#include "purgix/DibImage.h"

namespace {

// Shifting makes the byte order independent of the host: 0x0112 is stored as 12 01 00 00. Signed
// fields are cast first, so -1 becomes four FF bytes.
void PutU32(std::vector<BYTE>& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<BYTE>(v >> (8 * i)));
}

void PutU16(std::vector<BYTE>& out, std::uint16_t v) {
    out.push_back(static_cast<BYTE>(v));
    out.push_back(static_cast<BYTE>(v >> 8));
}

void PutBlock(std::vector<BYTE>& out, const std::vector<BYTE>& bytes) {
    PutU32(out, static_cast<std::uint32_t>(bytes.size()));
    out.insert(out.end(), bytes.begin(), bytes.end());
}

}  // namespace

std::vector<BYTE> PackDib(int width, int height, int bitCount, const BYTE* rowsFromTop) {
    BITMAPINFOHEADER header{};
    InitDibHeader(header, width, height, bitCount);
    header.biClrUsed = 0;
    header.biClrImportant = 0;
    std::vector<BYTE> out(sizeof(header));
    std::memcpy(out.data(), &header, sizeof(header));
    const int bytesPerPixel = bitCount / 8;
    const std::size_t rowBytes = std::size_t(width) * bytesPerPixel;
    const std::size_t stride = std::size_t(DibImage::Stride(bitCount, width));
    // The last row goes first, because a DIB with positive height is stored bottom-up.
    for (int y = height - 1; y >= 0; --y) {
        const BYTE* row = rowsFromTop + rowBytes * std::size_t(y);
        out.insert(out.end(), row, row + rowBytes);
        // Pads the row to the DIB's four-byte alignment: five 24-bit pixels take 15 bytes and get
        // one zero.
        out.insert(out.end(), stride - rowBytes, 0);
    }
    return out;
}

std::vector<BYTE> PackDibImage(const DibImage& image) {
    const int width = image.GetWidth();
    const int height = image.GetHeight();
    const int bytesPerPixel = image.GetBitCount() / 8;
    std::vector<BYTE> rows;
    for (int y = 0; y < height; ++y) {
        // Fetching each row by address leaves the image's own padding behind, as PackDib expects
        // tight rows from the top.
        const BYTE* row = image.PixelAddress(0, y);
        rows.insert(rows.end(), row, row + std::size_t(width) * bytesPerPixel);
    }
    return PackDib(width, height, image.GetBitCount(), rows.data());
}

std::vector<BYTE> PackTextMetrics(const FontTextMetrics& tm) {
    std::vector<BYTE> out;
    for (LONG v : {tm.tmHeight, tm.tmAscent, tm.tmDescent, tm.tmInternalLeading, tm.tmExternalLeading,
                   tm.tmAveCharWidth, tm.tmMaxCharWidth, tm.tmWeight, tm.tmOverhang, tm.tmDigitizedAspectX,
                   tm.tmDigitizedAspectY})
        PutU32(out, static_cast<std::uint32_t>(v));
    for (BYTE v : {tm.tmFirstChar, tm.tmLastChar, tm.tmDefaultChar, tm.tmBreakChar, tm.tmItalic,
                   tm.tmUnderlined, tm.tmStruckOut, tm.tmPitchAndFamily, tm.tmCharSet})
        out.push_back(v);
    // Eleven 4-byte values and nine single bytes make 53, so three zeros follow.
    out.resize(56, 0);  // the record's padding
    return out;
}

std::vector<BYTE> Deflate(const std::vector<BYTE>& bytes) {
    // compressBound gives the worst case; compress2 then overwrites size with the real length, to
    // which the buffer is cut.
    uLongf size = compressBound(static_cast<uLong>(bytes.size()));
    std::vector<BYTE> out(size);
    if (compress2(out.data(), &size, bytes.data(), static_cast<uLong>(bytes.size()), Z_BEST_COMPRESSION) !=
        Z_OK)
        throw std::runtime_error("deflate failed");
    out.resize(size);
    return out;
}

std::vector<BYTE> WriteSkin(const SkinSource& skin) {
    std::vector<BYTE> out;
    PutU32(out, static_cast<std::uint32_t>(skin.images.size()));
    for (const SkinImageSource& image : skin.images) {
        PutU32(out, image.type);
        if (image.type == 0) {
            // Two lengths are nested here: 100 deflated bytes are stored as 104, 100, then the
            // data.
            std::vector<BYTE> inner;
            PutBlock(inner, Deflate(image.bytes));
            PutBlock(out, inner);
        } else {
            PutBlock(out, image.bytes);
        }
    }
    PutU32(out, static_cast<std::uint32_t>(skin.sprites.size()));
    for (const SkinSpriteSource& sprite : skin.sprites) {
        PutU32(out, sprite.kind);
        // The record's length depends on its kind: 8 bytes for kind 0, 12 for 1 and 2, and 4 for
        // higher kinds.
        if (sprite.kind <= 2)
            PutU32(out, static_cast<std::uint32_t>(sprite.image));
        if (sprite.kind == 1 || sprite.kind == 2)
            PutU32(out, static_cast<std::uint32_t>(sprite.second));
    }
    // The font count sits inside the deflated stream, unlike the other sections' counts.
    std::vector<BYTE> fonts;
    PutU32(fonts, static_cast<std::uint32_t>(skin.fonts.size()));
    for (const SkinFontSource& font : skin.fonts) {
        const std::vector<BYTE> metrics = PackTextMetrics(font.metrics);
        fonts.insert(fonts.end(), metrics.begin(), metrics.end());
        PutU32(fonts, static_cast<std::uint32_t>(font.shadowX));
        PutU32(fonts, static_cast<std::uint32_t>(font.shadowY));
        PutU32(fonts, static_cast<std::uint32_t>(font.margin));
        // No glyph count is written, so the reader has to know how many follow each font.
        for (const SkinGlyphSource& glyph : font.glyphs) {
            PutU16(fonts, glyph.advance);
            PutU16(fonts, static_cast<std::uint16_t>(glyph.offsetY));
            PutU16(fonts, static_cast<std::uint16_t>(glyph.offsetX));
            PutBlock(fonts, glyph.textMask);
            PutBlock(fonts, glyph.shadowMask);
        }
    }
    PutBlock(out, Deflate(fonts));
    PutU32(out, static_cast<std::uint32_t>(skin.captions.size()));
    for (const SkinCaptionSource& caption : skin.captions) {
        PutU32(out, caption.kind);
        PutU32(out, static_cast<std::uint32_t>(caption.offsetX));
        PutU32(out, static_cast<std::uint32_t>(caption.offsetY));
        PutBlock(out, caption.first);
        // Unlike a sprite's image index, the first picture is written for every kind; just the
        // second is conditional.
        if (caption.kind == 1 || caption.kind == 2)
            PutBlock(out, caption.second);
    }
    return out;
}
