// The histogram, the median cut and the mapping of rows onto the palette.
#include <algorithm>
#include <climits>
#include <cstring>

#include "colour/ColorQuantizer.h"
#include "common/Palettes.h"
#include "image/Image.h"

namespace {

// Largest value a 16-bit cell can hold; counting stops there.
constexpr std::uint16_t kCountLimit = 65535;

// Expects 5-bit components. Red 25, green 12, blue 3 give 25600 + 384 + 3 = 25987. Blue varies
// fastest, so neighbouring blues are adjacent in memory.
constexpr int CellOf(int red, int green, int blue) {
    return (red << 10) | (green << 5) | blue;
}

// Row colours as red, green, blue: 24-bit rows are blue, green, red; 8-bit
// rows go through the source palette.
template <bool kIs24Bit>
inline void PixelColor(const BYTE* row, int x, const RGBQUAD* sourcePalette, int& red, int& green,
                       int& blue) {
    if constexpr (kIs24Bit) {
        const BYTE* p = row + 3 * x;
        blue = p[0];
        green = p[1];
        red = p[2];
    } else {
        const RGBQUAD& q = sourcePalette[row[x]];
        blue = q.rgbBlue;
        green = q.rgbGreen;
        red = q.rgbRed;
    }
}

RGBQUAD Quad(int red, int green, int blue) {
    return RGBQUAD{static_cast<BYTE>(blue), static_cast<BYTE>(green), static_cast<BYTE>(red), 0};
}

}  // namespace

void C_ColorQuantizer::ClearHistogram() {
    std::fill(m_histogram.begin(), m_histogram.end(), std::uint16_t{0});
}

// Needs cleared cells for a fresh count, or the counts of earlier images to add to. An 8-bit image
// also needs its colours in m_sourcePalette beforehand.
void C_ColorQuantizer::AddImageToHistogram(const C_Image& image) {
    int width, height;
    image.GetSize(width, height);
    const bool is24Bit = image.Is24Bit();
    const std::size_t rowBytes = static_cast<std::size_t>(image.GetRowBytes());
    const BYTE* row = image.GetBits();
    std::uint16_t* histogram = m_histogram.data();
    for (int y = 0; y < height; ++y, row += rowBytes) {
        for (int x = 0; x < width; ++x) {
            int red, green, blue;
            if (is24Bit)
                PixelColor<true>(row, x, m_sourcePalette, red, green, blue);
            else
                PixelColor<false>(row, x, m_sourcePalette, red, green, blue);
            std::uint16_t& cell = histogram[CellOf(red >> 3, green >> 3, blue >> 3)];
            // A full cell stays full. Wrapping to 0 would make a very common colour look absent to
            // the median cut.
            if (cell != kCountLimit)
                ++cell;
        }
    }
}

// Turns the counts into m_palette and m_paletteSize, then gives up the counts, so all images must
// have been added before the call. The fixed colours sit at both ends and the box colours lie
// between them.
void C_ColorQuantizer::SelectColors(int count, BOOL windowsColors) {
    const ColorBox whole = {0, 31, 0, 31, 0, 31, 0};
    if (windowsColors && count >= 16) {
        m_boxCount = 0;
        if (count > 16) {
            m_boxes[0] = whole;
            m_boxCount = 1;
            UpdateBox(m_boxes[0]);
            // The 16 Windows colours use up part of the count. With 256 colours, up to 240 boxes
            // fill entries 8..247, and the bright eight go to 248..255.
            MedianCut(count - 16);
            for (int i = 0; i < m_boxCount; ++i)
                ComputeBoxColor(m_boxes[i], m_palette[i + 8]);
        }
        // The dark eight open the palette, the bright eight close it.
        RGBQUAD windows[16];
        CopyDefault16Palette(windows);
        std::copy(windows, windows + 8, m_palette);
        std::copy(windows + 8, windows + 16, m_palette + count - 8);
        m_paletteSize = count;
    } else if (count <= 2) {
        m_boxCount = 0;
        m_palette[0] = Quad(0, 0, 0);
        m_palette[1] = Quad(255, 255, 255);
        m_paletteSize = 2;
    } else {
        m_boxes[0] = whole;
        m_boxCount = 1;
        UpdateBox(m_boxes[0]);
        // Black and white take the first and last entries. With 256 colours, up to 254 boxes fill
        // entries 1..254; with 3, the single undivided box gives entry 1.
        MedianCut(count - 2);
        for (int i = 0; i < m_boxCount; ++i)
            ComputeBoxColor(m_boxes[i], m_palette[i + 1]);
        m_palette[0] = Quad(0, 0, 0);
        m_palette[count - 1] = Quad(255, 255, 255);
        m_paletteSize = count;
    }
    // From here on the cells hold the inverse map.
    ClearHistogram();
}

// Splits one box per round until boxesWanted is reached or no box can be divided, so an image with
// few distinct colours ends with fewer boxes. Expects m_boxes[0] to be set and already shrunk by
// UpdateBox.
void C_ColorQuantizer::MedianCut(int boxesWanted) {
    while (m_boxCount < boxesWanted) {
        ColorBox* picked = nullptr;
        // For 240 boxes this rule holds while there are at most 120. It ranks by the number of
        // occupied cells, not of pixels, so a large area in one colour does not attract splits.
        if (m_boxCount * 2 <= boxesWanted) {
            // Early on, split where the most colours are.
            int most = 0;
            for (int i = 0; i < m_boxCount; ++i) {
                ColorBox& box = m_boxes[i];
                const bool splittable =
                    box.redMax > box.redMin || box.greenMax > box.greenMin || box.blueMax > box.blueMin;
                if (splittable && box.cellCount > most) {
                    most = box.cellCount;
                    picked = &box;
                }
            }
        } else {
            // Later, split the widest boxes.
            int widest = 0;
            for (int i = 0; i < m_boxCount; ++i) {
                ColorBox& box = m_boxes[i];
                const int dr = box.redMax - box.redMin;
                const int dg = box.greenMax - box.greenMin;
                const int db = box.blueMax - box.blueMin;
                const int extent = dr * dr + dg * dg + db * db;
                if (extent > widest) {
                    widest = extent;
                    picked = &box;
                }
            }
        }
        // What remains are single-cell boxes, or the one empty box of a histogram without pixels,
        // whose cellCount of 0 is never picked.
        if (picked == nullptr)
            break;

        // The copy is taken before the bounds change, so both halves start with the full ranges on
        // the two axes that are not cut.
        ColorBox& next = m_boxes[m_boxCount];
        next = *picked;
        const int dr = picked->redMax - picked->redMin;
        const int dg = picked->greenMax - picked->greenMin;
        const int db = picked->blueMax - picked->blueMin;
        int largest = dr;
        int axis = 0;
        // The strict comparisons settle equal lengths in the order red, green, blue: lengths 5, 5,
        // 3 cut red.
        if (dg > largest) {
            largest = dg;
            axis = 1;
        }
        if (db > largest)
            axis = 2;
        BYTE* oldMax = axis == 0 ? &picked->redMax : axis == 1 ? &picked->greenMax : &picked->blueMax;
        BYTE* newMin = axis == 0 ? &next.redMin : axis == 1 ? &next.greenMin : &next.blueMin;
        const BYTE* oldMin = axis == 0 ? &picked->redMin : axis == 1 ? &picked->greenMin : &picked->blueMin;
        // Bounds 3..8 give mid 5 and the halves 3..5 and 6..8. Since a picked box has been shrunk,
        // its outermost slabs are occupied, so both halves hold at least one colour.
        const int mid = (*oldMin + *oldMax) / 2;
        *oldMax = static_cast<BYTE>(mid);
        *newMin = static_cast<BYTE>(mid + 1);
        UpdateBox(*picked);
        UpdateBox(next);
        ++m_boxCount;
    }
}

// Tightens the bounds to the occupied cells and recounts them. MedianCut relies on both: the
// extents would otherwise include empty space, and a cut could leave an empty half. A box without
// any occupied cell keeps its bounds and gets a count of 0.
void C_ColorQuantizer::UpdateBox(ColorBox& box) {
    const std::uint16_t* h = m_histogram.data();
    int r0 = box.redMin, r1 = box.redMax;
    int g0 = box.greenMin, g1 = box.greenMax;
    int b0 = box.blueMin, b1 = box.blueMax;

    // Whether the slab at v on one axis (0 red, 1 green, 2 blue), within the
    // box's current ranges on the other two, holds a non-empty cell.
    auto slabAt = [&](int axis, int v) {
        const int rl = axis == 0 ? v : r0, rh = axis == 0 ? v : r1;
        const int gl = axis == 1 ? v : g0, gh = axis == 1 ? v : g1;
        const int bl = axis == 2 ? v : b0, bh = axis == 2 ? v : b1;
        for (int r = rl; r <= rh; ++r)
            for (int g = gl; g <= gh; ++g)
                for (int b = bl; b <= bh; ++b)
                    if (h[CellOf(r, g, b)] != 0)
                        return true;
        return false;
    };
    auto redSlab = [&](int v) { return slabAt(0, v); };
    auto greenSlab = [&](int v) { return slabAt(1, v); };
    auto blueSlab = [&](int v) { return slabAt(2, v); };
    // Moves lo up and hi down to the first and last non-empty slab.
    auto shrink = [](int& lo, int& hi, auto&& slab) {
        if (lo >= hi)
            return;
        // If no slab is occupied, lo stays as it is, and the downward scan likewise leaves hi
        // alone.
        for (int v = lo; v <= hi; ++v)
            if (slab(v)) {
                lo = v;
                break;
            }
        if (lo >= hi)
            return;
        for (int v = hi; v >= lo; --v)
            if (slab(v)) {
                hi = v;
                break;
            }
    };
    // The lambdas capture the bounds by reference, so the green scan already works within the
    // shrunken red range, and the blue scan within both.
    shrink(r0, r1, redSlab);
    shrink(g0, g1, greenSlab);
    shrink(b0, b1, blueSlab);

    int cells = 0;
    for (int r = r0; r <= r1; ++r)
        for (int g = g0; g <= g1; ++g)
            for (int b = b0; b <= b1; ++b)
                if (h[CellOf(r, g, b)] != 0)
                    ++cells;
    box = {static_cast<BYTE>(r0),
           static_cast<BYTE>(r1),
           static_cast<BYTE>(g0),
           static_cast<BYTE>(g1),
           static_cast<BYTE>(b0),
           static_cast<BYTE>(b1),
           cells};
}

// The average of the cell centres, weighted by their counts. A 5-bit value r stands for 8r..8r + 7
// and is taken as 8r + 4, so results lie in 4..252.
void C_ColorQuantizer::ComputeBoxColor(const ColorBox& box, RGBQUAD& color) const {
    // 64-bit sums: a box of many saturated cells passes 2^31.
    std::int64_t total = 0, redSum = 0, greenSum = 0, blueSum = 0;
    const std::uint16_t* h = m_histogram.data();
    for (int r = box.redMin; r <= box.redMax; ++r)
        for (int g = box.greenMin; g <= box.greenMax; ++g)
            for (int b = box.blueMin; b <= box.blueMax; ++b) {
                const std::int64_t w = h[CellOf(r, g, b)];
                if (w == 0)
                    continue;
                total += w;
                redSum += w * (8 * r + 4);
                greenSum += w * (8 * g + 4);
                blueSum += w * (8 * b + 4);
            }
    // Only a histogram without any pixel gives an empty box; its entry stays.
    if (total == 0)
        return;
    // Adding half the total rounds to nearest. Three pixels at red cell 2 (centre 20) and one at
    // cell 3 (centre 28) sum to 88, and (88 + 2) / 4 gives 22.
    color =
        Quad(static_cast<int>((redSum + total / 2) / total), static_cast<int>((greenSum + total / 2) / total),
             static_cast<int>((blueSum + total / 2) / total));
}

// Requires a target of the same size, the final m_palette, and cells that are zero or already
// filled for that palette. Dithering also needs ResetDither beforehand.
void C_ColorQuantizer::MapImage(const C_Image& source, C_Image& target, bool dither) {
    int width, height;
    source.GetSize(width, height);
    const bool is24Bit = source.Is24Bit();
    const std::size_t sourceBytes = static_cast<std::size_t>(source.GetRowBytes());
    const std::size_t targetBytes = static_cast<std::size_t>(target.GetRowBytes());
    const BYTE* in = source.GetBits();
    BYTE* out = target.GetBits();
    // Rows must be taken in order when dithering, because DitherRow passes its errors and the
    // direction on to the next call through members.
    for (int y = 0; y < height; ++y, in += sourceBytes, out += targetBytes) {
        if (dither)
            DitherRow(in, out, width, is24Bit);
        else
            MapRow(in, out, width, is24Bit);
    }
}

void C_ColorQuantizer::MapRow(const BYTE* source, BYTE* target, int width, bool is24Bit) {
    if (is24Bit)
        MapRowOf<true>(source, target, width);
    else
        MapRowOf<false>(source, target, width);
}

template <bool kIs24Bit>
void C_ColorQuantizer::MapRowOf(const BYTE* source, BYTE* target, int width) {
    std::uint16_t* map = m_histogram.data();
    for (int x = 0; x < width; ++x) {
        int red, green, blue;
        PixelColor<kIs24Bit>(source, x, m_sourcePalette, red, green, blue);
        const int r = red >> 3, g = green >> 3, b = blue >> 3;
        std::uint16_t* cell = &map[CellOf(r, g, b)];
        // FillInverseMap writes the requested cell along with its block, so the value read through
        // the same pointer below is then non-zero.
        if (*cell == 0)
            FillInverseMap(r, g, b);
        // Stored values are one too high to keep 0 free as the unknown mark: a cell of 1 means
        // palette entry 0, 256 means entry 255.
        target[x] = static_cast<BYTE>(*cell - 1);
    }
}

void C_ColorQuantizer::DitherRow(const BYTE* source, BYTE* target, int width, bool is24Bit) {
    if (is24Bit)
        DitherRowOf<true>(source, target, width);
    else
        DitherRowOf<false>(source, target, width);
}

// One buffer serves two rows. The entry for the current column is read while it still holds the
// errors from the row above, and the entry behind it, already used, is overwritten with the errors
// for the row below.
template <bool kIs24Bit>
void C_ColorQuantizer::DitherRowOf(const BYTE* source, BYTE* target, int width) {
    // Serpentine Floyd-Steinberg in sixteenths. errors points at the entry of
    // the column just behind the pixel; the pixel's own column is one step on.
    int x, dir;
    std::int16_t* errors;
    if (m_oddRow) {
        x = width - 1;
        dir = -1;
        // Points at the spare column after the last one, so errors[dir3 + c] reads the entry of
        // column width - 1 first.
        errors = m_ditherErrors.data() + (static_cast<std::size_t>(width) + 1) * 3;
        m_oddRow = false;
    } else {
        x = 0;
        dir = 1;
        errors = m_ditherErrors.data();
        m_oddRow = true;
    }
    const int dir3 = dir * 3;
    // With few colours the errors are large by nature; cutting them to 32 would keep a mix of
    // distant colours from averaging out to the wanted one.
    const bool limit = m_paletteSize > 16;
    std::uint16_t* map = m_histogram.data();
    int ahead[3] = {0, 0, 0};    // 7 x the previous pixel's error
    int behind[3] = {0, 0, 0};   // 5 x err(x - 1) + err(x - 2), for the column behind
    int twoBack[3] = {0, 0, 0};  // err(x - 1), kept for the step after
    for (int n = width; n > 0; --n, x += dir, errors += dir3) {
        int value[3];
        PixelColor<kIs24Bit>(source, x, m_sourcePalette, value[0], value[1], value[2]);
        for (int c = 0; c < 3; ++c) {
            // Adding 8 before the shift rounds to nearest: a previous error of 10 with nothing
            // from above gives (70 + 8) >> 4 = 4. The weights sum to 16 and a single error lies in
            // -255..255, so e does too and is a valid index for m_errorLimit.
            int e = (ahead[c] + errors[dir3 + c] + 8) >> 4;
            if (limit)
                e = m_errorLimit[e];
            // The clamped value is used for the lookup and for the new error below, which keeps
            // errors from growing from pixel to pixel.
            value[c] = m_rangeLimit[value[c] + e];
        }
        const int r = value[0] >> 3, g = value[1] >> 3, b = value[2] >> 3;
        std::uint16_t* cell = &map[CellOf(r, g, b)];
        if (*cell == 0)
            FillInverseMap(r, g, b);
        const int index = *cell - 1;
        target[x] = static_cast<BYTE>(index);

        const RGBQUAD& chosen = m_palette[index];
        // Measured from the full 8-bit value, not its 5-bit cell, so the precision lost in the
        // lookup is passed on as well.
        const int err[3] = {value[0] - chosen.rgbRed, value[1] - chosen.rgbGreen, value[2] - chosen.rgbBlue};
        for (int c = 0; c < 3; ++c) {
            // The column behind now has its full sum: 1 part from the pixel before it, 5 from its
            // own and 3 from this one. The order of these assignments matters, as behind needs
            // twoBack before it is replaced.
            errors[c] = static_cast<std::int16_t>(behind[c] + 3 * err[c]);
            behind[c] = twoBack[c] + 5 * err[c];
            twoBack[c] = err[c];
            ahead[c] = 7 * err[c];
        }
    }
    // No pixel follows to add its 3 parts, so the last column gets just what has been gathered.
    for (int c = 0; c < 3; ++c)
        errors[c] = static_cast<std::int16_t>(behind[c]);
}

// Finds the nearest palette entry for 64 neighbouring cells in one go, since pixels close together
// often need adjacent cells. Needs a palette of at least one entry and components in 0..31.
void C_ColorQuantizer::FillInverseMap(int red, int green, int blue) {
    // The 4 x 4 x 4 block of cells around the requested one, in colour units
    // at the cell centres.
    const int cellR = red & ~3, cellG = green & ~3, cellB = blue & ~3;
    // Red cell 13 belongs to the block 12..15, whose centres are 100, 108, 116 and 124, so minR is
    // 100, maxR 124 and midR 112.
    const int minR = cellR * 8 + 4, maxR = minR + 24, midR = (minR + maxR) >> 1;
    const int minG = cellG * 8 + 4, maxG = minG + 24, midG = (minG + maxG) >> 1;
    const int minB = cellB * 8 + 4, maxB = minB + 24, midB = (minB + maxB) >> 1;

    // Squared distance from v to the range (0 inside) and to its far end.
    auto axis = [](int v, int lo, int hi, int mid, int& near, int& far) {
        if (v < lo) {
            near = (v - lo) * (v - lo);
            far = (v - hi) * (v - hi);
        } else if (v > hi) {
            near = (v - hi) * (v - hi);
            far = (v - lo) * (v - lo);
        } else {
            near = 0;
            far = v <= mid ? (v - hi) * (v - hi) : (v - lo) * (v - lo);
        }
    };

    // Only entries that may be nearest to some cell of the block take part.
    int minDist[256];
    // The smallest far distance over the palette: some entry is at most this far from all cells of
    // the block, so one whose near distance is greater cannot win anywhere. That entry passes its
    // own test, so there is at least one candidate.
    int minMaxDist = INT_MAX;
    for (int i = 0; i < m_paletteSize; ++i) {
        const RGBQUAD& q = m_palette[i];
        int nearR, farR, nearG, farG, nearB, farB;
        axis(q.rgbRed, minR, maxR, midR, nearR, farR);
        axis(q.rgbGreen, minG, maxG, midG, nearG, farG);
        axis(q.rgbBlue, minB, maxB, midB, nearB, farB);
        minDist[i] = nearR + nearG + nearB;
        minMaxDist = std::min(minMaxDist, farR + farG + farB);
    }
    BYTE candidates[256];
    int candidateCount = 0;
    for (int i = 0; i < m_paletteSize; ++i)
        if (minDist[i] <= minMaxDist)
            candidates[candidateCount++] = static_cast<BYTE>(i);

    // Distances stepped over the cell centres (8 apart): (d + 8)^2 - d^2 = 16 d + 64.
    int bestDist[64];
    BYTE bestIndex[64];
    std::fill(bestDist, bestDist + 64, INT_MAX);
    std::fill(bestIndex, bestIndex + 64, BYTE{0});
    for (int k = 0; k < candidateCount; ++k) {
        const BYTE index = candidates[k];
        const RGBQUAD& q = m_palette[index];
        int incR = minR - q.rgbRed;
        int incG = minG - q.rgbGreen;
        int incB = minB - q.rgbBlue;
        int distR = incR * incR + incG * incG + incB * incB;
        // These are the first steps of the stepping formula; the step itself grows by 2 * 8 * 8 =
        // 128. From a difference of 4, 16 + 128 = 144 is 12 squared, and 144 + 256 = 400 is 20
        // squared.
        incR = incR * 16 + 64;
        incG = incG * 16 + 64;
        incB = incB * 16 + 64;
        int cellIndex = 0;
        int stepR = incR;
        for (int ir = 0; ir < 4; ++ir) {
            int distG = distR;
            int stepG = incG;
            for (int ig = 0; ig < 4; ++ig) {
                int distB = distG;
                int stepB = incB;
                for (int ib = 0; ib < 4; ++ib, ++cellIndex) {
                    // Strictly smaller: the earlier entry wins ties.
                    if (distB < bestDist[cellIndex]) {
                        bestDist[cellIndex] = distB;
                        bestIndex[cellIndex] = index;
                    }
                    distB += stepB;
                    stepB += 128;
                }
                distG += stepG;
                stepG += 128;
            }
            distR += stepR;
            stepR += 128;
        }
    }

    std::uint16_t* map = m_histogram.data();
    // Must run in the same order as the distance loops, with red outermost and blue innermost, or
    // the winners would land in the wrong cells.
    int cellIndex = 0;
    for (int ir = 0; ir < 4; ++ir)
        for (int ig = 0; ig < 4; ++ig)
            for (int ib = 0; ib < 4; ++ib, ++cellIndex)
                map[CellOf(cellR + ir, cellG + ig, cellB + ib)] =
                    static_cast<std::uint16_t>(bestIndex[cellIndex] + 1);
}
