#pragma once
// Gradients: stop lists turned into 256-entry colour and opacity tables, and
// six shapes that turn a position in an area into an index 0..255 of those
// tables. Colour tables hold 256 x 3 bytes in DIB order blue, green, red;
// opacity tables 256 bytes, 255 opaque.
//
// Nothing here keeps shared scratch state: every table is written into memory
// the caller passes, so fills may run on several threads at once once the
// global blend tables exist.

#include <cstdint>

#include "platform/Win32Types.h"

class C_Image;
struct C_FillStyle;

// One stop list; a gradient is a pair (colour stops and opacity stops).
class C_GradientStops {
public:
    C_GradientStops();

    // Two stops: foreground at 0 (midpoint 128), background at 255.
    void Reset();
    // Everything but the table pointer.
    void Copy(const C_GradientStops& other);
    // Positions and midpoints ascend, and (unless allowColorKinds) every stop
    // but the last has its own colour. False for fewer than two stops.
    bool IsOrdered(bool allowColorKinds) const;
    // Puts the drawing colours into the foreground and background stops (the
    // list changes), remembers table and fills it.
    void BuildTable(BYTE* table, COLORREF foreground, COLORREF background);
    // The steps of table building, writing into the remembered table.
    void RampSegment(COLORREF colorA, COLORREF colorB, int from, int to);
    void RampSegmentWithMidpoint(COLORREF colorA, COLORREF colorB, int from, int to, int midpoint);
    void FillTableFromColors(const COLORREF* stopColors);

    std::int32_t count;
    COLORREF colors[256];
    // 0 the foreground colour, 1 the background colour, 2 its own colour.
    std::int32_t kinds[256];
    BYTE positions[256];
    // For stop i: the position where the segment to stop i + 1 reaches the even mix.
    BYTE midpoints[256];
    // The table last built; not owned.
    BYTE* table;
};

// The table when there is no stop list: entry 0 colorB .. entry 255 colorA,
// reversed when keepOrder is non-zero; every opacity 255.
void BuildTwoColorRamp(BYTE* table, BYTE* opacityTable, COLORREF colorA, COLORREF colorB, int keepOrder);
// The one entry point of every fill. Either stop list may be null. With
// keepOrder non-zero and default stops, entry 0 is the foreground colour.
void BuildGradientTables(C_GradientStops* colorStops, C_GradientStops* opacityStops, BYTE* table,
                         BYTE* opacityTable, COLORREF foreground, COLORREF background, int keepOrder,
                         int useOpacityStops);

// The geometry of one fill. C_Image holds one; fills build their own on the stack.
struct C_GradientState {
    C_GradientState() {}
    // area: its width and height are used (a side of 1 counts as 2). When an
    // image is given, its shape slot takes the shape of the style's kind.
    void Setup(const C_FillStyle& style, const RECT& area, C_Image* image, bool fallbackToLinear);

    double x = 0, y = 0;  // the sample position, from the area's top-left
    double width = 0, height = 0;
    double centreX = 0, centreY = 0;
    double angle = 0, sinAngle = 0, cosAngle = 0;
    double radiusX = 0, radiusY = 0;
    double radius = 0;
    BYTE colorTable[256 * 3] = {};
    BYTE opacityTable[256] = {};
    std::int32_t repeats = 1;
    std::int32_t scale = 256;   // repeats x 256
    std::int32_t offset = 128;  // scale / 2
    double patternAngle = 0;    // minus the style's pattern angle, radians
    double patternScale = 0;    // the style's pattern scale x 0.01
};

using GradientShapeFunction = int (*)(const C_GradientState&);

// The shapes of kinds 3..8; each returns 0..255 for any position.
int GradientShapeLinearMirrored(const C_GradientState& state);
int GradientShapeRectangle(const C_GradientState& state);
int GradientShapeDiamond(const C_GradientState& state);
int GradientShapeCross(const C_GradientState& state);
int GradientShapeOval(const C_GradientState& state);
int GradientShapeRadial(const C_GradientState& state);
// The linear shape as a saw-tooth (no mirroring of the repeats).
int GradientShapeLinear(const C_GradientState& state);
// The shape of kind 3..8, null for any other kind.
GradientShapeFunction GetGradientShape(int kind);

// The repeat fold: below 0 gives 0, at or above limit 255, otherwise a
// triangle wave rising over 256 steps and falling over the next.
int GradientRampMirrored(std::int64_t value, std::int64_t limit);
