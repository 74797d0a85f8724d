/*
 * Gives the tests repeatable input and output that is easy to compare. Images are filled pixel by
 * pixel from a callback, colours pass between plain triples and RGBQUAD entries, and finished
 * images and palettes are read back into vectors. Nothing here keeps state except the number
 * generator, which the caller seeds.
 */
#pragma once
// Images, palettes and palette files for the quantizer tests.

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "image/Image.h"
#include "platform/Win32Types.h"

namespace qtest {

struct Rgb {
    int r, g, b;
    bool operator==(const Rgb&) const = default;
};

inline Rgb Of(const RGBQUAD& q) {
    return {q.rgbRed, q.rgbGreen, q.rgbBlue};
}

inline Rgb PixelOf(const C_Image& image, int x, int y) {
    const COLORREF c = image.GetPixelColor(x, y);
    return {GetRValue(c), GetGValue(c), GetBValue(c)};
}

// A 24-bit image; rows from the top.
inline void Make24(C_Image& image, int w, int h, const std::function<Rgb(int, int)>& colour) {
    image.Create(w, h, true, nullptr, 0);
    for (int y = 0; y < h; ++y) {
        // The address is asked for again on each row, so the loop does not depend on row padding
        // or on the direction in which rows are stored.
        BYTE* p = image.GetPixelAddress(0, y);
        for (int x = 0; x < w; ++x, p += 3) {
            const Rgb c = colour(x, y);
            // Pixels are stored blue, green, red. The casts keep the low 8 bits, so the callback
            // should return 0..255.
            p[0] = static_cast<BYTE>(c.b);
            p[1] = static_cast<BYTE>(c.g);
            p[2] = static_cast<BYTE>(c.r);
        }
    }
}

// RGBQUAD starts with blue, hence the reversed order; the fourth byte is 0.
inline std::vector<RGBQUAD> Quads(const std::vector<Rgb>& colours) {
    std::vector<RGBQUAD> quads;
    for (const Rgb& c : colours)
        quads.push_back({BYTE(c.b), BYTE(c.g), BYTE(c.r), 0});
    return quads;
}

// An 8-bit image with the given colours as palette.
inline void Make8(C_Image& image, int w, int h, const std::vector<Rgb>& palette,
                  const std::function<int(int, int)>& index) {
    const std::vector<RGBQUAD> quads = Quads(palette);
    image.Create(w, h, false, quads.data(), static_cast<int>(quads.size()));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            *image.GetPixelAddress(x, y) = static_cast<BYTE>(index(x, y));
}

// Smooth colour fields with some texture, like a photograph.
inline Rgb PhotoLike(int x, int y) {
    // The masks wrap instead of clamping, so a field jumps back to 0 after 255. At (10, 20) red is
    // 26 + 6 = 32, green 83 + 26 = 109 and blue 100 + 14 = 114.
    const int r = (x * 255 / 97 + ((x * y) >> 5)) & 0xFF;
    const int g = (y * 255 / 61 + ((x + y) * 3 & 31)) & 0xFF;
    const int b = ((x + 2 * y) * 2 + ((x ^ y) & 15)) & 0xFF;
    return {r, g, b};
}

// A small generator with a fixed sequence on every machine.
struct Lcg {
    std::uint32_t state;
    int Next(int below) {
        // Unsigned arithmetic wraps at 32 bits by definition, which makes the sequence the same
        // everywhere.
        state = state * 1664525u + 1013904223u;
        // The low 8 bits are dropped because they repeat after short periods in such a generator.
        // The result is 0..below-1; below must be positive.
        return static_cast<int>((state >> 8) % static_cast<std::uint32_t>(below));
    }
};

inline void WritePaletteFile(const std::filesystem::path& path, const std::string& text) {
    // Binary mode keeps "\r\n" as written, and the temporary stream closes the file at the end of
    // the statement.
    std::ofstream(path, std::ios::binary) << text;
}

inline std::string PaletteText(const std::vector<Rgb>& colours) {
    // The count comes first, then one colour per line: red and blue give "2", "255 0 0" and "0 0
    // 255".
    std::string text = std::to_string(colours.size()) + "\r\n";
    for (const Rgb& c : colours)
        text += std::to_string(c.r) + " " + std::to_string(c.g) + " " + std::to_string(c.b) + "\r\n";
    return text;
}

inline std::vector<int> Indices(const C_Image& image) {
    int w, h;
    image.GetSize(w, h);
    // Row by row from the top, so pixel (x, y) is at y * w + x. One byte is read per pixel, which
    // fits 8-bit images.
    std::vector<int> out;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            out.push_back(*image.GetPixelAddress(x, y));
    return out;
}

inline std::vector<Rgb> PaletteOf(const RGBQUAD* entries, int count) {
    std::vector<Rgb> out;
    for (int i = 0; i < count; ++i)
        out.push_back(Of(entries[i]));
    return out;
}

}  // namespace qtest
