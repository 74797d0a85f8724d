// Bitmap fonts: text layout over pre-rendered glyphs, and the text items the
// wizard makes from them.

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

#include "purgix/DibImage.h"
#include "purgix/SkinElements.h"
#include "purgix/SkinResource.h"

namespace {

constexpr int kFirstGlyph = 33;  // '!'
constexpr int kLastGlyph = 126;  // '~'

// Walks the text as the pen moves from (x, y), calling draw(glyph, gx, gy)
// for each drawn character; gives the widest line's advance and the number
// of lines.
template <class DrawGlyph>
void Layout(const BitmapFont& font, int x, int y, const char* text, bool trim, DrawGlyph draw, int& widest,
            int& lines) {
    // Both size and drawing come from this one walk, so a change to the pen rules here keeps
    // Measure and the draw methods in step.
    const FontTextMetrics& tm = font.metrics;
    // A space or a tab moves the pen by a little under two thirds of the average width, in whole
    // pixels: an average of 7 gives 13 / 3 = 4.
    const int blank = (2 * tm.tmAveCharWidth - 1) / 3;
    int penX = x;
    // Trimming lifts the first line by the internal leading, and later lines follow because penY
    // only grows from here. Measure takes the same amount off the height.
    int penY = trim ? y - tm.tmInternalLeading : y;
    widest = 0;
    lines = 1;
    for (const char* p = text != nullptr ? text : ""; *p != '\0'; ++p) {
        // Glyph gives null for bytes outside '!' to '~', so a '\r' or an accented letter draws
        // nothing and does not move the pen.
        const int c = static_cast<unsigned char>(*p);
        if (c == ' ' || c == '\t') {
            penX += blank;
        } else if (c == '\n') {
            // The width must be taken before the pen goes back to x. The last line has no '\n' and
            // is counted after the loop.
            widest = std::max(widest, penX - x);
            penX = x;
            penY += tm.tmHeight;
            ++lines;
        } else if (const BitmapGlyph* glyph = font.Glyph(c)) {
            // The glyph's offsets shift only the picture; the pen moves by the advance alone.
            draw(*glyph, penX + glyph->offsetX, penY + glyph->offsetY);
            penX += glyph->advance;
        }
    }
    widest = std::max(widest, penX - x);
}

// A new mask starts blank.
void ClearPixels(DibImage& image) {
    std::memset(image.GetBits(), 0,
                std::size_t(DibImage::ImageBytes(image.GetBitCount(), image.GetWidth(), image.GetHeight())));
}

}  // namespace

BitmapFont::BitmapFont() = default;
BitmapFont::~BitmapFont() = default;

const BitmapGlyph* BitmapFont::Glyph(int character) const {
    if (character < kFirstGlyph || character > kLastGlyph)
        return nullptr;
    // '!' is entry 0, 'A' (65) is entry 32 and '~' is entry 93.
    return &glyphs[character - kFirstGlyph];
}

SIZE BitmapFont::Measure(const char* text, bool trim) const {
    int widest = 0;
    int lines = 0;
    // Lays the text out with a draw call that does nothing, just for the width and line count.
    Layout(
        *this, 0, 0, text, trim, [](const BitmapGlyph&, int, int) {}, widest, lines);
    SIZE size{};
    // The shadow widens the box by its distance in either direction, and the margin counts on both
    // sides. Two lines of height 16 with shadowY 1 and margin 2 come to 16 + 16 + 1 + 4 = 37 high.
    // Null or empty text still counts as one line.
    size.cx = widest + std::abs(shadowX) + 2 * margin;
    size.cy = (lines - 1) * metrics.tmHeight + metrics.tmHeight + std::abs(shadowY) + 2 * margin;
    if (trim)
        size.cy -= metrics.tmInternalLeading;
    return size;
}

void BitmapFont::DrawText(DibImage& mask, int x, int y, const char* text, bool shadowPass, bool trim) const {
    int widest = 0;
    int lines = 0;
    Layout(
        *this, x, y, text, trim,
        [&](const BitmapGlyph& glyph, int gx, int gy) {
            // A glyph without masks is skipped here, but Layout still moves the pen past it.
            if (!glyph.masks)
                return;
            const DibImage* source = shadowPass ? glyph.masks->second : glyph.masks->first;
            if (source != nullptr)
                BlitScreenFrom(mask, gx, gy, *source, 0, 0);
        },
        widest, lines);
}

void BitmapFont::DrawShadowedText(DibImage& target, int x, int y, const char* text, COLORREF shadow,
                                  COLORREF colour, bool trim) const {
    int widest = 0;
    int lines = 0;
    // The whole shadow goes down before any of the text, so the shadow of one letter cannot cover
    // the face of the letter beside it.
    for (const bool shadowPass : {true, false}) {
        const int px = shadowPass ? x + shadowX : x;
        const int py = shadowPass ? y + shadowY : y;
        Layout(
            *this, px, py, text, trim,
            [&](const BitmapGlyph& glyph, int gx, int gy) {
                if (!glyph.masks)
                    return;
                const DibImage* source = shadowPass ? glyph.masks->second : glyph.masks->first;
                if (source != nullptr)
                    FillColourMaskedFrom(target, gx, gy, *source, 0, 0, shadowPass ? shadow : colour, 255);
            },
            widest, lines);
    }
}

int MakeTextItem(SkinSpriteList& list, const BitmapFont& font, const char* text, bool trim, bool crop) {
    const SIZE size = font.Measure(text, trim);
    if (size.cx <= 0 || size.cy <= 0)
        return -1;
    std::unique_ptr<DibImage> textMask = NewDibImage();
    std::unique_ptr<DibImage> shadowMask = NewDibImage();
    if (!textMask || !shadowMask || !textMask->CreateGrey(size.cx, size.cy) ||
        !shadowMask->CreateGrey(size.cx, size.cy))
        return -1;
    ClearPixels(*textMask);
    ClearPixels(*shadowMask);
    // Both masks have the full measured size and the shadow is placed inside its own, so the two
    // line up at the same origin and the sprite needs no offset.
    font.DrawText(*shadowMask, font.shadowX, font.shadowY, text, true, trim);
    font.DrawText(*textMask, 0, 0, text, false, trim);
    if (crop) {
        DibImage both;
        if (!both.CreateGrey(size.cx, size.cy))
            return -1;
        ClearPixels(both);
        BlitScreenFrom(both, 0, 0, *textMask, 0, 0);
        BlitScreenFrom(both, 0, 0, *shadowMask, 0, 0);
        // The bounds come from both masks together. Cutting each to its own bounds would lose the
        // distance between text and shadow.
        const RECT bounds = both.NonZeroBounds();
        // Text of blanks alone has no pixels and so empty bounds; the masks then keep their full
        // size.
        if (bounds.right > bounds.left && bounds.bottom > bounds.top &&
            (!CropDib(*textMask, bounds) || !CropDib(*shadowMask, bounds)))
            return -1;
    }
    std::unique_ptr<SkinSprite> sprite(new (std::nothrow) SkinSprite);
    if (!sprite)
        return -1;
    sprite->Init(SkinSprite::kTwoMasks, textMask.get(), shadowMask.get(), 0, 0, true);
    // The sprite owns both masks from Init on, so the local pointers must let go or the masks
    // would be deleted twice.
    textMask.release();
    shadowMask.release();
    return list.Append(sprite);
}
