#pragma once
// The drawable kinds of Purgix's skin: sprites over skin images and bitmap
// fonts. Declared here for the arrays that hold them; the skin reader builds
// them.

#include <memory>

#include "platform/Win32Types.h"

class DibImage;

// A picture, two masks, or a picture with a mask, drawn at a point.
class SkinSprite {
public:
    enum Kind { kImage = 0, kTwoMasks = 1, kImageWithMask = 2, kNone = 3 };

    SkinSprite();
    ~SkinSprite();  // frees its images when it owns them
    SkinSprite(const SkinSprite&) = delete;
    SkinSprite& operator=(const SkinSprite&) = delete;

    // Sets kind, images, offset and ownership and works out the bounds: for
    // kinds 1 and 2 the union of both images at (0, 0) (without a second
    // image, of the first at (0, 0) and its size at the offset); for other
    // kinds the first image's size.
    void Init(int kind, DibImage* first, DibImage* second, int offsetX, int offsetY, bool ownsImages);

    // Kind 0 copies the image (opacity 255) or blends it; kind 1 draws the
    // second image as a mask in colour1 at (x, y) + the given offset (the
    // sprite's own when (0, 0) is given), then the first as a mask in colour2
    // at (x, y); kind 2 draws the first image through the second as its alpha
    // mask. Other kinds draw nothing.
    void Draw(DibImage& target, int x, int y, COLORREF colour1, COLORREF colour2, int opacity,
              int offsetX = 0, int offsetY = 0) const;

    int kind = kNone;
    DibImage* first = nullptr;   // owned when ownsImages
    DibImage* second = nullptr;  // owned when ownsImages
    int offsetX = 0;
    int offsetY = 0;
    bool ownsImages = false;
    int width = 0;
    int height = 0;
    int left = 0;
    int top = 0;
};

// One character of a bitmap font, '!' to '~'.
struct BitmapGlyph {
    int advance = 0;
    int offsetX = 0;
    int offsetY = 0;
    std::unique_ptr<SkinSprite> masks;  // kind 1: text mask and shadow mask
};

// Text metrics of the font the glyphs were rendered from (the 56-byte record).
struct FontTextMetrics {
    LONG tmHeight, tmAscent, tmDescent, tmInternalLeading, tmExternalLeading, tmAveCharWidth, tmMaxCharWidth,
        tmWeight, tmOverhang, tmDigitizedAspectX, tmDigitizedAspectY;
    BYTE tmFirstChar, tmLastChar, tmDefaultChar, tmBreakChar, tmItalic, tmUnderlined, tmStruckOut,
        tmPitchAndFamily, tmCharSet;
};

// A pre-rendered font: its metrics, shadow offset, margin and 94 glyphs.
class BitmapFont {
public:
    BitmapFont();
    ~BitmapFont();  // destroys the glyphs
    BitmapFont(const BitmapFont&) = delete;
    BitmapFont& operator=(const BitmapFont&) = delete;

    // The glyph of characters 33..126, else null.
    const BitmapGlyph* Glyph(int character) const;
    SIZE Measure(const char* text, bool trim) const;
    void DrawText(DibImage& mask, int x, int y, const char* text, bool shadowPass, bool trim) const;
    void DrawShadowedText(DibImage& target, int x, int y, const char* text, COLORREF shadow, COLORREF colour,
                          bool trim) const;

    FontTextMetrics metrics{};
    int shadowX = 0;
    int shadowY = 0;
    int margin = 0;
    BitmapGlyph glyphs[94];
};
