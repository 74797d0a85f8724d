#pragma once
// Named gradients and the editable form of their stop sets.
//
// C_GradientStops (image/Gradient.h) is the form fills render from: byte
// positions 0..255 and byte midpoints. C_GradientStopArray is the form the
// gradient bar edits and the files store: percent positions 0..100 and
// midpoints as a percentage of the way to the next stop. Both are fixed-size
// values that never allocate.
//
// The readers here never throw: a short read or a file exception gives 0.

#include <cstdint>

#include "image/Gradient.h"
#include "platform/Win32Types.h"

class CFile;

// The magic number in front of every gradient record and stop set record.
constexpr WORD GRADIENT_MAGIC = 7117;
// The longest name a gradient may have (its buffer holds the terminator too).
constexpr int GRADIENT_NAME_MAX = 50;

// One editable stop.
struct C_GradientStop {
    COLORREF color = 0;         // own colour of kind 2; the drawing colour for kinds 0 and 1
    std::int32_t kind = 2;      // 0 foreground, 1 background, 2 own colour
    BYTE position = 0;          // percent along the gradient
    BYTE midpoint = 50;         // percent of the way to the next stop where the blend is even
    RECT markerRect = {};       // the gradient bar's stop marker, written when it draws
    RECT midpointRect = {};     // the gradient bar's midpoint diamond
    std::int32_t sortTag = -1;  // set only while SortKeepingSelection runs
};

// A stop as tables list them: the argument of C_GradientStopArray::Assign.
struct C_GradientStopDef {
    std::int32_t color;
    std::int32_t kind;
    BYTE position;  // percent
    BYTE midpoint;  // percent
};

class C_GradientStopArray {
public:
    static constexpr int kCapacity = 256;

    C_GradientStopArray() = default;

    void Clear() { count = 0; }
    int GetCount() const { return count; }
    // Appends a stop (sortTag -1); ignored when the array is full.
    void Add(COLORREF color, int kind, int position, int midpoint);
    // Removes stop i, moving the later ones down; an index out of range is ignored.
    void RemoveAt(int index);
    // Sorts by position and moves the selected stop (or, when no stop is
    // selected, the selected midpoint, which belongs to the stop before it)
    // along with its entry. Either pointer may be null; -1 means no selection.
    void SortKeepingSelection(int* selectedStop, int* selectedMidpoint);
    // Sorts by position; stops at one position keep their order.
    void SortByPosition();

    // Into the rendering form; the array must be sorted. The last stop's
    // midpoint byte is 255.
    void ToStops(C_GradientStops& out) const;
    // From the rendering form, sorted afterwards. Stops of kinds 0 and 1 take
    // foreColor and backColor; other kinds keep the entry's colour.
    void FromStops(const C_GradientStops& in);

    void SetAllOwnColor();
    void SetForeBackColors(COLORREF fore, COLORREF back) {
        foreColor = fore;
        backColor = back;
    }
    // Two opaque (white) own-colour stops at 0 % and 100 %, converted into out.
    void SetDefault(C_GradientStops& out);
    // Replaces the stops by the list, sorts them and converts them into out.
    void Assign(const C_GradientStopDef* list, int listCount, C_GradientStops& out);

    // The stop set record: magic, int32 count, then per stop int32 kind, an
    // int32 COLORREF for kind 2 only, uint8 position and uint8 midpoint.
    // Write: 1, or 0 when the file throws.
    int Write(CFile& file) const;
    // 0 for a wrong magic number or a short read (no stops then), else 1. A
    // count outside 2..256 gives 1 with no stops; kinds outside 0..2 become
    // 0; positions and midpoints above 100 become 100.
    int Read(CFile& file);

    C_GradientStop stops[kCapacity];
    std::int32_t count = 0;
    COLORREF foreColor = 0x000000;
    COLORREF backColor = 0xFFFFFF;
};

// One named gradient: a colour stop set and an opacity stop set whose stops
// are own-colour greys (v, v, v), v the opacity (255 opaque).
class C_GradientModel {
public:
    C_GradientModel();

    // Empty name and the default stop sets; storeIndex is left as it is.
    void Clear();
    void CopyFrom(const C_GradientModel& other);
    // Both sets ordered; only the colour set may hold foreground and
    // background stops.
    bool IsValid() const;

    // The gradient record: magic, uint8 name length, the name's bytes, then
    // the colour and the opacity stop set records. 1 on success, else 0.
    int Write(CFile& file) const;
    // Reads a record over this model (clear it first): 1 when the record was
    // read and is valid, else 0; what was read so far stays.
    int Read(CFile& file);

    char name[GRADIENT_NAME_MAX + 2] = {};
    C_GradientStops colorStops;
    C_GradientStops opacityStops;
    // The main frame's store position this copy was listed from; -1 for a
    // new gradient or one read from a file.
    std::int32_t storeIndex = -1;
};
