#pragma once
// Records of the path warps (objects/PathWarp.cpp): the free deformation as
// the envelope warp consumes it, and a path sampled into one point per pixel
// with a direction at each. The warps themselves are members of
// C_CompoundPath. User-interface thread only.

#include <cstdint>
#include <memory>

#include "image/ImageRecords.h"
#include "image/Vector2.h"
#include "platform/Win32Types.h"

// The deformation handed to the envelope: the distance curves and the four
// sides of the outline (top, right, bottom, left, running clockwise). The
// sides are malloc'd arrays owned by the record; a missing side has count -1
// or 0 and no array.
struct C_DeformEnvelope {
    C_DeformCurves curves{};
    POINT* sides[4] = {nullptr, nullptr, nullptr, nullptr};
    int counts[4] = {0, 0, 0, 0};

    C_DeformEnvelope() = default;
    ~C_DeformEnvelope() { Free(); }
    C_DeformEnvelope(const C_DeformEnvelope&) = delete;
    C_DeformEnvelope& operator=(const C_DeformEnvelope&) = delete;

    // Forgets the sides without releasing them (their owner moved elsewhere).
    void Clear();
    // Releases the sides; every pointer null and every count 0.
    void Free();
};

// A sampled path: count points and as many unit directions.
struct C_PathSamples {
    std::unique_ptr<POINT[]> points;
    std::unique_ptr<Vector2[]> tangents;
    std::int32_t count = 0;

    // Drops the old arrays and makes n of each; FALSE (both empty, count 0)
    // when n is not positive or memory runs out.
    BOOL Alloc(int n);
};

// Through one distance curve: fraction (clamped to 0..1) to 0..1. With mirror
// the curve covers the half from an edge to the centre and is reflected for
// the other half.
double MapThroughDeformCurve(double fraction, const BYTE curve[256], bool mirror);
