/*
 * Builds two fixed colour tables at start-up and converts colour arrays into GDI palettes. The
 * 256-entry table is computed at compile time and feeds both the copy function and the shared
 * palette. That palette is one object for the whole program: CreateAppPalette has to run before
 * GetAppPalette hands out anything with colours in it.
 */
#include "common/Palettes.h"

#include <algorithm>
#include <array>

namespace {

// Takes red, green, blue but fills the structure in its memory order, blue first, with the fourth
// byte zero.
constexpr RGBQUAD Quad(BYTE r, BYTE g, BYTE b) {
    return RGBQUAD{b, g, r, 0};
}

constexpr std::array<RGBQUAD, 8> kDarkSystemColors = {
    Quad(0, 0, 0),   Quad(128, 0, 0),   Quad(0, 128, 0),   Quad(128, 128, 0),
    Quad(0, 0, 128), Quad(128, 0, 128), Quad(0, 128, 128), Quad(128, 128, 128),
};

constexpr std::array<RGBQUAD, 8> kBrightSystemColors = {
    Quad(192, 192, 192), Quad(255, 0, 0),   Quad(0, 255, 0),   Quad(255, 255, 0),
    Quad(0, 0, 255),     Quad(255, 0, 255), Quad(0, 255, 255), Quad(255, 255, 255),
};

// The parts add up to exactly 256: 8 dark colours, 24 greys, 216 cube colours and 8 bright ones.
// Changing one part's size means adjusting another, or the index overruns the array or leaves
// black entries at the end.
constexpr std::array<RGBQUAD, 256> MakeDefaultPalette() {
    std::array<RGBQUAD, 256> p{};
    int n = 0;
    for (const RGBQUAD& q : kDarkSystemColors)
        p[n++] = q;
    for (int grey = 10; grey <= 240; grey += 10)
        p[n++] = Quad(grey, grey, grey);
    // The sixth level is 50, not 0: black is already among the system colours.
    constexpr BYTE levels[6] = {51, 102, 153, 204, 255, 50};
    // Blue varies fastest, so a cube colour sits at 32 + 36 * r + 6 * g + b, counting positions in
    // levels: 255, 51, 51 is at 32 + 144 = 176.
    for (BYTE r : levels)
        for (BYTE g : levels)
            for (BYTE b : levels)
                p[n++] = Quad(r, g, b);
    for (const RGBQUAD& q : kBrightSystemColors)
        p[n++] = q;
    return p;
}

constexpr std::array<RGBQUAD, 256> kDefaultPalette = MakeDefaultPalette();

std::array<RGBQUAD, 16> MakeDefault16Palette() {
    std::array<RGBQUAD, 16> p{};
    std::copy(kDarkSystemColors.begin(), kDarkSystemColors.end(), p.begin());
    std::copy(kBrightSystemColors.begin(), kBrightSystemColors.end(), p.begin() + 8);
    return p;
}

const std::array<RGBQUAD, 16> kDefault16Palette = MakeDefault16Palette();

CPalette g_appPalette;

}  // namespace

void CopyDefaultPalette(RGBQUAD* destination) {
    std::copy(kDefaultPalette.begin(), kDefaultPalette.end(), destination);
}

void CopyDefault16Palette(RGBQUAD* destination) {
    std::copy(kDefault16Palette.begin(), kDefault16Palette.end(), destination);
}

// A chosen index outside 0..count-1 turns every entry black.
void MarkPaletteEntry(RGBQUAD* entries, int count, int chosen) {
    for (int i = 0; i < count; ++i) {
        const BYTE v = i == chosen ? 255 : 0;
        entries[i].rgbBlue = v;
        entries[i].rgbGreen = v;
        entries[i].rgbRed = v;
    }
}

bool CreatePaletteFromRgbQuads(CPalette& palette, const RGBQUAD* entries, int count) {
    LOGPALETTE description;
    description.palVersion = 0x300;
    for (int i = 0; i < count; ++i) {
        // Palette entries run red, green, blue, flags, unlike RGBQUAD, so the fields are copied by
        // name.
        description.palPalEntry.push_back({entries[i].rgbRed, entries[i].rgbGreen, entries[i].rgbBlue, 0});
    }
    return palette.Attach(CreatePalette(description));
}

bool CreateAppPalette() {
    return CreatePaletteFromRgbQuads(g_appPalette, kDefaultPalette.data(),
                                     static_cast<int>(kDefaultPalette.size()));
}

CPalette& GetAppPalette() {
    return g_appPalette;
}
