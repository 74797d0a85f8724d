#include "image/MaskMorphology.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <vector>

#include "image/BlendTables.h"

void C_ByteValueSet::Clear() {
    std::memset(m_values, 0, sizeof m_values);
    std::memset(m_present, 0, sizeof m_present);
    m_smallest = 0;
    m_largest = 0;
    m_entries = 0;
}

void C_ByteValueSet::Add(BYTE value) {
    Entry& entry = m_values[value];
    ++m_entries;
    if (entry.count > 0) {
        ++entry.count;
        return;
    }
    entry.count = 1;
    m_present[value >> 6] |= std::uint64_t{1} << (value & 63);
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
        // The first value below it in the list (found by the bitmap rather than a walk down from the
        // largest).
        const std::uint8_t below = PresentBelow(value);
        const std::uint8_t above = m_values[below].higher;
        entry.lower = below;
        entry.higher = above;
        m_values[below].higher = value;
        m_values[above].lower = value;
    }
}

std::uint8_t C_ByteValueSet::PresentBelow(int value) const {
    int word = value >> 6;
    std::uint64_t bits = m_present[word] & ((std::uint64_t{1} << (value & 63)) - 1);
    while (bits == 0) {
        bits = m_present[--word];
    }
    return static_cast<std::uint8_t>(word * 64 + 63 - __builtin_clzll(bits));
}

void C_ByteValueSet::AddRepeated(BYTE value, int times) {
    if (times <= 0) {
        return;
    }
    Add(value);
    m_values[value].count += times - 1;
    m_entries += times - 1;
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
    m_present[value >> 6] &= ~(std::uint64_t{1} << (value & 63));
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

void MorphologyWindow::SetMap(const BYTE* map) {
    m_mapSet = map != nullptr;
    if (m_mapSet) {
        std::memcpy(m_map, map, sizeof m_map);
        m_mapInUse = m_map;
    } else {
        m_mapInUse = GetIdentityTable();
    }
}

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
    BYTE* element = m_element.GetPixelAddress(0, size - 1);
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

template <int Channels, class Set>
void MorphologyWindow::Filter(Set* sets, std::int32_t* sums) {
    auto run = [&]<int Mode>() {
        BYTE* ring = m_element.GetPixelAddress(0, m_size - 1);
        for (int y = 0; y < m_height; ++y) {
            BYTE* out = m_destination + y * m_destinationRowStep;
            for (int c = 0; c < Channels; ++c) {
                if constexpr (Mode == kMorphologyMean) {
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
                    const BYTE* in = m_source + (y + k - m_radius) * m_sourceRowStep +
                                     (x + span.last - m_radius) * Channels;
                    BYTE* slot = ring + (k * m_size + span.ring) * Channels;
                    for (int c = 0; c < Channels; ++c) {
                        const BYTE old = slot[c];
                        const BYTE value = in[c];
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

bool ValidRun(int mode, int radius, const BYTE* source, int width, int height, const BYTE* destination) {
    return mode >= kMorphologyMaximum && mode <= kMorphologyMean && radius >= 0 &&
           radius <= kMaxMorphologyRadius && source != nullptr && destination != nullptr && width > 0 &&
           height > 0;
}

}  // namespace

bool MaskMorphology::Run(int mode, int radius, const BYTE* source, int width, int height,
                         std::ptrdiff_t sourceRowStep, BYTE* destination, std::ptrdiff_t destinationRowStep) {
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
    try {
        if (mode == kMorphologyMean) {
            FilterMean();
        } else if (!(mode == kMorphologyMaximum ? FilterExtremesByTables<true>()
                                                : FilterExtremesByTables<false>())) {
            FilterExtremes();
        }
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

void MaskMorphology::FilterMean() {
    // delta[x]: what moving the window from x - 1 to x adds to the sum.
    std::vector<std::int32_t> delta(static_cast<std::size_t>(m_width));
    // sum / count by a multiply and a shift: exact while sum < 2^24 and count <= 2^16.
    const bool useReciprocal = m_count <= 65536;
    const std::uint64_t reciprocal = ((std::uint64_t{1} << 42) + m_count - 1) / m_count;
    for (int y = 0; y < m_height; ++y) {
        std::fill(delta.begin(), delta.end(), 0);
        m_sum = m_count / 2;
        for (int k = 0; k < m_size; ++k) {
            const Span& span = m_spans[k];
            const BYTE* row = RowStart(y, k);
            const int length = span.last - span.first + 1;
            std::int32_t rowSum = 0;
            for (int i = 0; i < length; ++i) {
                rowSum += row[i];
            }
            m_sum += rowSum;
            const BYTE* leaving = row - 1;
            const BYTE* entering = row + length - 1;
            std::int32_t* d = delta.data();
            for (int x = 1; x < m_width; ++x) {
                d[x] += entering[x] - leaving[x];
            }
        }
        BYTE* out = m_destination + y * m_destinationRowStep;
        std::int32_t sum = m_sum;
        for (int x = 0; x < m_width; ++x) {
            sum += delta[x];
            const std::uint32_t mean =
                useReciprocal
                    ? static_cast<std::uint32_t>((static_cast<std::uint64_t>(sum) * reciprocal) >> 42)
                    : static_cast<std::uint32_t>(sum / m_count);
            out[x] = m_mapInUse[mean & 255];
        }
        m_sum = sum;
    }
}

template <bool Maximum>
bool MaskMorphology::FilterExtremesByTables() {
    constexpr std::size_t kBudget = std::size_t{64} << 20;
    int levels = 1;
    while ((2 << (levels - 1)) <= m_size) {
        ++levels;  // level j holds runs of 2^j pixels; the widest span needs floor(log2(size))
    }
    const int rowWidth = m_width + 2 * m_radius;
    const std::size_t tableBytes = static_cast<std::size_t>(levels) * rowWidth;
    if (tableBytes * static_cast<std::size_t>(m_size) > kBudget) {
        return false;
    }
    // One slot of tables per window row, reused as the window moves down.
    std::vector<BYTE> tables(tableBytes * static_cast<std::size_t>(m_size));
    std::vector<BYTE> result(static_cast<std::size_t>(m_width));
    auto pick = [](BYTE a, BYTE b) { return Maximum ? std::max(a, b) : std::min(a, b); };
    // Builds the tables of padded source row s (row s - radius of the output area).
    auto build = [&](int s) {
        BYTE* level = tables.data() + static_cast<std::size_t>(s % m_size) * tableBytes;
        std::memcpy(level, m_source + (s - m_radius) * m_sourceRowStep - m_radius,
                    static_cast<std::size_t>(rowWidth));
        for (int j = 1; j < levels; ++j) {
            const BYTE* previous = level;
            level += rowWidth;
            const int half = 1 << (j - 1);
            for (int x = 0; x + 2 * half <= rowWidth; ++x) {
                level[x] = pick(previous[x], previous[x + half]);
            }
        }
    };
    for (int s = 0; s < m_size - 1; ++s) {
        build(s);
    }
    for (int y = 0; y < m_height; ++y) {
        build(y + m_size - 1);
        std::fill(result.begin(), result.end(), Maximum ? 0 : 255);
        BYTE* acc = result.data();
        for (int k = 0; k < m_size; ++k) {
            const Span& span = m_spans[k];
            const int length = span.last - span.first + 1;
            int j = 0;
            while ((2 << j) <= length) {
                ++j;
            }
            const BYTE* level = tables.data() + static_cast<std::size_t>((y + k) % m_size) * tableBytes +
                                static_cast<std::size_t>(j) * rowWidth;
            const BYTE* a = level + span.first;
            const BYTE* b = a + length - (1 << j);
            for (int x = 0; x < m_width; ++x) {
                acc[x] = pick(acc[x], pick(a[x], b[x]));
            }
        }
        std::memcpy(m_destination + y * m_destinationRowStep, acc, static_cast<std::size_t>(m_width));
    }
    return true;
}

void MaskMorphology::FilterExtremes() {
    // Per output row: the changes of every element row, then grouped by column.
    struct Event {
        std::int32_t x;
        Change change;
    };
    std::vector<std::int32_t> starts(static_cast<std::size_t>(m_width) + 1);
    std::vector<Event> events;
    std::vector<Change> changes;
    std::int32_t histogram[256];
    const bool maximum = m_mode == kMorphologyMaximum;
    for (int y = 0; y < m_height; ++y) {
        std::fill(starts.begin(), starts.end(), 0);
        std::fill(histogram, histogram + 256, 0);
        events.clear();
        for (int k = 0; k < m_size; ++k) {
            const Span& span = m_spans[k];
            const BYTE* row = RowStart(y, k);
            const int length = span.last - span.first + 1;
            for (int i = 0; i < length; ++i) {
                ++histogram[row[i]];
            }
            // Column x swaps leaving[x] for entering[x]; equal runs are skipped eight at a time.
            const BYTE* leaving = row - 1;
            const BYTE* entering = row + length - 1;
            int x = 1;
            while (x < m_width) {
                if (x + 8 <= m_width) {
                    std::uint64_t a, b;
                    std::memcpy(&a, leaving + x, 8);
                    std::memcpy(&b, entering + x, 8);
                    if (a == b) {
                        x += 8;
                        continue;
                    }
                }
                const int end = std::min(x + 8, m_width);
                for (; x < end; ++x) {
                    if (entering[x] != leaving[x]) {
                        events.push_back({x, {leaving[x], entering[x]}});
                        ++starts[static_cast<std::size_t>(x) + 1];
                    }
                }
            }
        }
        for (int x = 1; x <= m_width; ++x) {
            starts[x] += starts[x - 1];
        }
        changes.resize(events.size());
        {
            std::vector<std::int32_t>& fill = m_fill;
            fill.assign(starts.begin(), starts.end() - 1);
            for (const Event& e : events) {
                changes[static_cast<std::size_t>(fill[e.x]++)] = e.change;
            }
        }
        m_set.Clear();
        for (int v = 0; v < 256; ++v) {
            m_set.AddRepeated(static_cast<BYTE>(v), histogram[v]);
        }
        BYTE* out = m_destination + y * m_destinationRowStep;
        out[0] = maximum ? m_set.GetMax() : m_set.GetMin();
        for (int x = 1; x < m_width; ++x) {
            for (int i = starts[x]; i < starts[x + 1]; ++i) {
                m_set.Remove(changes[static_cast<std::size_t>(i)].leaving);
                m_set.Add(changes[static_cast<std::size_t>(i)].entering);
            }
            out[x] = maximum ? m_set.GetMax() : m_set.GetMin();
        }
    }
}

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
