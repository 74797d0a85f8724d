// Region growing (magic wand, grow selection), thresholding a square with an
// outline pass, and doubling a mask by interpolation.
#include "image/RegionGrow.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "image/ColorRange.h"
#include "image/Image.h"
#include "image/PixelBuffer.h"
#include "platform/Pages.h"

namespace {

// The seed pair buffer of width x height entries, released on scope exit.
class SeedList {
public:
    // The size is worked out in 64 bits before the pages are requested. The caller has to check
    // Get() for null, since a failed allocation is not reported any other way.
    explicit SeedList(int width, int height)
        : m_capacity(static_cast<std::int64_t>(width) * height),
          m_seeds(static_cast<RegionSeed*>(
              AllocPages(static_cast<std::size_t>(m_capacity) * sizeof(RegionSeed)))) {}
    ~SeedList() {
        if (m_seeds != nullptr) {
            FreePages(m_seeds);
        }
    }
    // Copying is disabled because two owners would release the same pages twice.
    SeedList(const SeedList&) = delete;
    SeedList& operator=(const SeedList&) = delete;

    RegionSeed* Get() const { return m_seeds; }
    int Capacity() const { return static_cast<int>(m_capacity); }

private:
    // Must stay declared before m_seeds: members initialise in declaration order, and the
    // allocation size is computed from this one.
    std::int64_t m_capacity;
    RegionSeed* m_seeds;
};

bool SameSize(const C_Image& a, const C_Image& b) {
    int aw, ah, bw, bh;
    a.GetSize(aw, ah);
    b.GetSize(bw, bh);
    return aw == bw && ah == bh;
}

bool IsMask(const C_Image& image) {
    return image.IsValid() && !image.Is24Bit();
}

// The pixel's colour bytes (blue, green, red): its own, or its colour table entry.
const BYTE* ColorBytes(const C_Image& image, int x, int y) {
    // A colour table entry starts with blue, green, red, so both results read like a 24-bit pixel.
    // The pointer leads into the image's own memory and must not outlive it.
    const BYTE* p = image.GetPixelAddress(x, y);
    return image.Is24Bit() ? p : &image.GetPalette()[*p].rgbBlue;
}

}  // namespace

// Floods outwards breadth first: each generation's seeds test their four neighbours, and those
// that join become the next generation. The caller marks the seeds in the mask itself and passes
// candidates zeroed apart from pixels already set in the mask, because pixels out of range are
// left as they arrive.
bool C_Image::GrowRegion(RegionSeed* seeds, int seedCount, int capacity, const C_Image& image,
                         PixelBuffer& candidates, const C_ColorRange& colorRange, int value) {
    if (!IsMask(*this) || !image.IsValid() || !SameSize(*this, image) || seeds == nullptr) {
        return false;
    }
    int width, height;
    GetSize(width, height);
    // The extra two columns and rows form a one-pixel frame of zeros around the image. It stops
    // the flood at the edges without coordinate tests.
    if (!candidates.IsValid() || candidates.GetWidth() != width + 2 || candidates.GetHeight() != height + 2 ||
        candidates.GetBytesPerPixel() != 1 || seedCount < 0 || seedCount > capacity ||
        static_cast<std::int64_t>(capacity) < static_cast<std::int64_t>(width) * height) {
        return false;
    }
    // The cast keeps the low byte only, so a value of 256 also counts as zero here.
    const BYTE fill = static_cast<BYTE>(value);
    // A zero value never marks a pixel as taken, so the flood would not end.
    if (fill == 0) {
        return true;
    }

    // For images with a colour table the range test runs once per table entry, and pixels then
    // look up their index.
    bool paletteInRange[256] = {};
    if (!image.Is24Bit()) {
        const RGBQUAD* palette = image.GetPalette();
        for (int i = 0; i < 256; ++i) {
            paletteInRange[i] = IsColorInRange(&palette[i].rgbBlue, colorRange);
        }
    }
    for (int y = 0; y < height; ++y) {
        const BYTE* mask = GetPixelAddress(0, y);
        const BYTE* source = image.GetPixelAddress(0, y);
        BYTE* candidate = candidates.GetPixelAddress(1, y + 1);
        for (int x = 0; x < width; ++x) {
            // Pixels already in the mask are no candidates, which also wipes the selection copy
            // that GrowSelection leaves in this buffer.
            if (mask[x] != 0) {
                candidate[x] = 0;
            } else if (image.Is24Bit() ? IsColorInRange(source + 3 * x, colorRange)
                                       : paletteInRange[source[x]]) {
                candidate[x] = 255;
            }
        }
    }

    // Rows are stored bottom-up in both buffers: the pixel below is one row step lower.
    const std::ptrdiff_t candidateStep = candidates.GetRowBytes();
    const std::ptrdiff_t maskStep = GetRowBytes();
    // The two buffers have different row lengths, so each gets its own offsets. Both tables must
    // list the neighbours in the same order, since one index n serves both.
    const std::ptrdiff_t candidateOffsets[4] = {-candidateStep, -1, 1, candidateStep};
    const std::ptrdiff_t maskOffsets[4] = {-maskStep, -1, 1, maskStep};

    // Each pixel joins at most once (its mask byte becomes non-zero), so two
    // generations together never exceed width x height entries.
    bool currentAtFront = true;
    int current = seedCount;
    while (current > 0) {
        const RegionSeed* list = currentAtFront ? seeds : seeds + capacity - current;
        int next = 0;
        // The next generation may only use slots the current one does not occupy. With capacity 12
        // and 3 current seeds at the front, room is 9, so the back list runs from slot 11 down to
        // 3 at the lowest.
        const int room = capacity - current;
        for (int i = 0; i < current && next < room; ++i) {
            const RegionSeed seed = list[i];
            for (int n = 0; n < 4; ++n) {
                BYTE* candidate = seed.candidate + candidateOffsets[n];
                // This test has to come before the mask is read: next to an image edge the mask
                // pointer may lie outside the image, and only the zero frame reveals that.
                if (*candidate == 0) {
                    continue;
                }
                BYTE* mask = seed.mask + maskOffsets[n];
                // Candidate bytes stay 255 after a pixel joins, so the mask byte is what prevents
                // a second visit.
                if (*mask != 0) {
                    continue;
                }
                *mask = fill;
                if (next < room) {
                    RegionSeed& slot = currentAtFront ? seeds[capacity - 1 - next] : seeds[next];
                    slot = {candidate, mask};
                    ++next;
                }
            }
        }
        if (currentAtFront && next > 0) {
            // The back list was filled downwards; keep its entries in one block.
            RegionSeed* back = seeds + capacity - next;
            // Restores the order of discovery: of three entries written to slots 11, 10 and 9, the
            // first found ends up in slot 9.
            for (int a = 0, b = next - 1; a < b; ++a, --b) {
                std::swap(back[a], back[b]);
            }
        }
        currentAtFront = !currentAtFront;
        current = next;
    }
    return true;
}

// Only the selection's edge pixels become seeds, as a pixel with four selected neighbours has
// nothing to add. Pixels selected before keep their byte, and only new ones take value. An empty
// selection gives no seeds and succeeds unchanged.
bool C_Image::GrowSelection(const C_Image& image, const C_ColorRange& colorRange, int value) {
    if (!IsMask(*this) || !image.IsValid() || !SameSize(*this, image)) {
        return false;
    }
    int width, height;
    GetSize(width, height);
    SeedList seeds(width, height);
    PixelBuffer candidates;
    if (seeds.Get() == nullptr || !candidates.Allocate(width + 2, height + 2, 1)) {
        return false;
    }
    candidates.Clear();
    for (int y = 0; y < height; ++y) {
        std::memcpy(candidates.GetPixelAddress(1, y + 1), GetPixelAddress(0, y),
                    static_cast<std::size_t>(width));
    }
    const std::ptrdiff_t step = candidates.GetRowBytes();
    int count = 0;
    for (int y = 0; y < height; ++y) {
        BYTE* candidate = candidates.GetPixelAddress(1, y + 1);
        BYTE* mask = GetPixelAddress(0, y);
        for (int x = 0; x < width; ++x) {
            const BYTE* c = candidate + x;
            // The zero frame makes selected pixels on the image border count as edge pixels, and
            // keeps these four reads inside the buffer.
            if (*c != 0 && (c[-1] == 0 || c[1] == 0 || c[-step] == 0 || c[step] == 0)) {
                seeds.Get()[count++] = {candidate + x, mask + x};
            }
        }
    }
    return GrowRegion(seeds.Get(), count, seeds.Capacity(), image, candidates, colorRange, value);
}

bool C_Image::MagicWandSelect(const C_Image& image, int x, int y, int tolerance, int mode, int value) {
    if (!image.IsValid()) {
        return false;
    }
    int width, height;
    image.GetSize(width, height);
    if (x < 0 || y < 0 || x >= width || y >= height) {
        return false;
    }
    SeedList seeds(width, height);
    PixelBuffer candidates;
    if (seeds.Get() == nullptr || !candidates.Allocate(width + 2, height + 2, 1)) {
        return false;
    }
    candidates.Clear();
    // The mask is replaced only after the checks and allocations above, and before any address in
    // it is taken, because the seed keeps a pointer into the new memory.
    if (!CreateMaskFor(image, 0, 0)) {
        return false;
    }
    // GrowRegion marks only neighbours, so the clicked pixel has to be set here.
    BYTE* seedMask = GetPixelAddress(x, y);
    *seedMask = static_cast<BYTE>(value);
    C_ColorRange range;
    image.InitColorRange(range, ColorBytes(image, x, y), mode, tolerance);
    seeds.Get()[0] = {candidates.GetPixelAddress(x + 1, y + 1), seedMask};
    return GrowRegion(seeds.Get(), 1, seeds.Capacity(), image, candidates, range, value);
}

namespace {

// The top-left square of side min(size, width) by min(size, height), rows
// from the top, as row pointers.
struct Square {
    int columns = 0;
    int rows = 0;
};

Square SquareOf(const C_Image& image, int size) {
    int width, height;
    image.GetSize(width, height);
    // A size of 50 on a 40 by 60 image gives 40 columns and 50 rows; a negative size gives an
    // empty square.
    return {std::max(0, std::min(size, width)), std::max(0, std::min(size, height))};
}

template <class F>
void ForSquare(C_Image& image, const Square& square, F&& f) {
    for (int y = 0; y < square.rows; ++y) {
        BYTE* row = image.GetPixelAddress(0, y);
        for (int x = 0; x < square.columns; ++x) {
            f(row[x]);
        }
    }
}

// Calls f(pixel, above, below, left, right) for every pixel of the square off its frame.
template <class F>
void ForSquareInner(C_Image& image, const Square& square, F&& f) {
    const std::ptrdiff_t step = image.GetRowBytes();
    for (int y = 1; y + 1 < square.rows; ++y) {
        BYTE* row = image.GetPixelAddress(0, y);
        for (int x = 1; x + 1 < square.columns; ++x) {
            BYTE* p = row + x;
            // Above is plus one step because rows are stored bottom-up. The scan works in place,
            // so above and left have already been through f while below and right have not.
            f(*p, p[step], p[-step], p[-1], p[1]);
        }
    }
}

}  // namespace

bool C_Image::BinarizeRegion(int size, int level, bool outerOutline) {
    if (!IsMask(*this)) {
        return false;
    }
    const Square square = SquareOf(*this, size);
    // Strictly above: with level 100, 100 becomes 0 and 101 becomes 255.
    ForSquare(*this, square, [level](BYTE& v) { v = v > level ? 255 : 0; });
    if (!outerOutline) {
        return true;
    }
    // Background pixels with no white neighbour get the interim value 128, which later pixels do
    // not mistake for 255. The last pass turns them white, so black remains only where background
    // touches the shape, and on background pixels of the square's frame.
    ForSquareInner(*this, square, [](BYTE& v, BYTE a, BYTE b, BYTE l, BYTE r) {
        if (v == 0 && a != 255 && b != 255 && l != 255 && r != 255) {
            v = 128;
        }
    });
    ForSquare(*this, square, [](BYTE& v) {
        if (v != 0) {
            v = 255;
        }
    });
    return true;
}

bool C_Image::BinarizeRegionAlt(int size, int level, bool innerOutline) {
    if (!IsMask(*this)) {
        return false;
    }
    const Square square = SquareOf(*this, size);
    // Unlike BinarizeRegion, a pixel equal to level becomes 255.
    ForSquare(*this, square, [level](BYTE& v) { v = v >= level ? 255 : 0; });
    if (!innerOutline) {
        return true;
    }
    // Keeps just the shape's own edge. In a 3 by 3 white block the centre becomes 128, which still
    // counts as inside for its neighbours, and then 0, leaving a ring of eight. White pixels on
    // the square's frame are not tested and stay.
    ForSquareInner(*this, square, [](BYTE& v, BYTE a, BYTE b, BYTE l, BYTE r) {
        if (v == 255 && a != 0 && b != 0 && l != 0 && r != 0) {
            v = 128;
        }
    });
    ForSquare(*this, square, [](BYTE& v) {
        if (v != 255) {
            v = 0;
        }
    });
    return true;
}

bool C_Image::Enlarge2xFrom(const C_Image& source) {
    if (!IsMask(*this) || !IsMask(source)) {
        return false;
    }
    int width, height, sourceWidth, sourceHeight;
    GetSize(width, height);
    source.GetSize(sourceWidth, sourceHeight);
    if (width != 2 * sourceWidth || height != 2 * sourceHeight) {
        return false;
    }
    for (int i = 0; i < height; ++i) {
        const int sy = i / 2;
        // Even rows take a source row as it is, odd rows the mean of two. The last odd row has no
        // successor and repeats its source row, so nothing past the end is addressed.
        const bool splitY = (i & 1) != 0 && sy < sourceHeight - 1;
        const int wy0 = splitY ? 128 : 256;
        const int wy1 = 256 - wy0;
        const BYTE* row0 = source.GetPixelAddress(0, sy);
        const BYTE* row1 = splitY ? source.GetPixelAddress(0, sy + 1) : row0;
        BYTE* out = GetPixelAddress(0, i);
        for (int j = 0; j < width; ++j) {
            const int sx = j / 2;
            const bool splitX = (j & 1) != 0 && sx < sourceWidth - 1;
            const int wx0 = splitX ? 128 : 256;
            const int wx1 = 256 - wx0;
            const int sx1 = splitX ? sx + 1 : sx;
            const int left = wy0 * row0[sx] + wy1 * row1[sx];
            const int right = wy0 * row0[sx1] + wy1 * row1[sx1];
            // The weights of each axis add up to 256, so the shift by 16 divides by their product.
            // Halfway between 100 and 201 in an even row the sum is 128 x 25600 + 128 x 51456,
            // which gives 150, rounded down.
            out[j] = static_cast<BYTE>((wx0 * left + wx1 * right) >> 16);
        }
    }
    return true;
}
