// Stretched copies that make their own destination: the stretched copy into
// a new image, the bilinear enlargement and the picture fitted into a cell.
#include <algorithm>
#include <atomic>
#include <cstdint>

#include "common/ColorModels.h"
#include "common/Sizes.h"
#include "effects/PageBuffer.h"
#include "image/Buttonize.h"
#include "image/Image.h"
#include "image/StretchTaps.h"
#include "platform/ParallelRows.h"

namespace {

// Produces scaled pictures in an image that is recreated only when its present size or format does
// not serve. The stretched copy chooses between averaging and nearest sampling by the source's
// palette, while the enlargement blends four neighbours itself, in parallel bands over tables of
// source positions prepared beforehand. The fitted composition scales into a temporary image,
// turns it if needed and centres it on a filled cell. The side limit bounds the stretched copy's
// sizes and offsets, so their sums reach at most 64000.
constexpr int kMaxStretchSide = 32000;

// Comparing w with width - x rather than x + w with width avoids integer overflow for huge
// arguments.
bool RectInside(const C_Image& image, int x, int y, int w, int h) {
    int width = 0, height = 0;
    image.GetSize(width, height);
    return image.IsValid() && x >= 0 && y >= 0 && w >= 1 && h >= 1 && w <= width - x && h <= height - y;
}

using Tap = StretchTap;

// One source row as blue, green, red bytes: 24-bit rows as they are, grey
// bytes thrice, palette indices through the colour table.
void ExpandRow(const C_Image& source, int y, int width, BYTE* out) {
    const BYTE* in = source.GetPixelAddress(0, y);
    if (source.Is24Bit()) {
        std::copy(in, in + static_cast<std::ptrdiff_t>(width) * 3, out);
    } else if (source.HasGreyPalette()) {
        for (int x = 0; x < width; ++x, out += 3)
            out[0] = out[1] = out[2] = in[x];
    } else {
        const RGBQUAD* table = source.GetPalette();
        for (int x = 0; x < width; ++x, out += 3) {
            out[0] = table[in[x]].rgbBlue;
            out[1] = table[in[x]].rgbGreen;
            out[2] = table[in[x]].rgbRed;
        }
    }
}

}  // namespace

// The result is dstX + dstW by dstY + dstH pixels, with the stretched rectangle in its lower right
// part. The strips left of and above it are not filled here. Arguments are checked before anything
// changes, so a bad rectangle leaves this image as it was.
BOOL C_Image::StretchCopy(int srcX, int srcY, int srcW, int srcH, const C_Image& source, int dstW, int dstH,
                          int dstX, int dstY, BOOL force24) {
    if (dstW < 1 || dstH < 1 || dstW > kMaxStretchSide || dstH > kMaxStretchSide || dstX < 0 || dstY < 0 ||
        dstX > kMaxStretchSide || dstY > kMaxStretchSide || !RectInside(source, srcX, srcY, srcW, srcH))
        return FALSE;
    const int width = dstX + dstW, height = dstY + dstH;
    int w = 0, h = 0;
    if (IsValid())
        GetSize(w, h);
    const bool sameSize = IsValid() && w == width && h == height;
    const bool source24 = source.Is24Bit();
    // 24-bit and grey sources can be averaged in their own format. Other palettes either keep
    // their indices through nearest sampling or, with force24, go into a 24-bit image.
    if (source24 || (source.HasGreyPalette() && !force24)) {
        if (!(sameSize && IsRgbOrGrey()) &&
            !Create(width, height, source24, source.GetPalette(), source.GetColorCount()))
            return FALSE;
        StretchRectFrom(dstX, dstY, dstW, dstH, source, srcX, srcY, srcW, srcH);
        CopyDrawingColors(source);
        return TRUE;
    }
    if (!force24)
        return ResampleNearest(srcX, srcY, srcW, srcH, &source, dstW, dstH, dstX, dstY);
    if (!(sameSize && Is24Bit()) && !Create(width, height, true, nullptr, 0))
        return FALSE;
    StretchRectFrom(dstX, dstY, dstW, dstH, source, srcX, srcY, srcW, srcH);
    return TRUE;
}

// Both sides must grow, so an equal width or height is refused here although EnlargeBilinear
// accepts it. The source must be another image, because Create would replace the pixels still to
// be read. After a failure or a cancel this image may already be recreated and partly written.
BOOL C_Image::EnlargeFrom(const C_Image& source, int dstW, int dstH, const std::atomic<int>* cancelFlag) {
    if (!source.IsValid() || &source == this)
        return FALSE;
    int srcW = 0, srcH = 0;
    source.GetSize(srcW, srcH);
    if (dstW <= srcW || dstH <= srcH)
        return FALSE;
    int w = 0, h = 0;
    if (IsValid())
        GetSize(w, h);
    if (!(IsValid() && Is24Bit() && w == dstW && h == dstH) && !Create(dstW, dstH, true, nullptr, 0))
        return FALSE;
    return source.EnlargeBilinear(*this, cancelFlag);
}

// Each destination row or column has a tap: two source indices a and b, and the weight f of b in
// 256ths. The destination must be a ready 24-bit image at least as large as this one on both
// sides.
BOOL C_Image::EnlargeBilinear(C_Image& destination, const std::atomic<int>* cancelFlag) const {
    if (!IsValid() || !destination.IsValid() || !destination.Is24Bit())
        return FALSE;
    int srcW = 0, srcH = 0, dstW = 0, dstH = 0;
    GetSize(srcW, srcH);
    destination.GetSize(dstW, dstH);
    if (dstW < srcW || dstH < srcH)
        return FALSE;
    // The tables are this call's own, sized for these images.
    PageBuffer tables(sizeof(Tap) * (static_cast<std::size_t>(dstW) + static_cast<std::size_t>(dstH)));
    if (!tables)
        return FALSE;
    // One allocation holds both tables, the dstW column taps first and the dstH row taps after
    // them.
    Tap* columns = reinterpret_cast<Tap*>(tables.get());
    Tap* rows = columns + dstW;
    FillStretchTaps(columns, dstW, srcW);
    FillStretchTaps(rows, dstH, srcH);
    const std::size_t rowBytes = static_cast<std::size_t>(srcW) * 3;
    // A cancelled enlargement leaves rows unwritten: it fails like one that ran out of memory.
    std::atomic<bool> failed{false};
    ParallelRows(dstH, std::max(1, (1 << 16) / dstW), [&](int begin, int end) {
        // The two source rows of the current destination row, expanded once.
        PageBuffer expanded(2 * rowBytes);
        if (!expanded) {
            failed = true;
            return;
        }
        BYTE* upper = expanded.get();
        BYTE* lower = upper + rowBytes;
        // -1 matches no source row, so the first row of a band expands what it needs. Each band
        // has its own buffers and row numbers, so bands share only the failure flag and read-only
        // data.
        int upperRow = -1, lowerRow = -1;
        for (int y = begin; y < end; ++y) {
            // Checked once a row, so a cancel takes effect within one row per band. Relaxed order
            // is enough because the flag guards no other data.
            if (cancelFlag != nullptr && cancelFlag->load(std::memory_order_relaxed) != 0) {
                failed = true;
                return;
            }
            const Tap& r = rows[y];
            // Going down, the old lower row often becomes the new upper one, and swapping the
            // pointers saves expanding it again. From rows 4 and 5 to rows 5 and 6, the swap puts
            // 5 on top and only 6 is expanded. The upper row must be settled first, as the swap
            // changes what lower holds.
            if (upperRow != r.a) {
                if (lowerRow == r.a) {
                    std::swap(upper, lower);
                    std::swap(upperRow, lowerRow);
                } else {
                    ExpandRow(*this, r.a, srcW, upper);
                    upperRow = r.a;
                }
            }
            if (lowerRow != r.b) {
                ExpandRow(*this, r.b, srcW, lower);
                lowerRow = r.b;
            }
            const int fy = r.f;
            BYTE* out = destination.GetPixelAddress(0, y);
            for (int x = 0; x < dstW; ++x, out += 3) {
                const Tap& c = columns[x];
                // The four weights sum to 65536, so 32 bits hold every sum.
                const int w00 = (256 - c.f) * (256 - fy), w10 = c.f * (256 - fy);
                const int w01 = (256 - c.f) * fy, w11 = c.f * fy;
                const BYTE* a0 = upper + c.a * 3;
                const BYTE* b0 = upper + c.b * 3;
                const BYTE* a1 = lower + c.a * 3;
                const BYTE* b1 = lower + c.b * 3;
                for (int k = 0; k < 3; ++k)
                    out[k] = static_cast<BYTE>((a0[k] * w00 + b0[k] * w10 + a1[k] * w01 + b1[k] * w11) >> 16);
            }
        }
    });
    return failed ? FALSE : TRUE;
}

// Makes this image a 24-bit cell with the picture centred on the background. Any failure frees
// this image, so a caller never keeps a half-made cell. The placed rectangle is written only once
// nothing can fail any more.
BOOL C_Image::ComposeFitted(const C_Image& picture, COLORREF background, int cellW, int cellH,
                            BOOL turnToMatch, BOOL alwaysScale, BOOL cropToFill,
                            const ButtonizeSettings* border, RECT* placedRect, C_GradientStops* stopsA,
                            C_GradientStops* stopsB) {
    auto fail = [this] {
        Free();
        return FALSE;
    };
    if (!picture.IsValid() || &picture == this || cellW < 1 || cellH < 1)
        return fail();
    int w = 0, h = 0;
    if (IsValid())
        GetSize(w, h);
    if (!(IsValid() && Is24Bit() && w == cellW && h == cellH) && !Create(cellW, cellH, true, nullptr, 0))
        return fail();
    FillColor(background);

    int pw = 0, ph = 0;
    picture.GetSize(pw, ph);
    // A square counts as upright on both sides of the test, so a square picture is turned in a
    // wide cell but not in a tall one.
    const bool turn = turnToMatch && (ph >= pw) != (cellH >= cellW);
    // Scaling happens before the turn, so the picture is fitted into the cell with its sides
    // exchanged. An upright picture for a 300 by 200 cell is fitted into 200 by 300.
    const int boxW = turn ? cellH : cellW, boxH = turn ? cellW : cellH;
    C_Image placed;
    // A picture that already fits keeps its size unless alwaysScale is set, and in that case
    // cropToFill has no effect either.
    if (boxW < pw || boxH < ph || alwaysScale) {
        int srcX = 0, srcY = 0, srcW = pw, srcH = ph;
        if (cropToFill) {
            // Compares the aspect ratios by cross products, in 64 bits so they cannot overflow. A
            // 400 by 200 picture in a 100 by 100 box gives 40000 > 20000, so the width is cut to
            // 200 starting at column 100. The minimum of 1 keeps extreme shapes from an empty
            // source rectangle.
            if (static_cast<std::int64_t>(pw) * boxH > static_cast<std::int64_t>(ph) * boxW) {
                srcW = std::max(1, static_cast<int>(static_cast<std::int64_t>(ph) * boxW / boxH));
                srcX = (pw - srcW) / 2;
            } else {
                srcH = std::max(1, static_cast<int>(static_cast<std::int64_t>(pw) * boxH / boxW));
                srcY = (ph - srcH) / 2;
            }
        }
        int fitW = srcW, fitH = srcH;
        FitSizeKeepAspect(fitW, fitH, boxW, boxH);
        if (!placed.Resample(0, srcX, srcY, srcW, srcH, &picture, fitW, fitH, TRUE))
            return fail();
    } else if (!placed.Copy(&picture)) {
        return fail();
    }
    if (turn && !placed.Rotate270())
        return fail();

    int placedW = 0, placedH = 0;
    placed.GetSize(placedW, placedH);
    // Halving drops the odd pixel: a width of 275 in a cell of 300 starts at 12, leaving 13 on the
    // right.
    const int x = (cellW - placedW) / 2, y = (cellH - placedH) / 2;
    const RECT rect = {x, y, x + placedW, y + placedH};
    if (placedRect != nullptr)
        *placedRect = rect;
    CopyRectFrom(x, y, placedW, placedH, placed, 0, 0);
    if (border != nullptr) {
        // Works on a copy because the caller's settings are const. The edge sizes are exchanged to
        // follow the turned picture.
        ButtonizeSettings settings = *border;
        if (turn)
            std::swap(settings.edgeWidth, settings.edgeHeight);
        COLORREF foreground = 0, back = 0;
        // The contrast colours derive from the background and stay set as this image's drawing
        // colours after the call.
        ContrastColors(background, foreground, back);
        SetForegroundColor(foreground);
        SetBackgroundColor(back);
        FillRectBorderGradient(settings, &rect, stopsA, stopsB);
    }
    return TRUE;
}
