// Mask operations on the sliding-window engine and on boundary lists: grow and
// shrink, expand and contract, softening, smoothing, boundary bands and
// anti-aliasing.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "image/BlendTables.h"
#include "image/Image.h"
#include "image/MaskMorphology.h"
#include "image/PixelBuffer.h"
#include "platform/Pages.h"

namespace {

bool IsMask(const C_Image& image) {
    return image.IsValid() && !image.Is24Bit();
}

// Copies rows x rows of count bytes between images (or buffers) given by
// top-left addresses and row steps to the next row down.
void CopyRows(BYTE* to, std::ptrdiff_t toStep, const BYTE* from, std::ptrdiff_t fromStep, int bytes,
              int rows) {
    // Steps may be negative, as for bottom-up rows: y then walks down the picture while addresses
    // fall. The two areas must not overlap, as memcpy requires.
    for (int y = 0; y < rows; ++y) {
        std::memcpy(to + y * toStep, from + y * fromStep, static_cast<std::size_t>(bytes));
    }
}

// The step from an image's pixel to the one below it: rows are stored bottom-up.
std::ptrdiff_t DownStep(const C_Image& image) {
    return -static_cast<std::ptrdiff_t>(image.GetRowBytes());
}

std::ptrdiff_t DownStep(const PixelBuffer& buffer) {
    return -static_cast<std::ptrdiff_t>(buffer.GetRowBytes());
}

// A grey image of the mask's size plus 2 x pad, holding the mask at (pad, pad).
bool PaddedCopy(const C_Image& mask, int pad, C_Image& work) {
    // Mask pixel (x, y) lands at (x + pad, y + pad). Callers use the margin to read and paint past
    // the mask's edge without bounds checks.
    int width, height;
    mask.GetSize(width, height);
    if (!work.CreateGrey(width + 2 * pad, height + 2 * pad)) {
        return false;
    }
    CopyRows(work.GetPixelAddress(pad, pad), DownStep(work), mask.GetPixelAddress(0, 0), DownStep(mask),
             width, height);
    return true;
}

void CopyBack(C_Image& mask, const C_Image& work, int pad) {
    int width, height;
    mask.GetSize(width, height);
    CopyRows(mask.GetPixelAddress(0, 0), DownStep(mask), work.GetPixelAddress(pad, pad), DownStep(work),
             width, height);
}

// The hypotenuse table's distance, 255 beyond its reach.
int Distance(const BYTE* hypotenuse, int dx, int dy) {
    // dx and dy must not be negative; only the upper limit is tested. (3, 4) reads entry 4 x 256 +
    // 3 = 1027.
    return dx < 256 && dy < 256 ? hypotenuse[dy * 256 + dx] : 255;
}

// Runs op on a half-size copy of the mask and resamples the result back over it.
template <class Op>
bool AtHalfSize(C_Image& mask, Op&& op) {
    // The mask is written only after both resamplings and op succeed, so a failure leaves it as it
    // was.
    int width, height;
    mask.GetSize(width, height);
    C_Image half;
    C_Image full;
    // Rounding up keeps a side of 1 from becoming 0. The depth test guards the copy below, which
    // moves one byte per pixel.
    if (!half.ResampleFrom(0, &mask, (width + 1) / 2, (height + 1) / 2) || !op(half) ||
        !full.ResampleFrom(0, &half, width, height) || full.Is24Bit()) {
        return false;
    }
    CopyRows(mask.GetPixelAddress(0, 0), DownStep(mask), full.GetPixelAddress(0, 0), DownStep(full), width,
             height);
    return true;
}

}  // namespace

// Reads a padded copy and writes into this image, so results never enter later windows. A mask is
// filtered only in its bounding box grown by radius, beyond which the element covers nothing but
// zeros; a 24-bit image is filtered whole and ignores stats.
bool C_Image::FilterMaskWindow(int radius, int mode, int element, const MaskStats* stats, const BYTE* map) {
    if (radius == 0) {
        return true;
    }
    if (!IsValid() || radius < 0 || radius > kMaxMorphologyRadius) {
        return false;
    }
    int width, height;
    GetSize(width, height);
    PixelBuffer padded;
    if (Is24Bit()) {
        if (!padded.Allocate(width + 2 * radius, height + 2 * radius, 3)) {
            return false;
        }
        CopyRows(padded.GetPixelAddress(radius, radius), DownStep(padded), GetPixelAddress(0, 0),
                 DownStep(*this), width * 3, height);
        padded.ClearBorder(radius);
        MaskMorphologyRgb engine;
        engine.SetElementShape(element);
        engine.SetMap(map);
        return engine.Run(mode, radius, padded.GetPixelAddress(radius, radius), width, height,
                          DownStep(padded), GetPixelAddress(0, 0), DownStep(*this));
    }
    MaskStats own;
    if (stats == nullptr) {
        GetMaskStats(own);
        stats = &own;
    }
    if (stats->count == 0) {
        return true;
    }
    // The bounding box grown by the radius; stale statistics are kept inside the image.
    const int left = std::clamp(stats->left - radius, 0, width - 1);
    const int top = std::clamp(stats->top - radius, 0, height - 1);
    // Box edges are inclusive, hence the + 1 below. With width 100, right 95 and radius 8, the sum
    // 103 is cut to 99.
    const int right = std::clamp(stats->right + radius, left, width - 1);
    const int bottom = std::clamp(stats->bottom + radius, top, height - 1);
    const int areaWidth = right - left + 1;
    const int areaHeight = bottom - top + 1;
    if (!padded.Allocate(areaWidth + 2 * radius, areaHeight + 2 * radius, 1)) {
        return false;
    }
    CopyRows(padded.GetPixelAddress(radius, radius), DownStep(padded), GetPixelAddress(left, top),
             DownStep(*this), areaWidth, areaHeight);
    // Allocate does not clear memory, so the margin must be zeroed here; a minimum then also eats
    // into a mask that touches the image edge.
    padded.ClearBorder(radius);
    MaskMorphology engine;
    engine.SetElementShape(element);
    engine.SetMap(map);
    return engine.Run(mode, radius, padded.GetPixelAddress(radius, radius), areaWidth, areaHeight,
                      DownStep(padded), GetPixelAddress(left, top), DownStep(*this));
}

bool C_Image::GrowShrinkMask(int amount, const MaskStats* stats) {
    return FilterMaskWindow(std::abs(amount), amount >= 0 ? kMorphologyMaximum : kMorphologyMinimum,
                            kElementRound, stats, nullptr);
}

// Draws a disc of radius |amount| around each boundary pixel of a padded copy, filling zeros to
// expand or writing zeros to contract, then copies the middle back. Until then the mask is
// untouched.
bool C_Image::ExpandContractMask(int amount, int valueMethod) {
    if (amount == 0) {
        return true;
    }
    if (!IsMask(*this)) {
        return false;
    }
    const int r = std::abs(amount);
    int width, height;
    GetSize(width, height);
    // Boundary pixels are mask pixels, so width x height entries always suffice.
    auto* boundary =
        static_cast<BYTE**>(AllocPages(static_cast<std::size_t>(width) * height * sizeof(BYTE*)));
    if (boundary == nullptr) {
        return false;
    }
    C_Image work;
    if (!PaddedCopy(*this, r, work)) {
        FreePages(boundary);
        return false;
    }
    const std::ptrdiff_t step = DownStep(work);
    int boundaryCount = 0, boundaryLargest = 0, count = 0, largest = 0, smallest = 255;
    std::int64_t boundarySum = 0, sum = 0;
    // All boundary pixels are gathered before any disc is drawn; otherwise fresh pixels would
    // count as boundary and the change would spread.
    for (int y = 0; y < height; ++y) {
        BYTE* p = work.GetPixelAddress(r, r + y);
        for (int x = 0; x < width; ++x, ++p) {
            const int v = *p;
            if (v == 0) {
                continue;
            }
            ++count;
            sum += v;
            largest = std::max(largest, v);
            smallest = std::min(smallest, v);
            if (p[-1] == 0 || p[1] == 0 || p[step] == 0 || p[-step] == 0) {
                boundary[boundaryCount++] = p;
                boundarySum += v;
                boundaryLargest = std::max(boundaryLargest, v);
            }
        }
    }
    if (boundaryCount == 0 || count == 0) {
        FreePages(boundary);
        return true;
    }
    // Only expansion uses this value: the mean of the boundary (0), the mean of all nonzero pixels
    // (2), the largest value (3) or else the largest on the boundary. Means drop the fraction: 100
    // and 201 give 150.
    int fill;
    if (largest == smallest) {
        fill = largest;
    } else if (valueMethod == 0) {
        fill = std::max<int>(1, static_cast<int>(boundarySum / boundaryCount));
    } else if (valueMethod == 2) {
        fill = std::max<int>(1, static_cast<int>(sum / count));
    } else if (valueMethod == 3) {
        fill = largest;
    } else {
        fill = boundaryLargest;
    }
    const BYTE* hypotenuse = GetHypotenuseTable();
    const bool expand = amount > 0;
    for (int i = 0; i < boundaryCount; ++i) {
        BYTE* centre = boundary[i];
        for (int dy = 0; dy <= r; ++dy) {
            for (int dx = 0; dx <= r; ++dx) {
                const int d = Distance(hypotenuse, dx, dy);
                // The boundary pixel belongs to the mask and counts as the first layer to remove:
                // -1 clears distance 0 alone, while 1 fills up to distance 1.
                if (expand ? d > r : d >= r) {
                    continue;
                }
                // One quadrant is computed and mirrored. Points that coincide on the axes do no
                // harm, and the margin of r keeps them all inside work.
                BYTE* points[4] = {centre + dy * step + dx, centre + dy * step - dx, centre - dy * step + dx,
                                   centre - dy * step - dx};
                for (BYTE* q : points) {
                    if (!expand) {
                        *q = 0;
                    } else if (*q == 0) {
                        *q = static_cast<BYTE>(fill);
                    }
                }
            }
        }
    }
    FreePages(boundary);
    CopyBack(*this, work, r);
    return true;
}

bool C_Image::ExpandContractMaskBy(int amount, int method) {
    if (amount == 0) {
        return true;
    }
    if (!IsMask(*this)) {
        return false;
    }
    MaskStats stats;
    GetMaskStats(stats);
    if (stats.count == 0) {
        return true;
    }
    // With a single value all fill methods agree, so even method 4, the window filter, becomes
    // disc painting with the largest value.
    if (stats.maxValue == stats.minValue) {
        method = 3;
    }
    if (method != 4) {
        return ExpandContractMask(amount, method);
    }
    // Shrinking ends here too, as a negative amount is below 4. Only larger growth runs at half
    // size, where 5 becomes radius 3.
    if (stats.boundsWidth < 4 || stats.boundsHeight < 4 || amount < 4) {
        return GrowShrinkMask(amount, &stats);
    }
    return AtHalfSize(*this,
                      [amount](C_Image& half) { return half.GrowShrinkMask((amount + 1) / 2, nullptr); });
}

bool C_Image::SoftenMask(int radius, bool weighted, int element) {
    if (weighted) {
        return SoftenMaskWeighted(radius, element);
    }
    if (!IsMask(*this)) {
        return false;
    }
    MaskStats stats;
    GetMaskStats(stats);
    if (stats.count == 0 || radius <= 0) {
        return true;
    }
    if (radius < 4) {
        return FilterMaskWindow(radius, kMorphologyMean, element, &stats, nullptr);
    }
    // The full-size statistics do not fit the half image, so null makes it measure its own box.
    // Radii round up: 5 becomes 3.
    return AtHalfSize(*this, [&](C_Image& half) {
        return half.FilterMaskWindow((radius + 1) / 2, kMorphologyMean, element, nullptr, nullptr);
    });
}

bool C_Image::SoftenMaskWeighted(int radius, int element) {
    if (!IsMask(*this)) {
        return false;
    }
    MaskStats stats;
    GetMaskStats(stats);
    if (stats.count == 0 || radius <= 0) {
        return true;
    }
    BYTE map[256];
    const BYTE* curve = GetShapingCurve();
    // Scales the curve to the mask's peak, so that softening does not exceed it: with maxValue
    // 200, a curve value of 128 becomes 128 x 200 / 255 = 100.
    for (int i = 0; i < 256; ++i) {
        map[i] = static_cast<BYTE>(curve[i] * stats.maxValue / 255);
    }
    if (radius < 4) {
        return FilterMaskWindow(radius, kMorphologyMean, element, &stats, map);
    }
    return AtHalfSize(*this, [&](C_Image& half) {
        return half.FilterMaskWindow((radius + 1) / 2, kMorphologyMean, element, nullptr, map);
    });
}

// Each pixel becomes the mean of the nonzero pixels in a 6 x 6 window, or 0 when fewer than 5 are
// nonzero, which removes specks. Reading the padded copy lets the results go straight into the
// mask.
bool C_Image::SmoothMask() {
    if (!IsMask(*this)) {
        return false;
    }
    C_Image work;
    if (!PaddedCopy(*this, 3, work)) {
        return false;
    }
    int width, height;
    GetSize(width, height);
    const int columns = width + 6;
    std::unique_ptr<int[]> counts(new (std::nothrow) int[static_cast<std::size_t>(columns)]);
    std::unique_ptr<int[]> sums(new (std::nothrow) int[static_cast<std::size_t>(columns)]);
    if (!counts || !sums) {
        return false;
    }
    for (int y = 0; y < height; ++y) {
        // Rows y - 2 .. y + 3 of the mask are rows y + 1 .. y + 6 of the work image.
        std::fill(counts.get(), counts.get() + columns, 0);
        std::fill(sums.get(), sums.get() + columns, 0);
        for (int row = y + 1; row <= y + 6; ++row) {
            const BYTE* p = work.GetPixelAddress(0, row);
            for (int x = 0; x < columns; ++x) {
                counts[x] += p[x] != 0;
                sums[x] += p[x];
            }
        }
        // Columns x - 3 .. x + 2 of the mask are columns x .. x + 5 of the work image.
        int m = 0, s = 0;
        // Five columns are preloaded; each step below adds the sixth, uses the totals, then drops
        // the leftmost.
        for (int x = 0; x < 5; ++x) {
            m += counts[x];
            s += sums[x];
        }
        BYTE* out = GetPixelAddress(0, y);
        for (int x = 0; x < width; ++x) {
            m += counts[x + 5];
            s += sums[x + 5];
            // Dividing by the nonzero count instead of 36 keeps the level near edges: ten pixels
            // of 200 give 2000 / 10 = 200.
            out[x] = m < 5 ? 0 : static_cast<BYTE>(s / m);
            m -= counts[x];
            s -= sums[x];
        }
    }
    return true;
}

// Contracts a copy by width and subtracts it, leaving the band along the edge. The steps checked
// for failure run on the copy, before the mask changes.
bool C_Image::MaskBoundary(int width) {
    if (width <= 0) {
        return true;
    }
    if (!IsMask(*this)) {
        return false;
    }
    C_Image inner;
    if (!inner.Copy(this)) {
        return false;
    }
    inner.SetGreyPalette();
    if (!inner.ExpandContractMask(-width, 0)) {
        return false;
    }
    inner.BinarizeMask(0);
    SubtractMask(inner);
    return true;
}

// Averages 3 x 3 pixels, but only in a narrow zone along the edge. Source stays unchanged while
// result collects the output, so averaged values never enter a neighbour's mean.
bool C_Image::AntiAliasMask() {
    if (!IsMask(*this)) {
        return false;
    }
    C_Image zone, source, result;
    if (!PaddedCopy(*this, 3, zone) || !PaddedCopy(*this, 3, source) || !PaddedCopy(*this, 3, result)) {
        return false;
    }
    // Growing by 2 and keeping a band 3 wide puts the zone on both sides of the original edge.
    if (!zone.ExpandContractMask(2, 0) || !zone.MaskBoundary(3)) {
        return false;
    }
    int width, height;
    zone.GetSize(width, height);
    const std::ptrdiff_t step = DownStep(source);
    for (int y = 1; y + 1 < height; ++y) {
        const BYTE* z = zone.GetPixelAddress(0, y);
        const BYTE* s = source.GetPixelAddress(0, y);
        BYTE* out = result.GetPixelAddress(0, y);
        for (int x = 1; x + 1 < width; ++x) {
            if (z[x] == 0) {
                continue;
            }
            const BYTE* c = s + x;
            // Beside a straight edge between 255 and 0 the inner pixel gets 6 x 255 / 9 = 170 and
            // the outer 3 x 255 / 9 = 85.
            const int sum = c[-step - 1] + c[-step] + c[-step + 1] + c[-1] + c[0] + c[1] + c[step - 1] +
                            c[step] + c[step + 1];
            out[x] = static_cast<BYTE>(sum / 9);
        }
    }
    CopyBack(*this, result, 3);
    return true;
}
