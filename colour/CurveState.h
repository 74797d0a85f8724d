#pragma once
// Tone curves: a mapping of the 256 input levels to output levels, edited
// either as up to 30 control points joined by a natural cubic spline (point
// mode) or as a table drawn freehand. CurveState is the record the owners of
// the curve control keep per channel; the functions here are the arithmetic
// on it, free of any window.
//
// Point lists hold pointCount entries: a guard (0, 0) first and a guard
// (255, 255) last, the real control points between them, strictly increasing
// in x, each coordinate 0..255. Lists that break this (a curve read from a
// file may) are never used to index a table: RepairCurvePoints replaces them.

#include <cstdint>

#include "platform/Win32Types.h"

constexpr int kCurveLevels = 256;
constexpr int kCurveStatePoints = 32;  // entries of a point list, guards included
constexpr int kCurveMinPointCount = 4;

struct CurveState {
    std::int32_t dirty = 0;            // table and points out of step (edited since the last sync)
    BYTE table[kCurveLevels];          // the effective mapping
    BYTE freehandTable[kCurveLevels];  // what freehand drawing and smoothing edit
    std::int32_t pointCount = 0;       // guards included: 4..32
    POINT points[kCurveStatePoints];
};

// The neutral curve: both tables the identity, points (0,0) (0,0) (255,255)
// (255,255), not dirty.
void SetNeutralCurve(CurveState& curve);

// True when the count is 4..32 and the real points (1 .. count-2) lie in
// 0..255 with x strictly increasing.
bool CurvePointsValid(int pointCount, const POINT* points);

// The eleven entries that stand for a table: guard (0,0), the table's values
// at 0, 32, 64, ..., 224 and 255, guard (255,255). points holds 32 entries.
void PointsFromTable(const BYTE* table, int& pointCount, POINT* points);

// A list that is not valid (see CurvePointsValid) is replaced by the points
// from the table; true when it was replaced.
bool RepairCurvePoints(const BYTE* table, int& pointCount, POINT* points);

// The 256-entry table of the curve through the real points: flat before the
// first and after the last, a straight line between two points, else the
// natural cubic spline, each value clamped to 0..255 and truncated. False,
// with the table untouched, for a list that is not valid.
bool ComputeSplineTable(const POINT* points, int pointCount, BYTE* table);

// One smoothing step: every entry moves a quarter of the way (at least one
// level while any distance is left) toward the average of the spline through
// the table's eleven points and the identity.
void SmoothCurveTable(BYTE* table);

// Draws the line from (x0, y0) to (x1, y1) into the table, one entry per
// step, the last write of a column winning; the end point is written last.
// Columns outside 0..255 are skipped.
void DrawFreehandSegment(BYTE* table, int x0, int y0, int x1, int y1);

// Brings the table and the points in step when dirty is set, then clears it.
// Point mode (mode non-zero): the table becomes the curve through the points
// (a list that is not valid is first rebuilt from the table) and the freehand
// table a copy of it. Freehand mode: the points become those of the freehand
// table.
void SyncCurve(int mode, std::int32_t& dirty, BYTE* table, BYTE* freehandTable, std::int32_t& pointCount,
               POINT* points);
void SyncCurveState(int mode, CurveState& curve);

// The curve graph's mapping between curve values and a plot rectangle of
// client pixels (y grows downward, curve y upward).
int CurveToClientX(const RECT& plot, int value);
int CurveToClientY(const RECT& plot, int value);
// False (x and y untouched) when the rectangle is empty.
bool ClientToCurve(const RECT& plot, int px, int py, int& x, int& y);
