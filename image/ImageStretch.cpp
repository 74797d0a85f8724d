// The smooth stretched copy: linear interpolation along an axis that grows,
// box averaging along one that shrinks, in integers so that the result does
// not depend on the floating-point unit.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "common/Sizes.h"
#include "image/Image.h"
#include "image/StretchTaps.h"

namespace {

// Cap on either destination side: StretchRectFrom hands it to ShrinkToFit, and StretchShrinkHeight
// refuses anything larger.
constexpr int kMaxStretchSide = 32000;

// Reads source pixels as three channels (blue, green, red): 24-bit bytes,
// a grey byte thrice, or a palette colour.
struct SourceReader {
    // Held by reference, and table is a bare pointer taken from the source, so a reader must not
    // outlive the image; the stretch methods keep it as a local.
    const C_Image& image;
    bool is24;
    bool grey;
    const RGBQUAD* table;

    explicit SourceReader(const C_Image& source)
        : image(source), is24(source.Is24Bit()), grey(source.HasGreyPalette()), table(source.GetPalette()) {}

    // Fills all three channels whatever the pixel format, so the blending loops need no cases of
    // their own. Coordinates are not checked here: callers keep them inside the image through
    // RectInside or their own clipping.
    void Get(int x, int y, int out[3]) const {
        const BYTE* p = image.GetPixelAddress(x, y);
        if (is24) {
            out[0] = p[0];
            out[1] = p[1];
            out[2] = p[2];
        } else if (grey) {
            out[0] = out[1] = out[2] = p[0];
        } else {
            const RGBQUAD& c = table[p[0]];
            out[0] = c.rgbBlue;
            out[1] = c.rgbGreen;
            out[2] = c.rgbRed;
        }
    }
};

// Each value must already lie in 0..255, because the casts keep just the low byte; the weighted
// means passed in cannot leave that range. An 8-bit destination takes value[0] alone.
void Put(C_Image& destination, int x, int y, const std::int64_t value[3]) {
    BYTE* p = destination.GetPixelAddress(x, y);
    p[0] = static_cast<BYTE>(value[0]);
    if (destination.Is24Bit()) {
        p[1] = static_cast<BYTE>(value[1]);
        p[2] = static_cast<BYTE>(value[2]);
    }
}

bool RectInside(const C_Image& image, int x, int y, int w, int h) {
    int width = 0, height = 0;
    image.GetSize(width, height);
    // Comparing w with width - x avoids the overflow that x + w could suffer for a huge w. The
    // test x >= 0 comes first, so the subtraction cannot overflow either.
    return image.IsValid() && x >= 0 && y >= 0 && w >= 1 && h >= 1 && w <= width - x && h <= height - y;
}

// A linear position with a 6-bit fraction: (i x src x 64 / dst - 32) / 64, never below 0.
void SixBitPosition(int i, int src, int dst, int& n, int& f) {
    // The 32 is half a source pixel in 64ths. Stretching 2 pixels to 4 gives p = -32, 0, 32, 64,
    // hence after clamping the positions 0, 0, 0 + 32/64 and 1.
    std::int64_t p = static_cast<std::int64_t>(i) * src * 64 / dst - 32;
    if (p < 0)
        p = 0;
    n = static_cast<int>(p >> 6);
    f = static_cast<int>(p & 63);
    // On the last source pixel the fraction is dropped, so callers, which read n + 1 only when f
    // is not 0, never step past the end.
    if (n >= src - 1) {
        n = src - 1;
        f = 0;
    }
}

}  // namespace

void C_Image::StretchRectFrom(int dstX, int dstY, int dstW, int dstH, const C_Image& source, int srcX,
                              int srcY, int srcW, int srcH) {
    ::ShrinkToFit(dstW, dstH, kMaxStretchSide, kMaxStretchSide);
    // Blended values would be meaningless as indices into a colour palette, so such a destination
    // gets whole source pixels instead.
    if (!Is24Bit() && !HasGreyPalette()) {
        StretchNearest(dstX, dstY, dstW, dstH, source, srcX, srcY, srcW, srcH);
        return;
    }
    // The order of these tests matters. Enlarging also takes the case where one side grows and the
    // other is unchanged; the mixed methods get one strictly shrinking axis while the other grows
    // or stays. For example, 100x100 to 100x50 ends in StretchShrinkHeight.
    if (dstW == srcW && dstH == srcH) {
        CopyRectFrom(dstX, dstY, dstW, dstH, source, srcX, srcY);
    } else if (dstW >= srcW && dstH >= srcH) {
        source.StretchEnlarge(srcX, srcY, srcW, srcH, *this, dstW, dstH, dstX, dstY);
    } else if (dstW < srcW && dstH < srcH) {
        source.StretchShrink(srcX, srcY, srcW, srcH, *this, dstW, dstH, dstX, dstY);
    } else if (dstW < srcW) {
        source.StretchShrinkWidth(srcX, srcY, srcW, srcH, *this, dstW, dstH, dstX, dstY);
    } else {
        source.StretchShrinkHeight(srcX, srcY, srcW, srcH, *this, dstW, dstH, dstX, dstY);
    }
}

void C_Image::StretchNearest(int dstX, int dstY, int dstW, int dstH, const C_Image& source, int srcX,
                             int srcY, int srcW, int srcH) {
    if (!RectInside(*this, dstX, dstY, dstW, dstH) || !RectInside(source, srcX, srcY, srcW, srcH))
        return;
    const int bytes = Is24Bit() ? 3 : 1;
    const int sourceBytes = source.Is24Bit() ? 3 : 1;
    for (int y = 0; y < dstH; ++y) {
        // Rounds down to the source row, with 64-bit products so that large sides cannot overflow.
        // Five source pixels onto three give offsets 0, 1 and 3.
        const int sy = srcY + static_cast<int>(static_cast<std::int64_t>(y) * srcH / dstH);
        BYTE* out = GetPixelAddress(dstX, dstY + y);
        for (int x = 0; x < dstW; ++x) {
            const int sx = srcX + static_cast<int>(static_cast<std::int64_t>(x) * srcW / dstW);
            const BYTE* in = source.GetPixelAddress(sx, sy);
            // Bytes are copied as they stand, with no palette translation. The min repeats the
            // single byte of an 8-bit source when the destination has three channels.
            for (int c = 0; c < bytes; ++c)
                out[x * bytes + c] = in[std::min(c, sourceBytes - 1)];
        }
    }
}

// For each destination index, stores the two source indices to blend and the weight f of the
// second in 256ths. The caller provides room for dst entries. With src = 3 and dst = 4 the taps
// are {0,0,0}, {0,1,192}, {1,2,128} and {2,2,0}.
void FillStretchTaps(StretchTap* taps, int dst, int src) {
    for (int i = 0; i < dst; ++i) {
        const std::int64_t u = static_cast<std::int64_t>(i) * src / dst;
        int f = static_cast<int>((static_cast<double>(i) * src / dst - static_cast<double>(u)) * 256.0);
        const int a = static_cast<int>(u);
        int b = a + 1;
        // With b equal to a, the last source pixel has no neighbour to read beyond the rectangle.
        if (f == 0 || a >= src - 1) {
            f = 0;
            b = a;
        }
        taps[i] = {a, b, f};
    }
}

// Bilinear blend of four source pixels per destination pixel. The taps are worked out once per
// axis, relative to the rectangle, so srcX and srcY are added on each read. A rectangle that
// sticks out of its image leaves the destination untouched.
void C_Image::StretchEnlarge(int srcX, int srcY, int srcW, int srcH, C_Image& destination, int dstW, int dstH,
                             int dstX, int dstY) const {
    if (!RectInside(*this, srcX, srcY, srcW, srcH) || !RectInside(destination, dstX, dstY, dstW, dstH))
        return;
    using Tap = StretchTap;
    std::vector<Tap> columns(static_cast<std::size_t>(dstW));
    std::vector<Tap> rows(static_cast<std::size_t>(dstH));
    FillStretchTaps(columns.data(), dstW, srcW);
    FillStretchTaps(rows.data(), dstH, srcH);
    const SourceReader reader(*this);
    for (int y = 0; y < dstH; ++y) {
        const Tap& r = rows[static_cast<std::size_t>(y)];
        const std::int64_t fy = r.f;
        for (int x = 0; x < dstW; ++x) {
            const Tap& c = columns[static_cast<std::size_t>(x)];
            const std::int64_t fx = c.f;
            int p00[3], p10[3], p01[3], p11[3];
            reader.Get(srcX + c.a, srcY + r.a, p00);
            reader.Get(srcX + c.b, srcY + r.a, p10);
            reader.Get(srcX + c.a, srcY + r.b, p01);
            reader.Get(srcX + c.b, srcY + r.b, p11);
            std::int64_t v[3];
            for (int k = 0; k < 3; ++k) {
                // The four weights add up to 256 x 256 = 65536, which the shift by 16 divides out,
                // rounding down. Halfway between 0 and 255 (fx = 128, fy = 0) gives 127.
                v[k] = (p00[k] * (256 - fx) * (256 - fy) + p10[k] * fx * (256 - fy) +
                        p01[k] * (256 - fx) * fy + p11[k] * fx * fy) >>
                       16;
            }
            Put(destination, dstX + x, dstY + y, v);
        }
    }
}

// Averages boxes in one pass over the source: each row is added to per-column sums, and flush
// writes a destination row once its last source row has been added.
void C_Image::StretchShrink(int srcX, int srcY, int srcW, int srcH, C_Image& destination, int dstW, int dstH,
                            int dstX, int dstY) const {
    if (!RectInside(*this, srcX, srcY, srcW, srcH) || !RectInside(destination, dstX, dstY, dstW, dstH))
        return;
    std::vector<int> columnOf(static_cast<std::size_t>(srcW));
    std::vector<std::int64_t> columnCount(static_cast<std::size_t>(dstW), 0);
    for (int i = 0; i < srcW; ++i) {
        // Shrinking 5 columns to 3 maps them to 0, 0, 1, 1, 2, so the counts are 2, 2 and 1.
        columnOf[static_cast<std::size_t>(i)] = static_cast<int>(static_cast<std::int64_t>(i) * dstW / srcW);
        ++columnCount[static_cast<std::size_t>(columnOf[static_cast<std::size_t>(i)])];
    }
    std::vector<std::int64_t> sums(static_cast<std::size_t>(dstW) * 3, 0);
    const SourceReader reader(*this);
    std::int64_t rowCount = 0;
    // Needs rowCount above 0, since it divides by it; both calls check that first. It also resets
    // the sums and the row count for the next box.
    auto flush = [&](int dy) {
        for (int x = 0; x < dstW; ++x) {
            std::int64_t v[3];
            const std::int64_t n = std::max<std::int64_t>(1, columnCount[static_cast<std::size_t>(x)]);
            for (int k = 0; k < 3; ++k) {
                std::int64_t& s = sums[static_cast<std::size_t>(x) * 3 + k];
                v[k] = s / rowCount / n;
                s = 0;
            }
            Put(destination, dstX + x, dstY + dy, v);
        }
        rowCount = 0;
    };
    int currentRow = 0;
    for (int j = 0; j < srcH; ++j) {
        const int dy = static_cast<int>(static_cast<std::int64_t>(j) * dstH / srcH);
        if (dy != currentRow && rowCount > 0)
            flush(currentRow);
        currentRow = dy;
        for (int i = 0; i < srcW; ++i) {
            int p[3];
            reader.Get(srcX + i, srcY + j, p);
            std::int64_t* s = &sums[static_cast<std::size_t>(columnOf[static_cast<std::size_t>(i)]) * 3];
            s[0] += p[0];
            s[1] += p[1];
            s[2] += p[2];
        }
        ++rowCount;
    }
    // The loop flushes only when the destination row changes, so the last box is still pending
    // here.
    if (rowCount > 0)
        flush(currentRow);
}

// Box averaging across, linear interpolation down: every source column is first blended between
// two rows, then added to its destination column.
void C_Image::StretchShrinkWidth(int srcX, int srcY, int srcW, int srcH, C_Image& destination, int dstW,
                                 int dstH, int dstX, int dstY) const {
    if (!RectInside(*this, srcX, srcY, srcW, srcH) || !RectInside(destination, dstX, dstY, dstW, dstH))
        return;
    std::vector<int> columnOf(static_cast<std::size_t>(srcW));
    std::vector<std::int64_t> columnCount(static_cast<std::size_t>(dstW), 0);
    const std::int64_t bias = 15LL * srcW / 16;
    for (int i = 0; i < srcW; ++i) {
        // The bias rounds up any fraction of about 1/16 or more. For 4 columns to 2, bias is 3 and
        // d is 0, 1, 1, 2; the final 2 equals dstW, so that column is left out of both the counts
        // and the sums.
        const int d = static_cast<int>((static_cast<std::int64_t>(i) * dstW + bias) / srcW);
        columnOf[static_cast<std::size_t>(i)] = d;
        if (d < dstW)
            ++columnCount[static_cast<std::size_t>(d)];
    }
    const SourceReader reader(*this);
    std::vector<std::int64_t> sums(static_cast<std::size_t>(dstW) * 3);
    for (int y = 0; y < dstH; ++y) {
        int n = 0, f = 0;
        SixBitPosition(y, srcH, dstH, n, f);
        // Reusing row n when the fraction is 0 keeps the read inside the rectangle on its last
        // row.
        const int n1 = f == 0 ? n : n + 1;
        std::fill(sums.begin(), sums.end(), 0);
        for (int i = 0; i < srcW; ++i) {
            const int d = columnOf[static_cast<std::size_t>(i)];
            if (d >= dstW)
                continue;
            int a[3], b[3];
            reader.Get(srcX + i, srcY + n, a);
            reader.Get(srcX + i, srcY + n1, b);
            for (int k = 0; k < 3; ++k)
                sums[static_cast<std::size_t>(d) * 3 + k] += (a[k] * (64 - f) + b[k] * f) >> 6;
        }
        for (int x = 0; x < dstW; ++x) {
            const std::int64_t count = std::max<std::int64_t>(1, columnCount[static_cast<std::size_t>(x)]);
            std::int64_t v[3];
            for (int k = 0; k < 3; ++k)
                v[k] = sums[static_cast<std::size_t>(x) * 3 + k] / count;
            Put(destination, dstX + x, dstY + y, v);
        }
    }
}

// Mirror case of StretchShrinkWidth: interpolates across and averages down. Unlike the other
// stretches it accepts rectangles that overhang their images.
void C_Image::StretchShrinkHeight(int srcX, int srcY, int srcW, int srcH, C_Image& destination, int dstW,
                                  int dstH, int dstX, int dstY) const {
    if (dstW > kMaxStretchSide || dstH > kMaxStretchSide || !IsValid() || !destination.IsValid() ||
        srcW < 1 || srcH < 1 || dstW < 1 || dstH < 1)
        return;
    // The source rectangle is clipped to the source and the destination
    // rectangle to the destination; the scale stays that of the full rectangles.
    int width = 0, height = 0, outWidth = 0, outHeight = 0;
    GetSize(width, height);
    destination.GetSize(outWidth, outHeight);
    // Only columns x0..x1-1 land in the destination, and only rows j0..j1-1 exist in the source.
    // With dstX = -10, dstW = 50 and a destination 30 wide, x runs from 10 to 39.
    const int x0 = std::max(0, -dstX), x1 = std::min(dstW, outWidth - dstX);
    const int j0 = std::max(0, -srcY), j1 = std::min(srcH, height - srcY);
    if (x1 - x0 < 1 || j1 - j0 < 1)
        return;
    std::vector<int> tapN(static_cast<std::size_t>(dstW)), tapF(static_cast<std::size_t>(dstW));
    // Taps are computed for the full dstW, not the clipped part, so clipping does not shift the
    // picture.
    for (int x = 0; x < dstW; ++x)
        SixBitPosition(x, srcW, dstW, tapN[static_cast<std::size_t>(x)], tapF[static_cast<std::size_t>(x)]);
    const SourceReader reader(*this);
    auto inSource = [&](int sx) { return sx >= 0 && sx < width; };
    const std::int64_t bias = 15LL * srcH / 16;
    std::vector<std::int64_t> sums(static_cast<std::size_t>(dstW) * 3, 0);
    std::int64_t count = 0;
    int currentRow = -1;
    auto flush = [&](int dy) {
        // The first call comes with dy = -1 and count 0 and writes nothing. Rows above or below
        // the destination are skipped here, yet their sums are still cleared below.
        if (count > 0 && dy >= 0 && dstY + dy >= 0 && dstY + dy < outHeight) {
            for (int x = x0; x < x1; ++x) {
                std::int64_t v[3];
                for (int k = 0; k < 3; ++k)
                    v[k] = sums[static_cast<std::size_t>(x) * 3 + k] / count;
                Put(destination, dstX + x, dstY + dy, v);
            }
        }
        std::fill(sums.begin(), sums.end(), 0);
        count = 0;
    };
    for (int j = j0; j < j1; ++j) {
        // Same rounding as the columns in StretchShrinkWidth. dy never decreases as j grows, so
        // one set of sums serves all destination rows.
        const int dy = static_cast<int>((static_cast<std::int64_t>(j) * dstH + bias) / srcH);
        if (dy >= dstH)
            continue;
        if (dy != currentRow) {
            flush(currentRow);
            currentRow = dy;
        }
        for (int x = x0; x < x1; ++x) {
            const int n = tapN[static_cast<std::size_t>(x)], f = tapF[static_cast<std::size_t>(x)];
            const int sx = srcX + n, sx1 = srcX + (f == 0 ? n : n + 1);
            // Guards the source's left and right edges, which the clipping above does not cover.
            if (!inSource(sx) || !inSource(sx1))
                continue;
            int a[3], b[3];
            reader.Get(sx, srcY + j, a);
            reader.Get(sx1, srcY + j, b);
            for (int k = 0; k < 3; ++k)
                sums[static_cast<std::size_t>(x) * 3 + k] += (a[k] * (64 - f) + b[k] * f) >> 6;
        }
        ++count;
    }
    flush(currentRow);
}
