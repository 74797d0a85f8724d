#pragma once
// The global blend and lookup tables. A two-operand table T holds 256 x 256
// bytes, T[row * 256 + column]; the paint functions index it with the paint
// value as the row and the existing value as the column, layer compositing
// with the value below as the row and the layer value as the column.
//
// Every table holds zeros until BuildLookupTables runs, once, at start-up on
// the user-interface thread (after the range-limit table exists); afterwards
// they never change, so any thread may read them without locking.

#include "platform/Win32Types.h"

namespace blend_tables_detail {
extern BYTE curves[65536];
extern BYTE hypotenuse[65536];
extern BYTE multiply[65536];
extern BYTE screen[65536];
extern BYTE overlay[65536];
extern BYTE softLight[65536];
extern BYTE hardLight[65536];
extern BYTE dodge[65536];
extern BYTE burn[65536];
extern BYTE darken[65536];
extern BYTE lighten[65536];
extern BYTE difference[65536];
extern BYTE exclusion[65536];
extern BYTE identity[256];
extern BYTE inverse[256];
extern BYTE divideBy3[768];
extern const BYTE shapingCurve[256];
}  // namespace blend_tables_detail

// Builds every computed table: curves, hypotenuse, multiply, screen, overlay,
// soft light, hard light, dodge, burn, darken, lighten, difference, exclusion,
// divide-by-3, identity and inverse.
void BuildLookupTables();

// One builder per two-operand table.
void BuildCurveTable();
void BuildHypotenuseTable();
void BuildMultiplyTable();
void BuildScreenTable();
void BuildOverlayTable();
// Needs the curves table.
void BuildSoftLightTable();
void BuildHardLightTable();
void BuildDodgeTable();
void BuildBurnTable();
void BuildDarkenTable();
void BuildLightenTable();
void BuildDifferenceTable();
void BuildExclusionTable();

// (i x j + 128) / 255: the product of two weights.
inline const BYTE* GetMultiplyTable() {
    return blend_tables_detail::multiply;
}
// 255 - multiply of the inverses.
inline const BYTE* GetScreenTable() {
    return blend_tables_detail::screen;
}
inline const BYTE* GetOverlayTable() {
    return blend_tables_detail::overlay;
}
// Row i is row 64 + i / 2 of the curves table.
inline const BYTE* GetSoftLightTable() {
    return blend_tables_detail::softLight;
}
// Equal to the overlay table.
inline const BYTE* GetHardLightTable() {
    return blend_tables_detail::hardLight;
}
inline const BYTE* GetDodgeTable() {
    return blend_tables_detail::dodge;
}
inline const BYTE* GetBurnTable() {
    return blend_tables_detail::burn;
}
inline const BYTE* GetDarkenTable() {
    return blend_tables_detail::darken;
}
inline const BYTE* GetLightenTable() {
    return blend_tables_detail::lighten;
}
inline const BYTE* GetDifferenceTable() {
    return blend_tables_detail::difference;
}
inline const BYTE* GetExclusionTable() {
    return blend_tables_detail::exclusion;
}
// min(255, floor(sqrt(i^2 + j^2))).
inline const BYTE* GetHypotenuseTable() {
    return blend_tables_detail::hypotenuse;
}
// Row n is a gamma curve whose mid-point is 1 - (n + 0.5) / 256.
inline const BYTE* GetCurvesTable() {
    return blend_tables_detail::curves;
}
inline const BYTE* GetIdentityTable() {
    return blend_tables_detail::identity;
}
inline const BYTE* GetInverseTable() {
    return blend_tables_detail::inverse;
}
// 768 entries: T[blue + green + red] is the mean of a pixel.
inline const BYTE* GetDivideBy3Table() {
    return blend_tables_detail::divideBy3;
}
// The fixed coverage shaping curve (static data, valid before BuildLookupTables).
inline const BYTE* GetShapingCurve() {
    return blend_tables_detail::shapingCurve;
}
