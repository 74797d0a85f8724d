// The grey blur and the filtered resize of DibImages.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <vector>

#include "purgix/DibImage.h"
#include "purgix/Geometry.h"

// Sums are read from a copy with a zero border of radius pixels on each side, so results written
// back into image never feed later sums and the window needs no edge tests. The window slides
// along each row and the total is adjusted only at the two ends of each run, so a step costs work
// per window row, not per window cell.
bool BlurGrey(DibImage& image, int radius) {
    if (radius <= 0)
        return true;
    if (!image.IsGrey())
        return false;
    const int width = image.GetWidth();
    const int height = image.GetHeight();
    const std::int64_t paddedWidth = std::int64_t(width) + 2 * std::int64_t(radius);
    const std::int64_t paddedHeight = std::int64_t(height) + 2 * std::int64_t(radius);
    if (paddedWidth > INT32_MAX || paddedHeight > INT32_MAX)
        return false;
    DibImage padded;
    if (!padded.CreateGrey(int(paddedWidth), int(paddedHeight)))
        return false;
    std::memset(padded.GetBits(), 0, std::size_t(padded.GetStride()) * std::size_t(paddedHeight));
    BlitCopyAll(padded, radius, radius, image);

    // The disc: for every window row dy, the run of columns first..last.
    const double reach = radius + 0.4;
    std::vector<int> first, last;
    try {
        first.assign(std::size_t(2 * radius + 1), 0);
        last.assign(std::size_t(2 * radius + 1), -1);
    } catch (const std::bad_alloc&) {
        return false;
    }
    int cells = 0;
    for (int dy = -radius; dy <= radius; ++dy) {
        int a = 1, b = 0;
        for (int dx = -radius; dx <= radius; ++dx) {
            // With radius 1 the reach is 1.4: the middle row takes dx -1 to 1, while the rows
            // above and below take only dx 0, because the corners lie at 1.414. That gives 5
            // cells.
            if (std::sqrt(double(dx) * dx + double(dy) * dy) <= reach) {
                if (a > b)
                    a = dx;
                b = dx;
            }
        }
        first[std::size_t(dy + radius)] = a;
        last[std::size_t(dy + radius)] = b;
        if (b >= a)
            cells += b - a + 1;
    }

    // Every window row keeps its own run sum; stepping right, each drops the
    // value leaving at its left and takes the one entering at its right.
    std::vector<int> rowSums(std::size_t(2 * radius + 1));
    for (int y = 0; y < height; ++y) {
        // Starting at half the cell count makes the truncating division round to nearest. With 5
        // cells a lone 255 gives (2 + 255) / 5 = 51, and a window full of 255 gives 1277 / 5 =
        // 255, still a byte.
        std::int64_t sum = cells / 2;
        for (int dy = -radius; dy <= radius; ++dy) {
            const std::size_t k = std::size_t(dy + radius);
            int s = 0;
            if (last[k] >= first[k]) {
                const BYTE* row = padded.PixelAddress(radius, y + radius + dy);
                for (int dx = first[k]; dx <= last[k]; ++dx)
                    s += row[dx];
            }
            rowSums[k] = s;
            sum += s;
        }
        BYTE* out = image.PixelAddress(0, y);
        for (int x = 0;; ++x) {
            out[x] = BYTE(sum / cells);
            // The last column must leave before the slide: one more step would read at column
            // width + 2 * radius, just past the padded row.
            if (x + 1 == width)
                break;
            for (int dy = -radius; dy <= radius; ++dy) {
                const std::size_t k = std::size_t(dy + radius);
                if (last[k] < first[k])
                    continue;
                const BYTE* row = padded.PixelAddress(radius + x, y + radius + dy);
                const int change = int(row[last[k] + 1]) - int(row[first[k]]);
                rowSums[k] += change;
                sum += change;
            }
        }
    }
    return true;
}

// Lists for each output the source indices under the kernel with their weights, so that
// ResampleDib can reuse one set for every line of an axis. Going from 4 to 2 at f = 1/3 with
// support 1, the half-width is 3, the room 16 and the centres are 0 and 3.
bool ComputeContributions(FilterKernel kernel, double support, int sourceSize, int outputs, double f,
                          DibContributions& out) {
    const bool shrinking = f < 1.0;
    const double halfWidth = shrinking ? support / f : support;
    const double room = std::trunc(2.0 * halfWidth + 10.0);
    // The negated test refuses NaN as well. The upper bound catches an infinite half-width from a
    // zero f and keeps the conversion to int in range.
    if (!(room >= 1.0) || room > 1e8 || outputs <= 0 || sourceSize <= 0)
        return false;
    try {
        out.perPixel = int(room);
        out.counts.assign(std::size_t(outputs), 0);
        out.items.assign(std::size_t(outputs) * std::size_t(out.perPixel), DibContribution{0, 0.0});
    } catch (const std::bad_alloc&) {
        return false;
    } catch (const std::length_error&) {
        return false;
    }
    const std::int64_t size = sourceSize;
    for (int i = 0; i < outputs; ++i) {
        const double centre = i / f;
        const auto low = std::int64_t(std::floor(centre - halfWidth));
        const auto high = std::int64_t(std::ceil(centre + halfWidth));
        DibContribution* list = out.items.data() + std::size_t(i) * std::size_t(out.perPixel);
        int& count = out.counts[std::size_t(i)];
        // The window spans fewer than 2 * halfWidth + 3 indices, so the room suffices; the count
        // test keeps a list from running into the slice of the next output.
        for (std::int64_t j = low; j <= high && count < out.perPixel; ++j) {
            // When shrinking, distances are scaled by f, which stretches the kernel over about 1 /
            // f times as many samples. The factor f in front brings the weights' total back to
            // about that of the unstretched kernel.
            const double weight =
                shrinking ? f * kernel(f * (centre - double(j))) : kernel(centre - double(j));
            if (weight == 0.0)
                continue;
            // The 0 stays for j at or beyond twice the size. With a size of 4, j = -1 reads 1, j =
            // 4 reads 3 and j = 5 reads 2; the min holds a far negative j on the last index.
            std::int64_t index = 0;
            if (j >= 0 && j < size)
                index = j;
            else if (j < 0)
                index = std::min(-j, size - 1);
            else if (j < 2 * size)
                index = 2 * size - j - 1;
            list[count++] = DibContribution{int(index), weight};
        }
    }
    return true;
}

namespace {

// Negative kernel weights can push a sum outside the byte range, so it is clamped before the
// conversion. The 0.5 added afterwards rounds: 127.5 becomes 128, and 255.5 still truncates to
// 255.
BYTE Settle(double sum) {
    return BYTE(std::clamp(sum, 0.0, 255.0) + 0.5);
}

// Maps first pixel to first and last to last: from 4 to 2 the scale 1/3 puts output 1 at source 3.
// One input would divide by zero and one output would give a scale of zero, so both take the plain
// ratio.
double Scale(int outputs, int inputs) {
    if (inputs == 1 || outputs == 1)
        return double(outputs) / inputs;
    return double(outputs - 1) / (inputs - 1);
}

}  // namespace

// Works in two passes, across into temp and then down into destination. A failure up to the making
// of temp leaves destination as it was. An 8-bit source's palette is not consulted: its bytes are
// filtered as they are.
bool ResampleDib(FilterKernel kernel, double support, DibImage& destination, int width, int height,
                 const DibImage& source, const RECT& sourceRect) {
    const int bits = source.GetBitCount();
    if (width <= 0 || height <= 0 || kernel == nullptr || !source.HasPixels() || (bits != 8 && bits != 24))
        return false;
    RECT rect = sourceRect;
    ClipRectToSize(rect, source.GetSize());
    // The read stays inside the source: the rectangle is limited to it too.
    rect.right = std::min<LONG>(rect.right, source.GetWidth());
    rect.bottom = std::min<LONG>(rect.bottom, source.GetHeight());
    if (rect.right <= rect.left || rect.bottom <= rect.top)
        return false;
    const int sourceWidth = rect.right - rect.left;
    const int sourceHeight = rect.bottom - rect.top;
    const int channels = bits == 24 ? 3 : 1;

    DibContributions across, down;
    if (!ComputeContributions(kernel, support, sourceWidth, width, Scale(width, sourceWidth), across) ||
        !ComputeContributions(kernel, support, sourceHeight, height, Scale(height, sourceHeight), down))
        return false;

    DibImage temp;
    if (!(channels == 3 ? temp.Create(width, sourceHeight, 24) : temp.CreateGrey(width, sourceHeight)))
        return false;
    for (int row = 0; row < sourceHeight; ++row) {
        // Contribution indices count from the rectangle's corner, so mirroring happens at the
        // rectangle's edges and source pixels outside it are not read.
        const BYTE* in = source.PixelAddress(rect.left, rect.top + row);
        BYTE* out = temp.PixelAddress(0, row);
        for (int x = 0; x < width; ++x) {
            const DibContribution* list = across.List(x);
            const int count = across.counts[std::size_t(x)];
            for (int c = 0; c < channels; ++c) {
                double sum = 0.0;
                for (int k = 0; k < count; ++k)
                    sum += list[k].weight * in[std::size_t(list[k].index) * channels + c];
                out[x * channels + c] = Settle(sum);
            }
        }
    }

    // Made last: the destination may be the source itself.
    if (!(channels == 3 ? destination.Create(width, height, 24) : destination.CreateGrey(width, height)))
        return false;
    std::vector<double> sums(std::size_t(width) * channels);
    for (int y = 0; y < height; ++y) {
        const DibContribution* list = down.List(y);
        const int count = down.counts[std::size_t(y)];
        // One running total per output byte lets this pass read temp row by row instead of jumping
        // down columns. The totals must restart at zero for each output row.
        std::fill(sums.begin(), sums.end(), 0.0);
        for (int k = 0; k < count; ++k) {
            const BYTE* in = temp.PixelAddress(0, list[k].index);
            const double weight = list[k].weight;
            for (std::size_t i = 0; i < sums.size(); ++i)
                sums[i] += weight * in[i];
        }
        BYTE* out = destination.PixelAddress(0, y);
        for (std::size_t i = 0; i < sums.size(); ++i)
            out[i] = Settle(sums[i]);
    }
    return true;
}
