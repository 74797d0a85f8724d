/*
 * Converts gradients between two forms and reads and writes their records. C_GradientStops holds
 * positions and midpoints as bytes on a 0..255 scale, while C_GradientStopArray holds percentages,
 * with each midpoint relative to the gap up to the next stop. Files store percentages, so
 * C_GradientModel::Write goes through FromStops and C_GradientModel::Read through ToStops. The
 * stop arrays catch file exceptions themselves and report 1 or 0, which the model passes on.
 */
#include "paint/GradientModel.h"

#include <algorithm>
#include <cstring>

#include "common/Numbers.h"
#include "platform/File.h"
#include "platform/LittleEndian.h"

namespace {

// Byte fields hold what arithmetic on malformed sets may push outside 0..255.
BYTE ClampByte(int v) {
    return static_cast<BYTE>(std::clamp(v, 0, 255));
}

// False when the file ends first.
bool ReadExact(CFile& file, void* buffer, UINT size) {
    return file.Read(buffer, size) == size;
}

}  // namespace

// A full array ignores the stop without telling the caller. Position and midpoint are cut to
// bytes, not clamped: 300 would be stored as 44.
void C_GradientStopArray::Add(COLORREF color, int kind, int position, int midpoint) {
    if (count >= kCapacity) {
        return;
    }
    C_GradientStop& stop = stops[count++];
    stop.color = color;
    stop.kind = kind;
    stop.position = static_cast<BYTE>(position);
    stop.midpoint = static_cast<BYTE>(midpoint);
    stop.sortTag = -1;
}

void C_GradientStopArray::RemoveAt(int index) {
    if (index < 0 || index >= count) {
        return;
    }
    // The ranges overlap, which std::copy allows because the destination starts before the source.
    // For the last index the range is empty.
    std::copy(stops + index + 1, stops + count, stops + index);
    --count;
}

void C_GradientStopArray::SortByPosition() {
    // Insertion sort: at most 256 stops, no allocation, equal positions keep their order.
    for (int i = 1; i < count; ++i) {
        // Copied out because the shifting overwrites its place. With positions 0, 60, 30, the last
        // pass lifts 30, shifts 60 up and puts 30 at index 1.
        const C_GradientStop stop = stops[i];
        int j = i;
        for (; j > 0 && stops[j - 1].position > stop.position; --j) {
            stops[j] = stops[j - 1];
        }
        stops[j] = stop;
    }
}

// Marks the selected stop, sorts, then looks for the mark. With positions 0, 80, 40 and stop 1
// selected, the mark travels with 80 and the selection becomes 2. A valid stop selection takes
// precedence, and the midpoint selection then comes back unchanged. Either pointer may be null.
void C_GradientStopArray::SortKeepingSelection(int* selectedStop, int* selectedMidpoint) {
    if (count <= 0) {
        return;
    }
    int stop = selectedStop ? *selectedStop : -1;
    int midpoint = selectedMidpoint ? *selectedMidpoint : -1;
    const bool trackStop = stop >= 0 && stop < count;
    const bool trackMidpoint = !trackStop && midpoint >= 0 && midpoint < count;
    if (trackStop) {
        stops[stop].sortTag = stop;
    } else if (trackMidpoint) {
        stops[midpoint].sortTag = midpoint;
    }
    SortByPosition();
    for (int i = 0; i < count; ++i) {
        // At most one tag is not -1, because Add and FromStops set -1 and this loop restores it. A
        // leftover tag would make a later sort report the wrong stop.
        if (stops[i].sortTag >= 0) {
            if (trackStop) {
                stop = i;
            } else {
                midpoint = i;
            }
        }
        stops[i].sortTag = -1;
    }
    if (selectedStop) {
        *selectedStop = stop;
    }
    if (selectedMidpoint) {
        *selectedMidpoint = midpoint;
    }
}

void C_GradientStopArray::ToStops(C_GradientStops& out) const {
    const int n = std::clamp(count, 0, kCapacity);
    out.count = n;
    for (int i = 0; i < n; ++i) {
        // All positions are converted before any midpoint, since each midpoint also needs the
        // position after it.
        out.positions[i] = ClampByte(PercentToByte(stops[i].position));
        out.kinds[i] = stops[i].kind;
        out.colors[i] = stops[i].color;
    }
    for (int i = 0; i + 1 < n; ++i) {
        const int from = out.positions[i];
        const int to = out.positions[i + 1];
        // Turns a share of the gap into an absolute position, rounded: 50 percent between 0 and
        // 255 gives (12750 + 50) / 100 = 128.
        out.midpoints[i] = ClampByte(from + (stops[i].midpoint * (to - from) + 50) / 100);
    }
    if (n > 0) {
        // The last stop has no gap after it, so its midpoint is fixed at the end of the scale.
        out.midpoints[n - 1] = 255;
    }
}

void C_GradientStopArray::FromStops(const C_GradientStops& in) {
    const int n = std::clamp<int>(in.count, 0, kCapacity);
    count = n;
    for (int i = 0; i < n; ++i) {
        C_GradientStop& stop = stops[i];
        const int from = in.positions[i];
        stop.position = static_cast<BYTE>(ByteToPercent(from));
        // Stops at the same or a falling position have no gap to divide by and get 50.
        if (i + 1 < n && from < in.positions[i + 1]) {
            const int to = in.positions[i + 1];
            // Reverses the step in ToStops: 128 between 0 and 255 gives (12800 + 50) / 255 = 50.
            stop.midpoint = ClampByte((in.midpoints[i] * 100 - from * 100 + 50) / (to - from));
        } else {
            stop.midpoint = 50;
        }
        stop.kind = in.kinds[i];
        // Kinds 0 and 1 take the array's current foreColor and backColor, not the colour stored in
        // the input.
        if (stop.kind == 0) {
            stop.color = foreColor;
        } else if (stop.kind == 1) {
            stop.color = backColor;
        } else if (stop.kind == 2) {
            stop.color = in.colors[i];
        }
        stop.sortTag = -1;
    }
    SortByPosition();
}

void C_GradientStopArray::SetAllOwnColor() {
    for (int i = 0; i < count; ++i) {
        // Changes only the kind, so a stop keeps the colour FromStops gave it and no longer
        // follows foreColor or backColor.
        stops[i].kind = 2;
    }
}

void C_GradientStopArray::SetDefault(C_GradientStops& out) {
    Clear();
    // Kind 2 makes both ends plain white whatever foreColor and backColor are.
    Add(0xFFFFFF, 2, 0, 50);
    Add(0xFFFFFF, 2, 100, 50);
    ToStops(out);
}

void C_GradientStopArray::Assign(const C_GradientStopDef* list, int listCount, C_GradientStops& out) {
    Clear();
    for (int i = 0; i < listCount; ++i) {
        Add(static_cast<COLORREF>(list[i].color), list[i].kind, list[i].position, list[i].midpoint);
    }
    // Must come before ToStops, which works out midpoints between neighbours. The list itself may
    // be in any order.
    SortByPosition();
    ToStops(out);
}

int C_GradientStopArray::Write(CFile& file) const {
    // Built whole and written at once: at most 6 + 256 x 10 bytes.
    BYTE buffer[6 + kCapacity * 10];
    const int n = std::clamp(count, 0, kCapacity);
    StoreLE<WORD>(buffer, GRADIENT_MAGIC);
    StoreLE<std::int32_t>(buffer + 2, n);
    std::size_t size = 6;
    for (int i = 0; i < n; ++i) {
        const C_GradientStop& stop = stops[i];
        StoreLE<std::int32_t>(buffer + size, stop.kind);
        size += 4;
        // Only kind 2 stores its colour: such a stop takes 10 bytes, others 6. One of each makes a
        // set of 6 + 10 + 6 = 22 bytes.
        if (stop.kind == 2) {
            StoreLE<DWORD>(buffer + size, stop.color);
            size += 4;
        }
        buffer[size++] = stop.position;
        buffer[size++] = stop.midpoint;
    }
    try {
        file.Write(buffer, static_cast<UINT>(size));
    } catch (const CException&) {
        return 0;
    }
    return 1;
}

int C_GradientStopArray::Read(CFile& file) {
    // Every failure leaves the array empty; stops read before it are dropped.
    count = 0;
    try {
        BYTE header[6];
        if (!ReadExact(file, header, 2) || LoadLE<WORD>(header) != GRADIENT_MAGIC) {
            return 0;
        }
        if (!ReadExact(file, header + 2, 4)) {
            return 0;
        }
        const std::int32_t n = LoadLE<std::int32_t>(header + 2);
        // A count outside 2..256 is reported as read, with an empty set, and no stop bytes are
        // consumed.
        if (n < 2 || n > kCapacity) {
            return 1;
        }
        for (int i = 0; i < n; ++i) {
            BYTE field[4];
            if (!ReadExact(file, field, 4)) {
                count = 0;
                return 0;
            }
            std::int32_t kind = LoadLE<std::int32_t>(field);
            if (kind < 0 || kind > 2) {
                kind = 0;
            }
            COLORREF color = 0;
            if (kind == 2) {
                if (!ReadExact(file, field, 4)) {
                    count = 0;
                    return 0;
                }
                color = LoadLE<DWORD>(field);
            }
            if (!ReadExact(file, field, 2)) {
                count = 0;
                return 0;
            }
            // Percentages above 100 are capped here, which also keeps Add from cutting them.
            Add(color, kind, std::min<int>(field[0], 100), std::min<int>(field[1], 100));
        }
    } catch (const CException&) {
        count = 0;
        return 0;
    }
    return 1;
}

C_GradientModel::C_GradientModel() {
    Clear();
}

// storeIndex is left as it is, so callers that reuse a model set it themselves.
void C_GradientModel::Clear() {
    std::memset(name, 0, sizeof name);
    colorStops.Reset();
    opacityStops.Reset();
}

void C_GradientModel::CopyFrom(const C_GradientModel& other) {
    std::memcpy(name, other.name, sizeof name);
    // Ends the name even if the source filled the whole array.
    name[sizeof name - 1] = '\0';
    colorStops.Copy(other.colorStops);
    opacityStops.Copy(other.opacityStops);
    storeIndex = other.storeIndex;
}

bool C_GradientModel::IsValid() const {
    return colorStops.IsOrdered(true) && opacityStops.IsOrdered(false);
}

int C_GradientModel::Write(CFile& file) const {
    // Stops one short of the array, so a name without a terminator still gives a bounded length.
    const std::size_t length = strnlen(name, sizeof name - 1);
    BYTE header[3 + sizeof name];
    StoreLE<WORD>(header, GRADIENT_MAGIC);
    header[2] = static_cast<BYTE>(length);
    std::memcpy(header + 3, name, length);
    C_GradientStopArray colors;
    C_GradientStopArray opacities;
    // Rounds to percentages: 256 byte positions share 101 values, so a gradient read back can
    // differ slightly. The fresh array's foreColor and backColor do not matter, as those colours
    // are not written.
    colors.FromStops(colorStops);
    opacities.FromStops(opacityStops);
    try {
        file.Write(header, static_cast<UINT>(3 + length));
    } catch (const CException&) {
        return 0;
    }
    // The order must match Read. If the colour stops fail, the opacity stops are not written.
    return colors.Write(file) && opacities.Write(file) ? 1 : 0;
}

int C_GradientModel::Read(CFile& file) {
    try {
        BYTE header[3];
        if (!ReadExact(file, header, 2) || LoadLE<WORD>(header) != GRADIENT_MAGIC) {
            return 0;
        }
        if (!ReadExact(file, header + 2, 1) || header[2] > GRADIENT_NAME_MAX) {
            return 0;
        }
        // Read aside first, so a name cut short leaves the model's name unchanged. The buffer has
        // no terminator; it is added after the copy.
        char text[GRADIENT_NAME_MAX];
        if (!ReadExact(file, text, header[2])) {
            return 0;
        }
        std::memcpy(name, text, header[2]);
        name[header[2]] = '\0';
    } catch (const CException&) {
        return 0;
    }
    C_GradientStopArray stops;
    if (!stops.Read(file)) {
        return 0;
    }
    // Converted before the same array is reused for the opacity stops, because the next Read
    // empties it.
    stops.ToStops(colorStops);
    if (!stops.Read(file)) {
        return 0;
    }
    stops.ToStops(opacityStops);
    // Checked last, so a refused gradient already holds the data read; callers must clear or drop
    // it.
    return IsValid() ? 1 : 0;
}
