// The shared blending tables and the pixel operations between DibImages.
#include <algorithm>
#include <cstring>

#include "purgix/DibImage.h"
#include "purgix/Geometry.h"

namespace {

struct Tables {
    RGBQUAD grey[256];
    // Indexed by the sum of three bytes, which is at most 765. Adding 1 before dividing rounds to
    // the nearest: a sum of 4 gives 1 and a sum of 5 gives 2.
    BYTE thirds[768];
    BYTE mul[256][256];
    BYTE screen[256][256];

    Tables() {
        for (int i = 0; i < 256; ++i)
            grey[i] = RGBQUAD{BYTE(i), BYTE(i), BYTE(i), 0};
        for (int s = 0; s < 768; ++s)
            thirds[s] = BYTE((s + 1) / 3);
        for (int a = 0; a < 256; ++a) {
            for (int b = 0; b < 256; ++b) {
                // The product of two bytes scaled back to a byte, with 128 added for rounding.
                // Multiplying by 255 gives the other factor back exactly, and 0 gives 0. Entries
                // never fall as b grows, so mul[255 - a][d] + mul[a][v] is at most (255 - a) + a =
                // 255. The blends rely on this when they cast the sum to BYTE.
                mul[a][b] = BYTE((a * b + 128) / 255);
                // Multiplies the inverted values and inverts the result, so 0 leaves the other
                // value as it is and 255 gives 255. For 128 and 128: 127 * 127 + 128 is 16257,
                // divided by 255 is 63, and 255 - 63 is 192.
                screen[a][b] = BYTE(255 - ((255 - a) * (255 - b) + 128) / 255);
            }
        }
    }
};

const Tables& SharedTables() {
    // Built on the first call, which C++ makes safe between threads, and constant afterwards. The
    // pointers handed out below stay good until the program ends.
    static const Tables tables;
    return tables;
}

// Keeps both a and 255 - a inside the tables: 300 becomes 255 and -5 becomes 0.
int Opacity(int a) {
    return std::clamp(a, 0, 255);
}

enum class Kind { Colour, Grey };

// Whatever is not 24-bit counts as grey, so this may be asked only after ClipBlit has checked that
// the image can be blended.
Kind KindOf(const DibImage& image) {
    return image.GetBitCount() == 24 ? Kind::Colour : Kind::Grey;
}

// Calls op(destination pixel, source pixel) for every pixel of the clipped
// rectangle, rows from the top.
template <class Op>
void ForEachPixel(DibImage& destination, int dx, int dy, const DibImage& source, int sx, int sy, int width,
                  int height, Op op) {
    const int dStep = KindOf(destination) == Kind::Colour ? 3 : 1;
    const int sStep = KindOf(source) == Kind::Colour ? 3 : 1;
    for (int row = 0; row < height; ++row) {
        // The address is asked for anew for each row, so padding at the end of a row and the order
        // of rows in memory don't matter here. Nothing is checked: the rectangle has to lie inside
        // both images already.
        BYTE* d = destination.PixelAddress(dx, dy + row);
        const BYTE* s = source.PixelAddress(sx, sy + row);
        for (int x = 0; x < width; ++x, d += dStep, s += sStep)
            op(d, s, x, row);
    }
}

// One clipped blit with opacity a, or with the opacity of each pixel taken
// from alphaOf(x, row) when given.
template <class AlphaOf>
void BlendPixels(DibImage& destination, int dx, int dy, const DibImage& source, int sx, int sy, int width,
                 int height, AlphaOf alphaOf) {
    const BYTE* thirds = SharedTables().thirds;
    const Kind dKind = KindOf(destination);
    const Kind sKind = KindOf(source);
    ForEachPixel(destination, dx, dy, source, sx, sy, width, height,
                 [&](BYTE* d, const BYTE* s, int x, int row) {
                     // The column and row count from the corner of the clipped rectangle, not of
                     // the image, so an alphaOf that reads a mask has to add its own origin.
                     const int a = alphaOf(x, row);
                     if (dKind == Kind::Colour && sKind == Kind::Colour) {
                         BlendPixel(d, s, a);
                     } else if (dKind == Kind::Grey && sKind == Kind::Colour) {
                         // Colour is brought to grey before it is blended. The three bytes are
                         // added as int, so the sum does not wrap before it indexes thirds.
                         d[0] = BlendByte(d[0], thirds[s[0] + s[1] + s[2]], a);
                     } else if (dKind == Kind::Colour) {
                         // A grey source turns the destination pixel grey.
                         d[0] = d[1] = d[2] = BlendByte(thirds[d[0] + d[1] + d[2]], s[0], a);
                     } else {
                         d[0] = BlendByte(d[0], s[0], a);
                     }
                 });
}

}  // namespace

const RGBQUAD* GreyPalette() {
    return SharedTables().grey;
}

// Returns a pointer to the first row, so callers write MulTable()[a][b].
const BYTE (*MulTable())[256] {
    return SharedTables().mul;
}

const BYTE (*ScreenTable())[256] {
    return SharedTables().screen;
}

// The plain mean of the channels, without weights: 10, 20 and 31 add up to 61, and 62 / 3 gives
// 20.
BYTE GreyOf(BYTE blue, BYTE green, BYTE red) {
    return SharedTables().thirds[red + green + blue];
}

// Mixes d and v by opacity: 0 keeps d and 255 gives v, both exactly. With d 100, v 200 and a 128,
// the parts are mul[127][100] = 50 and mul[128][200] = 100, which gives 150.
BYTE BlendByte(BYTE d, BYTE v, int a) {
    const auto& m = SharedTables().mul;
    a = Opacity(a);
    return BYTE(m[255 - a][d] + m[a][v]);
}

void BlendPixel(BYTE* d, const BYTE* v, int a) {
    const auto& m = SharedTables().mul;
    a = Opacity(a);
    for (int c = 0; c < 3; ++c)
        d[c] = BYTE(m[255 - a][d[c]] + m[a][v[c]]);
}

// Cuts the rectangle to both images and moves the two origins together, so that the same pixels
// stay paired. The arguments are changed only on success. With dx -3, sx 0 and width 10, a
// destination 5 wide and a source 10 wide, the result is dx 0, sx 3 and width 5.
bool ClipBlit(const DibImage& destination, int& dx, int& dy, const DibImage& source, int& sx, int& sy,
              int& width, int& height) {
    // 64-bit, so that far-off points and sizes cannot overflow.
    auto clip = [](std::int64_t& p, std::int64_t& q, std::int64_t& size, std::int64_t limit) {
        if (p < 0) {
            q -= p;
            size += p;
            p = 0;
        }
        size = std::min(size, limit - p);
    };
    std::int64_t x = dx, y = dy, u = sx, v = sy, w = width, h = height;
    const SIZE dSize = destination.GetSize();
    const SIZE sSize = source.GetSize();
    clip(x, u, w, dSize.cx);
    clip(y, v, h, dSize.cy);
    // Swaps the roles: a negative source origin now moves the destination. That can't push the
    // rectangle out of the destination again, since the size shrinks by the same amount as the
    // origin moves.
    clip(u, x, w, sSize.cx);
    clip(v, y, h, sSize.cy);
    // A rectangle wholly outside either image has ended with a size of zero or less by now.
    if (w <= 0 || h <= 0 || !destination.IsBlendable() || !source.IsBlendable())
        return false;
    dx = int(x), dy = int(y), sx = int(u), sy = int(v), width = int(w), height = int(h);
    return true;
}

bool BlitCopy(DibImage& destination, int dx, int dy, const DibImage& source, int sx, int sy, int width,
              int height) {
    if (!ClipBlit(destination, dx, dy, source, sx, sy, width, height))
        return false;
    const BYTE* thirds = SharedTables().thirds;
    const Kind dKind = KindOf(destination);
    const Kind sKind = KindOf(source);
    // Pixels of the same kind need no conversion, so whole rows are copied. With source and
    // destination in the same image, a row can overlap its source row, which memmove allows and
    // memcpy does not.
    if (dKind == sKind) {
        const std::size_t bytes = std::size_t(width) * (dKind == Kind::Colour ? 3 : 1);
        for (int row = 0; row < height; ++row)
            std::memmove(destination.PixelAddress(dx, dy + row), source.PixelAddress(sx, sy + row), bytes);
        return true;
    }
    ForEachPixel(destination, dx, dy, source, sx, sy, width, height, [&](BYTE* d, const BYTE* s, int, int) {
        if (dKind == Kind::Grey)
            d[0] = thirds[s[0] + s[1] + s[2]];
        else
            d[0] = d[1] = d[2] = s[0];
    });
    return true;
}

bool BlitCopyAll(DibImage& destination, int dx, int dy, const DibImage& source) {
    return BlitCopy(destination, dx, dy, source, 0, 0, source.GetWidth(), source.GetHeight());
}

bool BlitCopyFrom(DibImage& destination, int dx, int dy, const DibImage& source, int sx, int sy) {
    // The full source size is passed even when sx or sy is not 0; ClipBlit trims it. From sx 4 in
    // a source 10 wide, 6 columns remain.
    return BlitCopy(destination, dx, dy, source, sx, sy, source.GetWidth(), source.GetHeight());
}

bool BlitAlpha(DibImage& destination, int dx, int dy, const DibImage& source, int sx, int sy, int width,
               int height, int a) {
    a = Opacity(a);
    // Full opacity gives the same pixels as blending would, since mul[0][d] is 0 and mul[255][v]
    // is v, so the faster copy can stand in for it.
    if (a == 255)
        return BlitCopy(destination, dx, dy, source, sx, sy, width, height);
    if (!ClipBlit(destination, dx, dy, source, sx, sy, width, height))
        return false;
    BlendPixels(destination, dx, dy, source, sx, sy, width, height, [a](int, int) { return a; });
    return true;
}

bool BlitAlphaFrom(DibImage& destination, int dx, int dy, const DibImage& source, int sx, int sy, int a) {
    return BlitAlpha(destination, dx, dy, source, sx, sy, source.GetWidth(), source.GetHeight(), a);
}

// The sizes must be equal because the mask is read at the source's coordinates, which are clipped
// against the source alone.
bool MaskMatches(const DibImage* mask, const DibImage& source) {
    if (mask == nullptr || !mask->IsGrey())
        return false;
    const SIZE m = mask->GetSize();
    const SIZE s = source.GetSize();
    return m.cx == s.cx && m.cy == s.cy;
}

bool BlitAlphaMasked(DibImage& destination, int dx, int dy, const DibImage& source, int sx, int sy, int width,
                     int height, int a, const DibImage* mask) {
    a = Opacity(a);
    // A mask that is null, not grey or of another size is left out, and the blit runs with the
    // plain opacity instead of failing.
    if (!MaskMatches(mask, source))
        return BlitAlpha(destination, dx, dy, source, sx, sy, width, height, a);
    if (!ClipBlit(destination, dx, dy, source, sx, sy, width, height))
        return false;
    const auto& m = SharedTables().mul;
    BlendPixels(destination, dx, dy, source, sx, sy, width, height,
                [&](int x, int row) { return int(m[a][*mask->PixelAddress(sx + x, sy + row)]); });
    return true;
}

bool FillColourMasked(DibImage& destination, int dx, int dy, const DibImage& mask, int mx, int my, int width,
                      int height, COLORREF colour, int a) {
    // The mask takes the place of the source in the clipping, so its coordinates are trimmed along
    // with the destination's.
    if (!ClipBlit(destination, dx, dy, mask, mx, my, width, height))
        return false;
    if (destination.GetBitCount() != 24 || !mask.IsGrey())
        return false;
    a = Opacity(a);
    const auto& m = SharedTables().mul;
    // Pixels are stored blue first, while a COLORREF has red in its lowest byte, so the channels
    // are taken out in turned order.
    const BYTE bgr[3] = {GetBValue(colour), GetGValue(colour), GetRValue(colour)};
    ForEachPixel(destination, dx, dy, mask, mx, my, width, height,
                 [&](BYTE* d, const BYTE* s, int, int) { BlendPixel(d, bgr, m[a][s[0]]); });
    return true;
}

bool FillColourMaskedFrom(DibImage& destination, int dx, int dy, const DibImage& mask, int mx, int my,
                          COLORREF colour, int a) {
    return FillColourMasked(destination, dx, dy, mask, mx, my, mask.GetWidth(), mask.GetHeight(), colour, a);
}

bool BlitScreen(DibImage& destination, int dx, int dy, const DibImage& source, int sx, int sy, int width,
                int height) {
    if (!ClipBlit(destination, dx, dy, source, sx, sy, width, height))
        return false;
    if (!destination.IsGrey() || !source.IsGrey())
        return false;
    const auto& s = SharedTables().screen;
    // A black source pixel leaves the destination as it is and a white one makes it white; no
    // pixel gets darker.
    ForEachPixel(destination, dx, dy, source, sx, sy, width, height,
                 [&](BYTE* d, const BYTE* v, int, int) { d[0] = s[d[0]][v[0]]; });
    return true;
}

bool BlitScreenFrom(DibImage& destination, int dx, int dy, const DibImage& source, int sx, int sy) {
    return BlitScreen(destination, dx, dy, source, sx, sy, source.GetWidth(), source.GetHeight());
}

bool FillRectGrey(DibImage& image, const RECT& rect, int value, int a) {
    if (!image.IsGrey())
        return false;
    const RECT bounds = RECT{0, 0, image.GetWidth(), image.GetHeight()};
    const RECT r = IntersectRects(rect, bounds);
    // The right and bottom edges are exclusive. A rectangle that misses the image fills nothing
    // and returns false.
    if (r.right <= r.left || r.bottom <= r.top)
        return false;
    const BYTE v = BYTE(std::clamp(value, 0, 255));
    for (int y = r.top; y < r.bottom; ++y) {
        BYTE* p = image.PixelAddress(r.left, y);
        // The value was clamped once above, while the opacity is clamped inside BlendByte for each
        // pixel.
        for (int x = r.left; x < r.right; ++x, ++p)
            *p = BlendByte(*p, v, a);
    }
    return true;
}

bool FillRectGreyXYWH(DibImage& image, int x, int y, int width, int height, int value, int a) {
    return FillRectGrey(image, RectFromOriginAndSize(x, y, width, height), value, a);
}

bool CropDib(DibImage& image, const RECT& rect) {
    const int bits = image.GetBitCount();
    if (!image.HasPixels() || (bits != 8 && bits != 24))
        return false;
    const RECT bounds = RECT{0, 0, image.GetWidth(), image.GetHeight()};
    const RECT r = IntersectRects(rect, bounds);
    if (r.right <= r.left || r.bottom <= r.top)
        return false;
    // Cropping to the whole image succeeds without allocating or copying anything.
    if (r.left == 0 && r.top == 0 && r.right == bounds.right && r.bottom == bounds.bottom)
        return true;
    DibImage cropped;
    const SIZE size{r.right - r.left, r.bottom - r.top};
    // The crop is built in a separate image, so a failure here leaves the caller's image
    // unchanged.
    if (!cropped.CreateLike(image, &size))
        return false;
    // An 8-bit image that is not grey is copied row by row: the blits take
    // only grey and 24-bit images.
    const std::size_t bytes = std::size_t(size.cx) * (bits == 24 ? 3 : 1);
    for (int row = 0; row < size.cy; ++row)
        std::memcpy(cropped.PixelAddress(0, row), image.PixelAddress(r.left, r.top + row), bytes);
    // Comes last because the rows above are still read from image until the copying is done.
    image.TakeOver(cropped);
    return true;
}
