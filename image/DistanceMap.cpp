// Distance maps of a mask: outside it (Edge Fill) and inside it (contour fill).
// Both fill float buffers one pixel larger than their area on every side and
// spread breadth-first by generations, so neighbour tests never check bounds.
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "image/Image.h"
#include "image/PixelBuffer.h"
#include "platform/Pages.h"

namespace {

// Border value of the outer map: the spread skips it, so no border cell is queued and the
// neighbours of a queued pixel stay inside the buffer.
constexpr float kFrame = 65534.0f;
// Marks a pixel not reached yet; it is larger than the frame value, so the first distance to
// arrive replaces it.
constexpr float kFar = 65535.0f;
constexpr float kDiagonalStep = 1.4142135f;

// Two generation lists of 4-byte entries (float indices) in one page buffer:
// entries 0.. for the list at the front, the next list downwards from the end.
class GenerationLists {
public:
    // Owns the page buffer until destruction. Allocation can fail, so check IsValid before using
    // Front or End.
    explicit GenerationLists(std::int64_t entries)
        : m_entries(entries),
          m_data(static_cast<std::uint32_t*>(AllocPages(static_cast<std::size_t>(entries) * 4))) {}
    ~GenerationLists() {
        if (m_data != nullptr) {
            FreePages(m_data);
        }
    }
    // Copying is disabled because two owners would free the same pages twice.
    GenerationLists(const GenerationLists&) = delete;
    GenerationLists& operator=(const GenerationLists&) = delete;

    bool IsValid() const { return m_data != nullptr; }
    std::uint32_t* Front() const { return m_data; }
    std::uint32_t* End() const { return m_data + m_entries; }

private:
    std::int64_t m_entries;
    std::uint32_t* m_data;
};

float* Floats(PixelBuffer& buffer) {
    // Rows are unpadded and stored bottom-up: pixel (0, height - 1) starts the block.
    return reinterpret_cast<float*>(buffer.GetPixelAddress(0, buffer.GetHeight() - 1));
}

// The fraction is dropped, so 3.83 gives 3, and the result is at least 1 even when every value is
// ignored or zero.
int MaxOf(const float* values, std::int64_t n, float ignore) {
    float largest = 0.0f;
    for (std::int64_t i = 0; i < n; ++i) {
        if (values[i] != ignore) {
            largest = std::max(largest, values[i]);
        }
    }
    return std::max(1, static_cast<int>(static_cast<std::uint16_t>(largest)));
}

}  // namespace

// Mask pixels get 1 and each 8-neighbour step adds 1, so a pixel three columns from the mask holds
// 4. countOut is the number of mask pixels. An empty mask returns true with the buffer freed and
// countOut 0, so test the count before reading the map.
bool C_Image::ComputeDistanceMap(PixelBuffer& buffer, int& maxOut, int& countOut) const {
    countOut = 0;
    maxOut = 1;
    if (!IsValid() || Is24Bit()) {
        return false;
    }
    int width, height;
    GetSize(width, height);
    const int stride = width + 2;
    const std::int64_t total = static_cast<std::int64_t>(stride) * (height + 2);
    if (!buffer.Allocate(stride, height + 2, 4)) {
        return false;
    }
    float* map = Floats(buffer);
    std::fill(map, map + total, kFrame);
    int count = 0;
    for (int y = 0; y < height; ++y) {
        const BYTE* mask = GetPixelAddress(0, y);
        float* row = reinterpret_cast<float*>(buffer.GetPixelAddress(1, y + 1));
        for (int x = 0; x < width; ++x) {
            row[x] = mask[x] != 0 ? 1.0f : kFar;
            count += mask[x] != 0;
        }
    }
    if (count == 0) {
        buffer.Free();
        return true;
    }
    GenerationLists lists(static_cast<std::int64_t>(width) * height);
    if (!lists.IsValid()) {
        return false;
    }
    std::uint32_t* front = lists.Front();
    std::uint32_t* end = lists.End();
    int current = 0;
    for (int y = 0; y < height; ++y) {
        // Float index of pixel (0, y): rows are stored bottom-up, and the border adds one row and
        // one column. With width 4 and height 3 the stride is 6, and row 0 starts at 3 * 6 + 1 =
        // 19.
        const std::uint32_t first = static_cast<std::uint32_t>((height - y) * stride + 1);
        const BYTE* mask = GetPixelAddress(0, y);
        for (int x = 0; x < width; ++x) {
            if (mask[x] != 0) {
                front[current++] = first + static_cast<std::uint32_t>(x);
            }
        }
    }
    const std::ptrdiff_t offsets[8] = {-stride - 1, -stride,    -stride + 1, -1,
                                       1,           stride - 1, stride,      stride + 1};
    // With equal steps every pixel is queued once, so two generations fit in width x height entries.
    bool atFront = true;
    while (current > 0) {
        // The list at the end was written downwards, so its lowest entry lies current places
        // before end. The two ends swap roles after each generation.
        const std::uint32_t* list = atFront ? front : end - current;
        std::uint32_t* out = atFront ? end : front;
        // Entries not occupied by the list being read; stopping at this limit keeps the new list
        // from overwriting it.
        const std::int64_t room = (end - front) - current;
        int next = 0;
        for (int i = 0; i < current; ++i) {
            const float step = map[list[i]] + 1.0f;
            for (const std::ptrdiff_t offset : offsets) {
                const std::uint32_t n = static_cast<std::uint32_t>(list[i] + offset);
                if (map[n] != kFrame && map[n] > step && next < room) {
                    map[n] = step;
                    if (atFront) {
                        *--out = n;
                    } else {
                        *out++ = n;
                    }
                    ++next;
                }
            }
        }
        atFront = !atFront;
        current = next;
    }
    countOut = count;
    maxOut = MaxOf(map, total, kFrame);
    return true;
}

// Distances grow inwards from the mask's edge pixels, which hold 1, over the mask's bounding box
// only. In rectOut the right and bottom fields carry width and height, not coordinates. countOut
// counts edge pixels, not all mask pixels: a solid 5 x 5 block gives 16, with maxOut 3. An empty
// mask returns true with the buffer freed.
bool C_Image::ComputeInnerDistanceMap(PixelBuffer& buffer, RECT& rectOut, int& maxOut, int& countOut) const {
    countOut = 0;
    maxOut = 1;
    rectOut = {0, 0, 0, 0};
    if (!IsValid() || Is24Bit()) {
        return false;
    }
    int width, height;
    GetSize(width, height);
    // A copy padded by one pixel of 0, so the 8-neighbour test needs no bounds.
    PixelBuffer padded;
    if (!padded.Allocate(width + 2, height + 2, 1)) {
        return false;
    }
    // Must precede the row copies: the zero border makes mask pixels on the image margin count as
    // edge pixels.
    padded.Clear();
    // right stays -1 when no pixel is set, which is the test for an empty mask below; top is taken
    // from the first row that has one.
    int left = width, right = -1, top = -1, bottom = -1;
    for (int y = 0; y < height; ++y) {
        const BYTE* mask = GetPixelAddress(0, y);
        std::memcpy(padded.GetPixelAddress(1, y + 1), mask, static_cast<std::size_t>(width));
        for (int x = 0; x < width; ++x) {
            if (mask[x] != 0) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = top < 0 ? y : top;
                bottom = y;
            }
        }
    }
    if (right < 0) {
        buffer.Free();
        return true;
    }
    const int boundsWidth = right - left + 1;
    const int boundsHeight = bottom - top + 1;
    rectOut = {left, top, boundsWidth, boundsHeight};
    const int stride = boundsWidth + 2;
    const std::int64_t total = static_cast<std::int64_t>(stride) * (boundsHeight + 2);
    if (!buffer.Allocate(stride, boundsHeight + 2, 4)) {
        return false;
    }
    float* map = Floats(buffer);
    // Zero doubles as the barrier: no candidate is below it, so neither the border nor pixels
    // outside the mask are lowered or queued, and no frame test is needed.
    std::fill(map, map + total, 0.0f);
    // Each generation holds a pixel at most once (queuedIn), but a pixel may be
    // lowered again later, so each of the two lists gets room for every pixel.
    GenerationLists lists(2 * total);
    std::int32_t* queuedIn = static_cast<std::int32_t*>(AllocPages(static_cast<std::size_t>(total) * 4));
    if (!lists.IsValid() || queuedIn == nullptr) {
        if (queuedIn != nullptr) {
            FreePages(queuedIn);
        }
        return false;
    }
    const std::ptrdiff_t paddedStep = padded.GetRowBytes();
    std::uint32_t* front = lists.Front();
    std::uint32_t* end = lists.End();
    int count = 0;
    for (int y = 0; y < boundsHeight; ++y) {
        const BYTE* p = padded.GetPixelAddress(left + 1, top + y + 1);
        float* row = reinterpret_cast<float*>(buffer.GetPixelAddress(1, y + 1));
        const std::uint32_t first = static_cast<std::uint32_t>((boundsHeight - y) * stride + 1);
        for (int x = 0; x < boundsWidth; ++x, ++p) {
            if (*p == 0) {
                continue;
            }
            // Diagonal neighbours count too, so a pixel touching the outside only at a corner is
            // still an edge pixel with distance 1.
            const bool inner = p[-1] && p[1] && p[-paddedStep] && p[paddedStep] && p[-paddedStep - 1] &&
                               p[-paddedStep + 1] && p[paddedStep - 1] && p[paddedStep + 1];
            if (inner) {
                row[x] = kFar;
            } else {
                row[x] = 1.0f;
                front[count++] = first + static_cast<std::uint32_t>(x);
            }
        }
    }
    if (count == 0) {
        FreePages(queuedIn);
        buffer.Free();
        return true;
    }
    // Generations are numbered from 1, so -1 matches none of them.
    std::fill(queuedIn, queuedIn + total, -1);
    struct Step {
        std::ptrdiff_t offset;
        float length;
    };
    const Step steps[8] = {{-stride, 1.0f},
                           {-1, 1.0f},
                           {1, 1.0f},
                           {stride, 1.0f},
                           {-stride - 1, kDiagonalStep},
                           {-stride + 1, kDiagonalStep},
                           {stride - 1, kDiagonalStep},
                           {stride + 1, kDiagonalStep}};
    bool atFront = true;
    int current = count;
    std::int32_t generation = 0;
    while (current > 0) {
        const std::uint32_t* list = atFront ? front : end - current;
        std::uint32_t* out = atFront ? end : front;
        ++generation;
        int next = 0;
        for (int i = 0; i < current; ++i) {
            // Read when the pixel's turn comes, not when it was queued, so it includes any
            // lowering since then.
            const float value = map[list[i]];
            for (const Step& s : steps) {
                const std::uint32_t n = static_cast<std::uint32_t>(list[i] + s.offset);
                const float candidate = value + s.length;
                // Fewer steps are not always shorter: three diagonal steps give 1 + 3 * 1.414 =
                // 5.24, while four straight steps from another edge pixel give 5 a generation
                // later, so the pixel is lowered and queued again.
                if (map[n] > candidate) {
                    map[n] = candidate;
                    // A pixel lowered several times in one generation keeps its single entry,
                    // which holds an index and so leads to the latest value.
                    if (queuedIn[n] != generation) {
                        queuedIn[n] = generation;
                        if (atFront) {
                            *--out = n;
                        } else {
                            *out++ = n;
                        }
                        ++next;
                    }
                }
            }
        }
        atFront = !atFront;
        current = next;
    }
    FreePages(queuedIn);
    countOut = count;
    // The map holds no -1, so nothing is ignored here; the zeros outside the mask cannot raise the
    // maximum.
    maxOut = MaxOf(map, total, -1.0f);
    return true;
}
