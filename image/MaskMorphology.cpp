/*
 * Slides a square, diamond or disc-shaped window over an 8-bit or three-channel picture and writes
 * the maximum, minimum or mapped mean of the pixels under it. Run checks its arguments, has SetUp
 * build the window's shape and row spans, stores the picture's layout in members and calls Filter.
 * Filter updates the window from one column to the next instead of gathering it afresh, using
 * C_ByteValueSet for the extremes and running sums for the mean. SetUp has to precede every Filter
 * call, because Filter overwrites the shape buffer with pixels.
 */
#include "image/MaskMorphology.h"

#include <cmath>
#include <cstring>
#include <new>

#include "image/BlendTables.h"

// Zero counts mark every value as absent; links of absent values are not read before Add sets
// them.
void C_ByteValueSet::Clear() {
    std::memset(m_values, 0, sizeof m_values);
    m_smallest = 0;
    m_largest = 0;
    m_entries = 0;
}

// Keeps a sorted linked list threaded through the table of byte values, with a count for
// duplicates, so both extremes stay at hand. The smallest entry's lower link and the largest
// entry's higher link point to themselves.
void C_ByteValueSet::Add(BYTE value) {
    Entry& entry = m_values[value];
    ++m_entries;
    if (entry.count > 0) {
        ++entry.count;
        return;
    }
    entry.count = 1;
    if (m_entries == 1) {
        entry.lower = entry.higher = value;
        m_smallest = m_largest = value;
    } else if (value < m_smallest) {
        entry.lower = value;
        entry.higher = m_smallest;
        m_values[m_smallest].lower = value;
        m_smallest = value;
    } else if (value > m_largest) {
        entry.higher = value;
        entry.lower = m_largest;
        m_values[m_largest].higher = value;
        m_largest = value;
    } else {
        // The value lies strictly between the extremes, so the walk down from the largest must
        // stop. Adding 30 to {10, 50, 200} goes 200, 50, 10 and links 30 between 10 and 50.
        std::uint8_t below = m_largest;
        while (below > value) {
            below = m_values[below].lower;
        }
        const std::uint8_t above = m_values[below].higher;
        entry.lower = below;
        entry.higher = above;
        m_values[below].higher = value;
        m_values[above].lower = value;
    }
}

void C_ByteValueSet::Remove(BYTE value) {
    Entry& entry = m_values[value];
    // Unlinking an absent value would corrupt the list.
    if (entry.count <= 0) {
        return;
    }
    --m_entries;
    if (entry.count >= 2) {
        --entry.count;
        return;
    }
    entry.count = 0;
    // The extremes keep stale values while the set is empty; the next Add sees m_entries become 1
    // and sets them anew.
    if (m_entries == 0) {
        return;
    }
    if (value == m_smallest) {
        m_smallest = entry.higher;
        m_values[m_smallest].lower = m_smallest;
    } else if (value == m_largest) {
        m_largest = entry.lower;
        m_values[m_largest].higher = m_largest;
    } else {
        m_values[entry.lower].higher = entry.higher;
        m_values[entry.higher].lower = entry.lower;
    }
}

MorphologyWindow::MorphologyWindow() : m_mapInUse(GetIdentityTable()) {}

MorphologyWindow::~MorphologyWindow() = default;

// Copies the table, so the caller's buffer need not outlive the call. Null restores the identity
// table. Only the mean mode looks values up in it.
void MorphologyWindow::SetMap(const BYTE* map) {
    m_mapSet = map != nullptr;
    if (m_mapSet) {
        std::memcpy(m_map, map, sizeof m_map);
        m_mapInUse = m_map;
    } else {
        m_mapInUse = GetIdentityTable();
    }
}

// Builds the shape for one radius, then reduces it to a span per row and a pixel count. Returns
// false if either allocation fails.
bool MorphologyWindow::SetUp(int radius, int bytesPerPixel) {
    m_radius = radius;
    m_size = 2 * radius + 1;
    const int size = m_size;
    if (!m_element.Allocate(size, size, bytesPerPixel)) {
        return false;
    }
    m_spans.reset(new (std::nothrow) Span[static_cast<std::size_t>(size)]);
    if (!m_spans) {
        return false;
    }
    m_element.Clear();
    // The buffer is used as a flat run of size x size bytes from this address, one byte per cell
    // even when it was allocated for three channels.
    BYTE* element = m_element.GetPixelAddress(0, size - 1);
    // The extra 0.4 decides which rim cells a disc takes. At radius 1 the corner distance 1.41
    // exceeds 1.4, leaving a cross of 5 cells; at radius 2 the cell (2,1) at 2.24 is within 2.4.
    const double reach = radius + 0.4;
    for (int dy = 0; dy <= radius; ++dy) {
        for (int dx = 0; dx <= radius; ++dx) {
            bool covered;
            switch (m_shape) {
                case kElementSquare:
                    covered = true;
                    break;
                case kElementDiamond:
                    covered = dx + dy <= radius;
                    break;
                default:
                    covered = std::sqrt(static_cast<double>(dx * dx + dy * dy)) <= reach;
                    break;
            }
            if (covered) {
                for (const int row : {radius - dy, radius + dy}) {
                    element[row * size + radius - dx] = 255;
                    element[row * size + radius + dx] = 255;
                }
            }
        }
    }
    m_count = 0;
    for (int row = 0; row < size; ++row) {
        const BYTE* line = element + row * size;
        int first = 0;
        // Needs no bounds check: every shape covers the centre column of each row, so both scans
        // stop there at the latest.
        while (line[first] == 0) {
            ++first;
        }
        int last = size - 1;
        while (line[last] == 0) {
            --last;
        }
        m_spans[row] = {static_cast<std::uint16_t>(first), static_cast<std::uint16_t>(last),
                        static_cast<std::uint16_t>(first)};
        for (int column = first; column <= last; ++column) {
            m_count += line[column] != 0;
        }
    }
    return true;
}

namespace {

template <int Mode, int Channels, class Set>
inline void Take(Set* sets, std::int32_t* sums, const BYTE* pixel) {
    for (int c = 0; c < Channels; ++c) {
        if constexpr (Mode == kMorphologyMean) {
            sums[c] += pixel[c];
        } else {
            sets[c].Add(pixel[c]);
        }
    }
}

// The mean's sum already includes half the count, so the division rounds to nearest: 13 over 5
// pixels starts from 2 and gives 15 / 5 = 3.
template <int Mode, int Channels, class Set>
inline void Emit(const Set* sets, const std::int32_t* sums, int count, const BYTE* map, BYTE* out) {
    for (int c = 0; c < Channels; ++c) {
        if constexpr (Mode == kMorphologyMaximum) {
            out[c] = sets[c].GetMax();
        } else if constexpr (Mode == kMorphologyMinimum) {
            out[c] = sets[c].GetMin();
        } else {
            out[c] = map[(sums[c] / count) & 255];
        }
    }
}

}  // namespace

// The window reads up to m_radius pixels beyond the picture on all four sides without an edge
// check, so m_source must point into a buffer with that margin.
template <int Channels, class Set>
void MorphologyWindow::Filter(Set* sets, std::int32_t* sums) {
    auto run = [&]<int Mode>() {
        BYTE* ring = m_element.GetPixelAddress(0, m_size - 1);
        for (int y = 0; y < m_height; ++y) {
            BYTE* out = m_destination + y * m_destinationRowStep;
            for (int c = 0; c < Channels; ++c) {
                if constexpr (Mode == kMorphologyMean) {
                    // Sums and sets start over on each picture row; the sliding update works only
                    // along a row.
                    sums[c] = m_count / 2;
                } else {
                    sets[c].Clear();
                }
            }
            // The first column: every element row's span copied into its ring.
            for (int k = 0; k < m_size; ++k) {
                Span& span = m_spans[k];
                span.ring = span.first;
                const BYTE* in =
                    m_source + (y + k - m_radius) * m_sourceRowStep + (span.first - m_radius) * Channels;
                BYTE* slot = ring + (k * m_size + span.first) * Channels;
                const int bytes = (span.last - span.first + 1) * Channels;
                std::memcpy(slot, in, static_cast<std::size_t>(bytes));
                for (int i = 0; i < bytes; i += Channels) {
                    Take<Mode, Channels>(sets, sums, slot + i);
                }
            }
            Emit<Mode, Channels>(sets, sums, m_count, m_mapInUse, out);
            // Further columns: each element row swaps its oldest pixel for the new one.
            for (int x = 1; x < m_width; ++x) {
                for (int k = 0; k < m_size; ++k) {
                    Span& span = m_spans[k];
                    // The pixel entering on the right of this element row. The slot at span.ring
                    // holds the one leaving on the left, so each step costs one swap per element
                    // row, not one per covered pixel.
                    const BYTE* in = m_source + (y + k - m_radius) * m_sourceRowStep +
                                     (x + span.last - m_radius) * Channels;
                    BYTE* slot = ring + (k * m_size + span.ring) * Channels;
                    for (int c = 0; c < Channels; ++c) {
                        const BYTE old = slot[c];
                        const BYTE value = in[c];
                        // An equal byte changes neither sum nor set, so flat areas skip the list
                        // work; the ring position below still advances.
                        if (old == value) {
                            continue;
                        }
                        slot[c] = value;
                        if constexpr (Mode == kMorphologyMean) {
                            sums[c] += value - old;
                        } else {
                            sets[c].Remove(old);
                            sets[c].Add(value);
                        }
                    }
                    // Wraps within the span: with first 0 and last 2 the oldest slot runs 0, 1, 2,
                    // 0.
                    span.ring =
                        span.ring == span.last ? span.first : static_cast<std::uint16_t>(span.ring + 1);
                }
                Emit<Mode, Channels>(sets, sums, m_count, m_mapInUse, out + x * Channels);
            }
        }
    };
    switch (m_mode) {
        case kMorphologyMaximum:
            run.template operator()<kMorphologyMaximum>();
            break;
        case kMorphologyMinimum:
            run.template operator()<kMorphologyMinimum>();
            break;
        default:
            run.template operator()<kMorphologyMean>();
            break;
    }
}

namespace {

// The range test on mode relies on maximum and mean being the lowest and highest mode values.
// Radius 0 is allowed and gives a one-pixel window.
bool ValidRun(int mode, int radius, const BYTE* source, int width, int height, const BYTE* destination) {
    return mode >= kMorphologyMaximum && mode <= kMorphologyMean && radius >= 0 &&
           radius <= kMaxMorphologyRadius && source != nullptr && destination != nullptr && width > 0 &&
           height > 0;
}

}  // namespace

bool MaskMorphology::Run(int mode, int radius, const BYTE* source, int width, int height,
                         std::ptrdiff_t sourceRowStep, BYTE* destination, std::ptrdiff_t destinationRowStep) {
    // The arguments are checked before SetUp, which sizes its allocations from the radius. On
    // failure the destination is not written.
    if (!ValidRun(mode, radius, source, width, height, destination) || !SetUp(radius, 1)) {
        return false;
    }
    m_mode = mode;
    m_source = source;
    m_width = width;
    m_height = height;
    m_sourceRowStep = sourceRowStep;
    m_destination = destination;
    m_destinationRowStep = destinationRowStep;
    Filter<1>(&m_set, &m_sum);
    return true;
}

// Same course as the single-channel version, but each channel has its own set and sum. A maximum
// can therefore mix pixels: (200,0,0) and (0,0,180) give (200,0,180).
bool MaskMorphologyRgb::Run(int mode, int radius, const BYTE* source, int width, int height,
                            std::ptrdiff_t sourceRowStep, BYTE* destination,
                            std::ptrdiff_t destinationRowStep) {
    if (!ValidRun(mode, radius, source, width, height, destination) || !SetUp(radius, 3)) {
        return false;
    }
    m_mode = mode;
    m_source = source;
    m_width = width;
    m_height = height;
    m_sourceRowStep = sourceRowStep;
    m_destination = destination;
    m_destinationRowStep = destinationRowStep;
    Filter<3>(m_sets, m_sums);
    return true;
}
