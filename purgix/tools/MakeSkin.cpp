// Writes the skin that Purgix carries as RC_DATA 118: our background picture
// (coded as JPEG), the segments of the bars, the progress bar's frame and the
// window's edges, the close glyph, two bitmap fonts rendered from DejaVu Sans
// Bold and DejaVu Sans, and the four caption pictures rendered in the bold
// font. The skin is read back before it replaces the old file, so the build
// never ships one the uninstaller would refuse.
//   qv_make_skin <output file> <DejaVuSans-Bold.ttf> <DejaVuSans.ttf>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "browser/exif/MemBuffer.h"
#include "platform/AtomicFile.h"
#include "purgix/SkinResource.h"
#include "purgix/tools/JpegPicture.h"
#include "purgix/tools/SkinWriter.h"

namespace {

constexpr int kMargin = 1;
constexpr int kShadowOffset = 1;
// Pixel sizes giving line heights of 18 (bold) and 17 (regular).
constexpr int kBoldPixels = 15;
constexpr int kRegularPixels = 14;
constexpr LONG kBoldHeight = 18;
constexpr LONG kRegularHeight = 17;

// The caption pictures and their sizes, which the wizard's layout expects.
struct Caption {
    const char* text;
    int width;
    int height;
};
constexpr Caption kCaptions[] = {
    {"Talvorin Uninstall", 146, 18}, {"Next", 36, 18}, {"Cancel", 52, 18}, {"Close", 44, 18}};

struct Rgb {
    double r, g, b;
};

Rgb Mix(Rgb a, Rgb b, double t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

// A 24-bit picture, rows from the top, blue, green, red.
struct Picture {
    int width;
    int height;
    std::vector<BYTE> pixels;
    Picture(int w, int h) : width(w), height(h), pixels(std::size_t(w) * h * 3) {}
    void Set(int x, int y, Rgb c) {
        BYTE* p = &pixels[(std::size_t(y) * width + x) * 3];
        p[0] = BYTE(std::clamp(std::lround(c.b), 0L, 255L));
        p[1] = BYTE(std::clamp(std::lround(c.g), 0L, 255L));
        p[2] = BYTE(std::clamp(std::lround(c.r), 0L, 255L));
    }
    std::vector<BYTE> Packed() const { return PackDib(width, height, 24, pixels.data()); }
};

// A soft sky of diagonal light with a few pale discs; the wizard lays it over
// white at a quarter opacity.
std::vector<BYTE> Background() {
    Picture picture(320, 240);
    const Rgb corner{40, 84, 150}, far{150, 196, 226};
    struct Disc {
        double x, y, r;
    };
    const Disc discs[] = {{250, 60, 70}, {80, 190, 90}, {190, 170, 40}, {40, 40, 30}};
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            Rgb c = Mix(corner, far, (x / 320.0 + y / 240.0) / 2);
            for (const Disc& d : discs) {
                const double distance = std::hypot(x + 0.5 - d.x, y + 0.5 - d.y);
                const double light = std::clamp((d.r - distance) / d.r, 0.0, 1.0);
                c = Mix(c, Rgb{235, 245, 255}, 0.45 * light * light);
            }
            picture.Set(x, y, c);
        }
    }
    return EncodeBgrJpeg(picture.width, picture.height, picture.pixels.data(), 90);
}

// A three-segment piece over a vertical gradient: the outer column of each
// end segment is the border and the next one a highlight.
void ThreeSegment(std::vector<SkinImageSource>& images, int leftWidth, int rightWidth, int height, Rgb top,
                  Rgb bottom, Rgb border) {
    const auto fill = [&](int width, bool leftEnd, bool rightEnd) {
        Picture picture(width, height);
        for (int y = 0; y < height; ++y) {
            const Rgb row = y == 0            ? Mix(top, Rgb{255, 255, 255}, 0.6)
                            : y == height - 1 ? border
                                              : Mix(top, bottom, double(y) / (height - 1));
            for (int x = 0; x < width; ++x) {
                Rgb c = row;
                if ((leftEnd && x == 0) || (rightEnd && x == width - 1))
                    c = border;
                else if ((leftEnd && x == 1) || (rightEnd && x == width - 2))
                    c = Mix(row, Rgb{255, 255, 255}, 0.35);
                picture.Set(x, y, c);
            }
        }
        images.push_back({0, picture.Packed()});
    };
    fill(leftWidth, true, false);
    fill(1, false, false);
    fill(rightWidth, false, true);
}

// The progress bar's frame, 30 high: a border, two bevel rows and columns,
// and a dark inside from row and column 3.
void ProgressFrame(std::vector<SkinImageSource>& images) {
    const Rgb border{70, 84, 110}, light{150, 165, 190}, shade{110, 124, 150}, inside{36, 44, 64};
    const auto ring = [&](int d) { return d == 0 ? border : d == 1 ? light : d == 2 ? shade : inside; };
    const auto make = [&](int width, int edge) {  // edge: -1 left end, 0 middle, 1 right end
        Picture picture(width, 30);
        for (int y = 0; y < 30; ++y) {
            for (int x = 0; x < width; ++x) {
                int d = std::min(y, 29 - y);
                if (edge < 0)
                    d = std::min(d, x);
                if (edge > 0)
                    d = std::min(d, width - 1 - x);
                picture.Set(x, y, ring(d));
            }
        }
        images.push_back({0, picture.Packed()});
    };
    make(4, -1);
    make(1, 0);
    make(4, 1);
}

// The window's side and bottom edges.
void Edges(std::vector<SkinImageSource>& images) {
    const Rgb columns[4] = {{90, 108, 140}, {200, 212, 232}, {168, 186, 216}, {120, 138, 170}};
    for (int side = 0; side < 3; ++side) {
        if (side == 1) {
            Picture bottom(1, 2);
            bottom.Set(0, 0, columns[3]);
            bottom.Set(0, 1, columns[0]);
            images.push_back({0, bottom.Packed()});
            continue;
        }
        Picture picture(4, 164);
        for (int y = 0; y < 164; ++y)
            for (int x = 0; x < 4; ++x)
                picture.Set(x, y, columns[side == 0 ? x : 3 - x]);
        images.push_back({0, picture.Packed()});
    }
}

// The close glyph's text mask (a cross in the top-left 9 x 10) and its shadow
// mask (the same cross one pixel down and right), both 10 x 11.
void CloseGlyph(std::vector<SkinImageSource>& images) {
    for (int shift = 0; shift < 2; ++shift) {
        std::vector<BYTE> mask(10 * 11, 0);
        for (int y = 0; y < 11; ++y) {
            for (int x = 0; x < 10; ++x) {
                const double px = x + 0.5 - shift, py = y + 0.5 - shift;
                if (px < 0.5 || px > 8.5 || py < 0.5 || py > 9.5)
                    continue;
                const double d1 = std::abs(px - (py - 0.5)) / std::sqrt(2.0);
                const double d2 = std::abs(px + (py - 0.5) - 9) / std::sqrt(2.0);
                mask[std::size_t(y) * 10 + x] =
                    BYTE(std::lround(255 * std::clamp(1.3 - std::min(d1, d2), 0.0, 1.0)));
            }
        }
        images.push_back({0, PackDib(10, 11, 8, mask.data())});
    }
}

bool RenderFont(FT_Library library, const char* file, int pixels, LONG weight, LONG wantHeight,
                SkinFontSource& font) {
    FT_Face face = nullptr;
    if (FT_New_Face(library, file, 0, &face) != 0)
        return false;
    bool ok = FT_Set_Pixel_Sizes(face, 0, FT_UInt(pixels)) == 0;
    const FT_Size_Metrics& size = face->size->metrics;
    const auto os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    FontTextMetrics& tm = font.metrics;
    tm.tmAscent = LONG((size.ascender + 63) >> 6);
    tm.tmDescent = LONG((-size.descender + 63) >> 6);
    tm.tmHeight = tm.tmAscent + tm.tmDescent;
    tm.tmInternalLeading = tm.tmHeight - pixels;
    tm.tmExternalLeading = std::max(0L, long(size.height >> 6) - long(tm.tmHeight));
    tm.tmAveCharWidth = os2 != nullptr
                            ? LONG(std::lround(double(os2->xAvgCharWidth) * pixels / face->units_per_EM))
                            : LONG(size.x_ppem / 2);
    tm.tmMaxCharWidth = LONG((size.max_advance + 63) >> 6);
    tm.tmWeight = weight;
    tm.tmDigitizedAspectX = 96;
    tm.tmDigitizedAspectY = 96;
    tm.tmFirstChar = 32;
    tm.tmLastChar = 255;
    tm.tmDefaultChar = 31;
    tm.tmBreakChar = 32;
    tm.tmPitchAndFamily = 0x27;  // variable pitch, outline, TrueType, sans serif
    tm.tmCharSet = 0;
    font.shadowX = kShadowOffset;
    font.shadowY = kShadowOffset;
    font.margin = kMargin;
    ok = ok && (wantHeight == 0 || tm.tmHeight == wantHeight);
    for (int c = 33; ok && c <= 126; ++c) {
        if (FT_Load_Char(face, FT_ULong(c), FT_LOAD_RENDER) != 0 ||
            face->glyph->bitmap.pixel_mode != FT_PIXEL_MODE_GRAY) {
            ok = false;
            break;
        }
        const FT_GlyphSlot slot = face->glyph;
        const int width = std::max(1, int(slot->bitmap.width));
        const int height = std::max(1, int(slot->bitmap.rows));
        std::vector<BYTE> rows(std::size_t(width) * height, 0);
        for (unsigned y = 0; y < slot->bitmap.rows; ++y)
            for (unsigned x = 0; x < slot->bitmap.width; ++x)
                rows[std::size_t(y) * width + x] =
                    slot->bitmap.buffer[std::ptrdiff_t(y) * slot->bitmap.pitch + x];
        SkinGlyphSource glyph;
        glyph.advance = std::uint16_t((slot->advance.x + 32) >> 6);
        glyph.offsetX = std::int16_t(slot->bitmap_left + kMargin);
        glyph.offsetY = std::int16_t(tm.tmAscent - slot->bitmap_top + kMargin);
        glyph.textMask = PackDib(width, height, 8, rows.data());
        glyph.shadowMask = glyph.textMask;
        font.glyphs.push_back(std::move(glyph));
    }
    FT_Done_Face(face);
    return ok;
}

bool ReadBack(const std::vector<BYTE>& bytes, SkinImageList& images, SkinSpriteList& sprites,
              BitmapFontList& fonts, SkinSpriteList& captions) {
    MemBuffer buffer(1000);
    std::uint32_t position = 0;
    return buffer.Append(std::uint32_t(bytes.size()), bytes.data()) == 0 &&
           SkinResource::Read(buffer, position, images, sprites, fonts, captions) && position == bytes.size();
}

// Copies a mask into a blank 8-bit picture of the given size at (x, y).
std::vector<BYTE> Placed(const DibImage& mask, int width, int height, int x, int y) {
    std::vector<BYTE> rows(std::size_t(width) * height, 0);
    for (int row = 0; row < mask.GetHeight(); ++row)
        std::memcpy(&rows[std::size_t(row + y) * width + x], mask.PixelAddress(0, row),
                    std::size_t(mask.GetWidth()));
    return PackDib(width, height, 8, rows.data());
}

bool RenderCaption(const char* boldFile, const Caption& caption, SkinCaptionSource& picture) {
    for (int pixels = kBoldPixels; pixels >= 8; --pixels) {
        FT_Library library = nullptr;
        if (FT_Init_FreeType(&library) != 0)
            return false;
        SkinSource source;
        source.fonts.resize(1);
        const bool rendered = RenderFont(library, boldFile, pixels, 700, 0, source.fonts[0]);
        FT_Done_FreeType(library);
        SkinImageList images;
        SkinSpriteList sprites;
        BitmapFontList fonts;
        SkinSpriteList captions;
        if (!rendered || !ReadBack(WriteSkin(source), images, sprites, fonts, captions))
            return false;
        SkinSpriteList items;
        const int index = MakeTextItem(items, *fonts[0], caption.text, true, false);
        if (index < 0)
            return false;
        const DibImage& text = *items[index]->first;
        if (text.GetWidth() > caption.width || text.GetHeight() > caption.height)
            continue;
        const int x = (caption.width - text.GetWidth()) / 2;
        const int y = (caption.height - text.GetHeight()) / 2;
        picture = {1, 0, 0, Placed(text, caption.width, caption.height, x, y),
                   Placed(*items[index]->second, caption.width, caption.height, x, y)};
        return true;
    }
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: qv_make_skin <output file> <bold font> <regular font>\n");
        return 2;
    }
    SkinSource skin;
    skin.images.push_back({1, Background()});
    const Rgb border{90, 108, 140};
    ThreeSegment(skin.images, 5, 5, 24, {226, 234, 246}, {168, 186, 216}, border);  // bar
    ThreeSegment(skin.images, 5, 5, 24, {240, 245, 253}, {194, 210, 234}, border);  // bar under the mouse
    ThreeSegment(skin.images, 3, 4, 24, {255, 242, 196}, {244, 198, 108}, {200, 150, 60});  // hot button
    ProgressFrame(skin.images);
    Edges(skin.images);
    CloseGlyph(skin.images);
    for (std::int32_t i = 0; i < 16; ++i)
        skin.sprites.push_back({0, i, -1});
    skin.sprites.push_back({1, 16, 17});

    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0) {
        std::fprintf(stderr, "qv_make_skin: no FreeType\n");
        return 1;
    }
    skin.fonts.resize(2);
    const bool rendered = RenderFont(library, argv[2], kBoldPixels, 700, kBoldHeight, skin.fonts[0]) &&
                          RenderFont(library, argv[3], kRegularPixels, 400, kRegularHeight, skin.fonts[1]);
    FT_Done_FreeType(library);
    if (!rendered) {
        std::fprintf(stderr, "qv_make_skin: cannot render the fonts\n");
        return 1;
    }

    // The captions are text items of the bold font, as the wizard makes its
    // own, at the largest size that fits, centred in a picture of their size.
    for (const Caption& caption : kCaptions) {
        SkinCaptionSource picture;
        if (!RenderCaption(argv[2], caption, picture)) {
            std::fprintf(stderr, "qv_make_skin: cannot render \"%s\"\n", caption.text);
            return 1;
        }
        skin.captions.push_back(std::move(picture));
    }

    SkinImageList images;
    SkinSpriteList sprites;
    BitmapFontList fonts;
    SkinSpriteList captions;
    const std::vector<BYTE> bytes = WriteSkin(skin);
    if (!ReadBack(bytes, images, sprites, fonts, captions)) {
        std::fprintf(stderr, "qv_make_skin: the skin does not read back\n");
        return 1;
    }
    if (!WriteWholeFile(argv[1], std::string(bytes.begin(), bytes.end()))) {
        std::fprintf(stderr, "qv_make_skin: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
