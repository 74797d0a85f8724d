#pragma once
// The sliding-window filter engine under the mask morphology: for every pixel
// the maximum, the minimum or the mean of the pixels under a structuring
// element (round, square or diamond) of radius r. Moving one column right,
// each element row gives up its oldest pixel and takes in one new pixel, so a
// window is never re-scanned; the maximum and minimum come from the two ends
// of a counted set of byte values.
//
// Each call builds its own engine; one thread at a time.

#include <cstddef>
#include <cstdint>
#include <memory>

#include "image/PixelBuffer.h"
#include "platform/Win32Types.h"

// A multiset of byte values kept as a sorted doubly linked list of the values present.
class C_ByteValueSet {
public:
    C_ByteValueSet() { Clear(); }

    void Clear();
    void Add(BYTE value);
    // Removing a value that is not present does nothing.
    void Remove(BYTE value);
    // Meaningful only while GetEntries() > 0.
    BYTE GetMin() const { return m_smallest; }
    BYTE GetMax() const { return m_largest; }
    int GetEntries() const { return m_entries; }
    int GetCount(BYTE value) const { return m_values[value].count; }

private:
    struct Entry {
        std::int32_t count;
        std::uint8_t lower;   // next smaller value present; the smallest links to itself
        std::uint8_t higher;  // next larger value present; the largest links to itself
    };
    Entry m_values[256];
    std::uint8_t m_smallest = 0;
    std::uint8_t m_largest = 0;
    std::int32_t m_entries = 0;
};

enum MorphologyElement : std::int32_t {
    kElementRound = 0,
    kElementSquare = 1,
    kElementDiamond = 2,
};

enum MorphologyMode : std::int32_t {
    kMorphologyMaximum = 0,
    kMorphologyMinimum = 1,
    kMorphologyMean = 2,  // through the map
};

// The largest radius the 16-bit span fields can describe.
constexpr int kMaxMorphologyRadius = 32766;

// The state both engines share: element, spans, buffers, counts and map.
class MorphologyWindow {
public:
    MorphologyWindow();
    ~MorphologyWindow();
    MorphologyWindow(const MorphologyWindow&) = delete;
    MorphologyWindow& operator=(const MorphologyWindow&) = delete;

    // 0 round, 1 square, 2 diamond; other values count as round.
    void SetElementShape(int shape) { m_shape = shape; }
    // A 256-byte table applied to the mean, copied; null restores the identity.
    void SetMap(const BYTE* map);

    // The number of offsets the element of the last run covers.
    int GetCount() const { return m_count; }

protected:
    struct Span {
        std::uint16_t first;  // first covered column of the element row
        std::uint16_t last;   // last covered column
        std::uint16_t ring;   // ring position of the oldest pixel
    };

    // Builds the element and its spans for the radius, then sizes the ring
    // buffer for bytesPerPixel; false when memory runs out.
    bool SetUp(int radius, int bytesPerPixel);
    template <int Channels, class Set>
    void Filter(Set* sets, std::int32_t* sums);

    std::int32_t m_size = 0;
    std::int32_t m_radius = 0;
    PixelBuffer m_element;
    std::unique_ptr<Span[]> m_spans;
    const BYTE* m_source = nullptr;
    std::int32_t m_width = 0;
    std::int32_t m_height = 0;
    std::ptrdiff_t m_sourceRowStep = 0;
    BYTE* m_destination = nullptr;
    std::ptrdiff_t m_destinationRowStep = 0;
    std::int32_t m_count = 0;
    bool m_mapSet = false;
    BYTE m_map[256];
    const BYTE* m_mapInUse;
    std::int32_t m_shape = kElementRound;
    std::int32_t m_mode = kMorphologyMaximum;
};

// One byte a pixel.
class MaskMorphology : public MorphologyWindow {
public:
    // source: pixel (radius, radius) of a buffer padded by radius on every
    // side; rows steps lead to the next row down (negative for bottom-up
    // storage); destination: the top-left of the width x height output. False
    // for a bad mode, radius or size, or when memory runs out.
    bool Run(int mode, int radius, const BYTE* source, int width, int height, std::ptrdiff_t sourceRowStep,
             BYTE* destination, std::ptrdiff_t destinationRowStep);

private:
    C_ByteValueSet m_set;
    std::int32_t m_sum = 0;
};

// Three bytes a pixel (blue, green, red), each channel filtered on its own.
class MaskMorphologyRgb : public MorphologyWindow {
public:
    bool Run(int mode, int radius, const BYTE* source, int width, int height, std::ptrdiff_t sourceRowStep,
             BYTE* destination, std::ptrdiff_t destinationRowStep);

private:
    C_ByteValueSet m_sets[3];
    std::int32_t m_sums[3] = {};
};
