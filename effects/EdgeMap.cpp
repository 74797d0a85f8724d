// Edge strengths from 3 x 3 Prewitt gradients: the whole-image map the edge
// effects threshold, and the measure at a single pixel.
#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>

#include "image/Image.h"
#include "image/PixelBuffer.h"
#include "platform/ParallelRows.h"

namespace {

// Sets the least number of rows per band so that a band covers about 32768 pixels: a width of 1000
// gives 32 rows, and widths above 16384 give 1. The inner max keeps a width of 0 from dividing by
// zero.
int MinBand(int width) {
    return std::clamp((1 << 15) / std::max(width, 1), 1, 1 << 20);
}

// One interior row of the map: above, row and below are the image rows around it.
int EdgeRow(const BYTE* above, const BYTE* row, const BYTE* below, std::uint16_t* out, int width) {
    int largest = 0;
    for (int x = 1; x < width - 1; ++x) {
        const int l = (x - 1) * 3, r = (x + 1) * 3;
        int sumX = 0, sumY = 0;
        for (int c = 0; c < 3; ++c) {
            const int gx =
                (above[l + c] + row[l + c] + below[l + c]) - (above[r + c] + row[r + c] + below[r + c]);
            const int gy = (above[l + c] + above[l + 3 + c] + above[r + c]) -
                           (below[l + c] + below[l + 3 + c] + below[r + c]);
            sumX += std::abs(gx);
            sumY += std::abs(gy);
        }
        // The larger of the two direction sums, not their total. A channel's gradient is at most 3
        // * 255 = 765 in size, so three channels reach at most 2295, which fits the 16-bit cell.
        const int strength = std::max(sumY, sumX);
        out[x] = static_cast<std::uint16_t>(strength);
        largest = std::max(largest, strength);
    }
    return largest;
}

}  // namespace

BOOL C_Image::ComputeEdgeMap(PixelBuffer* map, unsigned short* maxStrength) const {
    if (map == nullptr || !IsValid() || !Is24Bit())
        return FALSE;
    const int width = Width(), height = GetHeight();
    if (!map->Allocate(width, height, 2))
        return FALSE;
    // EdgeRow writes only columns 1 to width - 2 of the interior rows, so this fill is what makes
    // the outermost rows and columns read 0.
    map->Fill(0);
    if (width <= 2 || height <= 2)
        return TRUE;
    std::atomic<int> largest{0};
    // Each row depends only on the image, so bands may run in any order.
    ParallelRows(height - 2, MinBand(width), [&](int begin, int end) {
        int bandLargest = 0;
        // Bands count the height - 2 interior rows from 0; the shift by 1 gives image rows 1 to
        // height - 2, which have a row on either side.
        for (int y = begin + 1; y < end + 1; ++y) {
            auto* out = reinterpret_cast<std::uint16_t*>(map->GetPixelAddress(0, y));
            bandLargest = std::max(bandLargest, EdgeRow(GetPixelAddress(0, y - 1), GetPixelAddress(0, y),
                                                        GetPixelAddress(0, y + 1), out, width));
        }
        int seen = largest.load();
        // A failed exchange reloads seen, so the loop ends once this band's maximum is stored or
        // another band has stored one at least as large.
        while (bandLargest > seen && !largest.compare_exchange_weak(seen, bandLargest)) {
        }
    });
    if (maxStrength != nullptr)
        *maxStrength = static_cast<unsigned short>(largest.load());
    return TRUE;
}

// Adds |gx| and |gy| where the map keeps the larger sum, then scales the result down, so the two
// measures are not interchangeable. For a straight vertical edge from 0 to 255, gx is 765 in size
// and gy is 0: grey gives 765 / 2 = 382 and colour 3 * 765 / 6 = 382, while the map holds 2295. A
// position outside the image gives 0.
int C_Image::EdgeStrengthAt(int x, int y) const {
    if (!IsValid())
        return 0;
    const int width = Width(), height = GetHeight();
    if (x < 0 || y < 0 || x >= width || y >= height)
        return 0;
    const bool grey = !Is24Bit() && IsGrey();
    const int channels = grey ? 1 : 3;
    const RGBQUAD* palette = Is24Bit() ? nullptr : GetPalette();
    // The 3 x 3 values of channel c, a neighbour outside the image being the pixel itself.
    auto value = [&](int dx, int dy, int c) {
        int px = x + dx, py = y + dy;
        if (px < 0 || py < 0 || px >= width || py >= height) {
            px = x;
            py = y;
        }
        const BYTE* p = GetPixelAddress(px, py);
        if (palette == nullptr)
            return static_cast<int>(p[c]);
        if (grey)
            return static_cast<int>(p[0]);
        const RGBQUAD& entry = palette[p[0]];
        return static_cast<int>(c == 0 ? entry.rgbBlue : c == 1 ? entry.rgbGreen : entry.rgbRed);
    };
    int sum = 0;
    for (int c = 0; c < channels; ++c) {
        const int gx = value(-1, -1, c) + value(-1, 0, c) + value(-1, 1, c) - value(1, -1, c) -
                       value(1, 0, c) - value(1, 1, c);
        const int gy = value(-1, -1, c) + value(0, -1, c) + value(1, -1, c) - value(-1, 1, c) -
                       value(0, 1, c) - value(1, 1, c);
        sum += std::abs(gx) + std::abs(gy);
    }
    return grey ? sum / 2 : sum / 6;
}
